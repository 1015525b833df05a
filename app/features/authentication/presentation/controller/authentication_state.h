#pragma once

#include <QPointer>

#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/text_editing_controller.h"
#include "platform/reactive/rx.h"

// The sign-in form's state; a fresh one comes with every new AuthenticationController, so the form
// is empty again after a sign-out.
struct AuthenticationState {
    palvo::Rx<bool> isLoading{false};
    QPointer<palvo::PalvoForm> formKey;  // the sign-in form on show, set by the login area
    palvo::TextEditingController emailController;
    palvo::TextEditingController passwordController;
};
