/*
 * Draws a column of numbers around the current value and turns it by mouse wheel, drag, click or
 * key. Every input ends in setValue(), which clamps to the range and emits valueChanged only on a
 * real change. That lets listeners adjust ranges from the signal without looping.
 */
#include "app/components/wheel_date_picker/wheel_column.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace palvo {

namespace {
// Odd, so that one row is the middle: the offsets drawn run from -2 to 2.
constexpr int kVisibleRows = 5;
}

WheelColumn::WheelColumn(QWidget* parent) : QWidget(parent), format_([](int v) { return QString::number(v); }) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(64);
}

void WheelColumn::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    // Pulls the old value into the new limits: 31 under a range of 1 to 28 becomes 28 and is
    // signalled.
    setValue(value_);
    update();
}

void WheelColumn::setValue(int value) {
    const int next = std::clamp(value, minimum_, maximum_);
    if (next == value_) return;
    value_ = next;
    update();
    emit valueChanged(value_);
}

void WheelColumn::setFormatter(std::function<QString(int)> format) {
    format_ = std::move(format);
    update();
}

int WheelColumn::rowHeight() const { return fontMetrics().height() + 14; }

QSize WheelColumn::sizeHint() const {
    return {std::max(64, fontMetrics().horizontalAdvance(format_(maximum_)) + 32), rowHeight() * kVisibleRows};
}

void WheelColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int row = rowHeight();
    const int middleTop = (height() - row) / 2;
    painter.setPen(Qt::NoPen);
    QColor band = palette().color(QPalette::WindowText);
    band.setAlphaF(0.12);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(4, middleTop, width() - 8, row), 8, 8);
    for (int offset = -kVisibleRows / 2; offset <= kVisibleRows / 2; ++offset) {
        const int shown = value_ + offset;
        // The wheel does not wrap; rows past either end stay blank.
        if (shown < minimum_ || shown > maximum_) continue;
        QColor color = palette().color(QPalette::WindowText);
        // Opacity falls with distance: 1.0, then 0.55, then 0.275.
        color.setAlphaF(offset == 0 ? 1.0 : 0.55 / std::abs(offset));
        painter.setPen(color);
        painter.drawText(QRect(0, middleTop + offset * row, width(), row), Qt::AlignCenter, format_(shown));
    }
}

void WheelColumn::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units, but fine-grained devices send less. The rest is carried over, so two
    // events of 60 make one step.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    if (steps != 0) setValue(value_ - steps);
    event->accept();
}

void WheelColumn::mousePressEvent(QMouseEvent* event) {
    pressY_ = event->position().toPoint().y();
    dragRows_ = 0;
    dragged_ = false;
    setFocus(Qt::MouseFocusReason);
}

void WheelColumn::mouseMoveEvent(QMouseEvent* event) {
    // Rows are counted from the press point and only the difference is applied. With rows of 30,
    // moving up 35 gives 1 and moving up 65 gives 2, one more step.
    const int rows = (pressY_ - event->position().toPoint().y()) / rowHeight();
    if (rows == dragRows_) return;
    dragged_ = true;
    setValue(value_ + rows - dragRows_);
    dragRows_ = rows;
}

void WheelColumn::mouseReleaseEvent(QMouseEvent* event) {
    if (dragged_) return;
    // A click on a neighbour brings it to the middle.
    const int offset = (event->position().toPoint().y() - (height() - rowHeight()) / 2);
    // Rounds away from zero above the middle row, where plain division would give 0: with rows of
    // 30, an offset of -15 becomes -1.
    const int rows = offset < 0 ? -((-offset + rowHeight() - 1) / rowHeight()) : offset / rowHeight();
    setValue(value_ + rows);
}

void WheelColumn::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: setValue(value_ - 1); break;
    case Qt::Key_Down: setValue(value_ + 1); break;
    case Qt::Key_PageUp: setValue(value_ - 10); break;
    case Qt::Key_PageDown: setValue(value_ + 10); break;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace palvo
