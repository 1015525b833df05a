/*
 * Checks two member routes, the list of a gym's members and the booking of a payment, against a
 * SQLite document store. The fixture fixes the clock, adds the routes to the server and seeds
 * members and gyms; a payment test then posts a variation of paymentBody and reads the reply, the
 * member's entry or the month's sales. Two wrapper stores stand in front of the documents: one
 * reports a commit as unconfirmed, the other slips a check-in in ahead of the first commit. The
 * clock is shared state, so whoever fixes it must reset it.
 */
#include "platform/clock/clock.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "services/local/member_services.h"
#include "tests/support/disk_fault.h"
#include "tests/services/services_fixture.h"
#include "tests/support/failing_commits.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
// Each route has its own token. The tests also swap the two lists, since the bearer of one route
// must be refused on the other.
const Headers kMembersBearer{{"Content-Type", "application/json"}, {"Authorization", "Bearer members-token"}};
const Headers kPaymentBearer{{"Content-Type", "application/json"}, {"Authorization", "Bearer payment-token"}};
const QString kListPath = "/members/v1/palvo/get-members";
const QString kPaymentPath = "/payments/v1/palvo/update-payment";

// An afternoon, so that the period counts whole days from the start of today.
const QDateTime kNow(QDate(2026, 3, 14), QTime(15, 20, 5));

// Local time, like kNow, so the expected timestamps and the service's own start of day agree in
// whatever zone the test runs.
Value at(const QDate& day, int hour = 0) { return Timestamp{QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch(), 0}; }

// A subscription whose period ended on 1 February 2026, before kNow, with one payment line. Null
// sessions mark a type without a count. The order of the keys matters: a test compares it with the
// order found after a renewal.
ValueMap gymEntry(int code, const QString& name, const Value& sessions) {
    return ValueMap{
        {"code", code},
        {"name", name},
        {"subscriptionTypeName", "Gold " + QString::number(code)},
        {"timeSubscriptionRestriction", Value()},
        {"numberOfSessions", sessions},
        {"last_payment", at(QDate(2026, 1, 1))},
        {"next_payment", at(QDate(2026, 2, 1))},
        {"payment", ValueArray{ValueMap{{"type", "Card"}, {"place", name}, {"payment_date", at(QDate(2026, 1, 1), 9)},
                                        {"subscriptionCode", "GOLD"}}}},
    };
}

