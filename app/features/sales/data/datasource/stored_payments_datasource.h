#pragma once

#include "app/core/common_models/subscription_payment_statistics.h"
#include "app/core/logger/logger_mixin.h"

#include <QCoroTask>
#include <QStringList>

// Reads gyms/<gym>/subscription_payment_statistics. Never fails: a failed read is logged and gives
// what was read before it; a document that cannot be read is logged and skipped. A gym id that is
// empty (an administrator without a gym) reads nothing.
class StoredPaymentsDatasource : private LoggerMixin {
public:
    QCoro::Task<QStringList> getMonthNames(QString gymId) const;
    QCoro::Task<palvo::SubscriptionPaymentStatisticsModel> getSubscriptionStatistics(QString gymId, QString monthKey) const;
};
