#include "platform/firestore/sqlite/sqlite_backend.h"
#include "services/local/member_services.h"
#include "tests/services/services_fixture.h"

#include <gtest/gtest.h>

using namespace palvo;
using namespace palvo::test;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
const Headers kMembersBearer{{"Content-Type", "application/json"}, {"Authorization", "Bearer members-token"}};
const Headers kPaymentBearer{{"Content-Type", "application/json"}, {"Authorization", "Bearer payment-token"}};
const QString kListPath = "/members/v1/palvo/get-members";
const QString kPaymentPath = "/payments/v1/palvo/update-payment";

Value at(const QDate& day, int hour = 0) { return Timestamp{QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch(), 0}; }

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
    void SetUp() override {
        services::addMemberRoutes(*services.server, testServiceConfig(), *documents);
        seed();
    }
    void seed() {
        put("users/u-anna", ValueMap{{"email", "anna@gym.test"}, {"name", "Anna Pop"}, {"user_ID", "u-anna"},
                                     {"date_of_birth", at(QDate(1990, 5, 17))},
                                     {"gym_subscriptions", ValueArray{gymEntry(7, "Gym Seven", 4), gymEntry(9, "Gym Nine", Value())}},
                                     {"gymIds", ValueArray{7, 9}}});
        put("users/u-bob", ValueMap{{"email", "bob@gym.test"}, {"name", "Bob"}, {"gymIds", ValueArray{9}}});
        put("users/u-carl", ValueMap{{"email", "carl@gym.test"}, {"gymIds", Value()}});
        // Enrolled (a stored real code), but without an entry or any profile yet.
        put("users/u-dora", ValueMap{{"gymIds", ValueArray{7.0}}});
    }
    void put(const QString& path, const ValueMap& data) {
        documents->commit({Write{Write::Kind::Set, path, WriteData(data)}});
    }
    ValueMap entryOf(const QString& uid, int index) {
        return documents->getDocument("users/" + uid)->find("gym_subscriptions")->toArray().at(index).toMap();
    }
    HttpResult list(const QString& query, const Headers& headers = kMembersBearer) {
        return services.get(kListPath + query, headers);
    }

    ServicesFixture services;
    std::shared_ptr<SqliteBackend> documents = SqliteBackend::openInMemory();
};

ValueMap paymentBody() {
    return ValueMap{
        {"subscriptionPrice", "150"},         {"subscriptionRestrictedHour", "08:00-16:00"},
        {"subscriptionSessions", 8},          {"subscriptionTitle", "Morning"},
        {"transactionType", "Cash"},          {"userEmail", "anna@gym.test"},
        {"userName", "Anna Pop"},             {"uid", "u-anna"},
        {"isExtendPayment", false},           {"isPaymentOnlyForThisGym", false},
        {"isUpdateForPartner", false},        {"subscriptionCode", "MORNING"},
        {"period", 30},                       {"gymName", "Gym Seven"},
    };
}

ValueMap with(ValueMap body, const QString& key, const Value& value) {
    body.set(key, value);
    return body;
}

TEST_F(MemberServicesTest, MemberListHoldsTheGymsMembersInTheShapeTheConsoleReads) {
    const HttpResult reply = list("?gymCode=7");
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(reply.map(), (ValueMap{{"members", ValueArray{
        ValueMap{{"id", "u-anna"}, {"name", "Anna Pop"}, {"email", "anna@gym.test"}, {"date_of_birth", "1990-05-17"},
                 {"subscription", ValueMap{{"subscriptionTypeName", "Gold 7"}, {"next_payment", "2026-02-01"}}}},
        ValueMap{{"id", "u-dora"}, {"name", Value()}, {"email", Value()}, {"date_of_birth", Value()},
                 {"subscription", Value()}},
    }}}));
}

TEST_F(MemberServicesTest, MemberListAnswers) {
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
    EXPECT_EQ(services.post(kListPath + "?gymCode=7", "{}", kMembersBearer).status, 405);

    // Each member's subscription is the one of the gym asked for.
    const ValueMap nine = list("?gymCode=9").map();
    QStringList ids;
    for (const Value& m : nine.find("members")->toArray()) ids << m.toMap().find("id")->toString();
    EXPECT_EQ(ids, QStringList({"u-anna", "u-bob"}));
    EXPECT_EQ(*nine.find("members")->toArray().at(0).toMap().find("subscription"),
              Value(ValueMap{{"subscriptionTypeName", "Gold 9"}, {"next_payment", "2026-02-01"}}));
}