class MemberServicesTest : public ::testing::Test {
protected:
    // The clock comes first, so that routes and seed data do not meet the real time. The routes
    // work on the same store the tests read, which is how a test sees what the service wrote.
    void SetUp() override {
        clock::setFixed(kNow);
        services::addMemberRoutes(*services.server, testServiceConfig(), *documents);
        seed();
    }
    // The fixed time would otherwise stay in force for the tests that run afterwards.
    void TearDown() override { clock::reset(); }
    // Also called inside tests to bring members and gyms back, since each Set replaces a whole
    // document. Sales already booked below a gym are not touched, so their count runs on across a
    // reseed.
    void seed() {
        // Tests using entryOf count on this order: index 0 is Gym Seven with four sessions left,
        // index 1 is Gym Nine without sessions.
        put("users/u-anna", ValueMap{{"email", "anna@gym.test"}, {"name", "Anna Pop"}, {"user_ID", "u-anna"},
                                     {"date_of_birth", at(QDate(1990, 5, 17))},
                                     {"gym_subscriptions", ValueArray{gymEntry(7, "Gym Seven", 4), gymEntry(9, "Gym Nine", Value())}},
                                     {"gymIds", ValueArray{7, 9}}});
        // Enrolled through gymIds alone: listed in gym 9, yet with no entry that a payment could
        // renew.
        put("users/u-bob", ValueMap{{"email", "bob@gym.test"}, {"name", "Bob"}, {"gymIds", ValueArray{9}}});
        // Null gymIds must neither match a gym nor break the listing.
        put("users/u-carl", ValueMap{{"email", "carl@gym.test"}, {"gymIds", Value()}});
        // Enrolled (a stored real code), but without an entry or any profile yet.
        put("users/u-dora", ValueMap{{"gymIds", ValueArray{7.0}}});
        // The reverse of u-bob: an entry for gym 7 but null gymIds. The list passes over this
        // member, a payment finds the entry, and partnerEmail leads on to u-anna.
        put("users/u-eve", ValueMap{{"email", "eve@gym.test"}, {"name", "Eve"}, {"partnerEmail", "anna@gym.test"},
                                    {"gym_subscriptions", ValueArray{gymEntry(7, "Gym Seven", 2)}}, {"gymIds", Value()}});
        // Both gyms store the same group, which is how a payment at Gym Seven can reach the Gym
        // Nine entry. Gym Ten has no group, and no seeded member has an entry for it.
        const ValueArray group{ValueMap{{"name", "Gym Seven"}, {"isPrincipal", true}},
                               ValueMap{{"name", "Gym Nine"}, {"isPrincipal", false}}};
        put("gyms/Gym Seven", ValueMap{{"name", "Gym Seven"}, {"code", 7}, {"locations", group}});
        put("gyms/Gym Nine", ValueMap{{"name", "Gym Nine"}, {"code", 9}, {"locations", group}});
        put("gyms/Gym Ten", ValueMap{{"name", "Gym Ten"}, {"code", 10}, {"locations", Value()}});
    }
    void put(const QString& path, const ValueMap& data) {
        documents->commit({Write{Write::Kind::Set, path, WriteData(data)}});
    }
    // Reads the store afresh on each call. Nothing is checked on the way, so the member must exist
    // and have an entry at that index.
    ValueMap entryOf(const QString& uid, int index) {
        return documents->getDocument("users/" + uid)->find("gym_subscriptions")->toArray().at(index).toMap();
    }
    HttpResult list(const QString& query, const Headers& headers = kMembersBearer) {
        return services.get(kListPath + query, headers);
    }

    ServicesFixture services;
    // Separate from services.store: the members and gyms live here, and it lasts no longer than
    // one test.
    std::shared_ptr<SqliteBackend> documents = SqliteBackend::openInMemory();
};

// A payment the service accepts: 30 days, cash, for one gym. Tests change a field or two of it, so
// that a different answer can be put down to that change.
ValueMap paymentBody() {
    return ValueMap{
        {"subscriptionPrice", "150 RON"},        {"subscriptionRestrictedHour", "08:00-16:00"},
        {"subscriptionSessions", 8},          {"subscriptionTitle", "Morning"},
        {"transactionType", "Cash"},          {"userEmail", "anna@gym.test"},
        {"userName", "Anna Pop"},             {"uid", "u-anna"},
        {"isExtendPayment", false},           {"isPaymentOnlyForThisGym", true},
        {"isUpdateForPartner", false},        {"subscriptionCode", "MORNING"},
        {"period", 30},                       {"gymName", "Gym Seven"},
    };
}

// Takes the body by value, so the caller's map stays as it was and calls can be nested to change
// several fields.
ValueMap with(ValueMap body, const QString& key, const Value& value) {
    body.set(key, value);
    return body;
}

TEST_F(MemberServicesTest, MemberListHoldsTheGymsMembersInTheShapeTheConsoleReads) {
    const HttpResult reply = list("?gymCode=7");
    // u-bob is left out because he is in gym 9, u-eve because the list goes by gymIds and not by
    // entries. u-dora is in, since the stored 7.0 matches 7, with null for what her document
    // lacks. Timestamps come out as plain dates.
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(reply.map(), (ValueMap{{"members", ValueArray{
        ValueMap{{"id", "u-anna"}, {"name", "Anna Pop"}, {"email", "anna@gym.test"}, {"date_of_birth", "1990-05-17"},
                 {"subscription", ValueMap{{"subscriptionTypeName", "Gold 7"}, {"next_payment", "2026-02-01"}}}},
        ValueMap{{"id", "u-dora"}, {"name", Value()}, {"email", Value()}, {"date_of_birth", Value()},
                 {"subscription", Value()}},
    }}}));
}

