#pragma once

#include "platform/value/value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// An instant to the microsecond, shown either in the machine's local time or in UTC. Stored
// timestamps carry nanoseconds; the models keep them to the microsecond, which is all that a
// shown or compared date needs, and QDateTime alone would cut them to the millisecond.
class DateTime {
public:
    // The widest span the models accept: 100,000,000 days either side of 1970-01-01 UTC.
    static constexpr std::int64_t maxMicroseconds = 8'640'000'000'000'000'000;

    DateTime() = default;  // 1970-01-01 00:00 local
    static std::optional<DateTime> fromMicroseconds(std::int64_t microsecondsSinceEpoch, bool utc = false);
    static DateTime fromQDateTime(const QDateTime& dateTime);  // UTC stays UTC, anything else is local
    // A timestamp as the local date and time of its instant; nanoseconds below a microsecond are
    // dropped. Nothing when the timestamp is out of range or its nanoseconds are not 0 .. 999,999,999.
    static std::optional<DateTime> fromTimestamp(Timestamp timestamp);
    // The local date and time of the wall-clock fields given; out-of-range fields roll over
    // (month 13 is January of the next year). Nothing when the result is out of range.
    static std::optional<DateTime> fromFields(std::int64_t year, std::int64_t month, std::int64_t day,
                                              std::int64_t hour = 0, std::int64_t minute = 0,
                                              std::int64_t second = 0, std::int64_t microsecond = 0,
                                              bool utc = false);

    std::int64_t microsecondsSinceEpoch() const { return micros_; }
    bool isUtc() const { return utc_; }
    Timestamp toTimestamp() const;
    QDateTime toQDateTime() const;  // millisecond precision, local or UTC as this value
    QDate date() const;             // the calendar day as shown (local or UTC)
    // yyyy-MM-ddTHH:mm:ss.mmm, then the microseconds when not zero, then "Z" for UTC. Years outside
    // 0 .. 9999 are written with a sign and six digits.
    QString toIso8601() const;

    bool operator==(const DateTime&) const = default;

private:
    DateTime(std::int64_t micros, bool utc) : micros_(micros), utc_(utc) {}
    std::int64_t micros_ = 0;
    bool utc_ = false;
};

// Days since 1970-01-01 of a proleptic Gregorian date (year 0 exists, the month rolls over), and back.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);
struct CivilDate { std::int64_t year; int month; int day; };
CivilDate civilFromDays(std::int64_t days);

// yyyy-MM-dd of a calendar date, the year padded to four digits (year 0 is "0000").
QString isoDateText(const QDate& date);

}  // namespace palvo

template <>
struct std::hash<palvo::DateTime> {
    std::size_t operator()(const palvo::DateTime& d) const noexcept {
        return std::hash<std::int64_t>{}(d.microsecondsSinceEpoch()) ^ (d.isUtc() ? 0x9e3779b97f4a7c15ULL : 0);
    }
};
