#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "app/features/members/domain/update_payment_repository.h"
#include "platform/http/http_client.h"

// The fourteen keys the payment-update service reads, in its order.
palvo::ValueMap updatePaymentBody(const PaymentUpdate& payment);

// Whether a reply names the member as updated: "gymSubscriptionsUpdated" holding
// "currentUserSubscription" whose first key is the uid, and "partnerSubscriptions" an object or absent.
bool isPaymentRecorded(const palvo::ValueMap& reply, const QString& uid);

// The status with which the service says that it sent the payment to its store and never learnt
// whether it was saved.
inline constexpr int kOutcomeUnknown = 504;

// Throws WriteFailure for a payment that never reached the service (notSent) and for one whose
// outcome is unknown (maybeSaved): the connection failed after it went out, or the service answered
// kOutcomeUnknown. Any other answer is the service's.
void throwUnlessAnswered(const palvo::HttpResponse& response);

// Sends a cash payment to the payment-update service and, once the service renewed the member,
// pushes the payment notification to the member's device without waiting for it.
class UpdatePaymentDatasource : private LoggerMixin {
public:
    UpdatePaymentDatasource();
    // The decoded reply; an empty map after a reply that cannot be read. Throws WriteFailure as
    // throwUnlessAnswered says.
    QCoro::Task<palvo::ValueMap> updatePayment(PaymentUpdate payment);

private:
    const PalvoConfigParams _params;
    palvo::HttpClient _http;
};
