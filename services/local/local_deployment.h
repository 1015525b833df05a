#pragma once

#include "platform/settings/deployment_settings.h"
#include "services/local/service_store.h"

#include <memory>

class QThread;
class QObject;

namespace palvo {
class Backend;
}

namespace palvo::services {

class LocalServices;

// The local deployment as the host starts it: the document store (<data>/firestore.sqlite), the
// services' own store (<data>/services.sqlite) and the services on 127.0.0.1.
//
// Given a cloud deployment's settings, the same services stand in for the cloud's own, as
// `palvo_local serve` runs them beside the database's and the identity service's emulators: the
// documents are the database emulator's (settings "database", loopback only, as its owner), the
// services listen where the settings' "cloudFunctions" address says (loopback only), and custom tokens
// are minted for the identity service's emulator. The port is remembered
// in the data folder, so that the download addresses kept in documents stay valid between runs; when
// it is taken, another one is used for this run. Throws (SettingsError, StoreError, FirestoreError,
// std::runtime_error) with a clear message when anything cannot be opened or started.
//
// The services run on a thread of their own with their own connections to both SQLite files, so a
// flood of requests never holds the caller's (the console's UI) thread; the caller's connection to
// the document store sees the services' writes as writes of another connection. The data folder and
// its files are private to the user.
class LocalDeployment {
public:
    LocalDeployment(const DeploymentSettings& settings, const QString& dataDir);
    ~LocalDeployment();

    QString baseUrl() const { return baseUrl_; }  // "http://127.0.0.1:PORT"
    // The caller's connections, for the caller's thread only.
    std::shared_ptr<Backend> documents() const { return documents_; }
    ServiceStore& store() { return *store_; }
    // The settings with "${LOCAL}" standing for baseUrl().
    const DeploymentSettings& settings() const { return settings_; }

    // Seeds the demo data when the deployment is empty (see seedDemo); true when it did.
    bool seedDemoIfEmpty();

private:
    struct Served;
    void stop();
    DeploymentSettings settings_;
    QString baseUrl_;
    std::shared_ptr<Backend> documents_;
    std::unique_ptr<ServiceStore> store_;
    std::unique_ptr<QThread> thread_;
    QObject* anchor_ = nullptr;  // lives on thread_
    std::unique_ptr<Served> served_;
};

}  // namespace palvo::services
