/*
 * Builds box descriptions as plain values and paints them. The factory methods only fill in a
 * BoxDecoration; paintBoxDecoration draws its background and border.
 */
#include "app/core/theme/palvo_box_decorations.h"

#include <QPainter>
#include <QPainterPath>

#include "app/core/theme/palvo_colors.h"

namespace palvo {

const PalvoBoxDecorations& PalvoBoxDecorations::instance() {
    static const PalvoBoxDecorations decorations;
    return decorations;
}

BoxDecoration PalvoBoxDecorations::standardBoxDecoration(const StandardBoxOptions& options) const {
    BoxDecoration box;
    box.background = options.backgroundColor.value_or(colors::secondary);
    box.radius = 10;
    if (options.borderColor) {
        box.borderColor = options.borderColor;
        box.borderWidth = 2;
    }
    // The default applies only when customShadow is unset; an empty vector is kept and gives a box
    // without shadows.
    box.shadows = options.customShadow.value_or(std::vector<BoxShadow>{{colors::background, 10, 1, {}}});
    return box;
}

BoxDecoration PalvoBoxDecorations::standardDropdownDecoration() const {
    return {colors::secondary, colors::divider, 2, 3, {}};
}

void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so half of it would fall outside rect. A border 2 wide
    // insets each side by 1, turning a 100 by 40 rect into 98 by 38.
    const qreal inset = decoration.borderColor ? decoration.borderWidth / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    painter.setPen(decoration.borderColor ? QPen(*decoration.borderColor, decoration.borderWidth) : Qt::NoPen);
    painter.setBrush(decoration.background);
    painter.drawRoundedRect(box, decoration.radius, decoration.radius);
    painter.restore();
}

}  // namespace palvo
