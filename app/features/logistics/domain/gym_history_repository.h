#pragma once

#include "app/core/common_models/checked_in_model.h"
#include "app/features/logistics/domain/check_in_history.h"

#include <QCoroTask>

// The recorded check-in days of a gym and the entries of one day.
class GymHistoryRepository {
public:
    virtual ~GymHistoryRepository() = default;
    virtual QCoro::Task<GymAccessHistory> getGymAccessHistory(QString gymId) = 0;
    virtual std::vector<CheckInDayRecord> stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days,
                                                                     const QStringList& dayIds) = 0;
    virtual QCoro::Task<std::vector<palvo::CheckedInModel>> getGymHistoryForGivenDate(QString gymId, QString dayId) = 0;
};
