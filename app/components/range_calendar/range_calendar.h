#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QWidget>

namespace palvo {

struct RangeCalendarConfig {
    QDate firstDate;    // first selectable day
    QDate lastDate;     // last selectable day
    QDate currentDate;  // the month shown when the calendar opens
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    QColor selectedDayHighlightColor;
    QColor weekendTextColor;
    QColor todayTextColor;  // wins over the weekend colour
    QColor arrowColor;
    QColor currentYearDotColor;
    QLocale locale;
};

// A month calendar that picks a range of days: the first tap picks the start, a tap on the same day or
// a later one the end, and any tap after that starts over. The month title opens the list of years.
class RangeCalendar : public QWidget {
    Q_OBJECT
public:
    RangeCalendar(RangeCalendarConfig config, QList<QDate> value, QWidget* parent = nullptr);

    // Empty, the start, or the start and the end.
    QList<QDate> value() const { return value_; }
    void setValue(QList<QDate> value);

    QDate displayedMonth() const { return month_; }  // the first day of the month shown
    bool isYearListShown() const { return yearList_; }
    const RangeCalendarConfig& config() const { return config_; }

    // Where things are drawn, for taps; empty when not shown.
    QRect dayRect(QDate day) const;
    QRect yearRect(int year) const;
    QRect titleRect() const;
    QRect previousArrowRect() const;
    QRect nextArrowRect() const;
    QColor dayTextColor(QDate day) const;
    bool isSelectable(QDate day) const;

    QSize sizeHint() const override { return {340, 320}; }

signals:
    void valueChanged(const QList<QDate>& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QDate firstCellDay() const;
    QSizeF cellSize() const;
    QRect gridRect() const;
    void tapDay(QDate day);
    void showMonth(QDate month);
    bool canShow(QDate month) const;
    void paintDays(QPainter& painter);
    void paintYears(QPainter& painter);

    RangeCalendarConfig config_;
    QList<QDate> value_;
    QDate month_;
    bool yearList_ = false;
    int yearScroll_ = 0;  // rows of years scrolled out at the top
};

}  // namespace palvo
