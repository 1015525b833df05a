#pragma once

#include "app/core/common_models/date_time.h"

#include <QDate>
#include <QHash>

// The local calendar day of many instants. Each conversion to local time asks the system's time zone
// rules (and the C library looks at the zone file each time); every zone's offset and each of its
// changes fall on a quarter of an hour, so one conversion per quarter hour gives the day of every
// instant in it.
class LocalDayCache {
public:
    QDate dayOf(const palvo::DateTime& instant);

private:
    QHash<qint64, int> offsetOfQuarter_;  // seconds east of UTC, by quarter hour since the epoch
};
