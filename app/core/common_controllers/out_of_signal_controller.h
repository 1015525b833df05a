#pragma once

#include <QList>

#include "platform/connectivity/connectivity.h"
#include "platform/reactive/subscription.h"
#include "platform/registry/controller.h"

// Listens to connectivity changes for the whole process. A change shows no page: it only marks the
// app as loaded, so that early navigation is no longer sent back to the loading screen.
class OutOfSignalController : public palvo::Controller {
    Q_OBJECT
public:
    void onInit() override;
    void onClose() override;

private:
    void _updateConnectionStatus(const QList<palvo::ConnectivityKind>& kinds);

    palvo::Subscription signalStream;
};
