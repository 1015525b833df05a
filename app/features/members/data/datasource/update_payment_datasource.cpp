/*
 * Posts a payment as JSON to the configured endpoint and sorts the result into three cases.
 * throwUnlessAnswered first turns a missing answer or an unknown outcome into a WriteFailure,
 * which reaches the caller. Other errors, such as a reply that is not a JSON object, are logged
 * and become an empty map. A readable reply is returned as it came, and isPaymentRecorded decides
 * from it whether a push notification is started as well.
 */
#include "app/features/members/data/datasource/update_payment_datasource.h"

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_datasources/write_outcome.h"
#include "app/core/notifications_plugin/notification_center/notification_center.h"
#include "app/core/notifications_plugin/notification_controllers/language_notification_controller.h"
#include "platform/async/async.h"
#include "platform/settings/deployment_settings.h"
#include "platform/value/json_codec.h"

#include <stdexcept>

using palvo::Value;
using palvo::ValueMap;

// The keys for restricted hour and sessions are present even when the payment has no such value;
// they then carry an empty Value.
ValueMap updatePaymentBody(const PaymentUpdate& p) {
    // Key by key: one braced list of this size with optional values trips g++ 12's
    // maybe-uninitialized analysis.
    ValueMap body;
    body.set("subscriptionPrice", p.price);
    body.set("subscriptionRestrictedHour", p.restrictedHour ? Value(*p.restrictedHour) : Value());
    body.set("subscriptionSessions", p.sessions ? Value(*p.sessions) : Value());
    body.set("subscriptionTitle", p.title);
    body.set("transactionType", QStringLiteral("Cash"));
    body.set("userEmail", p.email);
    body.set("userName", p.name);
    body.set("uid", p.uid);
    body.set("isExtendPayment", p.isExtendPayment);
    body.set("isPaymentOnlyForThisGym", p.isOnlyForThisGym);
    body.set("isUpdateForPartner", p.isForPartner);
    body.set("subscriptionCode", p.subscriptionCode);
    body.set("period", p.period);
    body.set("gymName", p.gymName);
    return body;
}

// For uid "u1", a "currentUserSubscription" of {"u1": ...} counts as recorded, while {} or {"u2":
// ...} does not. Only the first key is compared, so the member must come first. The emptiness
// check has to stand before first(), which needs a non-empty list.
bool isPaymentRecorded(const ValueMap& reply, const QString& uid) {
    const Value* updated = reply.find("gymSubscriptionsUpdated");
    if (!updated || !updated->isMap()) return false;
    const Value* current = updated->toMap().find("currentUserSubscription");
    const Value* partners = updated->toMap().find("partnerSubscriptions");
    if (partners && !partners->isMap()) return false;
    return current && current->isMap() && !current->toMap().empty() && current->toMap().keys().first() == uid;
}

void throwUnlessAnswered(const palvo::HttpResponse& response) {
    using palvo::WriteOutcome;
    // A network error is handled before the status is looked at. requestSent separates a payment
    // that never went out from one that may already be stored, so a caller can avoid blindly
    // sending the second kind again.
    if (response.networkError)
        throw palvo::WriteFailure(response.requestSent ? WriteOutcome::maybeSaved : WriteOutcome::notSent,
                                  (response.requestSent ? "no answer after the payment was sent: " : "the payment was not sent: ") +
                                      response.error.toStdString());
    // Only this status is singled out. Another error status, such as 500, passes through, and its
    // body is read like any other reply.
    if (response.status == kOutcomeUnknown)
        throw palvo::WriteFailure(WriteOutcome::maybeSaved,
                                  "the service could not learn whether the payment was saved: " + response.text().toStdString());
}

UpdatePaymentDatasource::UpdatePaymentDatasource() : _params(PalvoConfigParams::production()) {}

// The payment is taken by value, so it lives in the coroutine's frame and is still valid after the
// co_await, when the uid and the notification fields are read.
QCoro::Task<ValueMap> UpdatePaymentDatasource::updatePayment(PaymentUpdate payment) {
    try {
        const QUrl url(palvo::DeploymentSettings::instance().endpoint("paymentUpdate"));
        // Built outside the co_await: braced lists inside it trip the compiler's coroutine support.
        const palvo::HttpHeaders headers{{"Content-Type", "application/json"},
                                         {"Authorization", "Bearer " + _params.updatePaymentToken}};
        const QByteArray body = palvo::toJson(updatePaymentBody(payment));
        const palvo::HttpResponse response = co_await _http.post(url, headers, body);
        // Must come before the body is parsed. Otherwise a lost connection would end as an
        // unreadable reply and an empty map, and the caller would not learn that the payment may
        // have been saved.
        throwUnlessAnswered(response);
        showLogsInfo("Update payment response: " + response.text());
        const Value reply = palvo::fromJson(response.body);
        // Caught by the std::exception handler below, so the caller gets an empty map rather than
        // this error.
        if (!reply.isMap()) throw std::runtime_error("the reply is not a JSON object");
        // The member hears of the payment only when the service says it renewed them.
        if (isPaymentRecorded(reply.toMap(), payment.uid)) {
            const QString message = palvo::LanguageNotificationController::instance().updatePaymentNotificationMessage(
                payment.languageCode.isEmpty() ? QStringLiteral("en") : payment.languageCode,
                palvo::TransformDateController().prettyDate(payment.periodEnd));
            // Detached, so the reply is returned without waiting for the push to finish.
            palvo::runDetached(palvo::NotificationCenter::instance().sendPushNotification(message, payment.gymName, payment.deviceToken),
                               QStringLiteral("Payment notification"));
        }
        co_return reply.toMap();
    } catch (const palvo::WriteFailure& e) {
        showLogsError(QStringLiteral("Update Payment Api - Error while update payment for this user!\nError:") +
                      QString::fromUtf8(e.what()));
        // Rethrown so that the outcome it carries reaches the caller instead of being reduced to
        // an empty map by the general handler.
        throw;
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Update Payment Api - Error while update payment for this user!\nError:") +
                      QString::fromUtf8(e.what()));
        co_return ValueMap{};
    }
}
