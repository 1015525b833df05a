/*
 * Converts between microsecond instants, calendar fields, stored timestamps and Qt dates. A
 * DateTime holds microseconds since the epoch and a flag that selects local or UTC display;
 * wallMicros adds the local offset where a shown date is needed, and the calendar arithmetic then
 * runs on plain integers. Divisions that can meet negative values go through floorDiv and
 * floorMod, so moments before 1970 land on the right day. The private constructor checks nothing,
 * so fromMicroseconds, fromTimestamp and fromFields test the range first.
 */
#include "app/core/common_models/date_time.h"

#include <QTime>

namespace palvo {

namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
constexpr std::int64_t kJulianDayOfEpoch = 2'440'588;

// Rounds down where C++ division rounds toward zero: one microsecond before the epoch is day -1,
// not day 0, and floorMod then gives 86,399,999,999 within that day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Takes 128 bits so that a sum can be tested before it is narrowed to 64.
bool inRange(__int128 micros) { return micros >= -DateTime::maxMicroseconds && micros <= DateTime::maxMicroseconds; }

// The micros of the wall clock (as shown) of an instant.
std::int64_t wallMicros(const DateTime& d) {
    if (d.isUtc()) return d.microsecondsSinceEpoch();
    // The offset is the one in force at this instant, in seconds, so summer and winter dates each
    // get their own.
    return d.microsecondsSinceEpoch() + std::int64_t(d.toQDateTime().offsetFromUtc()) * 1'000'000;
}

QString yearText(std::int64_t year, int width) {
    // The width applies only within 0 to 9999; year 10000 becomes +010000 and year -1 becomes
    // -000001.
    if (year >= 0 && year <= 9999) return QString::number(year).rightJustified(width, '0');
    return QString(year < 0 ? "-" : "+") + QString::number(year < 0 ? -year : year).rightJustified(6, '0');
}

QString two(std::int64_t n) { return QString::number(n).rightJustified(2, '0'); }

}  // namespace

// Howard Hinnant's algorithm, valid over the whole range the models accept.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Carries whole years out of the month: month 13 gives the next year and month 1, month 0 the
    // previous year and month 12.
    year += floorDiv(month - 1, 12);
    month = floorMod(month - 1, 12) + 1;
    // Years are counted from March here, which puts the leap day at the end of the year and keeps
    // the month formula regular.
    year -= month <= 2;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The day is added last and unchecked, so day 0 is the last day of the month before. For
    // 1970-01-01 the sum is 584388 + 135080 - 719468 + 0 = 0.
    return era * 146097 + doe - 719468 + (day - 1);
}

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 0 has doe 135080, which gives year 369
    // of its era.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 1969 becomes 1970 for day 0.
    return {yoe + era * 400 + (month <= 2), month, day};
}

// The flag is part of equality, so the same instant made as UTC and as local compares unequal.
std::optional<DateTime> DateTime::fromMicroseconds(std::int64_t micros, bool utc) {
    if (!inRange(micros)) return std::nullopt;
    return DateTime(micros, utc);
}

DateTime DateTime::fromQDateTime(const QDateTime& dateTime) {
    return DateTime(dateTime.toMSecsSinceEpoch() * 1000, dateTime.timeSpec() == Qt::UTC);
}

std::optional<DateTime> DateTime::fromTimestamp(Timestamp t) {
    if (t.nanos < 0 || t.nanos > 999'999'999) return std::nullopt;
    // Widened first, because the seconds of a stored timestamp may be too large to multiply by a
    // million in 64 bits.
    const __int128 micros = __int128(t.seconds) * 1'000'000 + t.nanos / 1000;
    if (!inRange(micros)) return std::nullopt;
    return DateTime(std::int64_t(micros), false);
}

