/*
 * Turns a title, a message and a kind into a coloured toast for the one process-wide queue, which
 * drops it as long as init() has bound no window.
 */
#include "app/components/snack_bar/custom_snack_bar.h"

#include "app/components/snack_bar/toast_widget.h"

namespace palvo {

CustomSnackBar& CustomSnackBar::instance() {
    static CustomSnackBar* single = new CustomSnackBar();  // never ends, like the process
    return *single;
}

void CustomSnackBar::init(QWidget* context) { toast_.bind(context); }

void CustomSnackBar::generateCustomSnackBar(const QString& title, const QString& message, SnackbarType type) {
    toast_.show(new ToastWidget(title, message, snackbarColor(type), snackbarIconPath(type)));
}

}  // namespace palvo
