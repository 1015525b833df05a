#include "host/register_all_plugins.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/plugin_order.h"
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
    bool authRegistered = false;
    bool storageRegistered = false;
};

Backends& backends() {
    static Backends instance;
    return instance;
}

void registerDocumentStore() {
    auto& b = backends();
    if (!DeploymentSettings::instance().isLocal())
        throw SettingsError("this build runs the local deployment only; the cloud back end is not part of it");
    b.local = std::make_unique<services::LocalDeployment>(DeploymentSettings::instance(), dataDirectory());
    b.local->seedDemoIfEmpty();
    DeploymentSettings::setInstance(b.local->settings());
    Firestore::setDefault(b.local->documents());
}

void registerConnectivity() {
    auto& b = backends();
    b.connectivity = std::make_unique<SystemConnectivity>();
    setConnectivity(b.connectivity.get());
}

// The authentication and file-storage clients need the cloud options the app passes at start, so
// their plugins only mark them; the core plugin builds them when the app initialises.
void registerAuthentication() { backends().authRegistered = true; }
void registerFileStorage() { backends().storageRegistered = true; }

void registerCloudCore() {
    CloudApp::setInitializer([](const CloudOptions& options) -> QCoro::Task<void> {
        auto& b = backends();
        const auto& settings = DeploymentSettings::instance();
        if (b.authRegistered) {
            b.auth = std::make_unique<Auth>(AuthSettings{settings.endpoint("identity"), {}, options.apiKey});
            Auth::setInstance(b.auth.get());
        }
        if (b.storageRegistered && b.auth) {
            b.storage = std::make_unique<Storage>(
                StorageSettings{settings.endpoint("storage"), options.storageBucket}, *b.auth);
            Storage::setInstance(b.storage.get());
        }
        co_return;
    });
}

// The credential store is made by the app for the platform it runs on, URLs open through the
// desktop's default handler and the console shares nothing: these plugins have nothing to set up here.
void nothingToSetUp() {}

std::function<void()> registrationOf(std::string_view plugin) {
    if (plugin == "CloudFirestorePlugin") return registerDocumentStore;
    if (plugin == "ConnectivityPlugin") return registerConnectivity;
    if (plugin == "FirebaseAuthPlugin") return registerAuthentication;
    if (plugin == "FirebaseCorePlugin") return registerCloudCore;
    if (plugin == "FirebaseStoragePlugin") return registerFileStorage;
    if (plugin == "SecureStoragePlugin" || plugin == "SharePlugin" || plugin == "UrlLauncherPlugin")
        return nothingToSetUp;
    throw std::logic_error("no registration for plugin " + std::string(plugin));
}

}  // namespace

void RegisterAllPlugins() {
    for (std::string_view plugin : kPluginsInRegistrationOrder) registrationOf(plugin)();
}

}  // namespace palvo::host
