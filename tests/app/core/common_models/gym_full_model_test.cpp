/*
 * Checks how a gym document becomes a typed model and how that model is written, compared, hashed
 * and printed. Tests start from the complete map built by fullGym(), which is made anew on each
 * call, change a key where needed, and pass it through read(). A failed read shows up as a
 * ModelReadError that carries the document path and the key at fault.
 */
#include "app/core/common_models/gym_full_model.h"
#include "app/core/common_models/model_read_error.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace palvo;

namespace {

// Handed to the reader only so that errors can name the document; the missing-key test expects it
// back from document().
const QString kPath = "gyms/Palvo Central";

// A gym document with every key; lists hold one map each.
ValueMap fullGym() {
    ValueMap entry{{"title", "Hours"}, {"content", "8-22"}, {"infoType", "text"}};
    // Value kinds matter here: latitude is 45.0 because the integer 45 is refused, and
    // isRecurringOnlyForCardPayment is present but null, which is not the same as missing.
    return ValueMap{
        {"code", 42}, {"details", ValueArray{entry}}, {"subscriptionTypes", ValueArray{ValueMap{{"title", "Monthly"}}}},
        {"locations", ValueArray{ValueMap{{"name", "Central"}, {"isPrincipal", true}}}},
        {"sendEmailCountdown", Timestamp{1709629620, 123456789}}, {"admins", ValueArray{ValueMap{{"email", "a@b.c"}}}},
        {"name", "Palvo Central"}, {"paymentApiKey", "sk_live_secret"}, {"deviceEndpoint", "http://door/1"},
        {"deviceEndpointOn", "on"}, {"deviceEndpointOff2", "off2"}, {"invoiceSeries", "PLV"},
        {"deviceEndpointOn2", "on2"}, {"hasInventoryAndSales", false}, {"enableCardPaymentsBeforeEnding", true},
        {"news", ValueArray{}}, {"hasGDPR", true}, {"hasPersonalAgreement", false},
        {"hasMultipleSubscriptions", true}, {"hasBirthdayCard", true}, {"hasExpiringSubscriptionCard", true},
        {"hasTurnstileGate", false}, {"hasNewsFeed", true}, {"hasCheckIn", true}, {"hasDetailsSection", true},
        {"hasPartnerControl", false}, {"hasOnlinePayments", false}, {"hasLocationService", true}, {"hasSales", true},
        {"gymImagePath", "https://img/gym.png"}, {"gymEnrolmentCode", "ENR"}, {"latitude", 45.0},
        {"longitude", 25.5}, {"turnstileDelay", 3}, {"recurringAcceptancePeriod", 5},
        {"isRecurringOnlyForCardPayment", Value()}, {"hasGenerateInvoice", true}, {"gymCurrency", "RON"}};
}

// With the default flags no key is skipped, so a missing one throws.
GymFullModel read(const ValueMap& data, const GymReadFlags& flags = {}) {
    return GymFullModel::fromDocumentSnapshot(data, kPath, flags);
}

TEST(GymFullModel, ReadsEveryKeyAndNullGivesAnEmptyField) {
    ValueMap data = fullGym();
    // Null keeps the key in the map, so the read succeeds and leaves the field empty; removing the
    // key would make it fail.
    data.set("gymCurrency", Value());
    const GymFullModel gym = read(data);
    EXPECT_EQ(gym.code, 42);
    // The stored key is invoiceSeries while the field is invoicesSeries; the two spellings must
    // stay mapped to each other.
    EXPECT_EQ(gym.invoicesSeries, "PLV");
    EXPECT_EQ(gym.latitude, 45.0);
    EXPECT_EQ(gym.locations->at(0).find("name")->toString(), "Central");
    EXPECT_FALSE(gym.gymCurrency.has_value());
    EXPECT_FALSE(gym.isRecurringOnlyForCardPayment.has_value());
    // Nanoseconds are cut to whole microseconds: 1709629620 s and 123456789 ns give 1709629620 *
    // 1000000 + 123456.
    EXPECT_EQ(gym.sendEmailCountdown->microsecondsSinceEpoch(), 1709629620123456);
}

TEST(GymFullModel, MissingKeysFailUnlessTheirFlagSkipsThem) {
    ValueMap noApiKey = fullGym();
    noApiKey.remove("paymentApiKey");
    // No flag covers paymentApiKey, so its absence fails with no flags set and with all of them
    // set.
    for (const GymReadFlags& flags : {GymReadFlags{}, GymReadFlags::all()}) {
        try {
            read(noApiKey, flags);
            FAIL() << "read without paymentApiKey";
        } catch (const ModelReadError& e) {
            EXPECT_EQ(e.document(), kPath);
            EXPECT_EQ(e.key(), "paymentApiKey");
        }
    }
    ValueMap noNews = fullGym();
    noNews.remove("news");
    EXPECT_THROW(read(noNews), ModelReadError);
    // Once its flag is set, a missing news key leaves the field empty instead of throwing.
    EXPECT_FALSE(read(noNews, {.blockCollectNews = true}).news.has_value());

    // The light model: 16 skipped keys may all be absent.
    ValueMap light = fullGym();
    for (const char* key : {"admins", "hasBirthdayCard", "details", "hasExpiringSubscriptionCard", "hasGDPR",
                            "hasMultipleSubscriptions", "hasPersonalAgreement", "hasTurnstileGate", "locations",
                            "news", "subscriptionTypes", "deviceEndpoint", "hasCheckIn", "hasDetailsSection",
                            "hasNewsFeed", "hasOnlinePayments"})
        light.remove(key);
    const GymFullModel gym = read(light, GymReadFlags::all());
    EXPECT_EQ(gym.name, "Palvo Central");
    EXPECT_FALSE(gym.details.has_value());
}

TEST(GymFullModel, KindsAreStrict) {
    struct Case { const char* key; Value value; bool readable; };
    // Numbers are not converted in either direction: 45 is no latitude and 42.0 is no code. A list
    // must hold maps, so ValueArray{1} fails too. Timestamps are refused for negative nanoseconds,
    // and for seconds so large that their count in microseconds would not fit in 64 bits.
    const Case cases[] = {
        {"latitude", 45, false},        {"latitude", 45.0, true},      {"code", 42.0, false},
        {"code", 42, true},             {"hasSales", "true", false},   {"hasSales", 1, false},
        {"name", 7, false},             {"details", ValueMap{}, false}, {"details", ValueArray{1}, false},
        {"sendEmailCountdown", "2024-03-05", false}, {"sendEmailCountdown", Timestamp{0, -1}, false},
        {"sendEmailCountdown", Timestamp{std::numeric_limits<std::int64_t>::max(), 0}, false},
    };
    for (const Case& c : cases) {
        ValueMap data = fullGym();
        data.set(c.key, c.value);
        if (c.readable) {
            EXPECT_NO_THROW(read(data)) << c.key << " " << toDebugString(c.value).toStdString();
        } else {
            try {
                read(data);
                ADD_FAILURE() << c.key << " " << toDebugString(c.value).toStdString();
            } catch (const ModelReadError& e) {
                // For a bad list element the error still names the list's own key, details.
                EXPECT_EQ(e.key(), c.key);
            }
        }
    }
}

TEST(GymFullModel, MapFormUsesStoredKeysAndIsoText) {
    const ValueMap json = read(fullGym()).toJson();
    // Null fields are written too: isRecurringOnlyForCardPayment is among the 38 keys.
    EXPECT_EQ(json.keys().size(), 38);
    // Counting from zero, this is the twelfth key of fullGym(), so the order of the written keys
    // is pinned as well.
    EXPECT_EQ(json.keys().at(11), "invoiceSeries");
    EXPECT_EQ(json.find("invoiceSeries")->toString(), "PLV");
    // 1709629620 is 2024-03-05 09:07:00 UTC, 11:07 in Bucharest.
    EXPECT_EQ(json.find("sendEmailCountdown")->toString(), "2024-03-05T11:07:00.123456");
    // An empty date is written as null under its key, not left out.
    EXPECT_TRUE(GymFullModel{}.toJson().find("sendEmailCountdown")->isNull());
}

TEST(GymFullModel, EqualityHashAndTextForm) {
    const GymFullModel a = read(fullGym()), b = read(fullGym());
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<GymFullModel>{}(a), std::hash<GymFullModel>{}(b));
    ValueMap changed = fullGym();
    changed.set("details", ValueArray{ValueMap{{"title", "Hours"}, {"content", "8-23"}, {"infoType", "text"}}});
    // Only 8-22 against 8-23 inside one nested map differs, so equality has to look into the
    // lists.
    EXPECT_NE(a, read(changed));
    // Maps in a list compare by content, whatever their key order.
    ValueMap reordered = fullGym();
    reordered.set("details", ValueArray{ValueMap{{"infoType", "text"}, {"content", "8-22"}, {"title", "Hours"}}});
    EXPECT_EQ(a, read(reordered));
    // Equal models must hash alike to work in unordered containers, so the hash may not depend on
    // key order either.
    EXPECT_EQ(std::hash<GymFullModel>{}(a), std::hash<GymFullModel>{}(read(reordered)));
    EXPECT_EQ(GymFullModel{}, GymFullModel{});

    const QString text = a.toString();
    EXPECT_TRUE(text.startsWith("GymFullModel(code: 42, details: [")) << text.toStdString();
    // The text form masks paymentApiKey but prints its neighbour in full; the next check makes
    // sure the raw value appears nowhere else in the text.
    EXPECT_TRUE(text.contains("paymentApiKey: ***, deviceEndpoint: http://door/1"));
    EXPECT_FALSE(text.contains("sk_live_secret"));
    EXPECT_TRUE(text.contains("latitude: 45.0, longitude: 25.5"));
    EXPECT_TRUE(text.endsWith("gymCurrency: RON)"));
}

}  // namespace
