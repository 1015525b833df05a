#include "app/core/router/initial_route.h"

#include <QTimer>
#include <cstdio>

#include "app/core/router/route_flags.h"
#include "platform/navigation/navigator.h"

InitialRoute& InitialRoute::instance() {
    static InitialRoute route;
    return route;
}

void InitialRoute::loadApplicationRoute(const palvo::AdminModel& admin) {
    const bool signedIn = admin.user_ID.has_value();
    QTimer::singleShot(0, [this, signedIn] {
        RouteFlags::appLoaded = true;
        traceRoutesIfAsked();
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

void traceRoutesIfAsked() {
    static palvo::Navigator* traced = nullptr;
    palvo::Navigator* navigator = palvo::Navigator::root();
    if (!navigator || navigator == traced || qgetenv("PALVO_TRACE_ROUTES") != "1") return;
    traced = navigator;
    QObject::connect(navigator, &palvo::Navigator::routeChanged, navigator, [](const QString& route) {
        std::fprintf(stdout, "route: %s\n", qPrintable(route));
        std::fflush(stdout);
    });
}
