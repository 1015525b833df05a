/*
 * Draws a month calendar on which taps pick a day or a range, with a scrolling year list opened
 * from the title. The state is the shown month, up to two selected days in order, and whether and
 * how far the year list is open. Painting and hit testing share the same rectangle functions,
 * which return an empty rectangle for whatever is not on view, so it cannot be tapped. Taps report
 * through valueChanged, while setValue only repaints.
 */
#include "app/components/range_calendar/range_calendar.h"

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "platform/clock/clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace palvo {

namespace {

constexpr int kHeader = 44;
constexpr int kWeekdays = 28;
// Six rows cover the worst case: a 31-day month starting in the last column needs 6 + 31 = 37
// cells.
constexpr int kRows = 6;
constexpr int kYearColumns = 4;
constexpr int kYearRow = 44;

QDate firstOfMonth(QDate day) { return QDate(day.year(), day.month(), 1); }

}  // namespace

RangeCalendar::RangeCalendar(RangeCalendarConfig config, QList<QDate> value, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    // Has to come before the clamp below, which requires the lower bound not to exceed the upper.
    if (!config_.lastDate.isValid() || config_.lastDate < config_.firstDate) config_.lastDate = config_.firstDate;
    const QDate opening = config_.currentDate.isValid() ? config_.currentDate : clock::now().date();
    month_ = firstOfMonth(std::clamp(opening, config_.firstDate, config_.lastDate));
    setValue(std::move(value));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(280, 280);
}

// Brings outside input to the form the rest relies on: invalid days go, at most two stay, and they
// are put in order, so the 20th and the 5th become the 5th and the 20th.
void RangeCalendar::setValue(QList<QDate> value) {
    value.removeIf([](QDate day) { return !day.isValid(); });
    if (value.size() > 2) value = value.mid(0, 2);
    if (value.size() == 2 && value[1] < value[0]) std::swap(value[0], value[1]);
    value_ = value;
    update();
}

bool RangeCalendar::isSelectable(QDate day) const {
    return day.isValid() && day >= config_.firstDate && day <= config_.lastDate;
}

// Expects the first day of a month. Limits are compared by month, so with a first date of 15 March
// the whole of March can still be shown.
bool RangeCalendar::canShow(QDate month) const {
    return month.isValid() && month >= firstOfMonth(config_.firstDate) && month <= firstOfMonth(config_.lastDate);
}

// Also closes the year list; a month outside the limits changes nothing.
void RangeCalendar::showMonth(QDate month) {
    if (!canShow(month)) return;
    month_ = month;
    yearList_ = false;
    update();
}

QDate RangeCalendar::firstCellDay() const {
    // Days count from Monday = 1 to Sunday = 7. For a month starting on Wednesday in weeks
    // starting on Sunday, (3 - 7 + 7) % 7 = 3, so the grid begins three days earlier. Adding 7
    // keeps the remainder from going negative.
    const int offset = (month_.dayOfWeek() - int(config_.firstDayOfWeek) + 7) % 7;
    return month_.addDays(-offset);
}

QRect RangeCalendar::gridRect() const { return QRect(0, kHeader + kWeekdays, width(), height() - kHeader - kWeekdays); }

// Fractional sizes spread the leftover pixels over the grid instead of leaving a gap at its edge.
QSizeF RangeCalendar::cellSize() const { return {gridRect().width() / 7.0, gridRect().height() / double(kRows)}; }

QRect RangeCalendar::titleRect() const { return QRect(48, 0, width() - 96, kHeader); }
QRect RangeCalendar::previousArrowRect() const { return yearList_ ? QRect() : QRect(0, 0, 44, kHeader); }
QRect RangeCalendar::nextArrowRect() const { return yearList_ ? QRect() : QRect(width() - 44, 0, 44, kHeader); }

