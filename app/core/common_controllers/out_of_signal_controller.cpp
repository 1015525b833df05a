#include "app/core/common_controllers/out_of_signal_controller.h"

#include "app/core/router/route_flags.h"

void OutOfSignalController::onInit() {
    palvo::Controller::onInit();
    signalStream = palvo::connectivity().subscribe(
        [this](const QList<palvo::ConnectivityKind>& kinds) { _updateConnectionStatus(kinds); });
}

void OutOfSignalController::onClose() { signalStream.cancel(); }

void OutOfSignalController::_updateConnectionStatus(const QList<palvo::ConnectivityKind>&) {
    RouteFlags::appLoaded = true;
}