std::optional<DateTime> DateTime::fromFields(std::int64_t year, std::int64_t month, std::int64_t day,
                                             std::int64_t hour, std::int64_t minute, std::int64_t second,
                                             std::int64_t microsecond, bool utc) {
    // Bounds each field so that the day count fits in 64 bits; the full sum still needs 128.
    constexpr std::int64_t kFieldLimit = 1'000'000'000;
    for (std::int64_t f : {year, month, day, hour, minute, second})
        if (f < -kFieldLimit || f > kFieldLimit) return std::nullopt;
    if (microsecond < -kFieldLimit * 1000 || microsecond > kFieldLimit * 1000) return std::nullopt;
    const __int128 wall = __int128(daysFromCivil(year, month, day)) * kMicrosPerDay +
                          ((__int128(hour) * 60 + minute) * 60 + second) * 1'000'000 + microsecond;
    if (!inRange(wall)) return std::nullopt;
    if (utc) return DateTime(std::int64_t(wall), true);

    const std::int64_t w = std::int64_t(wall);
    const std::int64_t days = floorDiv(w, kMicrosPerDay);
    const std::int64_t microsOfDay = floorMod(w, kMicrosPerDay);
    const QDateTime local(QDate::fromJulianDay(days + kJulianDayOfEpoch),
                          QTime::fromMSecsSinceStartOfDay(int(microsOfDay / 1000)), Qt::LocalTime);
    __int128 micros = 0;
    if (local.isValid()) {
        // QDateTime carries only milliseconds, so the last three digits are added back: of .123456
        // it keeps 123 and 456 returns here.
        micros = __int128(local.toMSecsSinceEpoch()) * 1000 + microsOfDay % 1000;
    } else {
        // A wall time the clocks skipped (03:30 on a spring-forward night) is read with the offset in
        // force a day earlier, which lands it as far past the gap as it lay inside it (04:30).
        const QDateTime dayBefore = QDateTime::fromMSecsSinceEpoch(floorDiv(w, 1000) - kMicrosPerDay / 1000, Qt::LocalTime);
        if (!dayBefore.isValid()) return std::nullopt;
        micros = __int128(w) - __int128(dayBefore.offsetFromUtc()) * 1'000'000;
    }
    // Checked again, because the local offset can push a wall time near the limit out of range.
    if (!inRange(micros)) return std::nullopt;
    return DateTime(std::int64_t(micros), false);
}

Timestamp DateTime::toTimestamp() const {
    // The nanoseconds stay non-negative before the epoch: -1 microsecond becomes second -1 with
    // 999,999,000 nanoseconds.
    return {floorDiv(micros_, 1'000'000), std::int32_t(floorMod(micros_, 1'000'000) * 1000)};
}

QDateTime DateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros_, 1000), utc_ ? Qt::UTC : Qt::LocalTime);
}

QDate DateTime::date() const {
    return QDate::fromJulianDay(floorDiv(wallMicros(*this), kMicrosPerDay) + kJulianDayOfEpoch);
}

QString DateTime::toIso8601() const {
    const std::int64_t wall = wallMicros(*this);
    const CivilDate day = civilFromDays(floorDiv(wall, kMicrosPerDay));
    const std::int64_t ofDay = floorMod(wall, kMicrosPerDay);
    const std::int64_t secs = ofDay / 1'000'000;
    QString text = yearText(day.year, 4) + '-' + two(day.month) + '-' + two(day.day) + 'T' + two(secs / 3600) + ':' +
                   two(secs / 60 % 60) + ':' + two(secs % 60) + '.' +
                   QString::number(ofDay / 1000 % 1000).rightJustified(3, '0');
    if (ofDay % 1000) text += QString::number(ofDay % 1000).rightJustified(3, '0');
    if (utc_) text += 'Z';
    return text;
}

QString isoDateText(const QDate& date) {
    // Goes through the Julian day because QDate's own year numbering has no year 0.
    const CivilDate day = civilFromDays(date.toJulianDay() - kJulianDayOfEpoch);
    const QString year = day.year < 0 ? "-" + QString::number(-day.year).rightJustified(4, '0')
                                      : QString::number(day.year).rightJustified(4, '0');
    return year + '-' + two(day.month) + '-' + two(day.day);
}

}  // namespace palvo
