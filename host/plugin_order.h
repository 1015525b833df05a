#pragma once

#include <array>
#include <string_view>

namespace palvo::host {

// The native plugins by registrar name, in the order the host registers them on every platform.
inline constexpr std::array<std::string_view, 8> kPluginsInRegistrationOrder = {
    "CloudFirestorePlugin",   "ConnectivityPlugin",  "FirebaseAuthPlugin", "FirebaseCorePlugin",
    "FirebaseStoragePlugin",  "SecureStoragePlugin", "SharePlugin",        "UrlLauncherPlugin",
};

}  // namespace palvo::host
