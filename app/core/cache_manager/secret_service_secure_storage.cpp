#ifndef _WIN32

#include "app/core/cache_manager/secret_service_secure_storage.h"

#include "platform/secure_storage/credential_blob.h"
#include "platform/secure_storage/secret_service_store.h"

QCoro::Task<void> PalvoSecretServiceSecureStorage::writeCredential(QString key, QString value) {
    co_await palvo::writeSecretServiceCredential(key, palvo::credentialBlobFromText(value));
}

QCoro::Task<std::optional<QString>> PalvoSecretServiceSecureStorage::readCredential(QString key) {
    const auto blob = co_await palvo::readSecretServiceCredential(key);
    if (!blob) co_return std::nullopt;
    co_return palvo::textFromCredentialBlob(*blob);
}

std::shared_ptr<PalvoWin32SecureStorage> makePlatformSecureStorage() {
    return std::make_shared<PalvoSecretServiceSecureStorage>();
}

#endif
