/*
 * Binds the domain's repository interface to the data source, so that callers depend on the
 * interface alone.
 */
#pragma once

#include "app/features/sales/data/datasource/stored_payments_datasource.h"
#include "app/features/sales/domain/stored_payments_repository.h"

#include <memory>

class StoredPaymentsRepositoryImpl : public StoredPaymentsRepository {
public:
    explicit StoredPaymentsRepositoryImpl(std::shared_ptr<StoredPaymentsDatasource> datasource);
    QCoro::Task<QStringList> getMonthNames(QString gymId) override;
    QCoro::Task<palvo::SubscriptionPaymentStatisticsModel> getSubscriptionStatistics(QString gymId, QString monthKey) override;

private:
    /* Must not be null, as both reads dereference it without a check. */
    std::shared_ptr<StoredPaymentsDatasource> datasource_;
};
