#pragma once

#include <QString>
#include <functional>

#include "app/components/dialogs/alert_dialog_frame.h"

namespace palvo {

struct OneButtonAlertOptions {
    std::function<void()> onPressed = nullptr;  // none: the button closes the alert
    bool updateIconColor = false;               // true: the icon is drawn white
};

// A warning or notice with at most one button; without a button it closes by Escape or a click
// outside only.
class SimpleAlertDialogWithOneButton : public AlertDialogFrame {
    Q_OBJECT
public:
    using Options = OneButtonAlertOptions;

    SimpleAlertDialogWithOneButton(const QString& buttonText, const QString& body, const QString& iconPath,
                                   const QString& title, Options options = {}, QWidget* parent = nullptr);
};

namespace ModalWithOneButtonExtension {
// The alert's action: a PalvoTextButton, white, with paddings 0, 0, 0, 6.
QWidget* createActionElement(std::function<void()> action, const QString& text);
}

}  // namespace palvo
