/*
 * Puts the datasource behind the GymHistoryRepository interface, so that callers can depend on the
 * interface alone and not on Firestore types.
 */
#pragma once

#include "app/features/logistics/data/datasource/gym_history_datasource.h"
#include "app/features/logistics/domain/gym_history_repository.h"

#include <memory>

class GymHistoryRepositoryImpl : public GymHistoryRepository {
public:
    explicit GymHistoryRepositoryImpl(std::shared_ptr<GymHistoryDatasource> datasource);
    QCoro::Task<GymAccessHistory> getGymAccessHistory(QString gymId) override;
    std::vector<CheckInDayRecord> stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days,
                                                             const QStringList& dayIds) override;
    QCoro::Task<std::vector<palvo::CheckedInModel>> getGymHistoryForGivenDate(QString gymId, QString dayId) override;

private:
    /* Must not be null: the methods dereference it without a check. */
    std::shared_ptr<GymHistoryDatasource> datasource_;
};
