#pragma once

#include <QWidget>
#include <functional>

#include "platform/reactive/rx.h"

namespace palvo {
class PalvoForm;
}
class ProfileController;

// What the dialog drives: the flag that is set while a reset request runs (the dialog shows the
// loading indicator meanwhile) and the request itself, given the e-mail address. Both belong to the
// opener's controller and must outlive the dialog.
struct PasswordResetBinding {
    const palvo::Rx<bool>* isLoading = nullptr;
    std::function<void(const QString& email)> onResetPasswordEvent;
};

// The profile controller's flag and request; the request is dropped once the controller is gone.
PasswordResetBinding profilePasswordReset(ProfileController& controller);

// Asks for the account's e-mail address and requests the password-reset e-mail. Stays open after
// the request; its back button (unless hidden) or the dialog frame closes it.
class ChangePasswordDialog : public QWidget {
    Q_OBJECT
public:
    ChangePasswordDialog(bool hideBackButton, PasswordResetBinding binding, QWidget* parent = nullptr);

    palvo::PalvoForm* form() const { return form_; }

private:
    palvo::PalvoForm* form_;
};
