/*
 * Registers each route path with a factory for its page and the middlewares that may redirect it.
 * The middlewares are thin lambdas around ForceRedirectToLoadApp and AuthGuard. Pages are created
 * inside the factories, so install() itself builds none.
 */
#include "app/core/router/routes.h"

#include "app/components/common_pages/out_of_signal_page.h"
#include "app/components/common_pages/something_went_wrong_page.h"
#include "app/core/router/route_middlewares.h"
#include "app/features/application/presentation/pages/load_application_page.h"
#include "app/features/authentication/presentation/pages/authentication_view.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/profile/presentation/pages/profile_page.h"
#include "platform/navigation/navigator.h"

namespace {

// A new ForceRedirectToLoadApp for each call is enough, since what it remembers lives in
// RouteFlags and not in the object.
palvo::Middleware forceRedirect() {
    return [](const QString& route) { return ForceRedirectToLoadApp().redirect(route); };
}

palvo::Middleware authGuard() {
    return [](const QString& route) { return AuthGuard().redirect(route); };
}

}  // namespace

const QStringList& PalvoRoutes::names() {
    // Kept by hand apart from install(): a route added or renamed there has to be changed here
    // too.
    static const QStringList routes{"/", "/authentication", "/dashboard", "/out-of-signal", "/something-went-wrong",
                                    "/profile"};
    return routes;
}

void PalvoRoutes::install(palvo::Navigator& navigator) {
    // No middleware here, as "/" is where forceRedirect() sends the others.
    navigator.addRoute("/", [] { return static_cast<QWidget*>(new LoadApplicationPage()); });
    // Left without authGuard(), because this is the page that guard redirects signed-out users to.
    navigator.addRoute("/authentication", [] { return static_cast<QWidget*>(new AuthenticationView()); }, {forceRedirect()});
    navigator.addRoute("/dashboard", [] { return static_cast<QWidget*>(new DashboardNavigatorLayer()); },
                       {forceRedirect(), authGuard()});
    navigator.addRoute("/out-of-signal", [] { return static_cast<QWidget*>(new palvo::OutOfSignalPage()); },
                       {forceRedirect(), authGuard()});
    navigator.addRoute("/something-went-wrong",
                       [] { return static_cast<QWidget*>(new palvo::SomethingWentWrongPage(QVariant(false))); },
                       {forceRedirect(), authGuard()});
    navigator.addRoute("/profile", [] { return static_cast<QWidget*>(new ProfilePage()); },
                       {forceRedirect(), authGuard()});
}