TEST_F(MemberServicesTest, MemberListAnswers) {
    // 0 is a valid integer that matches nobody, hence 200 with an empty list; a missing or
    // unreadable code is the caller's error, 400. A bearer meant for payments counts for nothing
    // here and gives 401.
    struct Case {
        const char* name;
        QString query;
        Headers headers;
        int status;
        Value body;
    } cases[] = {
        {"unknown gym", "?gymCode=42", kMembersBearer, 200, ValueMap{{"members", ValueArray{}}}},
        {"gym without code", "?gymCode=0", kMembersBearer, 200, ValueMap{{"members", ValueArray{}}}},
        {"no code", "", kMembersBearer, 400, ValueMap{{"error", "\"gymCode\" must be an integer"}}},
        {"code not a number", "?gymCode=seven", kMembersBearer, 400, ValueMap{{"error", "\"gymCode\" must be an integer"}}},
        {"wrong bearer", "?gymCode=7", {{"Authorization", "Bearer payment-token"}}, 401, ValueMap{{"error", "unauthenticated"}}},
        {"no bearer", "?gymCode=7", {}, 401, ValueMap{{"error", "unauthenticated"}}},
    };
    for (const Case& c : cases) {
        const HttpResult reply = list(c.query, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.json(), c.body) << c.name << " " << reply.body.constData();
    }
    // The path exists but is not served for POST, so the answer is 405 and not 404.
    EXPECT_EQ(services.post(kListPath + "?gymCode=7", "{}", kMembersBearer).status, 405);

    // Each member's subscription is the one of the gym asked for.
    const ValueMap nine = list("?gymCode=9").map();
    QStringList ids;
    for (const Value& m : nine.find("members")->toArray()) ids << m.toMap().find("id")->toString();
    EXPECT_EQ(ids, QStringList({"u-anna", "u-bob"}));
    // u-anna has two entries; taking her first one instead of the matching one would give "Gold
    // 7".
    EXPECT_EQ(*nine.find("members")->toArray().at(0).toMap().find("subscription"),
              Value(ValueMap{{"subscriptionTypeName", "Gold 9"}, {"next_payment", "2026-02-01"}}));
}

TEST_F(MemberServicesTest, PaymentRenewsTheEntryOfThatGymAndNamesTheMember) {
    const HttpResult reply = services.post(kPaymentPath, toJson(paymentBody()), kPaymentBearer);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    // 14 March plus 30 days: 17 days reach 31 March and 13 more give 13 April. The hour in kNow
    // plays no part.
    const QDate end(2026, 4, 13);
    EXPECT_EQ(reply.map(), (ValueMap{{"gymSubscriptionsUpdated", ValueMap{{"currentUserSubscription", ValueMap{
        {"u-anna", ValueMap{{"gymName", "Gym Seven"}, {"subscriptionTypeName", "Morning"}, {"subscriptionCode", "MORNING"},
                            {"timeSubscriptionRestriction", "08:00-16:00"}, {"numberOfSessions", 8},
                            {"next_payment", end.toString(Qt::ISODate)}}}}},
        {"partnerSubscriptions", ValueMap{}}}}}));
    // The order of the keys in the reply is checked on its own.
    EXPECT_EQ(reply.map().find("gymSubscriptionsUpdated")->toMap().keys().first(), "currentUserSubscription");

    const ValueMap entry = entryOf("u-anna", 0);
    EXPECT_EQ(entry.keys(), gymEntry(7, "Gym Seven", 4).keys()) << "the entry keeps its keys and their order";
    EXPECT_EQ(*entry.find("subscriptionTypeName"), Value("Morning"));
    EXPECT_EQ(*entry.find("timeSubscriptionRestriction"), Value("08:00-16:00"));
    EXPECT_EQ(*entry.find("numberOfSessions"), Value(8));
    // The period ends at the start of a day, while last_payment keeps the full 15:20:05 of kNow.
    EXPECT_EQ(*entry.find("next_payment"), at(end));
    EXPECT_EQ(*entry.find("last_payment"), Value(Timestamp{kNow.toSecsSinceEpoch(), 0}));
    const ValueArray history = entry.find("payment")->toArray();
    // The old line stays unchanged in front and the new one is appended, dated with the very
    // instant stored as last_payment.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], gymEntry(7, "Gym Seven", 4).find("payment")->toArray()[0]);
    EXPECT_EQ(history[1], Value(ValueMap{{"type", "Cash"}, {"place", "Gym Seven"}, {"payment_date", *entry.find("last_payment")},
                                         {"subscriptionCode", "MORNING"}}));
    EXPECT_EQ(entryOf("u-anna", 1), gymEntry(9, "Gym Nine", Value())) << "an only-this-gym payment leaves the group's other gym";

    // The member list shows the new period at once.
    const ValueArray members = list("?gymCode=7").map().find("members")->toArray();
    EXPECT_EQ(*members[0].toMap().find("subscription"),
              Value(ValueMap{{"subscriptionTypeName", "Morning"}, {"next_payment", end.toString(Qt::ISODate)}}));
}

