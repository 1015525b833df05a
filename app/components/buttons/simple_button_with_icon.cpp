/*
 * Shows a text with an icon to its right and calls the tap action on a left click. Entering and
 * leaving with the pointer switch one flag and ask for a repaint, and paintEvent draws the rounded
 * background only while that flag is set.
 */
#include "app/components/buttons/simple_button_with_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {

SimpleButtonWithIcon::SimpleButtonWithIcon(const Options& options, QWidget* parent)
    : QWidget(parent), onTap_(options.onTap) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    auto* text = new QLabel(options.text, this);
    applyTextStyle(text, {palvoFont(options.fontWeight, 18), options.textColor});
    row->addWidget(text);
    row->addWidget(new SvgPicture(options.svgAssetPath, {25, 25}, std::nullopt, this));
}

void SimpleButtonWithIcon::paintEvent(QPaintEvent*) {
    if (!hovered_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::hint);
    painter.drawRoundedRect(rect(), 10, 10);
}

void SimpleButtonWithIcon::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void SimpleButtonWithIcon::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void SimpleButtonWithIcon::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the area cancels the tap, as does a missing action.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !onTap_) return;
    // Runs a copy because the action may delete this widget, and with it onTap_, while the call is
    // still going on.
    const auto tap = onTap_;
    tap();
}

}  // namespace palvo
