#pragma once

#include "app/core/common_models/admin_model.h"
#include "app/core/logger/logger_mixin.h"

// Decides where the loading screen goes: the dashboard for an administrator, the sign-in screen
// for nobody.
class InitialRoute : private LoggerMixin {
public:
    static InitialRoute& instance();

    // Runs after the caller's current step: sets appLoaded, then opens "/dashboard" when the
    // administrator has a user_ID (an empty one too) and "/authentication" otherwise.
    void loadApplicationRoute(const palvo::AdminModel& admin);
    // The silent sign-in could not finish for a passing reason: the error page, whose "Try again"
    // runs the loading screen again with the sign-in kept.
    void loadInterruptedRoute();

private:
    InitialRoute() = default;
};
