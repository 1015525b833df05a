/*
 * Works out redirects from the process-wide route flags and the sign-in state; std::nullopt means
 * there is no redirect to make.
 */
#include "app/core/router/route_middlewares.h"

#include "app/core/common_controllers/check_auth_state_controller.h"
#include "app/core/router/route_flags.h"

std::optional<QString> ForceRedirectToLoadApp::redirect(const QString&) const {
    if (RouteFlags::redirectedOnce || RouteFlags::appLoaded) return std::nullopt;
    // Set before returning, so a second call lets the route through even if loading has not
    // finished.
    RouteFlags::redirectedOnce = true;
    return QString("/");
}

std::optional<QString> AuthGuard::redirect(const QString& route) const {
    if (!AuthenticationGuardController::instance().isLoggedIn() && route == "/dashboard")
        return QString("/authentication");
    return std::nullopt;
}
