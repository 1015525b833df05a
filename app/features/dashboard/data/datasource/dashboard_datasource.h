#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/firestore/snapshot.h"

#include <QString>
#include <optional>

// How many members are in the building now, from today's access entries.
class DashboardDatasource : private LoggerMixin {
public:
    // A member counts while fewer than 75 whole minutes have passed since `time_in` (a `time_in`
    // later than now counts too) and there is no `time_out`. Never fails: an entry that cannot be
    // read is logged and skipped.
    int loadActiveMembersData(const palvo::QuerySnapshot& snapshot) const;
};

// Minutes after midnight of a "HH:mm" entry time, or nothing when the text is not of that form.
// Hours past 23 are kept as they are, so such an entry lies in the next day.
std::optional<int> entryMinutes(const QString& timeIn);
