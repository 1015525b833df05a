#pragma once

#include <QColor>
#include <optional>
#include <vector>

#include "app/core/theme/palvo_shadows.h"

class QPainter;
class QRectF;

namespace palvo {

struct BoxDecoration {
    QColor background;
    std::optional<QColor> borderColor;
    qreal borderWidth = 0;
    qreal radius = 0;
    std::vector<BoxShadow> shadows;
    bool operator==(const BoxDecoration&) const = default;
};

struct StandardBoxOptions {
    std::optional<QColor> backgroundColor = std::nullopt;
    std::optional<QColor> borderColor = std::nullopt;
    std::optional<std::vector<BoxShadow>> customShadow = std::nullopt;
};

class PalvoBoxDecorations {
public:
    static const PalvoBoxDecorations& instance();

    // Radius 10, 0xFF3B3B41 unless a background is given, a 2-wide border only when a colour is
    // given, and one 0xFF141416 shadow (blur 10, spread 1) unless custom shadows are given.
    BoxDecoration standardBoxDecoration(const StandardBoxOptions& options = {}) const;
    // The input fill, a 2-wide 0xFFC5C6D0 border, radius 3.
    BoxDecoration standardDropdownDecoration() const;
};

// Fills and strokes the decoration inside `rect` (shadows are the widget's effect, not painted here).
void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);

}  // namespace palvo
