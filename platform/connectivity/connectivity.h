#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/reactive/subscription.h"

namespace palvo {

enum class ConnectivityKind { None, Wifi, Ethernet, Mobile, Other };

// The process-wide connectivity service: reports the current kinds of connection on every change.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connectivity() override;

    // The kinds known now; empty when unknown (no back end).
    virtual QList<ConnectivityKind> current() const = 0;
    // Calls `listener` with the new kinds on every change, until the handle is cancelled.
    [[nodiscard]] Subscription subscribe(std::function<void(const QList<ConnectivityKind>&)> listener);

signals:
    void changed(const QList<ConnectivityKind>& kinds);
};

// QNetworkInformation when a back end loads; otherwise never reports anything (and never fails).
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr);
    QList<ConnectivityKind> current() const override;
    bool hasBackend() const { return backend_; }

private:
    bool backend_ = false;
};

// For tests and for deployments without a back end: set() reports a change.
class ManualConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    QList<ConnectivityKind> current() const override { return kinds_; }
    void set(QList<ConnectivityKind> kinds);

private:
    QList<ConnectivityKind> kinds_;
};

QString toString(ConnectivityKind kind);

// The process-wide connectivity service the host registers; a SystemConnectivity until then.
Connectivity& connectivity();
void setConnectivity(Connectivity* service);  // not owned; nullptr restores the default

}  // namespace palvo
