#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// One cash payment as the payment panel hands it over, in the order the service's body needs it.
struct PaymentUpdate {
    QDateTime periodEnd;
    QString deviceToken;
    QString gymName;
    bool isExtendPayment = false;
    bool isForPartner = false;
    bool isOnlyForThisGym = false;
    std::optional<std::int64_t> sessions;
    std::int64_t period = 0;
    QString subscriptionCode;
    QString price;
    QString title;
    std::optional<QString> restrictedHour;
    QString uid;
    QString email;
    QString languageCode;
    QString name;
};

class UpdatePaymentRepository {
public:
    virtual ~UpdatePaymentRepository() = default;
    // The decoded reply, or an empty map after a reply that cannot be read. A payment that never
    // reached the service, or whose outcome is unknown, throws palvo::WriteFailure.
    virtual QCoro::Task<palvo::ValueMap> updatePayment(PaymentUpdate payment) = 0;
};
