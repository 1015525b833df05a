/*
 * Stacks a clickable heading over a body that holds the caller's rows, on a rounded background it
 * paints itself. Once built, the open state changes only in setExpanded, which shows or hides the
 * body, redraws the arrow and emits the signal, whether a click or the caller asked for it.
 */
#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"

namespace palvo {

PalvoAccordionHeader::PalvoAccordionHeader(const QString& year, const QList<QWidget*>& listOfMonths, QColor iconColor,
                                           QWidget* parent)
    : QWidget(parent), iconColor_(iconColor) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setText(year);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setLayoutDirection(Qt::RightToLeft);  // the icon at the right end
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setFixedHeight(56);
    header_->setIconSize({24, 24});
    header_->setFont(Themes::text(ThemeText::displayLarge).font);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setStyleSheet(QStringLiteral("QToolButton { color: #ffffff; border: none; background: transparent; "
                                          "text-align: left; padding: 0 16px; }"));
    column->addWidget(header_);
    body_ = new QWidget(this);
    auto* rows = new QVBoxLayout(body_);
    rows->setContentsMargins(0, 0, 0, 8);
    // The layout makes each row a child of `body_`, so the rows are hidden and destroyed along
    // with it.
    for (QWidget* month : listOfMonths) rows->addWidget(month);
    column->addWidget(body_);
    connect(header_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    // The flag is set to the opposite first so that setExpanded(false) gets past its equality
    // check. Otherwise the body would start visible and the heading would have no arrow.
    expanded_ = true;
    setExpanded(false);
}

void PalvoAccordionHeader::setExpanded(bool expanded) {
    // Asking for the current state does nothing, so listeners hear only real changes and one that
    // calls back with the same value causes no loop.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    body_->setVisible(expanded_);
    // The arrow is the back arrow turned: up while open, down while closed.
    QTransform turn;
    turn.rotate(expanded_ ? 90 : -90);
    header_->setIcon(QIcon(renderSvg(QStringLiteral("assets/general_icons/back_arrow.svg"), {24, 24}, iconColor_, 2.0)
                               .transformed(turn, Qt::SmoothTransformation)));
    emit expansionChanged(expanded_);
}

void PalvoAccordionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The button's own background is transparent, so this fill shows behind the heading too.
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, colors::secondary);
}

}  // namespace palvo
