/*
 * Sorts widths into three layout classes through two fixed lower bounds, and gives each class a
 * printable name; the widget overload only supplies the width of its window.
 */
#include "app/core/theme/palvo_screen_type.h"

#include <QWidget>
#include <cmath>

namespace palvo {

QString toString(PalvoScreenType type) {
    switch (type) {
        case PalvoScreenType::mobile: return QStringLiteral("PalvoScreenType.mobile");
        case PalvoScreenType::tablet: return QStringLiteral("PalvoScreenType.tablet");
        case PalvoScreenType::desktop: return QStringLiteral("PalvoScreenType.desktop");
    }
    return {};
}

PalvoScreenType getScreenType(double width) {
    // NaN fails every comparison, so the outcome is settled here.
    if (std::isnan(width)) return PalvoScreenType::mobile;
    if (width >= 1024) return PalvoScreenType::desktop;
    if (width >= 900) return PalvoScreenType::tablet;
    return PalvoScreenType::mobile;
}

PalvoScreenType getScreenType(const QWidget* widget) {
    // The widget must not be null.
    return getScreenType(static_cast<double>(widget->window()->width()));
}

}  // namespace palvo
