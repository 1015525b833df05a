#pragma once

#include <QList>

#include "platform/connectivity/connectivity.h"
#include "platform/reactive/subscription.h"
#include "platform/registry/controller.h"

// Listens to connectivity changes for the whole process. A change marks the app as loaded, so that
// early navigation is no longer sent back to the loading screen. Losing the connection shows
// "/out-of-signal" over whatever was shown, since the console's live figures stop there; its return
// takes that page away again, back to where the administrator was.
class OutOfSignalController : public palvo::Controller {
    Q_OBJECT
public:
    void onInit() override;
    void onClose() override;

private:
    void _updateConnectionStatus(const QList<palvo::ConnectivityKind>& kinds);

    palvo::Subscription signalStream;
};
