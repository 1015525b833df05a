#pragma once

#include "app/core/common_models/subscription_payment_statistics.h"

#include <QCoroTask>
#include <QStringList>

// The stored payment statistics of a gym.
class StoredPaymentsRepository {
public:
    virtual ~StoredPaymentsRepository() = default;
    // Month keys that have statistics, newest first.
    virtual QCoro::Task<QStringList> getMonthNames(QString gymId) = 0;
    // The payments of one month, oldest first; empty payments when there are none or the read failed.
    virtual QCoro::Task<palvo::SubscriptionPaymentStatisticsModel> getSubscriptionStatistics(QString gymId, QString monthKey) = 0;
};
