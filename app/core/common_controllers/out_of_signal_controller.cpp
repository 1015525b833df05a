/*
 * Reacts to connectivity changes by showing or removing the offline page.
 */
#include "app/core/common_controllers/out_of_signal_controller.h"

#include "app/core/router/route_flags.h"
#include "platform/navigation/navigator.h"

void OutOfSignalController::onInit() {
    palvo::Controller::onInit();
    signalStream = palvo::connectivity().subscribe(
        [this](const QList<palvo::ConnectivityKind>& kinds) { _updateConnectionStatus(kinds); });
}

void OutOfSignalController::onClose() { signalStream.cancel(); }

void OutOfSignalController::_updateConnectionStatus(const QList<palvo::ConnectivityKind>& kinds) {
    // Set ahead of the navigator check, so a report that arrives before a navigator exists still
    // counts.
    RouteFlags::appLoaded = true;
    auto* navigator = palvo::Navigator::root();
    if (!navigator) return;
    // Offline means the list holds `None` and nothing else; an empty list counts as online.
    const bool offline = kinds == QList<palvo::ConnectivityKind>{palvo::ConnectivityKind::None};
    const bool shown = navigator->currentRoute() == "/out-of-signal";
    if (offline && !shown) navigator->pushNamed("/out-of-signal");
    if (!offline && shown) navigator->pop();
}
