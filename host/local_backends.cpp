#include "host/local_backends.h"

#include <memory>

#include "platform/auth/auth.h"
#include "platform/cloud_core/cloud_app.h"
#include "platform/connectivity/connectivity.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/settings/deployment_settings.h"
#include "platform/storage/storage.h"
#include "services/local/local_deployment.h"

namespace palvo::host {

namespace {

// The back ends live as long as the process; the window closing ends the process.
struct Backends {
    std::unique_ptr<services::LocalDeployment> local;
    std::unique_ptr<Auth> auth;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<SystemConnectivity> connectivity;
};

Backends& backends() {
    static Backends instance;
    return instance;
}

}  // namespace

void registerDocumentStore() {
    auto& b = backends();
    if (!DeploymentSettings::instance().isLocal())
        throw SettingsError("this build runs the local deployment only; the cloud back end is not part of it");

    b.local = std::make_unique<services::LocalDeployment>(DeploymentSettings::instance(), dataDirectory());
    b.local->seedDemoIfEmpty();
    DeploymentSettings::setInstance(b.local->settings());
    Firestore::setDefault(b.local->documents());
}

void releaseLocalDeployment() { backends().local.reset(); }

void registerConnectivity() {
    auto& b = backends();
    b.connectivity = std::make_unique<SystemConnectivity>();
    setConnectivity(b.connectivity.get());
}

void startAfterFirstFrame() {
    if (auto& connectivity = backends().connectivity) connectivity->loadBackend();
}

void registerCloudCore() {
    // The authentication and file-storage clients need the cloud options the app passes at start.
    CloudApp::setInitializer([](const CloudOptions& options) -> QCoro::Task<void> {
        auto& b = backends();
        const auto& settings = DeploymentSettings::instance();
        // The ID-token renewal has an address of its own: the cloud service serves it on another host.
        b.auth = std::make_unique<Auth>(
            AuthSettings{settings.endpoint("identity"), settings.endpoint("identityToken"), options.apiKey});
        Auth::setInstance(b.auth.get());
        b.storage = std::make_unique<Storage>(StorageSettings{settings.endpoint("storage"), options.storageBucket},
                                              *b.auth);
        Storage::setInstance(b.storage.get());
        co_return;
    });
}

}  // namespace palvo::host