QRect RangeCalendar::dayRect(QDate day) const {
    if (yearList_ || !day.isValid() || day.month() != month_.month() || day.year() != month_.year()) return {};
    // If the grid begins three days before the 1st, the 10th has index 12, which is row 1, column
    // 5, counting from 0.
    const qint64 index = firstCellDay().daysTo(day);
    const QSizeF cell = cellSize();
    const QRect grid = gridRect();
    return QRectF(grid.left() + (index % 7) * cell.width(), grid.top() + (index / 7) * cell.height(), cell.width(),
                  cell.height())
        .toRect();
}

QRect RangeCalendar::yearRect(int year) const {
    // Scrolling moves by whole rows. With a first year of 2000 and a scroll of 2, the year 2013
    // has index 13 - 8 = 5, so row 1, column 1; years above the view come out negative.
    const int index = year - config_.firstDate.year() - yearScroll_ * kYearColumns;
    if (!yearList_ || year < config_.firstDate.year() || year > config_.lastDate.year() || index < 0) return {};
    const int row = index / kYearColumns;
    // A row that does not fit completely is left out, for painting and tapping alike.
    if (kHeader + (row + 1) * kYearRow > height()) return {};
    const int columnWidth = width() / kYearColumns;
    return QRect((index % kYearColumns) * columnWidth, kHeader + row * kYearRow, columnWidth, kYearRow);
}

// The order sets the priority: out of range beats today, and today beats the weekend.
QColor RangeCalendar::dayTextColor(QDate day) const {
    if (!isSelectable(day)) return colors::hint;
    if (day == clock::now().date()) return config_.todayTextColor;
    if (day.dayOfWeek() >= Qt::Saturday) return config_.weekendTextColor;
    return colors::text;
}

void RangeCalendar::tapDay(QDate day) {
    if (!isSelectable(day)) return;
    // The second tap closes the range if it is not earlier than the first; the same day twice
    // gives a range of one day. An earlier day, or a third tap, starts again.
    if (value_.size() == 1 && day >= value_[0])
        value_.append(day);
    else
        value_ = {day};
    update();
    emit valueChanged(value_);
}

void RangeCalendar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Checked before either view's own areas, so the title both opens and closes the year list.
    if (titleRect().contains(at)) {
        yearList_ = !yearList_;
        const int rowsShown = std::max(1, (height() - kHeader) / kYearRow);
        // Puts the shown year near the middle. At a height of 308 six rows fit; for 2024 with a
        // first year of 2000 the scroll is 24 / 4 - 3 = 3.
        yearScroll_ = std::max(0, (month_.year() - config_.firstDate.year()) / kYearColumns - rowsShown / 2);
        update();
        return;
    }
    if (yearList_) {
        for (int year = config_.firstDate.year(); year <= config_.lastDate.year(); ++year)
            if (yearRect(year).contains(at)) {
                const QDate wanted(year, month_.month(), 1);
                // Keeping the month can overshoot the limits: if the dates start in May 2020 and
                // March is shown, picking 2020 lands on May.
                showMonth(std::clamp(wanted, firstOfMonth(config_.firstDate), firstOfMonth(config_.lastDate)));
                return;
            }
        return;
    }
    if (previousArrowRect().contains(at)) return showMonth(month_.addMonths(-1));
    if (nextArrowRect().contains(at)) return showMonth(month_.addMonths(1));
    for (QDate day = month_; day.month() == month_.month(); day = day.addDays(1))
        if (dayRect(day).contains(at)) return tapDay(day);
}

void RangeCalendar::wheelEvent(QWheelEvent* event) {
    if (!yearList_) return QWidget::wheelEvent(event);
    // The years 2000 to 2010 give 10 / 4 + 1 = 3 rows.
    const int rows = (config_.lastDate.year() - config_.firstDate.year()) / kYearColumns + 1;
    // Each event moves one row whatever its size, and the last row may be scrolled up to the top.
    yearScroll_ = std::clamp(yearScroll_ + (event->angleDelta().y() < 0 ? 1 : -1), 0, std::max(0, rows - 1));
    update();
}

void RangeCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title = Themes::text(ThemeText::displayMedium).font;
    title.setWeight(QFont::Bold);
    painter.setFont(title);
    painter.setPen(colors::text);
    const QString heading = yearList_ ? QString::number(month_.year())
                                      : config_.locale.standaloneMonthName(month_.month()) + ' ' + QString::number(month_.year());
    painter.drawText(titleRect(), Qt::AlignCenter, heading + (yearList_ ? QStringLiteral(" \u25B4") : QStringLiteral(" \u25BE")));
    if (yearList_)
        paintYears(painter);
    else
        paintDays(painter);
}

void RangeCalendar::paintDays(QPainter& painter) {
    // Month arrows.
    painter.setPen(QPen(config_.arrowColor, 2));
    for (const auto& [rect, direction] : {std::pair{previousArrowRect(), -1}, std::pair{nextArrowRect(), 1}}) {
        // The sign of `direction` mirrors one arrow shape to point either way. An arrow with no
        // month behind it is dimmed, and showMonth refuses its tap.
        const QPointF c = QRectF(rect).center();
        const bool enabled = canShow(month_.addMonths(direction));
        painter.setOpacity(enabled ? 1.0 : 0.3);
        painter.drawPolyline(QPolygonF{c + QPointF(-4 * direction, -7), c + QPointF(4 * direction, 0),
                                       c + QPointF(-4 * direction, 7)});
    }
    painter.setOpacity(1.0);

    QFont font = Themes::text(ThemeText::titleSmall).font;
    painter.setFont(font);
    const QSizeF cell = cellSize();
    for (int i = 0; i < 7; ++i) {
        // With weeks starting on Sunday (7), i = 0 gives 6 % 7 + 1 = 7 and i = 1 gives 7 % 7 + 1 =
        // 1, Monday.
        const int weekday = (int(config_.firstDayOfWeek) - 1 + i) % 7 + 1;
        painter.setPen(weekday >= Qt::Saturday ? config_.weekendTextColor : colors::divider);
        painter.drawText(QRectF(i * cell.width(), kHeader, cell.width(), kWeekdays), Qt::AlignCenter,
                         config_.locale.dayName(weekday, QLocale::NarrowFormat));
    }

    // A missing element yields an invalid date, so a single chosen day gets its circle but no
    // band.
    const QDate start = value_.value(0);
    const QDate end = value_.value(1);
    QColor band = config_.selectedDayHighlightColor;
    band.setAlpha(90);
    for (QDate day = month_; day.month() == month_.month(); day = day.addDays(1)) {
        const QRectF rect = dayRect(day);
        const qreal diameter = std::min(rect.width(), rect.height()) - 4;
        const QRectF circle(rect.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        const bool endpoint = day == start || day == end;
        if (end.isValid() && day >= start && day <= end && start != end) {
            QRectF strip(rect.left(), circle.top(), rect.width(), circle.height());
            // The band runs from the centre of the first day to the centre of the last. Circles
            // and then numbers are painted over it.
            if (day == start) strip.setLeft(rect.center().x());
            if (day == end) strip.setRight(rect.center().x());
            painter.fillRect(strip, band);
        }
        if (endpoint) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(config_.selectedDayHighlightColor);
            painter.drawEllipse(circle);
        }
        painter.setPen(endpoint ? colors::text : dayTextColor(day));
        painter.drawText(rect, Qt::AlignCenter, QString::number(day.day()));
    }
}

void RangeCalendar::paintYears(QPainter& painter) {
    const int current = clock::now().date().year();
    painter.setFont(Themes::text(ThemeText::displayMedium).font);
    for (int year = config_.firstDate.year(); year <= config_.lastDate.year(); ++year) {
        const QRectF rect = yearRect(year);
        // Years scrolled away or below the last full row have an empty rectangle.
        if (rect.isEmpty()) continue;
        if (year == month_.year()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(config_.selectedDayHighlightColor);
            painter.drawRoundedRect(rect.adjusted(8, 6, -8, -6), 14, 14);
        }
        painter.setPen(colors::text);
        painter.drawText(rect, Qt::AlignCenter, QString::number(year));
        if (year == current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(config_.currentYearDotColor);
            painter.drawEllipse(QPointF(rect.center().x(), rect.bottom() - 9), 3, 3);
        }
    }
}

}  // namespace palvo
