#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QDate>
#include <optional>

namespace palvo {

// Database timestamps of the models, read as local dates and times.
struct TimestampOrNullConverter {
    // Null gives nothing; a timestamp gives the local date and time of its instant, to the microsecond.
    // Any other kind, or a timestamp out of range, throws ValueTypeError.
    static std::optional<DateTime> fromJson(const Value& json);
    // Nothing gives null; a date and time gives the timestamp of the same instant.
    static Value toJson(const std::optional<DateTime>& dateTime);
};

// The year-month-day texts of the member-list service.
struct DateOnlyConverter {
    // Null gives nothing. Text beginning with four digits, "-", two digits, "-", two digits gives that
    // local date (anything may follow; month and day out of range roll over); other text gives
    // nothing. A value that is not text throws ValueTypeError.
    static std::optional<QDate> fromJson(const Value& json);
    // Nothing gives null; a date gives yyyy-MM-dd.
    static Value toJson(const std::optional<QDate>& date);
};

}  // namespace palvo
