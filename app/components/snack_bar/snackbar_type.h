#pragma once

#include <QColor>
#include <QString>

namespace palvo {

// The kinds of notice, in this order.
enum class SnackbarType { error, success, warning, info };

// "SnackbarType.error" and so on.
QString toString(SnackbarType type);
// The notice's icon ("assets/general_icons/snackbar_error.svg") and fill colour.
QString snackbarIconPath(SnackbarType type);
QColor snackbarColor(SnackbarType type);

}  // namespace palvo
