/*
 * Mirrors the user reported by the ID-token listener into the observable `user`, which
 * `isLoggedIn` reads; the listener's subscription is held as a member.
 */
#include "app/core/common_controllers/check_auth_state_controller.h"

#include "platform/registry/controller_registry.h"

AuthenticationGuardController& AuthenticationGuardController::instance() {
    return palvo::controllers().find<AuthenticationGuardController>();
}

void AuthenticationGuardController::onInit() {
    tokenChanges_ = palvo::Auth::instance().idTokenChanges(
        [this](const std::optional<palvo::AuthUser>& next) { user.set(next); });
    palvo::Controller::onInit();
}
