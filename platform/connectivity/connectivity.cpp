/*
 * Turns network state into a list of connection kinds and signals changes of it. The system
 * service reads QNetworkInformation, the manual one repeats what it was given, and the database
 * one wraps another service and overrides its answer. An empty list means unknown, which is kept
 * apart from a list holding None.
 */
#include "platform/connectivity/connectivity.h"

#include <QNetworkInformation>

namespace palvo {

Connectivity::~Connectivity() = default;

Subscription Connectivity::subscribe(std::function<void(const QList<ConnectivityKind>&)> listener) {
    auto connection = connect(this, &Connectivity::changed, this, std::move(listener));
    return Subscription([connection] { QObject::disconnect(connection); });
}

namespace {
QList<ConnectivityKind> kindsOf(const QNetworkInformation* info) {
    if (!info) return {};
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    // Anything but Disconnected and Unknown counts as connected, so local reachability also yields
    // a kind.
    const auto reachability = info->reachability();
    if (reachability == R::Disconnected) return {ConnectivityKind::None};
    if (reachability == R::Unknown) return {};
    switch (info->transportMedium()) {
        case M::Ethernet: return {ConnectivityKind::Ethernet};
        case M::WiFi: return {ConnectivityKind::Wifi};
        case M::Cellular: return {ConnectivityKind::Mobile};
        default: return {ConnectivityKind::Other};
    }
}
}  // namespace

void SystemConnectivity::loadBackend() {
    // A second pass after success would connect the signals again and report each change twice.
    if (backend_) return;
    backend_ = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
    auto* info = QNetworkInformation::instance();
    if (!backend_ || !info) {
        backend_ = false;
        return;
    }
    auto report = [this] { emit changed(current()); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, report);
}

QList<ConnectivityKind> SystemConnectivity::current() const {
    return backend_ ? kindsOf(QNetworkInformation::instance()) : QList<ConnectivityKind>{};
}

void ManualConnectivity::set(QList<ConnectivityKind> kinds) {
    // Stored before the signal, so a listener that calls current() sees the new kinds.
    kinds_ = std::move(kinds);
    emit changed(kinds_);
}

DatabaseConnectivity::DatabaseConnectivity(Connectivity& system, QObject* parent)
    : Connectivity(parent), system_(system) {
    // The list is worked out anew instead of forwarded: while the database is unreachable, a
    // system change still reports None.
    connect(&system_, &Connectivity::changed, this, [this] { emit changed(current()); });
}

QList<ConnectivityKind> DatabaseConnectivity::current() const {
    if (!reachable_) return {ConnectivityKind::None};
    const QList<ConnectivityKind> kinds = system_.current();
    // The database answers, so there is a connection even where the system cannot tell its kind.
    return kinds.isEmpty() || kinds == QList<ConnectivityKind>{ConnectivityKind::None} ? QList{ConnectivityKind::Other}
                                                                                        : kinds;
}

void DatabaseConnectivity::setDatabaseReachable(bool reachable) {
    // The state starts as reachable, so a first report of true emits nothing.
    if (reachable == reachable_) return;
    reachable_ = reachable;
    emit changed(current());
}

QString toString(ConnectivityKind kind) {
    switch (kind) {
        case ConnectivityKind::None: return QStringLiteral("none");
        case ConnectivityKind::Wifi: return QStringLiteral("wifi");
        case ConnectivityKind::Ethernet: return QStringLiteral("ethernet");
        case ConnectivityKind::Mobile: return QStringLiteral("mobile");
        case ConnectivityKind::Other: return QStringLiteral("other");
    }
    return {};
}

}  // namespace palvo

namespace palvo {

namespace {
// Not owned, so the host has to clear or replace it before destroying the service.
Connectivity* registered = nullptr;
}  // namespace

Connectivity& connectivity() {
    if (registered) return *registered;
    static SystemConnectivity fallback;
    // The static's initialiser runs once, so the back end is loaded by the first call that finds
    // no registered service.
    static const bool loaded = (fallback.loadBackend(), true);
    (void)loaded;
    return fallback;
}

void setConnectivity(Connectivity* service) { registered = service; }

}  // namespace palvo
