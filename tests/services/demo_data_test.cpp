/*
 * Checks the demo data in two ways: as written by seedDemo into an in-memory database and a file
 * store, and as returned by buildDemoData before anything is written. The fixture seeds once per
 * test at a fixed moment, then reads the documents back through Firestore and compares their keys,
 * types and links to the store. Document names such as 14_03_2024 and 3_2024 follow from that
 * moment, so changing it means changing the paths in the tests. Further tests cover repeatability,
 * the refusal to seed twice and the optional second administrator.
 */
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "services/local/demo_data.h"
#include "services/local/demo_seeder.h"
#include "services/local/password_hash.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::services;
using palvo::test::await;

namespace {

using T = Value::Type;
// Each key in stored order with its kind; `nullable` allows null as well.
struct Key {
    const char* name;
    T type;
    bool nullable = false;
};

// Compares the full key list first, in stored order, then the type of each value. With {"city",
// T::String, true} a text or null passes and a number fails. `where` names the document in the
// failure message.
void expectShape(const ValueMap& map, std::initializer_list<Key> keys, const QString& where) {
    QStringList expected;
    for (const Key& k : keys) expected << k.name;
    EXPECT_EQ(map.keys(), expected) << where.toStdString();
    for (const Key& k : keys) {
        const Value* v = map.find(k.name);
        // A missing key has already failed the list comparison above; skipping it avoids reading
        // through a null pointer.
        if (!v) continue;
        EXPECT_TRUE(v->type() == k.type || (k.nullable && v->isNull()))
            << where.toStdString() << " " << k.name << " is " << Value::typeName(v->type());
    }
}

class DemoDataTest : public ::testing::Test {
protected:
    // The database and the store must exist before seeding, and `db` is opened on the seeded
    // backend. If seeding fails, the fatal assertion leaves before `db` is made, and GoogleTest
    // does not run the test body.
    void SetUp() override {
        backend = SqliteBackend::openInMemory();
        store = std::make_unique<ServiceStore>(dir.path());
        ASSERT_TRUE(seedDemo(*backend, *store, "http://127.0.0.1:9/storage", "bucket", {"admin@demo.test", "secret pw"}, {}, now));
        db = std::make_unique<Firestore>(backend);
    }
    ValueMap doc(const QString& path) {
        const DocumentSnapshot snapshot = await(db->doc(path).get());
        // ASSERT_TRUE works only in functions returning void, so a missing document is recorded
        // here as a failure and the test goes on with whatever data the snapshot gives.
        EXPECT_TRUE(snapshot.exists()) << path.toStdString();
        return snapshot.data();
    }
    std::vector<DocumentSnapshot> docs(const QString& path) { return await(db->collection(path).get()).docs(); }

