#pragma once

#include <QString>

#include "app/components/snack_bar/snackbar_type.h"
#include "app/components/snack_bar/toast_service.h"

class QWidget;

namespace palvo {

// The console's notices: data sources and controllers report success and failure through the
// single instance, bound once to the main window after its first frame.
class CustomSnackBar {
public:
    static CustomSnackBar& instance();

    // Binds the notices to the overlay of the window that `context` is shown in.
    void init(QWidget* context);
    // Queues one notice in the kind's colour and icon; returns at once. Titles and messages come
    // localised from the caller.
    void generateCustomSnackBar(const QString& title, const QString& message, SnackbarType type);

    ToastService& toastService() { return toast_; }

private:
    CustomSnackBar() = default;
    ToastService toast_;
};

}  // namespace palvo
