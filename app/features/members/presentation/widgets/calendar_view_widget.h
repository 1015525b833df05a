#pragma once

#include <QWidget>

class SelectedMemberController;

namespace palvo {
class RangeCalendar;
}

// The payment period picked in the range calendar; every change replaces `selectedDates` with what
// the calendar reports (the start, then the start and the end).
class CalendarViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit CalendarViewWidget(SelectedMemberController& controller, QWidget* parent = nullptr);
    palvo::RangeCalendar* calendar() const { return calendar_; }

private:
    palvo::RangeCalendar* calendar_ = nullptr;
};
