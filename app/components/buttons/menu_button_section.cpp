/*
 * Draws a menu entry by hand instead of using child widgets. The constructor fixes the height,
 * textRect() gives the space left for the text, and fittedTextSize() finds the font size for that
 * space at each paint, so the text follows the width.
 */
#include "app/components/buttons/menu_button_section.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {
namespace {
constexpr int kPadding = 12;
constexpr int kTextSize = 18;
constexpr int kRowHeight = 40;
}  // namespace

MenuButtonSection::MenuButtonSection(const QString& text, std::function<void()> onPressed, int iconSize,
                                     int topPadding, std::optional<QString> icon, QWidget* parent)
    : QWidget(parent), text_(text), onPressed_(std::move(onPressed)), iconSize_(iconSize), topPadding_(topPadding),
      icon_(std::move(icon)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With a top padding of 12 the entry is 12 + 40 + 12 = 64 high.
    setFixedHeight(topPadding_ + kRowHeight + kPadding);
}

QSize MenuButtonSection::sizeHint() const {
    // Measured at the full size of 18, so a layout that grants this width needs no shrinking.
    const int textWidth = QFontMetrics(palvoFont(700, kTextSize)).horizontalAdvance(text_);
    return {2 * kPadding + textWidth + (icon_ ? iconSize_ + kPadding : 0), topPadding_ + kRowHeight + kPadding};
}

QRect MenuButtonSection::textRect() const {
    QRect row(kPadding, topPadding_, width() - 2 * kPadding, kRowHeight);
    // Leaves room for the icon and a gap: at width 200 the text has 176, and with an icon of 20 it
    // has 144.
    if (icon_) row.setRight(row.right() - iconSize_ - kPadding);
    return row;
}

// Steps down from 18 one pixel at a time until the text fits. It stops at 6 even if the text is
// still too wide.
int MenuButtonSection::fittedTextSize() const {
    const int available = textRect().width();
    int size = kTextSize;
    while (size > 6 && QFontMetrics(palvoFont(700, size)).horizontalAdvance(text_) > available) --size;
    return size;
}

void MenuButtonSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(palvoFont(700, fittedTextSize()));
    painter.setPen(colors::text);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
    if (icon_) {
        // Centred in the row below the top padding: an icon of 20 starts 10 under it.
        const QRect iconRect(width() - kPadding - iconSize_, topPadding_ + (kRowHeight - iconSize_) / 2, iconSize_, iconSize_);
        painter.drawPixmap(iconRect, renderSvg(*icon_, {iconSize_, iconSize_}, colors::text, devicePixelRatioF()));
    }
}

void MenuButtonSection::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the button outside the entry cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !onPressed_) return;
    // Called through a copy because the action may delete this widget, and the member with it;
    // nothing of the widget is touched afterwards.
    const auto press = onPressed_;
    press();
}

}  // namespace palvo
