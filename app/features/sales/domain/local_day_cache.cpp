/*
 * Finds an instant's local day by adding a cached UTC offset and counting whole days since 1970.
 */
#include "app/features/sales/domain/local_day_cache.h"

#include <QDateTime>

namespace {
constexpr qint64 kQuarterMicros = 15LL * 60 * 1'000'000;
constexpr qint64 kDayMicros = 86'400LL * 1'000'000;

// Rounds down where plain division rounds toward zero: -1 by 900 gives -1, not 0, which keeps
// instants before 1970 in their own quarter and day.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
}  // namespace

QDate LocalDayCache::dayOf(const palvo::DateTime& instant) {
    if (instant.isUtc()) return instant.date();
    const qint64 micros = instant.microsecondsSinceEpoch();
    const qint64 quarter = floorDiv(micros, kQuarterMicros);
    auto found = offsetOfQuarter_.constFind(quarter);
    if (found == offsetOfQuarter_.cend())
        found = offsetOfQuarter_.insert(quarter, QDateTime::fromMSecsSinceEpoch(quarter * (kQuarterMicros / 1000)).offsetFromUtc());
    // At 23:00 UTC an offset of 7200 seconds gives 01:00, one day further.
    const qint64 localDays = floorDiv(micros + qint64(*found) * 1'000'000, kDayMicros);
    return QDate(1970, 1, 1).addDays(localDays);
}