TEST_F(MemberServicesTest, PaymentRecordsTheSaleOfTheMonth) {
    ASSERT_EQ(services.post(kPaymentPath, toJson(paymentBody()), kPaymentBearer).status, 200);
    // The month has no leading zero and comes before the year: March 2026 is 3_2026. Totals sit in
    // this document, the single sales in the collection below it.
    const QString month = "gyms/Gym Seven/subscription_payment_statistics/3_2026";
    // The price text "150 RON" has become the real number 150.0. There are no card fields, as
    // nothing was paid by card this month.
    EXPECT_EQ(documents->getDocument(month),
              (ValueMap{{"monthKey", "3_2026"}, {"cashTotal", 150.0}, {"cashCount", 1}}));
    const std::vector<StoredDocument> sales = documents->listCollection(month + "/payments");
    ASSERT_EQ(sales.size(), 1u);
    // The sale keeps the price as the text it came in; the sessions came as the number 8 and are
    // stored as the text "8".
    EXPECT_EQ(sales[0].data, (ValueMap{{"userName", "Anna Pop"}, {"userEmail", "anna@gym.test"},
                                       {"subscriptionTitle", "Morning"}, {"subscriptionPrice", "150 RON"},
                                       {"subscriptionSessions", "8"}, {"subscriptionRestrictedHour", "08:00-16:00"},
                                       {"dateOfPayment", Timestamp{kNow.toSecsSinceEpoch(), 0}},
                                       {"transactionType", "Cash"}}));

    // A second sale of the month adds to the totals; one without sessions stores null.
    ValueMap second = with(with(paymentBody(), "subscriptionSessions", Value()), "subscriptionPrice", "99,5 RON");
    ASSERT_EQ(services.post(kPaymentPath, toJson(second), kPaymentBearer).status, 200);
    // The comma in "99,5 RON" is read as a decimal mark: 150 + 99.5 = 249.5.
    EXPECT_EQ(*documents->getDocument(month)->find("cashTotal"), Value(249.5));
    EXPECT_EQ(*documents->getDocument(month)->find("cashCount"), Value(2));
    EXPECT_EQ(documents->listCollection(month + "/payments").size(), 2u);
    // Both sales were made at Gym Seven, so the other gym of the group must have no month of its
    // own.
    EXPECT_FALSE(documents->getDocument("gyms/Gym Nine/subscription_payment_statistics/3_2026"));
}

