/*
 * Hands each call to the datasource unchanged, with no caching or error handling of its own, so
 * empty results after a failed read reach the caller as they are.
 */
#include "app/features/logistics/data/repository/gym_history_repository_impl.h"

GymHistoryRepositoryImpl::GymHistoryRepositoryImpl(std::shared_ptr<GymHistoryDatasource> datasource)
    : datasource_(std::move(datasource)) {}

// The id is already this coroutine's own copy, so it can be moved on to the datasource.
QCoro::Task<GymAccessHistory> GymHistoryRepositoryImpl::getGymAccessHistory(QString gymId) {
    co_return co_await datasource_->getGymAccessHistory(std::move(gymId));
}

std::vector<CheckInDayRecord> GymHistoryRepositoryImpl::stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days,
                                                                                   const QStringList& dayIds) {
    return datasource_->stripDatesOnlyForThisMonth(days, dayIds);
}

QCoro::Task<std::vector<palvo::CheckedInModel>> GymHistoryRepositoryImpl::getGymHistoryForGivenDate(QString gymId, QString dayId) {
    co_return co_await datasource_->getGymHistoryForGivenDate(std::move(gymId), std::move(dayId));
}
