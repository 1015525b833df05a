#include "app/core/router/routes.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/components/common_pages/out_of_signal_page.h"
#include "app/components/common_pages/something_went_wrong_page.h"
#include "app/core/router/route_middlewares.h"
#include "platform/navigation/navigator.h"

// Pages land with their features; until then their route shows a plain page that names it.
#if __has_include("app/features/application/presentation/pages/load_application_page.h")
#include "app/features/application/presentation/pages/load_application_page.h"
#define PALVO_HAS_LOAD_APPLICATION_PAGE 1
#endif
#if __has_include("app/features/authentication/presentation/pages/authentication_view.h")
#include "app/features/authentication/presentation/pages/authentication_view.h"
#define PALVO_HAS_AUTHENTICATION_VIEW 1
#endif
#if __has_include("app/features/dashboard/presentation/pages/dashboard_navigator_layer.h")
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#define PALVO_HAS_DASHBOARD_NAVIGATOR_LAYER 1
#endif
#if __has_include("app/features/profile/presentation/pages/profile_page.h")
#include "app/features/profile/presentation/pages/profile_page.h"
#define PALVO_HAS_PROFILE_PAGE 1
#endif

namespace {

[[maybe_unused]] QWidget* placeholderPage(const QString& route) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(route, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

palvo::Middleware forceRedirect() {
    return [](const QString& route) { return ForceRedirectToLoadApp().redirect(route); };
}

palvo::Middleware authGuard() {
    return [](const QString& route) { return AuthGuard().redirect(route); };
}

}  // namespace

const QStringList& PalvoRoutes::names() {
    static const QStringList routes{"/", "/authentication", "/dashboard", "/out-of-signal", "/something-went-wrong",
                                    "/profile"};
    return routes;
}

void PalvoRoutes::install(palvo::Navigator& navigator) {
    navigator.addRoute("/", [] {
#ifdef PALVO_HAS_LOAD_APPLICATION_PAGE
        return static_cast<QWidget*>(new LoadApplicationPage());
#else
        return placeholderPage("/");
#endif
    });
    navigator.addRoute("/authentication", [] {
#ifdef PALVO_HAS_AUTHENTICATION_VIEW
        return static_cast<QWidget*>(new AuthenticationView());
#else
        return placeholderPage("/authentication");
#endif
    }, {forceRedirect()});
    navigator.addRoute("/dashboard", [] {
#ifdef PALVO_HAS_DASHBOARD_NAVIGATOR_LAYER
        return static_cast<QWidget*>(new DashboardNavigatorLayer());
#else
        return placeholderPage("/dashboard");
#endif
    }, {forceRedirect(), authGuard()});
    navigator.addRoute("/out-of-signal", [] { return static_cast<QWidget*>(new palvo::OutOfSignalPage()); },
                       {forceRedirect(), authGuard()});
    navigator.addRoute("/something-went-wrong",
                       [] { return static_cast<QWidget*>(new palvo::SomethingWentWrongPage(QVariant(false))); },
                       {forceRedirect(), authGuard()});
    navigator.addRoute("/profile", [] {
#ifdef PALVO_HAS_PROFILE_PAGE
        return static_cast<QWidget*>(new ProfilePage());
#else
        return placeholderPage("/profile");
#endif
    }, {forceRedirect(), authGuard()});
}