TEST_F(MemberServicesTest, GroupAndPartnerFlagsRenewWhatTheyName) {
    // Not only for this gym: every gym of the location group gets the new period; the payment line
    // stays with the gym that was paid.
    ASSERT_EQ(services.post(kPaymentPath, toJson(with(paymentBody(), "isPaymentOnlyForThisGym", false)), kPaymentBearer).status, 200);
    // The Gym Nine entry takes over the date and the title, but its history keeps the one seeded
    // line, while Gym Seven's grows to two.
    const ValueMap nine = entryOf("u-anna", 1);
    EXPECT_EQ(*nine.find("next_payment"), at(QDate(2026, 4, 13)));
    EXPECT_EQ(*nine.find("subscriptionTypeName"), Value("Morning"));
    EXPECT_EQ(nine.find("payment")->toArray().size(), 1u);
    EXPECT_EQ(entryOf("u-anna", 0).find("payment")->toArray().size(), 2u);

    // For the partner: the member named by "partnerEmail" is renewed too and named in the reply.
    seed();
    // The payer is found by uid: userEmail and userName in this body are still those of u-anna.
    // isPaymentOnlyForThisGym stays true, so the partner is renewed at Gym Seven and keeps 1
    // February at Gym Nine.
    const ValueMap forEve = with(with(paymentBody(), "uid", "u-eve"), "isUpdateForPartner", true);
    const HttpResult reply = services.post(kPaymentPath, toJson(forEve), kPaymentBearer);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const ValueMap updated = reply.map().find("gymSubscriptionsUpdated")->toMap();
    EXPECT_EQ(updated.find("currentUserSubscription")->toMap().keys(), QStringList{"u-eve"});
    EXPECT_EQ(updated.find("partnerSubscriptions")->toMap().keys(), QStringList{"u-anna"});
    EXPECT_EQ(*entryOf("u-eve", 0).find("next_payment"), at(QDate(2026, 4, 13)));
    EXPECT_EQ(*entryOf("u-anna", 0).find("next_payment"), at(QDate(2026, 4, 13)));
    EXPECT_EQ(*entryOf("u-anna", 1).find("next_payment"), at(QDate(2026, 2, 1)));
    EXPECT_EQ(documents->listCollection("gyms/Gym Seven/subscription_payment_statistics/3_2026/payments").size(), 2u)
        << "one sale for each of the two payments, none for the partner";

    // A member without a partner account cannot pay for a partner; nothing is written.
    seed();
    // Taken after the reseed, so it is the state the refused payment starts from. u-anna has no
    // partnerEmail; that u-eve names her does not give her a partner in return.
    const std::optional<ValueMap> anna = documents->getDocument("users/u-anna");
    const HttpResult refused = services.post(kPaymentPath, toJson(with(paymentBody(), "isUpdateForPartner", true)), kPaymentBearer);
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.map(), (ValueMap{{"error", "the member has no partner with an account"}}));
    EXPECT_EQ(documents->getDocument("users/u-anna"), anna);
}

TEST_F(MemberServicesTest, SessionsAfterAPayment) {
    // On an extension, four sessions left plus eight bought give 12; a new period drops the four
    // and gives 8. With null in the entry the bought eight stand alone, and null in the request
    // replaces even the four that were left.
    struct Case {
        const char* name;
        bool extend;
        Value sessions;
        int entry;  // 0: four sessions left, 1: a subscription without sessions
        Value expected;
    } cases[] = {
        {"new period replaces", false, 8, 0, 8},
        {"extension adds", true, 8, 0, 12},
        {"extension without sessions left", true, 8, 1, 8},
        {"type without sessions", true, Value(), 0, Value()},
    };
    for (const Case& c : cases) {
        seed();  // the members as they were before each case
        ValueMap body = with(with(paymentBody(), "isExtendPayment", c.extend), "subscriptionSessions", c.sessions);
        // Gym Nine's entry is the one with null sessions, and the gym name in the body selects it.
        if (c.entry == 1) body.set("gymName", "Gym Nine");
        const HttpResult reply = services.post(kPaymentPath, toJson(body), kPaymentBearer);
        ASSERT_EQ(reply.status, 200) << c.name << " " << reply.body.constData();
        EXPECT_EQ(*entryOf("u-anna", c.entry).find("numberOfSessions"), c.expected) << c.name;
    }
}

