#pragma once

#include <optional>

#include "platform/auth/auth.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/subscription.h"
#include "platform/auth/auth_user.h"
#include "platform/registry/controller.h"

// Watches the cloud sign-in state: `user` follows the authentication client's ID-token changes.
class AuthenticationGuardController : public palvo::Controller {
    Q_OBJECT
public:
    static AuthenticationGuardController& instance();

    palvo::Rx<std::optional<palvo::AuthUser>> user;

    void onInit() override;
    bool isLoggedIn() const { return user.value().has_value(); }

private:
    palvo::Subscription tokenChanges_;
};
