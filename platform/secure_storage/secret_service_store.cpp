/*
 * Passes each credential call on to a module loaded at the first of them, through the function
 * table that its entry point returns.
 */
#include "platform/secure_storage/secret_service_store.h"

#include "platform/module_loader/module_loader.h"
#include "platform/secure_storage/secret_service_module.h"

namespace palvo {

namespace {

const secret_service::Module& module() {
    // Initialised once even when threads race; if loading throws, the next call tries again.
    static const secret_service::Module& loaded = *reinterpret_cast<secret_service::ModuleEntry>(
        moduleEntry(reinterpret_cast<const void*>(&secretServiceIsPresent), "libpalvo_secret_service.so",
                    secret_service::kModuleEntry))();
    return loaded;
}

}  // namespace

bool secretServiceIsPresent() { return module().isPresent(); }

QCoro::Task<void> writeSecretServiceCredential(QString target, QByteArray blob) {
    // Not a coroutine itself, so an exception from loading leaves at the call, not at the
    // co_await.
    return module().write(std::move(target), std::move(blob));
}

QCoro::Task<std::optional<QByteArray>> readSecretServiceCredential(QString target) {
    return module().read(std::move(target));
}

}  // namespace palvo