TEST_F(MemberServicesTest, PaymentRefusalsChangeNothing) {
    // Taken before the refusals and compared once after them, so a write by any of the refused
    // calls would show.
    const std::optional<ValueMap> stored = documents->getDocument("users/u-anna");
    ValueMap withoutUid = paymentBody();
    withoutUid.remove("uid");
    // Ranges are tried one step outside: 0 and 36,601 for the period, -1 for the sessions, 1,501
    // single-byte letters for the uid. The long gym name has 751 letters of two UTF-8 bytes each,
    // 1,502 bytes in all, so a check that counted letters would let it through.
    struct Case {
        const char* name;
        QByteArray body;
        Headers headers;
        // 400 marks a request that is wrong in itself; 404 one that is well formed but names a
        // gym, a member or an enrolment the store does not have.
        int status;
        QString error;
    } cases[] = {
        {"wrong bearer", toJson(paymentBody()), kMembersBearer, 401, "unauthenticated"},
        {"no bearer", toJson(paymentBody()), {}, 401, "unauthenticated"},
        {"not JSON", "{uid", kPaymentBearer, 400, "the body must be a JSON object"},
        {"not an object", "[]", kPaymentBearer, 400, "the body must be a JSON object"},
        {"uid missing", toJson(withoutUid), kPaymentBearer, 400, "\"uid\" must be a text"},
        {"period as text", toJson(with(paymentBody(), "period", "30")), kPaymentBearer, 400, "\"period\" must be an integer"},
        {"period in the past", toJson(with(paymentBody(), "period", 0)), kPaymentBearer, 400, "\"period\" must be from 1 to 36600 days"},
        {"period beyond reason", toJson(with(paymentBody(), "period", 36601)), kPaymentBearer, 400, "\"period\" must be from 1 to 36600 days"},
        {"sessions negative", toJson(with(paymentBody(), "subscriptionSessions", -1)), kPaymentBearer, 400, "\"subscriptionSessions\" must be from 0 to 1000000"},
        {"flag as text", toJson(with(paymentBody(), "isExtendPayment", "true")), kPaymentBearer, 400, "\"isExtendPayment\" must be true or false"},
        {"uid with a slash", toJson(with(paymentBody(), "uid", "u-anna/x")), kPaymentBearer, 400, "\"uid\" must be a member id"},
        {"empty gym", toJson(with(paymentBody(), "gymName", "")), kPaymentBearer, 400, "\"gymName\" must name the gym"},
        {"gym with a slash", toJson(with(paymentBody(), "gymName", "Gym Seven/x")), kPaymentBearer, 400, "\"gymName\" must name the gym"},
        {"uid beyond the store's limit", toJson(with(paymentBody(), "uid", QString(1501, 'u'))), kPaymentBearer, 400,
         "\"uid\" is longer than 1,500 bytes"},
        {"gym name beyond the store's limit", toJson(with(paymentBody(), "gymName", QString(751, u'\u0103'))), kPaymentBearer,
         400, "\"gymName\" is longer than 1,500 bytes"},
        {"unknown gym", toJson(with(paymentBody(), "gymName", "Gym Zero")), kPaymentBearer, 404, "no gym with this name"},
        {"unknown transaction type", toJson(with(paymentBody(), "transactionType", "Barter")), kPaymentBearer, 400, "\"transactionType\" must be \"Cash\" or \"Card\""},
        {"unknown member", toJson(with(paymentBody(), "uid", "u-nobody")), kPaymentBearer, 404, "no member with this uid"},
        {"not enrolled there", toJson(with(paymentBody(), "gymName", "Gym Ten")), kPaymentBearer, 404, "the member is not enrolled in this gym"},
        {"member without entries", toJson(with(paymentBody(), "uid", "u-bob")), kPaymentBearer, 404, "the member is not enrolled in this gym"},
    };
    // The slash cases matter because uid and gym name become parts of document paths: "gyms/Gym
    // Seven/x" has one segment more than a gym's path and would point somewhere else.
    for (const Case& c : cases) {
        const HttpResult reply = services.post(kPaymentPath, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.map(), (ValueMap{{"error", c.error}})) << c.name << " " << reply.body.constData();
    }
    // Texts the store cannot hold in one document: the store's refusal of the caller's data.
    for (const char* key : {"subscriptionCode", "subscriptionTitle", "userName"}) {
        // At 1,100,000 bytes each text alone is past the limit of 1,048,576. userName goes into
        // the sale and not into the member's entry, so this case also shows that the entry is not
        // saved when the sale is refused.
        const HttpResult reply = services.post(kPaymentPath, toJson(with(paymentBody(), key, QString(1100000, 'x'))), kPaymentBearer);
        EXPECT_EQ(reply.status, 400) << key;
        const ValueMap answer = reply.map();
        const Value* error = answer.find("error");
        EXPECT_TRUE(error && error->isString() && error->toString().endsWith("more than the 1,048,576 a document may hold"))
            << key << " " << reply.body.left(300).constData();
    }
    EXPECT_EQ(documents->getDocument("users/u-anna"), stored);
    // Without even a month document, no total was raised by a payment that failed.
    EXPECT_TRUE(documents->listCollection("gyms/Gym Seven/subscription_payment_statistics").empty());
    EXPECT_EQ(services.get(kPaymentPath, kPaymentBearer).status, 405);
}

