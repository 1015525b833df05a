/*
 * Converts database values to optional dates and back, with null standing for an unset date in
 * both directions. Badly formed date text gives nothing, while a timestamp that cannot be
 * represented throws.
 */
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

std::optional<DateTime> TimestampOrNullConverter::fromJson(const Value& json) {
    if (json.isNull()) return std::nullopt;
    const Timestamp t = json.toTimestamp();
    auto dateTime = DateTime::fromTimestamp(t);
    if (!dateTime) throw ValueTypeError(QString("timestamp out of range (%1 s, %2 ns)").arg(t.seconds).arg(t.nanos).toStdString());
    return dateTime;
}

Value TimestampOrNullConverter::toJson(const std::optional<DateTime>& dateTime) {
    return dateTime ? Value(dateTime->toTimestamp()) : Value();
}

std::optional<QDate> DateOnlyConverter::fromJson(const Value& json) {
    if (json.isNull()) return std::nullopt;
    const QString& text = json.toString();
    auto number = [&](qsizetype from, qsizetype count) -> std::optional<int> {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
            n = n * 10 + (text[i].unicode() - '0');
        }
        return n;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The digit checks come first for a reason: day needs characters 8 and 9, so once it is set
    // the text has at least ten and indexes 4 and 7 can be read.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Julian day 2440588 is 1970-01-01, so "1970-01-02" gives 1 + 2440588. Going through a day
    // count lets "2024-02-30" become March 1, where the QDate constructor would give an invalid
    // date.
    return QDate::fromJulianDay(daysFromCivil(*year, *month, *day) + 2'440'588);
}

Value DateOnlyConverter::toJson(const std::optional<QDate>& date) {
    return date ? Value(isoDateText(*date)) : Value();
}

}  // namespace palvo
