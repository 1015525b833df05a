/*
 * Paints a strip with a square top and rounded lower corners behind an optional icon and a
 * wrapping text. The row layout places the children, and paintEvent draws only the background.
 */
#include "app/components/cards/card_ribbon_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"

namespace palvo {

CardRibbonWidget::CardRibbonWidget(const QString& text, const QString& iconPath, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    // With an empty path no icon is added, so the text starts at the left margin.
    if (!iconPath.isEmpty()) row->addWidget(new SvgPicture(iconPath, {20, 20}, std::nullopt, this), 0, Qt::AlignTop);
    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    applyTextStyle(text_, Themes::text(ThemeText::displayMedium));
    row->addWidget(text_, 1);
}

void CardRibbonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal radius = 10;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    // On a strip of 200 x 50 the right edge ends at (200, 40); the curve then bends towards the
    // corner (200, 50) and ends at (190, 50). The left corner mirrors this.
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    path.closeSubpath();
    painter.fillPath(path, colors::error);
}

}  // namespace palvo