// A payment sent to the store whose answer was lost may have been saved: the service says so with
// 504, and does not make it again on its own.
TEST_F(MemberServicesTest, APaymentWhoseCommitWasNotConfirmedIsAnsweredOutcomeUnknown) {
    // A second server whose routes use a failing store wrapped around the fixture's documents, so
    // entryOf still reads what this payment wrote.
    ServicesFixture unconfirmed;
    const auto failing = std::make_shared<FailingCommits>(documents);
    services::addMemberRoutes(*unconfirmed.server, testServiceConfig(), *failing);
    // The commit reports MaybeSaved although its writes do arrive, as the last check of this test
    // shows.
    failing->failWith(FirestoreError::Code::MaybeSaved, true);
    const HttpResult reply = unconfirmed.post(kPaymentPath, toJson(paymentBody()), kPaymentBearer);
    EXPECT_EQ(reply.status, 504) << reply.body.constData();
    const ValueMap answer = reply.map();
    const Value* error = answer.find("error");
    EXPECT_TRUE(error && error->isString() && error->toString().contains("may have been saved")) << reply.body.constData();
    // One failed commit and no second: trying again after an unclear outcome could book the
    // payment twice.
    EXPECT_EQ(failing->failedCommits(), 1);
    EXPECT_EQ(*entryOf("u-anna", 0).find("subscriptionTypeName"), Value("Morning")) << "it was saved after all";
}

// Told as the services' own store tells it: the machine's state, what to do, and that nothing changed.
TEST(MemberServicesOnDisk, APaymentOnAFullDiskOrAReadOnlyStoreSaysWhyAndChangesNothing) {
    // This test has no fixture class to fix the clock, so it is set by hand here and reset at the
    // end.
    clock::setFixed(kNow);
    QTemporaryDir dir;
    ServicesFixture services;
    // The store is on disk and its path is kept, because the expected messages name the file.
    const QString file = dir.filePath("firestore.sqlite");
    const std::shared_ptr<SqliteBackend> documents = SqliteBackend::open(file);
    services::addMemberRoutes(*services.server, testServiceConfig(), *documents);
    // One member and one gym without a location group, written before a fault is in place.
    documents->commit({Write{Write::Kind::Set, "users/u-anna",
                             WriteData(ValueMap{{"gym_subscriptions", ValueArray{gymEntry(7, "Gym Seven", 4)}}})},
                       Write{Write::Kind::Set, "gyms/Gym Seven", WriteData(ValueMap{{"name", "Gym Seven"}, {"code", 7}})}});
    const std::optional<ValueMap> before = documents->getDocument("users/u-anna");
    struct Case {
        DiskFault::Kind kind;
        int status;
        QString says;
    };
    // The messages are compared whole: the file, the cause, the promise that nothing was changed,
    // and what the user can do. A full disk gives 507, a read-only store 503.
    for (const Case& c : {Case{DiskFault::Kind::Full, 507,
                               "\"" + file + "\" cannot be written: no space is left on the disk; nothing was changed."
                               " Free some space, then try again."},
                          Case{DiskFault::Kind::ReadOnly, 503,
                               "\"" + file + "\" cannot be written: the file or its folder is read-only; nothing was changed."
                               " Make both writable for this user, or use another data folder (PALVO_DATA_DIR)."}}) {
        SCOPED_TRACE(c.status);
        HttpResult reply;
        {
            // Lasts until the closing brace, so the request runs under the fault and the store is
            // read after it.
            const DiskFault fault(c.kind);
            reply = services.post(kPaymentPath, toJson(with(paymentBody(), "isPaymentOnlyForThisGym", true)), kPaymentBearer);
        }
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        EXPECT_EQ(reply.map(), (ValueMap{{"error", c.says}})) << reply.body.constData();
        // Besides proving the refusal, this means the second case starts from the same document as
        // the first.
        EXPECT_EQ(documents->getDocument("users/u-anna"), before);
    }
    clock::reset();
}

}  // namespace

