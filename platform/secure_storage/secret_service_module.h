#pragma once

// What the Secret Service module hands palvo_secure_storage: the store's three calls, so that
// libsecret and GLib's I/O stack are bound only when a credential is first read or written.

#include "platform/secure_storage/secret_service_store.h"

namespace palvo::secret_service {

struct Module {
    bool (*isPresent)();
    QCoro::Task<void> (*write)(QString target, QByteArray blob);
    QCoro::Task<std::optional<QByteArray>> (*read)(QString target);
};

inline constexpr const char* kModuleEntry = "palvo_secret_service_module";
using ModuleEntry = const Module* (*)();

}  // namespace palvo::secret_service
