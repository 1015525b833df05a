/*
 * Gives the shared alert frame its actions in order, the first of which can be left out. Without a
 * callback of its own the first button closes the alert. The second callback is passed on as it
 * is: nothing here closes the alert after it, so a flow that wants that has to do it in the
 * callback.
 */
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"

#include "app/components/buttons/palvo_text_button.h"

namespace palvo {

namespace {
// The second action is added in every case, so the list is never empty and the frame always gets
// its row of actions.
QList<QWidget*> twoActions(const QString& firstText, const QString& secondText, std::function<void()> first,
                           std::function<void()> second, const SimpleAlertDialogWithTwoButtons::Options& options) {
    QList<QWidget*> actions;
    if (options.isFirstButtonShowing)
        actions << ModalWithTwoButtonsExtension::createActionElement(std::move(first), firstText, options.buttonOneColor);
    actions << ModalWithTwoButtonsExtension::createActionElement(std::move(second), secondText, options.buttonTwoColor);
    return actions;
}
}  // namespace

// `options` is also read inside twoActions(), so the first callback is copied out of it, not
// moved.
SimpleAlertDialogWithTwoButtons::SimpleAlertDialogWithTwoButtons(const QString& firstButtonText,
                                                                 const QString& secondButtonText, const QString& body,
                                                                 const QString& iconPath,
                                                                 std::function<void()> onPressedSecond,
                                                                 const QString& title, Options options, QWidget* parent)
    : AlertDialogFrame(iconPath, std::nullopt, title, body,
                       twoActions(firstButtonText, secondButtonText,
                                  options.onPressedFirst ? options.onPressedFirst
                                                         : std::function<void()>([this] { closeDialog(); }),
                                  std::move(onPressedSecond), options),
                       parent) {}

// The button is returned without a parent; the frame's layout gives it one.
QWidget* ModalWithTwoButtonsExtension::createActionElement(std::function<void()> action, const QString& text,
                                                           std::optional<QColor> color) {
    return new PalvoTextButton({std::move(action), text, color, 0, 0, 0, 6});
}

}  // namespace palvo