namespace {

// A store in which a check-in lands between the payment's read and its commit.
class CheckInMidway : public Backend {
public:
    explicit CheckInMidway(std::shared_ptr<Backend> inner) : inner_(std::move(inner)) {}
    // Reads, queries and watches pass straight through; commit is where this store differs from
    // the one it wraps.
    std::optional<ValueMap> getDocument(const QString& path) override { return inner_->getDocument(path); }
    std::vector<StoredDocument> listCollection(const QString& path) override { return inner_->listCollection(path); }
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override { return inner_->runQuery(query); }
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override {
        return inner_->getDocuments(paths);
    }
    std::uint64_t watch(const WatchTarget& target, WatchHandler handler) override { return inner_->watch(target, handler); }
    void unwatch(std::uint64_t id) override { inner_->unwatch(id); }
    void commit(const std::vector<Write>& writes) override {
        // The counter rises on each call, so the check-in is written once, ahead of the first
        // commit. Later commits pass through as they are.
        if (commits_++ == 0) {
            ValueArray entries = inner_->getDocument("users/u-anna")->find("gym_subscriptions")->toArray();
            // Changes one entry in a copy and writes the whole array back, because the entries are
            // stored as one field. For the same reason a payment that wrote back the array it had
            // read earlier would wipe out last_check_in.
            ValueMap entry = entries[0].toMap();
            entry.set("last_check_in", at(QDate(2026, 3, 14)));
            entries[0] = entry;
            // Goes to inner_ directly, so the check-in is not counted in commits_.
            inner_->commit({Write{Write::Kind::Update, "users/u-anna", WriteData(ValueMap{{"gym_subscriptions", entries}})}});
        }
        // On the first call these writes rest on a read that has just gone stale. The inner store
        // has to refuse them, and its error passes through to the payment, which must read again.
        inner_->commit(writes);
    }
    int commits_ = 0;

private:
    std::shared_ptr<Backend> inner_;
};

}  // namespace

TEST_F(MemberServicesTest, APaymentNeverUndoesACheckInThatLandedWhileItRan) {
    // Wraps the fixture's documents, so entryOf and listCollection below see both the check-in and
    // the payment.
    CheckInMidway racing(documents);
    services::HttpRequest request{"POST", kPaymentPath, {}, {{"authorization", "Bearer payment-token"}}, toJson(paymentBody())};
    // Called directly and not through the server, so this one call gets the racing store and its
    // time as arguments.
    const services::HttpReply reply = services::updatePayment(request, testServiceConfig(), racing, kNow);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(racing.commits_, 2) << "the first attempt saw its read go stale and started over";
    const ValueMap entry = entryOf("u-anna", 0);
    // Both changes must end up in the same entry: the date from the check-in and the title from
    // the payment.
    EXPECT_EQ(*entry.find("last_check_in"), at(QDate(2026, 3, 14)));
    EXPECT_EQ(*entry.find("subscriptionTypeName"), Value("Morning"));
    // One sale for two attempts: the refused first commit must leave nothing behind.
    EXPECT_EQ(documents->listCollection("gyms/Gym Seven/subscription_payment_statistics/3_2026/payments").size(), 1u);
}
