/*
 * Chooses the first screen after loading. Both methods queue their work on the event loop with a
 * zero timer, so the caller finishes its step before the navigation starts.
 */
#include "app/core/router/initial_route.h"

#include <QTimer>

#include "app/core/router/route_flags.h"
#include "platform/navigation/navigator.h"

InitialRoute& InitialRoute::instance() {
    static InitialRoute route;
    return route;
}

void InitialRoute::loadApplicationRoute(const palvo::AdminModel& admin) {
    // Reduced to a bool before the timer starts, so the lambda does not refer to an admin object
    // that may be gone when it runs.
    const bool signedIn = admin.user_ID.has_value();
    QTimer::singleShot(0, [this, signedIn] {
        // Set before pushNamed, because ForceRedirectToLoadApp would otherwise be able to send the
        // new route back to "/".
        RouteFlags::appLoaded = true;
        palvo::Navigator* navigator = palvo::Navigator::root();
        if (!signedIn) {
            showLogsInfo("No administrator signed in, going to the sign-in screen");
            if (navigator) navigator->pushNamed(QStringLiteral("/authentication"));
        } else {
            showLogsInfo("Administrator signed in, going to the dashboard");
            if (navigator) navigator->pushNamed(QStringLiteral("/dashboard"));
        }
    });
}

void InitialRoute::loadInterruptedRoute() {
    QTimer::singleShot(0, [this] {
        RouteFlags::appLoaded = true;
        showLogsInfo("The sign-in could not be finished, offering to try again");
        if (palvo::Navigator* navigator = palvo::Navigator::root()) navigator->pushNamed(QStringLiteral("/something-went-wrong"));
    });
}
