#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/logistics/domain/gym_history_repository.h"
#include "platform/firestore/firestore.h"

// Reads gyms/<gym>/check_in. Never fails: a failed read is logged and gives nothing; a document that
// cannot be read is logged and skipped. An empty gym id (an administrator without a gym) reads nothing.
class GymHistoryDatasource : private LoggerMixin {
public:
    GymHistoryDatasource();

    QCoro::Task<GymAccessHistory> getGymAccessHistory(QString gymId) const;
    std::vector<CheckInDayRecord> stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days,
                                                             const QStringList& dayIds) const;
    QCoro::Task<std::vector<palvo::CheckedInModel>> getGymHistoryForGivenDate(QString gymId, QString dayId) const;

private:
    palvo::CollectionReference gyms_;
};