TEST_F(MemberServicesTest, PaymentRenewsTheEntryOfThatGymAndNamesTheMember) {
    const QDateTime before = QDateTime::currentDateTime();
    const HttpResult reply = services.post(kPaymentPath, toJson(paymentBody()), kPaymentBearer);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QDate end = QDate::currentDate().addDays(30);
    EXPECT_EQ(reply.map(), (ValueMap{{"gymSubscriptionsUpdated", ValueMap{{"currentUserSubscription", ValueMap{
        {"u-anna", ValueMap{{"gymName", "Gym Seven"}, {"subscriptionTypeName", "Morning"}, {"subscriptionCode", "MORNING"},
                            {"timeSubscriptionRestriction", "08:00-16:00"}, {"numberOfSessions", 8},
                            {"next_payment", end.toString(Qt::ISODate)}}}}}}}}));

    const ValueMap entry = entryOf("u-anna", 0);
    EXPECT_EQ(entry.keys(), gymEntry(7, "Gym Seven", 4).keys()) << "the entry keeps its keys and their order";
    EXPECT_EQ(*entry.find("subscriptionTypeName"), Value("Morning"));
    EXPECT_EQ(*entry.find("timeSubscriptionRestriction"), Value("08:00-16:00"));
    EXPECT_EQ(*entry.find("numberOfSessions"), Value(8));
    EXPECT_EQ(*entry.find("next_payment"), at(end));
    EXPECT_GE(entry.find("last_payment")->toTimestamp().seconds, before.toSecsSinceEpoch());
    const ValueArray history = entry.find("payment")->toArray();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], gymEntry(7, "Gym Seven", 4).find("payment")->toArray()[0]);
    EXPECT_EQ(*history[1].toMap().find("type"), Value("Cash"));
    EXPECT_EQ(*history[1].toMap().find("place"), Value("Gym Seven"));
    EXPECT_EQ(*history[1].toMap().find("subscriptionCode"), Value("MORNING"));
    EXPECT_EQ(*history[1].toMap().find("payment_date"), *entry.find("last_payment"));
    EXPECT_EQ(entryOf("u-anna", 1), gymEntry(9, "Gym Nine", Value())) << "the other gym's entry stays as it was";

    // The member list shows the new period at once.
    const ValueArray members = list("?gymCode=7").map().find("members")->toArray();
    EXPECT_EQ(*members[0].toMap().find("subscription"),
              Value(ValueMap{{"subscriptionTypeName", "Morning"}, {"next_payment", end.toString(Qt::ISODate)}}));
}

TEST_F(MemberServicesTest, SessionsAfterAPayment) {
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
        if (c.entry == 1) body.set("gymName", "Gym Nine");
        const HttpResult reply = services.post(kPaymentPath, toJson(body), kPaymentBearer);
        ASSERT_EQ(reply.status, 200) << c.name << " " << reply.body.constData();
        EXPECT_EQ(*entryOf("u-anna", c.entry).find("numberOfSessions"), c.expected) << c.name;
    }
}

TEST_F(MemberServicesTest, PaymentRefusalsChangeNothing) {
    const std::optional<ValueMap> stored = documents->getDocument("users/u-anna");
    ValueMap withoutUid = paymentBody();
    withoutUid.remove("uid");
    struct Case {
        const char* name;
        QByteArray body;
        Headers headers;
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
        {"unknown member", toJson(with(paymentBody(), "uid", "u-nobody")), kPaymentBearer, 404, "no member with this uid"},
        {"not enrolled there", toJson(with(paymentBody(), "gymName", "Gym Ten")), kPaymentBearer, 404, "the member is not enrolled in this gym"},
        {"member without entries", toJson(with(paymentBody(), "uid", "u-bob")), kPaymentBearer, 404, "the member is not enrolled in this gym"},
    };
    for (const Case& c : cases) {
        const HttpResult reply = services.post(kPaymentPath, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.map(), (ValueMap{{"error", c.error}})) << c.name << " " << reply.body.constData();
    }
    EXPECT_EQ(documents->getDocument("users/u-anna"), stored);
    EXPECT_EQ(services.get(kPaymentPath, kPaymentBearer).status, 405);
}

}  // namespace
