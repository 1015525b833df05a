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

// Sends a cash payment to the payment-update service and, once the service renewed the member,
// pushes the payment notification to the member's device without waiting for it.
class UpdatePaymentDatasource : private LoggerMixin {
public:
    UpdatePaymentDatasource();
    // The decoded reply, or an empty map after any failure.
    QCoro::Task<palvo::ValueMap> updatePayment(PaymentUpdate payment);

private:
    const PalvoConfigParams _params;
    palvo::HttpClient _http;
};
