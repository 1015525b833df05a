/*
 * Draws a rounded card with a title and an icon and turns a left click into a call of the stored
 * action. The mouse handler goes through tap(), so calling tap() from code has the same effect as
 * a click.
 */
#include "app/features/info_and_details_section/presentation/widgets/info_type_box_widget.h"

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

InfoTypeBoxWidget::InfoTypeBoxWidget(const QString& title, const QString& iconPath, std::optional<QColor> tint,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    palvo::applyTextStyle(title_, {palvo::palvoFont(600, 18), palvo::colors::text});
    row->addWidget(title_, 1);
    row->addWidget(new palvo::SvgPicture(iconPath, QSize(30, 30), tint, this));
}

QString InfoTypeBoxWidget::title() const { return title_->text(); }

void InfoTypeBoxWidget::tap() {
    // Calling an empty std::function throws, so a card without an action ignores the tap.
    if (onTap_) onTap_();
}

void InfoTypeBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
    // position check lets the user cancel a click by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
    QWidget::mouseReleaseEvent(event);
}

void InfoTypeBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The fill is inset by half a pixel on every side, so a card 64 high gets a shape 63 high
    // whose smoothed edge stays inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, palvo::colors::background);
}
