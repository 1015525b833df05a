/*
 * Maps each kind of notice to a name, an icon path and a fill colour. The name goes into both the
 * printed form and the icon's file name, so changing it also changes which asset is looked up.
 */
#include "app/components/snack_bar/snackbar_type.h"

namespace palvo {

namespace {
QString nameOf(SnackbarType type) {
    switch (type) {
        case SnackbarType::error: return QStringLiteral("error");
        case SnackbarType::success: return QStringLiteral("success");
        case SnackbarType::warning: return QStringLiteral("warning");
        case SnackbarType::info: return QStringLiteral("info");
    }
    // A value outside the enumerators ends here with an empty name, which makes the icon path end
    // in "snackbar_.svg".
    return {};
}
}  // namespace

QString toString(SnackbarType type) { return QStringLiteral("SnackbarType.") + nameOf(type); }

QString snackbarIconPath(SnackbarType type) {
    return QStringLiteral("assets/general_icons/snackbar_%1.svg").arg(nameOf(type));
}

QColor snackbarColor(SnackbarType type) {
    switch (type) {
        case SnackbarType::error: return QColor::fromRgba(0xFFD12026);
        case SnackbarType::success: return QColor::fromRgba(0xFF03C04A);
        case SnackbarType::warning: return QColor::fromRgba(0xFFFDD017);
        case SnackbarType::info: return QColor::fromRgba(0xFF7A869A);
    }
    return {};
}

}  // namespace palvo
