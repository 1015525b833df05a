/*
 * Pins down how an administrator document becomes an AdminModel and how each gym entry inside it
 * is read. The tests start from one valid document, alter a single key and check either the value
 * read or the ModelReadError that names the document and key. The way back to a map and the
 * printable text are checked as well. The document itself is read strictly, while a gym entry
 * tolerates absent keys but not values of the wrong kind.
 */
#include "app/core/common_models/admin_gym_entry_model.h"
#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/model_read_error.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace palvo;

namespace {

// Mixes the kinds the reader must handle: date_of_birth is a Timestamp, date_of_registration is
// text, isSuperAdmin is present but null, and the gym code is a floating-point 12.0.
ValueMap adminDocument() {
    return ValueMap{
        {"email", "ana@palvo.test"}, {"name", "Ana"}, {"user_ID", "uid-1"}, {"date_of_birth", Timestamp{631152000, 0}},
        {"phone_number", "+40700000000"}, {"city", "Cluj"}, {"job_description", Value()},
        {"deviceToken", "push-token-123"}, {"localeCode", "ro"}, {"date_of_registration", "2024-03-05"},
        {"is_admin", true}, {"onboarded", true}, {"is_approved", false}, {"isSuperAdmin", Value()},
        {"current_gym", "Palvo Central"}, {"image_source", Value()}, {"imagePath", "img.png"},
        {"gym_subscriptions", ValueArray{ValueMap{{"name", "Palvo Central"}, {"code", 12.0}}}}};
}

TEST(AdminModel, ReadsTheDocument) {
    const AdminModel admin = AdminModel::fromDocument(adminDocument(), "admins/uid-1");
    EXPECT_EQ(admin.user_ID, "uid-1");
    // Text with a date and no zone is read as local midnight. With a trailing Z, as in the second
    // half of the test, the value is UTC and keeps its hour of 10:00.
    EXPECT_EQ(admin.date_of_registration->toQDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(admin.date_of_registration->isUtc());
    EXPECT_FALSE(admin.isSuperAdmin.has_value());
    EXPECT_EQ(admin.gym_subscriptions->size(), 1);

    ValueMap utc = adminDocument();
    utc.set("date_of_registration", "2024-03-05T10:00:00Z");
    const DateTime registered = *AdminModel::fromDocument(utc, "admins/uid-1").date_of_registration;
    EXPECT_TRUE(registered.isUtc());
    EXPECT_EQ(registered.toQDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
}

TEST(AdminModel, UnreadableDocuments) {
    struct Case { const char* key; std::optional<Value> value; };  // nullopt: key removed
    // Null and absent are separate cases: isSuperAdmin may be null but not missing, while
    // date_of_registration may be neither. The two dates also take opposite kinds, so a Timestamp
    // fails for date_of_registration and text fails for date_of_birth.
    const Case cases[] = {
        {"date_of_registration", Value()}, {"date_of_registration", std::nullopt},
        {"date_of_registration", "5 March 2024"}, {"date_of_registration", Timestamp{0, 0}},
        {"isSuperAdmin", std::nullopt}, {"is_approved", "true"}, {"date_of_birth", "1990-01-01"},
        {"gym_subscriptions", ValueArray{"Palvo Central"}},
    };
    for (const Case& c : cases) {
        ValueMap data = adminDocument();
        if (c.value) data.set(c.key, *c.value);
        else data.remove(c.key);
        // A try block is used instead of EXPECT_THROW because the error's content matters: it must
        // name the altered key. ADD_FAILURE is reached only when the altered document was read
        // without an error.
        try {
            AdminModel::fromDocument(data, "admins/uid-1");
            ADD_FAILURE() << c.key;
        } catch (const ModelReadError& e) {
            EXPECT_EQ(e.document(), "admins/uid-1");
            EXPECT_EQ(e.key(), c.key);
        }
    }
}

TEST(AdminModel, MapFormHoldsIsoTextAndTextFormMasksThePushToken) {
    const AdminModel admin = AdminModel::fromDocument(adminDocument(), "admins/uid-1");
    const ValueMap json = admin.toJson();
    // One key for each of the 18 in the document, so fields without a value are written as null
    // and not left out.
    EXPECT_EQ(json.keys().size(), 18);
    // 631152000 is 1990-01-01 00:00 UTC, 02:00 in Bucharest.
    EXPECT_EQ(json.find("date_of_birth")->toString(), "1990-01-01T02:00:00.000");
    EXPECT_TRUE(json.find("isSuperAdmin")->isNull());
    // The printable text may end up in a log, so the push token must not appear in it, whereas the
    // e-mail address is shown in full.
    EXPECT_FALSE(admin.toString().contains("push-token-123"));
    EXPECT_TRUE(admin.toString().startsWith("AdminModel(email: ana@palvo.test, name: Ana, user_ID: uid-1"));
    EXPECT_EQ(admin, AdminModel::fromDocument(adminDocument(), "admins/uid-1"));
    EXPECT_EQ(AdminModel{}, AdminModel{});
}

TEST(GymAdminEntryModel, AbsentKeysAreEmptyAndCodeKeepsItsIntegerPart) {
    const auto onlyName = GymAdminEntryModel::fromJson(ValueMap{{"name", "Palvo Central"}});
    EXPECT_EQ(onlyName.name, "Palvo Central");
    EXPECT_FALSE(onlyName.blockSales.has_value());
    EXPECT_FALSE(onlyName.code.has_value());

    // The fraction is cut towards zero and not rounded: 12.9 gives 12 and -12.9 gives -12, where
    // rounding down would give -13. A null code is the same as an absent one.
    struct Case { Value code; std::optional<std::int64_t> expected; };
    const Case cases[] = {{12.0, 12}, {12.9, 12}, {-12.9, -12}, {7, 7}, {Value(), std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(GymAdminEntryModel::fromJson(ValueMap{{"code", c.code}}).code, c.expected) << toDebugString(c.code).toStdString();
    // None of these has a usable integer part: digits held as text are not converted, NaN has no
    // integer value, and 1e300 lies far beyond the 64-bit limit of about 9.2e18.
    for (Value bad : {Value("12"), Value(std::nan("")), Value(1e300)})
        EXPECT_THROW(GymAdminEntryModel::fromJson(ValueMap{{"code", bad}}), ModelReadError);
    // The number 1 is not accepted as true.
    EXPECT_THROW(GymAdminEntryModel::fromJson(ValueMap{{"blockSales", 1}}), ModelReadError);

    // Most fields of this entry are empty, so the round trip also shows that what toJson writes
    // for an empty field can be read again.
    const auto entry = GymAdminEntryModel::fromJson(ValueMap{{"code", 3}, {"blockSales", true}});
    EXPECT_EQ(GymAdminEntryModel::fromJson(entry.toJson()), entry);
}

}  // namespace
