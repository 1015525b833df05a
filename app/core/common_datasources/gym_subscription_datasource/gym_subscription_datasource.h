#pragma once

#include "platform/value/value.h"

#include <QList>
#include <QString>

namespace palvo {

// Picks one gym's entry out of a member's per-gym entries.
class GymSubscriptionDataSource {
public:
    static GymSubscriptionDataSource& instance();

    // The last entry whose "name" is `gymName`, or an empty map when none is. Callers only read the
    // entry, so a value serves.
    ValueMap findCurrentGymJsonByGivenMap(const QList<ValueMap>& entries, const QString& gymName) const;

private:
    GymSubscriptionDataSource() = default;
};

}  // namespace palvo
