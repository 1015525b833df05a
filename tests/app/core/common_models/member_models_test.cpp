/*
 * Checks the readers for a member's document and for a gym entry, which differ in strictness. The
 * member reader throws when a tested key is missing, even one that may be null, whereas the entry
 * reader leaves absent fields empty and throws only on values of the wrong kind. Errors from
 * nested payments must also tell which list element failed.
 */
#include "app/core/common_models/gym_user_entry.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/payment_history.h"
#include "app/core/common_models/regular_user_model.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace palvo;

namespace {

ValueMap memberDocument() {
    ValueMap data;
    // Null still leaves the key in the document, which is what the reader asks for.
    for (const char* key : {"email", "name", "user_ID", "phone_number", "city", "address", "job_description",
                            "deviceToken", "localeCode", "current_gym", "image_source", "imagePath",
                            "partnerEmail", "childName"})
        data.set(key, Value());
    for (const char* key : {"is_admin", "onboarded", "hasGDPR", "hasPersonalAgreement"}) data.set(key, false);
    // Must follow the loop above, which sets email to null.
    data.set("email", "mara@palvo.test");
    data.set("date_of_birth", Value());
    data.set("date_of_registration", "2023-11-20T08:15:00.000");
    data.set("gym_subscriptions", Value());
    data.set("gymIds", ValueArray{1, 2});
    return data;
}

TEST(RegularUserModel, ReadsTheDocumentAndGymIdsNullIsAnEmptyList) {
    const auto user = RegularUserModel::fromDocumentSnapshot(memberDocument(), "users/u1");
    EXPECT_EQ(user.email, "mara@palvo.test");
    EXPECT_EQ(user.gymIds, (QList<std::int64_t>{1, 2}));
    // The stored text has no zone, so it is read as local time.
    EXPECT_EQ(user.date_of_registration->toQDateTime(), QDateTime(QDate(2023, 11, 20), QTime(8, 15)));

    // Unlike the optional fields, gymIds has no empty state: null and an empty list end up the
    // same.
    ValueMap nullIds = memberDocument();
    nullIds.set("gymIds", Value());
    EXPECT_EQ(RegularUserModel::fromQueryDocument(nullIds, "users/u1").gymIds, QList<std::int64_t>{});

    for (const char* key : {"gymIds", "childName", "date_of_registration"}) {
        ValueMap missing = memberDocument();
        missing.remove(key);
        EXPECT_THROW(RegularUserModel::fromDocumentSnapshot(missing, "users/u1"), ModelReadError) << key;
    }
    ValueMap realIds = memberDocument();
    // A real number is refused even when it is whole, unlike numberOfSessions in the entry model.
    realIds.set("gymIds", ValueArray{1.0});
    EXPECT_THROW(RegularUserModel::fromDocumentSnapshot(realIds, "users/u1"), ModelReadError);
}

TEST(RegularUserModel, Emptiness) {
    // Missing and blank texts count alike, and a name or a user_ID alone is enough to make the
    // user non-empty.
    struct Case { std::optional<QString> email, userId, name; bool empty; };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, true},
        {QString(""), std::nullopt, std::nullopt, true},
        {QString(""), QString(""), QString(""), true},
        {std::nullopt, std::nullopt, QString("Mara"), false},
        {std::nullopt, QString("u1"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        RegularUserModel user;
        user.email = c.email;
        user.user_ID = c.userId;
        user.name = c.name;
        EXPECT_EQ(isRegularUserNullOrEmpty(user), c.empty);
    }
}

TEST(GymUserEntryModel, MapReaderTable) {
    const auto entry = GymUserEntryModel::fromJson(ValueMap{{"name", "Palvo Central"}, {"numberOfSessions", 7.9}});
    EXPECT_FALSE(entry.payment.has_value());
    // Real numbers are accepted here and truncated, so 7.9 gives 7.
    EXPECT_EQ(entry.numberOfSessions, 7);

    const auto paid = GymUserEntryModel::fromJson(ValueMap{
        {"next_payment", Timestamp{1709629620, 999}},
        {"payment", ValueArray{ValueMap{{"type", "Cash"}, {"payment_date", Timestamp{1709629620, 5000}}}}}});
    ASSERT_EQ(paid.payment->size(), 1);
    EXPECT_EQ(paid.payment->at(0).type, "Cash");
    // 5000 ns are 5 microseconds, hence the final 000005; the 999 ns of next_payment come to none.
    EXPECT_EQ(paid.payment->at(0).payment_date->microsecondsSinceEpoch(), 1709629620000005);
    // Written back as timestamps; nanoseconds below a microsecond are gone.
    EXPECT_EQ(paid.toJson().find("next_payment")->toTimestamp(), (Timestamp{1709629620, 0}));
    // The round trip is exact because the sub-microsecond part was already dropped by the first
    // read.
    EXPECT_EQ(GymUserEntryModel::fromJson(paid.toJson()), paid);

    struct Bad { const char* key; Value value; };
    // These keys may be absent, but once present their kind must fit: a date has to be a
    // timestamp, not text, and each payment has to be a map.
    const Bad bad[] = {{"next_payment", "2024-01-01"}, {"name", 3}, {"payment", ValueArray{"Cash"}},
                       {"payment", ValueMap{}}, {"numberOfSessions", "7"}};
    for (const Bad& b : bad) {
        try {
            GymUserEntryModel::fromJson(ValueMap{{b.key, b.value}}, "users/u1.gym_subscriptions[0]");
            ADD_FAILURE() << b.key;
        } catch (const ModelReadError& e) {
            // Only the start is compared, since a fault inside a payment may add its position to
            // the path.
            EXPECT_TRUE(e.document().startsWith("users/u1.gym_subscriptions[0]")) << e.what();
        }
    }
    try {
        GymUserEntryModel::fromJson(ValueMap{{"payment", ValueArray{ValueMap{}, ValueMap{{"place", 1}}}}}, "entry");
        ADD_FAILURE();
    } catch (const ModelReadError& e) {
        // The empty first payment is valid; the second fails on its numeric place, and positions
        // count from zero.
        EXPECT_EQ(e.document(), "entry.payment[1]");
        EXPECT_EQ(e.key(), "place");
    }
}

}  // namespace
