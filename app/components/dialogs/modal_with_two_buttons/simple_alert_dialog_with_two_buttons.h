#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "app/components/dialogs/alert_dialog_frame.h"

namespace palvo {

struct TwoButtonsAlertOptions {
    std::optional<QColor> buttonOneColor = std::nullopt;  // none: white
    std::optional<QColor> buttonTwoColor = std::nullopt;  // none: white
    bool isFirstButtonShowing = true;
    std::function<void()> onPressedFirst = nullptr;       // none: the first button closes the alert
};

// A question with a first button that usually only closes ("Cancel") and a second that acts.
class SimpleAlertDialogWithTwoButtons : public AlertDialogFrame {
    Q_OBJECT
public:
    using Options = TwoButtonsAlertOptions;

    SimpleAlertDialogWithTwoButtons(const QString& firstButtonText, const QString& secondButtonText,
                                    const QString& body, const QString& iconPath, std::function<void()> onPressedSecond,
                                    const QString& title, Options options = {}, QWidget* parent = nullptr);
};

namespace ModalWithTwoButtonsExtension {
// The alert's action: a PalvoTextButton in `color` (none: white), with paddings 0, 0, 0, 6.
QWidget* createActionElement(std::function<void()> action, const QString& text, std::optional<QColor> color);
}

}  // namespace palvo
