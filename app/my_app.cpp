#include "app/my_app.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <QVBoxLayout>

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/router/routes.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "platform/registry/controller_registry.h"
#include "platform/navigation/navigator.h"
#include "platform/navigation/overlay.h"

namespace {

// Draws the page now, prints when that was on the monotonic clock all processes share (so start-up is
// measured without the exit that follows) and ends the process.
void exitAfterFrame(palvo::Navigator& navigator) {
    navigator.repaint();
    std::printf("first frame at %lld ns\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch()).count()));
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// For end-to-end tests and benchmarks: PALVO_PRINT_ROUTES=1 prints each route shown on standard
// output; PALVO_EXIT_ON_ROUTE=<route> ends the process once that route's first frame is drawn (the
// dashboard's: with today's check-ins in it).
void watchRoutesForTools(palvo::Navigator& navigator) {
    const bool print = qEnvironmentVariable("PALVO_PRINT_ROUTES") == "1";
    const QString exitOn = qEnvironmentVariable("PALVO_EXIT_ON_ROUTE");
    if (!print && exitOn.isEmpty()) return;
    QObject::connect(&navigator, &palvo::Navigator::routeChanged, &navigator, [print, exitOn, &navigator](const QString& route) {
        if (print) {
            std::printf("route: %s\n", qPrintable(route));
            std::fflush(stdout);
        }
        if (route != exitOn) return;
        const auto& loading = palvo::controllers().find<DashboardController>().state().isLoading;
        if (route != QStringLiteral("/dashboard") || !loading.value()) return exitAfterFrame(navigator);
        static palvo::Subscription loaded;
        loaded = loading.subscribe([&navigator](bool stillLoading) {
            if (!stillLoading) exitAfterFrame(navigator);
        });
    });
}

}  // namespace

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new palvo::Navigator(this);
    layout->addWidget(navigator_);
    overlay_ = new palvo::Overlay(this);
    palvo::Navigator::setRoot(navigator_);
    palvo::Overlay::setRoot(overlay_);

    PalvoRoutes::install(*navigator_);
    watchRoutesForTools(*navigator_);
    // The notice service binds to the root view once the first frame is drawn.
    QTimer::singleShot(0, this, [this] { palvo::CustomSnackBar::instance().init(this); });
    // The first page is always the loading screen, whatever was shown in an earlier run.
    navigator_->pushNamed("/");
}

MyApp::~MyApp() {
    if (palvo::Navigator::root() == navigator_) palvo::Navigator::setRoot(nullptr);
    if (palvo::Overlay::root() == overlay_) palvo::Overlay::setRoot(nullptr);
}
