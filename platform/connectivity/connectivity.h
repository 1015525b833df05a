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

// QNetworkInformation once loadBackend() has found a back end; until then, or when none loads, it
// never reports anything (and never fails). Loading takes several milliseconds (a plugin and the
// system bus), so the host does it after the window's first frame.
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    // Loads the system's back end and reports its changes from then on; once is enough.
    void loadBackend();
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

// The system's connectivity, reported as none while the deployment's database does not answer: to a
// console on a cloud deployment, losing the database is losing the network. The database's answer
// comes from its back end on any thread; report it on this object's thread.
class DatabaseConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit DatabaseConnectivity(Connectivity& system, QObject* parent = nullptr);
    QList<ConnectivityKind> current() const override;
    // Reports a change when the database's state changed.
    void setDatabaseReachable(bool reachable);

private:
    Connectivity& system_;
    bool reachable_ = true;
};

QString toString(ConnectivityKind kind);

// The process-wide connectivity service the host registers; a SystemConnectivity until then.
Connectivity& connectivity();
void setConnectivity(Connectivity* service);  // not owned; nullptr restores the default

}  // namespace palvo
