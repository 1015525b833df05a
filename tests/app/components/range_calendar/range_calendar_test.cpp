/*
 * Drives a RangeCalendar as a user would, by clicking the rectangles it reports for days, arrows,
 * title and years, then reading back its value, month and colours. The fixture pins the clock
 * before each test, because both the colour of today and the month shown for an invalid opening
 * date depend on it. The calendar helper builds a shown widget from the shared purple
 * configuration, and tap turns a rectangle into a left click. A test that needs other limits
 * changes its own copy of that configuration and builds the widget itself.
 */
#include "app/components/range_calendar/range_calendar.h"
#include "app/features/members/presentation/widget_configs/calendar_date_configs.h"
#include "platform/clock/clock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace palvo;

namespace {

// Wednesday 18 March 2026.
const QDateTime kNow(QDate(2026, 3, 18), QTime(14, 30));

class RangeCalendarTest : public ::testing::Test {
protected:
    void SetUp() override { clock::setFixed(kNow); }
    // The fixed time outlives the fixture object, so without this reset it would leak into later
    // tests of the same run.
    void TearDown() override { clock::reset(); }

    std::unique_ptr<RangeCalendar> calendar(QList<QDate> value = {}, QDate opening = kNow.date()) {
        auto widget = std::make_unique<RangeCalendar>(CalendarDateConfigs::instance().getPurpleConfigFormat(opening), value);
        // The day rectangles depend on the widget's size. A width of 350 divides evenly among
        // seven weekday columns, 50 pixels each.
        widget->resize(350, 330);
        widget->show();
        return widget;
    }
    static void tap(QWidget* widget, const QRect& rect) {
        // A fatal assertion returns from tap alone, so the calling test goes on. It stops a click
        // at the meaningless centre of an empty rectangle.
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(widget, Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(RangeCalendarTest, PurpleConfigurationLimitsAndColours) {
    const RangeCalendarConfig config = CalendarDateConfigs::instance().getPurpleConfigFormat(QDate(2026, 7, 9));
    EXPECT_EQ(config.firstDate, QDate(2026, 1, 1));
    EXPECT_EQ(config.lastDate, QDate(2076, 1, 1));
    EXPECT_EQ(config.currentDate, QDate(2026, 7, 9));
    EXPECT_EQ(config.firstDayOfWeek, Qt::Monday);
    EXPECT_EQ(config.selectedDayHighlightColor.rgba(), 0xFF6A1B9Au);

    auto widget = calendar({}, QDate(2026, 7, 9));
    EXPECT_EQ(widget->displayedMonth(), QDate(2026, 7, 1)) << "opens on the month of the given date";
    // 1 July 2026 is a Wednesday: with Monday first, Sunday the 5th ends the first row and Monday
    // the 6th opens the second.
    EXPECT_EQ(widget->dayRect(QDate(2026, 7, 1)).left(), widget->dayRect(QDate(2026, 7, 8)).left());
    EXPECT_EQ(widget->dayRect(QDate(2026, 7, 5)).top(), widget->dayRect(QDate(2026, 7, 1)).top());
    // QRect::right() is left + width - 1, so a cell that touches the edge of a 350 pixel widget
    // ends at 349. The bound of 348 leaves one pixel for rounding.
    EXPECT_GE(widget->dayRect(QDate(2026, 7, 5)).right(), widget->width() - 2);
    EXPECT_EQ(widget->dayRect(QDate(2026, 7, 6)).left(), 0);
    EXPECT_GT(widget->dayRect(QDate(2026, 7, 6)).top(), widget->dayRect(QDate(2026, 7, 5)).top());

    auto march = calendar();
    struct Case {
        QDate day;
        QRgb colour;
    } cases[] = {
        {QDate(2026, 3, 17), 0xFFFFFFFF},  // a Tuesday
        {QDate(2026, 3, 21), 0xFF529DFF},  // Saturday
        {QDate(2026, 3, 22), 0xFF529DFF},  // Sunday
        {QDate(2026, 3, 18), 0xFF004AFF},  // today
    };
    for (const Case& c : cases) EXPECT_EQ(march->dayTextColor(c.day).rgba(), c.colour) << c.day.toString().toStdString();
    // The same widget is asked again after the clock moves to a Saturday, so today has to be read
    // at the time of the call and not kept from construction.
    clock::setFixed(QDateTime(QDate(2026, 3, 21), QTime(9, 0)));
    EXPECT_EQ(march->dayTextColor(QDate(2026, 3, 21)).rgba(), 0xFF004AFFu) << "today wins over the weekend";
}

TEST_F(RangeCalendarTest, TapsPickTheStartThenTheEndThenStartOver) {
    auto widget = calendar();
    QSignalSpy changes(widget.get(), &RangeCalendar::valueChanged);
    tap(widget.get(), widget->dayRect(QDate(2026, 3, 20)));
    EXPECT_EQ(widget->value(), QList<QDate>{QDate(2026, 3, 20)});
    // Changing the month between the two taps must keep the half-made range, here the start on 20
    // March.
    tap(widget.get(), widget->nextArrowRect());
    EXPECT_EQ(widget->displayedMonth(), QDate(2026, 4, 1));
    tap(widget.get(), widget->dayRect(QDate(2026, 4, 19)));
    EXPECT_EQ(widget->value(), (QList<QDate>{QDate(2026, 3, 20), QDate(2026, 4, 19)}));
    // Three taps give two signals, as the arrow changes the month and not the value. The check is
    // fatal because the next line indexes the second signal.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1][0].value<QList<QDate>>(), widget->value());

    tap(widget.get(), widget->dayRect(QDate(2026, 4, 2)));
    EXPECT_EQ(widget->value(), QList<QDate>{QDate(2026, 4, 2)}) << "a third tap starts a new range";
    // Only the start, 2 April, is held here, so the earlier 1 April replaces it; the two are not
    // swapped into a range.
    tap(widget.get(), widget->dayRect(QDate(2026, 4, 1)));
    EXPECT_EQ(widget->value(), QList<QDate>{QDate(2026, 4, 1)}) << "an end before the start starts over";
    tap(widget.get(), widget->dayRect(QDate(2026, 4, 1)));
    EXPECT_EQ(widget->value(), (QList<QDate>{QDate(2026, 4, 1), QDate(2026, 4, 1)})) << "a range of one day";
}

TEST_F(RangeCalendarTest, DaysOutsideTheLimitsCannotBePicked) {
    auto widget = calendar({}, QDate(2026, 1, 10));
    tap(widget.get(), widget->previousArrowRect());
    EXPECT_EQ(widget->displayedMonth(), QDate(2026, 1, 1)) << "no month before the first day's";
    RangeCalendarConfig narrow = CalendarDateConfigs::instance().getPurpleConfigFormat(kNow.date());
    // The limit falls inside March so that the 9th still has a rectangle to click; tap would fail
    // on an empty one.
    narrow.firstDate = QDate(2026, 3, 10);
    RangeCalendar limited(narrow, {});
    limited.resize(350, 330);
    limited.show();
    QSignalSpy changes(&limited, &RangeCalendar::valueChanged);
    tap(&limited, limited.dayRect(QDate(2026, 3, 9)));
    EXPECT_TRUE(limited.value().isEmpty());
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(RangeCalendarTest, EmptyOrOddValuesNeverBreakIt) {
    // The payment page may hand over no date at all, or dates from before this year.
    auto empty = calendar({}, QDate());
    EXPECT_EQ(empty->displayedMonth(), QDate(2026, 3, 1));
    auto old = calendar({QDate(2019, 5, 1)}, QDate(2019, 5, 1));
    EXPECT_EQ(old->displayedMonth(), QDate(2026, 1, 1)) << "clamped to the first selectable month";
    // Three dates out of order come down to an ordered pair: 20 and 25 March stay and 30 March is
    // dropped.
    auto reversed = calendar({QDate(2026, 3, 25), QDate(2026, 3, 20), QDate(2026, 3, 30)});
    EXPECT_EQ(reversed->value(), (QList<QDate>{QDate(2026, 3, 20), QDate(2026, 3, 25)}));
    // The picture is not examined; the point is that painting such a value runs through.
    QImage image(reversed->size(), QImage::Format_ARGB32);
    reversed->render(&image);
}

TEST_F(RangeCalendarTest, YearListMarksTheCurrentYearAndOpensTheChosenOne) {
    auto widget = calendar({}, QDate(2026, 5, 3));
    tap(widget.get(), widget->titleRect());
    ASSERT_TRUE(widget->isYearListShown());
    EXPECT_FALSE(widget->yearRect(2026).isEmpty());
    EXPECT_TRUE(widget->yearRect(2025).isEmpty()) << "no year before the first day's";

    // The small dot under the current year.
    QImage image(widget->size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so the fill keeps a leftover pixel from passing as
    // the dot.
    image.fill(Qt::black);
    widget->render(&image);
    const QRect year = widget->yearRect(2026);
    bool dot = false;
    // Searches from the middle of the year's cell downwards and stops at the first exact match.
    // Smoothed edge pixels blend with the background, so at least one pixel must carry the full
    // colour.
    for (int y = year.center().y(); y < year.bottom() && !dot; ++y)
        for (int x = year.left(); x < year.right() && !dot; ++x) dot = image.pixelColor(x, y).rgb() == QColor(0xFF, 0x57, 0x22).rgb();
    EXPECT_TRUE(dot);

    tap(widget.get(), widget->yearRect(2028));
    EXPECT_FALSE(widget->isYearListShown());
    // Choosing a year replaces the year alone: May 2026 becomes May 2028.
    EXPECT_EQ(widget->displayedMonth(), QDate(2028, 5, 1));
}

}  // namespace
