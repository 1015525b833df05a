/*
 * Follows one payment from the request body through the datasource and repository to the stored
 * member entry, the month's sale, the reply and the push message. The tests share one sample
 * payment and change copies of it, so the literals expected further down mirror that sample. The
 * success test reads the documents back through the page models. The failure test covers a
 * refusing service, an address that cannot be reached and hand-built replies, and holds that none
 * of the failures passes for a recorded payment.
 */
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_datasources/log_text.h"
#include "app/core/common_datasources/write_outcome.h"
#include "app/core/notifications_plugin/notification_controllers/language_notification_controller.h"
#include "app/core/common_models/gym_user_entry.h"
#include "app/core/common_models/subscription_payment_statistics.h"
#include "app/features/members/data/datasource/update_payment_datasource.h"
#include "app/features/members/data/repository/update_payment_repository_impl.h"
#include "tests/app/features/members/payment_fixture.h"

using namespace palvo;
using namespace palvo::test;

namespace {

// Each call returns a fresh value, so a test may alter its copy freely. The JSON body, the stored
// entry, the sale and the push repeat these values as literals, so a change here has to be carried
// into those expectations.
PaymentUpdate cashPayment() {
    PaymentUpdate p;
    p.periodEnd = QDateTime(QDate(2026, 4, 13), QTime(0, 0));
    p.deviceToken = "device-m-1";
    p.gymName = "Central";
    p.sessions = 12;
    p.period = 30;
    p.subscriptionCode = "GOLD";
    p.price = "150 RON";
    p.title = "Gold";
    p.restrictedHour = "06:00-14:00";
    p.uid = "m-1";
    p.email = "m-1@gym.test";
    p.languageCode = "ro";
    p.name = "Ana Pop";
    return p;
}

class UpdatePaymentTest : public PaymentFixture {};

TEST_F(UpdatePaymentTest, BodyHoldsTheFourteenKeysInOrder) {
    const ValueMap body = updatePaymentBody(cashPayment());
    // Ordered lists are compared, so a moved key fails as well as a missing or an extra one. The
    // device token, the period's end and the language code belong to the payment but not to this
    // body.
    EXPECT_EQ(body.keys(), QStringList({"subscriptionPrice", "subscriptionRestrictedHour", "subscriptionSessions",
                                        "subscriptionTitle", "transactionType", "userEmail", "userName", "uid",
                                        "isExtendPayment", "isPaymentOnlyForThisGym", "isUpdateForPartner",
                                        "subscriptionCode", "period", "gymName"}));
    // The exact bytes pin the types too: 12 and 30 travel as numbers, the three flags as booleans
    // and the price as text with its currency. The adjoining raw strings join into one line
    // without spaces.
    EXPECT_EQ(toJson(body), QByteArray(R"({"subscriptionPrice":"150 RON","subscriptionRestrictedHour":"06:00-14:00",)"
                                       R"("subscriptionSessions":12,"subscriptionTitle":"Gold","transactionType":"Cash",)"
                                       R"("userEmail":"m-1@gym.test","userName":"Ana Pop","uid":"m-1","isExtendPayment":false,)"
                                       R"("isPaymentOnlyForThisGym":false,"isUpdateForPartner":false,"subscriptionCode":"GOLD",)"
                                       R"("period":30,"gymName":"Central"})"));

    // Without a subscription type: empty price, null sessions and hours, "Standard" title and code.
    PaymentUpdate standard = cashPayment();
    standard.price.clear();
    standard.sessions.reset();
    standard.restrictedHour.reset();
    standard.title = standard.subscriptionCode = "Standard";
    const ValueMap plain = updatePaymentBody(standard);
    // The key has to stay in the body with a null value; if it were left out, there would be
    // nothing here to dereference.
    EXPECT_EQ(*plain.find("subscriptionSessions"), Value());
    EXPECT_EQ(*plain.find("subscriptionRestrictedHour"), Value());
    EXPECT_EQ(*plain.find("subscriptionPrice"), Value(""));
}

TEST_F(UpdatePaymentTest, APaymentShowsInTheMembersEntryAndInTheSalesOfTheMonth) {
    UpdatePaymentRepositoryImpl repository(std::make_shared<UpdatePaymentDatasource>());
    const ValueMap reply = await(repository.updatePayment(cashPayment()));
    // Everything below reads what this payment wrote, so the test stops here if it was not
    // recorded and prints the reply.
    ASSERT_TRUE(isPaymentRecorded(reply, "m-1")) << mapLogText(reply).toStdString();

    // The member's entry, read as the member page reads it.
    const GymUserEntryModel entry = GymUserEntryModel::fromJson(entryOf("m-1", 0));
    EXPECT_EQ(entry.subscriptionTypeName, "Gold");
    EXPECT_EQ(entry.numberOfSessions, 12);
    EXPECT_EQ(entry.timeSubscriptionRestriction, "06:00-14:00");
    ASSERT_TRUE(entry.next_payment);
    EXPECT_EQ(entry.next_payment->toQDateTime(), QDateTime(QDate(2026, 4, 13), QTime(0, 0)));
    ASSERT_TRUE(entry.payment && entry.payment->size() == 1);
    EXPECT_EQ(entry.payment->at(0).type, "Cash");
    EXPECT_EQ(entry.payment->at(0).place, "Central");
    // The expected moment has its milliseconds taken off, so the stored payment date is held to
    // the whole second: 10:15:30.250 would be expected as 10:15:30.000.
    EXPECT_EQ(entry.payment->at(0).payment_date->toQDateTime(), kMembersNow.addMSecs(-kMembersNow.time().msec()));
    EXPECT_EQ(*entryOf("m-1", 1).find("next_payment"), stampAt(QDate(2026, 3, 1))) << "only this gym's entry";

    // The sale, read as the sales page reads it: the month document's key, then its payments.
    const ValueMap month = stored("gyms/Central/subscription_payment_statistics/3_2026");
    ASSERT_TRUE(month.find("monthKey"));
    // The month has no leading zero, in the document's name as in its key: March 2026 gives
    // 3_2026, not 03_2026.
    EXPECT_EQ(*month.find("monthKey"), Value("3_2026"));
    const auto payments = store->listCollection("gyms/Central/subscription_payment_statistics/3_2026/payments");
    ASSERT_EQ(payments.size(), 1u);
    const SubscriptionPaymentEntryModel sale = SubscriptionPaymentEntryModel::fromJson(payments[0].data);
    EXPECT_EQ(sale.userName, "Ana Pop");
    EXPECT_EQ(sale.subscriptionTitle, "Gold");
    EXPECT_EQ(sale.subscriptionPrice, "150 RON");
    // The request carried the sessions as the number 12, while the sale's model gives them as
    // text.
    EXPECT_EQ(sale.subscriptionSessions, "12");
    EXPECT_EQ(sale.transactionType, "Cash");
    EXPECT_EQ(sale.dateOfPayment->toQDateTime().date(), kMembersNow.date());

    // The member is told, in the member's language, on the device the member document names.
    ASSERT_TRUE(waitUntil([&] { return !services->store->outbox().isEmpty(); }));
    const services::OutboxEntry push = services->store->outbox().first();
    EXPECT_EQ(push.channel, "token");
    EXPECT_EQ(push.target, "device-m-1");
    EXPECT_EQ(push.title, "Central");
    // The expected text comes from the app's own message builder, so this pins the language and
    // the date put into it, not the wording.
    EXPECT_EQ(push.body, LanguageNotificationController::instance().updatePaymentNotificationMessage(
                             "ro", TransformDateController().prettyDate(QDateTime(QDate(2026, 4, 13), QTime(0, 0)))));
}

TEST_F(UpdatePaymentTest, FailedPaymentsAreNotReportedAsRecorded) {
    auto datasource = std::make_shared<UpdatePaymentDatasource>();
    // The service refuses: its JSON error comes back decoded, without the updated member.
    PaymentUpdate unknown = cashPayment();
    unknown.uid = "m-404";
    const ValueMap refused = await(datasource->updatePayment(unknown));
    // A refusal does not throw: it arrives as an ordinary map, so callers have to ask
    // isPaymentRecorded before they treat a reply as success.
    EXPECT_TRUE(refused.find("error"));
    EXPECT_FALSE(isPaymentRecorded(refused, "m-404"));
    // An absence cannot be waited for, so the event loop gets twenty turns in which a wrongly sent
    // push could still reach the outbox.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(services->store->outbox().isEmpty()) << "no notification for a payment that was not recorded";

    // Nothing listens: the payment was not sent.
    DeploymentSettings settings = DeploymentSettings::instance();
    // The settings are copied through their JSON so that one endpoint changes and the others keep
    // their values.
    QJsonObject json = settings.json();
    QJsonObject endpoints = json.value("endpoints").toObject();
    endpoints.insert("paymentUpdate", "http://127.0.0.1:1/payments");
    json.insert("endpoints", endpoints);
    DeploymentSettings::setInstance(DeploymentSettings::fromJson(json));
    try {
        await(datasource->updatePayment(cashPayment()));
        ADD_FAILURE() << "a payment that was not sent is no reply";
    } catch (const WriteFailure& failure) {
        // The outcome matters beyond the exception's type: notSent tells the caller that the
        // payment never left.
        EXPECT_EQ(failure.outcome(), WriteOutcome::notSent) << failure.what();
    }

    // Replies of the wrong shape.
    const struct {
        const char* name;
        Value reply;
        bool recorded;
    } cases[] = {
        {"another member first", ValueMap{{"gymSubscriptionsUpdated", ValueMap{{"currentUserSubscription", ValueMap{{"m-2", ValueMap{}}, {"m-1", ValueMap{}}}}}}}, false},
        {"partners not an object", ValueMap{{"gymSubscriptionsUpdated", ValueMap{{"currentUserSubscription", ValueMap{{"m-1", ValueMap{}}}}, {"partnerSubscriptions", ValueArray{}}}}}, false},
        {"no partners", ValueMap{{"gymSubscriptionsUpdated", ValueMap{{"currentUserSubscription", ValueMap{{"m-1", ValueMap{}}}}}}}, true},
        {"empty", ValueMap{}, false},
    };
    // The rows show the rule: m-1 has to be the first member in the map, so m-2 before m-1 is
    // refused, and partnerSubscriptions may be absent but must be an object when present.
    for (const auto& c : cases) EXPECT_EQ(isPaymentRecorded(c.reply.toMap(), "m-1"), c.recorded) << c.name;
}

}  // namespace
