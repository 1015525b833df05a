/*
 * Gives the shared alert frame a list of one action, or none when the button text is empty, and
 * lets the button close the alert when the options carry no callback.
 */
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"

#include "app/components/buttons/palvo_text_button.h"

namespace palvo {

namespace {
QList<QWidget*> oneAction(const QString& text, std::function<void()> action) {
    if (text.isEmpty()) return {};
    return {ModalWithOneButtonExtension::createActionElement(std::move(action), text)};
}
}  // namespace

// The default action captures `this` before the base class is built. It is only wrapped in a
// function here and needs the finished object when the button is pressed.
SimpleAlertDialogWithOneButton::SimpleAlertDialogWithOneButton(const QString& buttonText, const QString& body,
                                                               const QString& iconPath, const QString& title,
                                                               Options options, QWidget* parent)
    : AlertDialogFrame(iconPath, options.updateIconColor ? std::optional<QColor>(Qt::white) : std::nullopt, title,
                       body,
                       oneAction(buttonText,
                                 options.onPressed ? options.onPressed : std::function<void()>([this] { closeDialog(); })),
                       parent) {}

QWidget* ModalWithOneButtonExtension::createActionElement(std::function<void()> action, const QString& text) {
    return new PalvoTextButton({std::move(action), text, std::nullopt, 0, 0, 0, 6});
}

}  // namespace palvo
