#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace palvo {

enum class PalvoScreenType { mobile, tablet, desktop };

// "PalvoScreenType.mobile" and so on.
QString toString(PalvoScreenType type);

// 1024 or more logical pixels is desktop, 900 or more tablet, anything less (or not a number) mobile.
PalvoScreenType getScreenType(double width);
// The screen type of the window that holds `widget` (of the widget itself when it has none).
PalvoScreenType getScreenType(const QWidget* widget);

// The tablet builder on tablet when there is one; otherwise mobile on mobile, desktop on the rest.
template <class R>
R screenOrElse(PalvoScreenType type, const std::function<R(PalvoScreenType)>& mobile,
               const std::function<R(PalvoScreenType)>& desktop,
               const std::function<R(PalvoScreenType)>& tablet = nullptr) {
    if (type == PalvoScreenType::tablet && tablet) return tablet(type);
    return type == PalvoScreenType::mobile ? mobile(type) : desktop(type);
}

}  // namespace palvo
