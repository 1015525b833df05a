/*
 * Keeps a range calendar and the controller's `selectedDates` in step in both directions. The
 * bound function creates the calendar on its first run and afterwards just passes the dates on to
 * it. A pick by the user arrives through valueChanged and is written back to `selectedDates`,
 * replacing the earlier list. Both callbacks do nothing once the controller is gone.
 */
#include "app/features/members/presentation/widgets/calendar_view_widget.h"

#include "app/components/range_calendar/range_calendar.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widget_configs/calendar_date_configs.h"
#include "platform/clock/clock.h"
#include "platform/logging/logger.h"
#include "platform/reactive/binding.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QList<QDate> daysOf(const QList<QDateTime>& dates) {
    QList<QDate> days;
    for (const QDateTime& date : dates) days.append(date.date());
    return days;
}

}  // namespace

CalendarViewWidget::CalendarViewWidget(SelectedMemberController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<SelectedMemberController> guard(&controller);
    palvo::bind(this, [this, layout, guard] {
        if (!guard) return;
        const QList<QDateTime> dates = guard->state().selectedDates.value();
        if (!calendar_) {
            // With no date chosen (the extend switch can leave none) the calendar opens on today.
            const QDate opening = dates.isEmpty() ? palvo::clock::now().date() : dates.first().date();
            calendar_ = new palvo::RangeCalendar(palvo::CalendarDateConfigs::instance().getPurpleConfigFormat(opening),
                                                 daysOf(dates), this);
            calendar_->setObjectName(QStringLiteral("paymentCalendar"));
            layout->addWidget(calendar_);
            connect(calendar_, &palvo::RangeCalendar::valueChanged, this, [guard](const QList<QDate>& days) {
                if (!guard) return;
                QList<QDateTime> chosen;
                palvo::Logger logger;
                for (const QDate& day : days) {
                    // The calendar knows whole days, so each becomes midnight local time: a pick
                    // of 5 to 20 May is stored as 5 May 00:00 and 20 May 00:00.
                    chosen.append(QDateTime(day, QTime(0, 0)));
                    logger.debug("Current selected date -> " + chosen.last().toString(Qt::ISODate));
                }
                guard->state().selectedDates.set(chosen);
            });
        } else {
            // Updated in place, since the change may have begun in this calendar's own signal,
            // during which it must not be replaced.
            calendar_->setValue(daysOf(dates));
        }
    });
}
