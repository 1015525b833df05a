#pragma once

#include "app/components/range_calendar/range_calendar.h"

namespace palvo {

// The payment calendar's look and limits.
class CalendarDateConfigs {
public:
    static CalendarDateConfigs& instance();

    // Range selection from 1 January of this year to 1 January fifty years on, opening on the month of
    // `date`, weeks from Monday, purple selection, blue weekends and today.
    RangeCalendarConfig getPurpleConfigFormat(QDate date) const;

private:
    CalendarDateConfigs() = default;
};

}  // namespace palvo
