/*
 * Lets the user pick a date on three linked wheels, limited to a first and a last day. A change of
 * year or month runs clampWheels(), which narrows the month range and then the day range, so the
 * wheels settle on a day within the limits. The static pick() shows the picker as a dialog and
 * waits until it closes.
 */
#include "app/components/wheel_date_picker/wheel_date_picker.h"

#include "app/components/dialogs/overlay_for.h"
#include "app/components/wheel_date_picker/wheel_column.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "platform/navigation/overlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace palvo {

WheelDatePicker::WheelDatePicker(QDate first, QDate last, QDate initial, QWidget* parent)
    : QWidget(parent), first_(first), last_(std::max(first, last)) {
    const TextStyle style = Themes::text(ThemeText::displayMedium);
    applyTextStyle(this, style);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setFlat(true);
    ok_->setCursor(Qt::PointingHandCursor);
    applyTextStyle(ok_, style.withWeight(700));
    column->addWidget(ok_, 0, Qt::AlignRight);

    auto* wheels = new QHBoxLayout;
    year_ = new WheelColumn(this);
    month_ = new WheelColumn(this);
    day_ = new WheelColumn(this);
    for (WheelColumn* wheel : {year_, month_, day_}) {
        applyTextStyle(wheel, style);
        wheels->addWidget(wheel);
    }
    column->addLayout(wheels);

    year_->setRange(first_.year(), last_.year());
    month_->setRange(1, 12);
    day_->setRange(1, 31);
    // Runs before the signals are connected, so setDate has to call clampWheels itself.
    setDate(initial);
    connect(year_, &WheelColumn::valueChanged, this, &WheelDatePicker::clampWheels);
    connect(month_, &WheelColumn::valueChanged, this, &WheelDatePicker::clampWheels);
    connect(ok_, &QPushButton::clicked, this, [this] { emit confirmed(date()); });
}

QDate WheelDatePicker::date() const { return QDate(year_->value(), month_->value(), day_->value()); }

void WheelDatePicker::setDate(QDate date) {
    // An invalid date falls back to the last day.
    date = std::clamp(date.isValid() ? date : last_, first_, last_);
    year_->setValue(date.year());
    // Each wheel needs its range renewed before it is set, from year down to day. Going from 28
    // February to 31 March, a day set first would be cut to 28.
    clampWheels();
    month_->setValue(date.month());
    clampWheels();
    day_->setValue(date.day());
}

// Months and days outside the first and last day, or past the month's end, cannot be chosen.
void WheelDatePicker::clampWheels() {
    const int year = year_->value();
    month_->setRange(year == first_.year() ? first_.month() : 1, year == last_.year() ? last_.month() : 12);
    // Read only now, because the new range may have moved the month. With a last day of 10 June
    // 2024, turning 20 September 2023 to 2024 gives June, and then day 10.
    const int month = month_->value();
    const bool firstMonth = year == first_.year() && month == first_.month();
    const bool lastMonth = year == last_.year() && month == last_.month();
    day_->setRange(firstMonth ? first_.day() : 1, lastMonth ? last_.day() : QDate(year, month, 1).daysInMonth());
}

void WheelDatePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::background);
    painter.drawRoundedRect(rect(), 10, 10);
}

QCoro::Task<std::optional<QDate>> WheelDatePicker::pick(QWidget* context, QDate first, QDate last, QDate initial) {
    Overlay* overlay = overlayFor(context);
    if (!overlay) co_return std::nullopt;
    auto* picker = new WheelDatePicker(first, last, initial);
    // Shared by the waiting coroutine and the signal handler, so the result lives as long as
    // either needs it.
    auto picked = std::make_shared<std::optional<QDate>>();
    const OverlayHandle handle = overlay->showDialog(picker);
    connect(picker, &WheelDatePicker::confirmed, picker, [picked, handle](QDate date) {
        *picked = date;
        // The date is stored before closing, since closing ends the wait below; a dismissed picker
        // leaves it empty.
        handle.close();
    });
    co_await handle.untilClosed();
    co_return *picked;
}

}  // namespace palvo
