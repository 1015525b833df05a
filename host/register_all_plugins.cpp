#include "host/register_all_plugins.h"

#include <stdexcept>
#include <string>

#include "host/local_backends.h"
#include "host/plugin_order.h"

namespace palvo::host {

namespace {

// The authentication and file-storage clients come with the cloud core, the app makes the credential
// store for the platform it runs on, URLs open through the desktop's default handler and the console
// shares nothing: these plugins have nothing of their own to set up here.
void nothingToSetUp() {}

void (*registrationOf(std::string_view plugin))() {
    if (plugin == "CloudFirestorePlugin") return registerDocumentStore;
    if (plugin == "ConnectivityPlugin") return registerConnectivity;
    if (plugin == "FirebaseCorePlugin") return registerCloudCore;
    if (plugin == "FirebaseAuthPlugin" || plugin == "FirebaseStoragePlugin" || plugin == "SecureStoragePlugin" ||
        plugin == "SharePlugin" || plugin == "UrlLauncherPlugin")
        return nothingToSetUp;
    throw std::logic_error("no registration for plugin " + std::string(plugin));
}

}  // namespace

void RegisterAllPlugins() {
    for (std::string_view plugin : kPluginsInRegistrationOrder) registrationOf(plugin)();
}

}  // namespace palvo::host
