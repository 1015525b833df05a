#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/firestore/snapshot.h"

#include <QDateTime>
#include <optional>

// How many members are in the building now, from today's access entries.
class DashboardDatasource : private LoggerMixin {
public:
    // A member counts while fewer than 75 whole minutes have passed since `time_in` (a `time_in`
    // later than now counts too) and there is no `time_out`. Never fails: an entry that cannot be
    // read is logged and skipped.
    int loadActiveMembersData(const palvo::QuerySnapshot& snapshot) const;
};

// The moment a "HH:mm" entry time stands for on `day`, or nothing when the text is not of that form.
// Hours past 23 roll over into the next day, as a date built from its parts would.
std::optional<QDateTime> entryTimeOn(const QDate& day, const QString& timeIn);
