/*
 * Passes both reads straight on to the data source, moving the coroutine's own strings along. It
 * adds no cache and no error handling, so results and failures reach the caller just as the data
 * source gives them.
 */
#include "app/features/sales/data/repository/stored_payments_repository_impl.h"

StoredPaymentsRepositoryImpl::StoredPaymentsRepositoryImpl(std::shared_ptr<StoredPaymentsDatasource> datasource)
    : datasource_(std::move(datasource)) {}

QCoro::Task<QStringList> StoredPaymentsRepositoryImpl::getMonthNames(QString gymId) {
    co_return co_await datasource_->getMonthNames(std::move(gymId));
}

QCoro::Task<palvo::SubscriptionPaymentStatisticsModel> StoredPaymentsRepositoryImpl::getSubscriptionStatistics(QString gymId,
                                                                                                             QString monthKey) {
    co_return co_await datasource_->getSubscriptionStatistics(std::move(gymId), std::move(monthKey));
}