    // Stands in for the current time in every seeding, so "today" is 14 March 2024, 18:30,
    // whenever the tests run.
    const QDateTime now{QDate(2024, 3, 14), QTime(18, 30)};
    // Declared before `store`, which works in this directory. Members are destroyed in reverse
    // order, so the directory is removed only after the store is gone.
    QTemporaryDir dir;
    std::shared_ptr<SqliteBackend> backend;
    std::unique_ptr<ServiceStore> store;
    std::unique_ptr<Firestore> db;
};

TEST_F(DemoDataTest, DocumentsHaveTheStoredShapes) {
    const auto admins = docs("admins");
    ASSERT_EQ(admins.size(), 1u);
    const ValueMap admin = admins[0].data();
    expectShape(admin, {{"email", T::String}, {"name", T::String}, {"user_ID", T::String}, {"date_of_birth", T::Timestamp, true},
                        {"phone_number", T::String, true}, {"city", T::String, true}, {"job_description", T::String, true},
                        {"deviceToken", T::String, true}, {"localeCode", T::String, true}, {"date_of_registration", T::String},
                        {"is_admin", T::Bool}, {"onboarded", T::Bool}, {"is_approved", T::Bool}, {"isSuperAdmin", T::Bool},
                        {"current_gym", T::String}, {"image_source", T::String}, {"imagePath", T::String},
                        {"gym_subscriptions", T::Array}},
                "admin");
    EXPECT_TRUE(admin.find("is_approved")->toBool());
    // The administrator's document and the account in the store are separate records joined by
    // `user_ID`. The password is checked against the stored hash.
    const auto account = store->accountByUid(admin.find("user_ID")->toString());
    ASSERT_TRUE(account);
    EXPECT_TRUE(verifyPassword("secret pw", account->passwordHash));
    EXPECT_EQ(admin.find("gym_subscriptions")->toArray().size(), 2u);

    const ValueMap gym = doc("gyms/" + kDemoPrincipalGym);
    expectShape(gym, {{"code", T::Int}, {"details", T::Array}, {"subscriptionTypes", T::Array}, {"locations", T::Array},
                      {"sendEmailCountdown", T::Timestamp, true}, {"admins", T::Array}, {"name", T::String},
                      {"paymentApiKey", T::String, true}, {"deviceEndpoint", T::String, true}, {"deviceEndpointOn", T::String, true},
                      {"deviceEndpointOff2", T::String, true}, {"invoiceSeries", T::String}, {"deviceEndpointOn2", T::String, true},
                      {"hasInventoryAndSales", T::Bool}, {"enableCardPaymentsBeforeEnding", T::Bool}, {"news", T::Array},
                      {"hasGDPR", T::Bool}, {"hasPersonalAgreement", T::Bool}, {"hasMultipleSubscriptions", T::Bool},
                      {"hasBirthdayCard", T::Bool}, {"hasExpiringSubscriptionCard", T::Bool}, {"hasTurnstileGate", T::Bool},
                      {"hasNewsFeed", T::Bool}, {"hasCheckIn", T::Bool}, {"hasDetailsSection", T::Bool},
                      {"hasPartnerControl", T::Bool}, {"hasOnlinePayments", T::Bool}, {"hasLocationService", T::Bool},
                      {"hasSales", T::Bool}, {"gymImagePath", T::String}, {"gymEnrolmentCode", T::String},
                      {"latitude", T::Double}, {"longitude", T::Double}, {"turnstileDelay", T::Int},
                      {"recurringAcceptancePeriod", T::Int}, {"isRecurringOnlyForCardPayment", T::Bool},
                      {"hasGenerateInvoice", T::Bool}, {"gymCurrency", T::String}, {"members", T::Array}},
                "gym");
    // These entries are checked by their number of keys, the length of their code and their flags,
    // not key by key as the other shapes are.
    for (const Value& type : gym.find("subscriptionTypes")->toArray()) {
        EXPECT_EQ(type.toMap().size(), 22u);
        EXPECT_EQ(type.toMap().find("subscriptionCode")->toString().size(), 36);
        for (const char* flag : {"requirePartner", "requireChild", "disableGeneralAccess", "isSubscriptionOnlyForThisGym", "hasRecurringPayment"})
            EXPECT_NE(*type.toMap().find(flag), Value(false)) << flag;  // true or null, never false
    }
    for (const Value& post : gym.find("news")->toArray())
        expectShape(post.toMap(), {{"content", T::String}, {"date", T::Timestamp}, {"adminName", T::String}, {"imageUrl", T::String}}, "post");
    for (const Value& entry : gym.find("details")->toArray())
        expectShape(entry.toMap(), {{"title", T::String}, {"content", T::String}, {"infoType", T::String}}, "detail");
    int principals = 0;
    // Each principal location adds 1, so the sum must be exactly 1: neither none nor two.
    for (const Value& location : gym.find("locations")->toArray()) principals += location.toMap().find("isPrincipal")->toBool();
    EXPECT_EQ(principals, 1);

    const auto users = docs("users");
    EXPECT_EQ(users.size(), size_t(kDemoMemberCount));
    // Only the first member is checked for shape; the count above covers the whole collection.
    const ValueMap user = users.front().data();
    expectShape(user, {{"email", T::String}, {"name", T::String}, {"user_ID", T::String}, {"date_of_birth", T::Timestamp, true},
                       {"phone_number", T::String, true}, {"city", T::String, true}, {"address", T::String, true},
                       {"job_description", T::String, true}, {"deviceToken", T::String, true}, {"localeCode", T::String, true},
                       {"date_of_registration", T::String}, {"is_admin", T::Bool}, {"onboarded", T::Bool}, {"hasGDPR", T::Bool},
                       {"hasPersonalAgreement", T::Bool}, {"current_gym", T::String}, {"image_source", T::String, true},
                       {"imagePath", T::String, true}, {"partnerEmail", T::String, true}, {"childName", T::String, true},
                       {"gym_subscriptions", T::Array}, {"gymIds", T::Array}},
                "member");
    for (const Value& entry : user.find("gym_subscriptions")->toArray()) {
        expectShape(entry.toMap(), {{"code", T::Int}, {"last_payment", T::Timestamp}, {"name", T::String}, {"gymImagePath", T::String},
                                    {"last_check_in", T::Timestamp}, {"next_payment", T::Timestamp}, {"subscriptionTypeName", T::String},
                                    {"timeSubscriptionRestriction", T::String, true}, {"last_payment_check_date", T::Timestamp},
                                    {"numberOfSessions", T::Int, true}, {"payment", T::Array}, {"statistics", T::Map}},
                    "entry");
        for (const Value& payment : entry.toMap().find("payment")->toArray())
            expectShape(payment.toMap(), {{"type", T::String}, {"place", T::String}, {"payment_date", T::Timestamp},
                                          {"subscriptionCode", T::String}}, "payment");
    }
}

// With the clock fixed at 18:30, reads today's check-ins, those of a year ago, the payment
// statistics and the invoices.
TEST_F(DemoDataTest, ReportsAreRelativeToToday) {
    // Today's check-ins: some members inside since less than 75 minutes, some checked out.
    const QString today = "gyms/" + kDemoPrincipalGym + "/check_in/14_03_2024";
    EXPECT_EQ(doc(today), (ValueMap{{"date_key", "14_03_2024"}, {"numberOfAccess", 24}}));
    int inside = 0, out = 0;
    for (const DocumentSnapshot& entry : docs(today + "/gym_access_entries")) {
        const ValueMap m = entry.data();
        EXPECT_EQ(m.size(), 11u);
        EXPECT_EQ(m.find("gymAccessUid")->toString(), entry.id());
        const int minutes = QTime::fromString(m.find("time_in")->toString(), "HH:mm").msecsSinceStartOfDay() / 60000;
        // Times are compared as minutes since midnight, and 18:30 is 1110. A member who came at
        // 17:30 (1050) has been in for 60 minutes and counts as inside; one who came at 17:15
        // (1035) has been in for exactly 75 and does not.
        if (m.find("time_out")->isNull() && 18 * 60 + 30 - minutes < 75) ++inside;
        if (m.find("time_out")->isString()) ++out;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(out, 0);
    // This day lies 365 days before the fixed date; it is the 15th and not the 14th because 29
    // February 2024 falls in between.
    EXPECT_FALSE(docs("gyms/" + kDemoPrincipalGym + "/check_in/15_03_2023/gym_access_entries").empty());

    // Payment statistics by card and cash; invoices whose PDF is stored.
    EXPECT_EQ(docs("gyms/" + kDemoPrincipalGym + "/subscription_payment_statistics").size(), 12u);
    QSet<QString> kinds;
    // Month documents are named without a leading zero, 2_2024, while the day documents above use
    // two digits, 14_03_2024.
    for (const DocumentSnapshot& p : docs("gyms/" + kDemoPrincipalGym + "/subscription_payment_statistics/2_2024/payments")) {
        EXPECT_EQ(p.data().keys(), QStringList({"userName", "userEmail", "subscriptionTitle", "subscriptionPrice",
                                                "subscriptionSessions", "subscriptionRestrictedHour", "dateOfPayment", "transactionType"}));
        kinds.insert(p.data().find("transactionType")->toString());
    }
    // Equal sets mean that both kinds occur in this month and that no third one does.
    EXPECT_EQ(kinds, QSet<QString>({"Card", "Cash"}));
    const auto invoices = docs("gyms/" + kDemoPrincipalGym + "/invoices/3_2024/invoices");
    ASSERT_FALSE(invoices.empty());
    const ValueMap invoice = invoices.front().data();
    EXPECT_EQ(invoice.keys(), QStringList({"clientId", "clientName", "documentUrl", "gymCode", "invoiceId", "invoicePath",
                                           "price", "subscriptionTypeName", "date"}));
    // Follows the invoice's path into the file store and looks at the first bytes, so an invoice
    // without a stored PDF fails.
    EXPECT_TRUE(store->fileBytes(invoice.find("invoicePath")->toString()).startsWith("%PDF-1.4"));
    // The address in the invoice must carry the download token of that same file.
    EXPECT_TRUE(invoice.find("documentUrl")->toString().contains(store->file(invoice.find("invoicePath")->toString())->downloadToken));
}

TEST_F(DemoDataTest, SameSeedSameDataAndNoSecondSeeding) {
    // A fixed function in place of real download addresses, so the data can be built without a
    // store and differences can come only from the seed.
    auto url = [](const QString& name) { return "u:" + name; };
    const DemoData a = buildDemoData(7, now, {"a@b.c", "pw"}, {}, url), b = buildDemoData(7, now, {"a@b.c", "pw"}, {}, url);
    ASSERT_EQ(a.documents.size(), b.documents.size());
    // Documents are compared pair by pair, so their order must repeat too. The size check above is
    // fatal because this loop indexes both lists.
    for (size_t i = 0; i < a.documents.size(); ++i) {
        EXPECT_EQ(a.documents[i].path, b.documents[i].path);
        EXPECT_EQ(a.documents[i].data, b.documents[i].data);
    }
    // A different seed must change the result; otherwise the equality above would hold even if the
    // seed were ignored.
    EXPECT_NE(buildDemoData(8, now, {"a@b.c", "pw"}, {}, url).admin.uid, a.admin.uid);

    const auto before = docs("users").size();
    // SetUp has already seeded this database, so the second call must return false and write
    // nothing, although it names another administrator. The member count and the absent account
    // confirm it.
    EXPECT_FALSE(seedDemo(*backend, *store, "http://x/storage", "bucket", {"other@demo.test", "pw"}, {}, now));
    EXPECT_EQ(docs("users").size(), before);
    EXPECT_FALSE(store->accountByEmail("other@demo.test"));
}

}  // namespace

namespace {

// A second administrator at the front desk shares both gyms; the rest of the data is the same as without.
TEST(DemoDesk, ASecondApprovedAdministratorOfTheSameGyms) {
    const QDateTime now{QDate(2024, 3, 14), QTime(18, 30)};
    auto url = [](const QString& name) { return "u:" + name; };
    const DemoData alone = buildDemoData(7, now, {"a@b.c", "pw"}, {}, url);
    const DemoData both = buildDemoData(7, now, {"a@b.c", "pw"}, {"desk@b.c", "pw2"}, url);
    EXPECT_FALSE(alone.desk);
    ASSERT_TRUE(both.desk);
    // The administrator keeps the same uid with and without the desk, so adding the desk must not
    // shift the generated values.
    EXPECT_EQ(both.admin.uid, alone.admin.uid);
    EXPECT_NE(both.desk->uid, both.admin.uid);
    // The desk adds one document of its own. In the gyms it appears as a further entry in the
    // existing `admins` array, which adds no document.
    ASSERT_EQ(both.documents.size(), alone.documents.size() + 1);

    QTemporaryDir dir;
    auto backend = SqliteBackend::openInMemory();
    ServiceStore store(dir.path());
    // Seeds a database of its own, because the fixture above seeds without a desk and a second
    // seeding is refused.
    ASSERT_TRUE(seedDemo(*backend, store, "http://127.0.0.1:9/storage", "bucket", {"a@b.c", "pw"}, {"desk@b.c", "pw2"}, now));
    Firestore db(backend);
    const auto account = store.accountByEmail("desk@b.c");
    ASSERT_TRUE(account);
    EXPECT_TRUE(verifyPassword("pw2", account->passwordHash));
    const ValueMap desk = await(db.doc("admins/" + account->uid).get()).data();
    EXPECT_TRUE(desk.find("is_approved")->toBool());
    EXPECT_EQ(desk.find("current_gym")->toString(), kDemoPrincipalGym);
    // In both gyms the desk must be the second entry, after the main administrator. The fatal size
    // check comes before the access to admins[1].
    for (const QString& gym : {kDemoPrincipalGym, kDemoSecondGym}) {
        const ValueArray admins = await(db.doc("gyms/" + gym).get()).data().find("admins")->toArray();
        ASSERT_EQ(admins.size(), 2u) << gym.toStdString();
        EXPECT_EQ(admins[1].toMap().find("user_ID")->toString(), account->uid);
    }
}

}  // namespace
