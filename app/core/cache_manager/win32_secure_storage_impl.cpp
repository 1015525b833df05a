/*
 * Stores and reads text credentials through the Windows store functions, converting text to the
 * store's blob form and back. Neither coroutine awaits anything, so the store call finishes before
 * the caller gets its task.
 */
#ifdef _WIN32

#include "app/core/cache_manager/win32_secure_storage.h"
#include "platform/secure_storage/credential_blob.h"
#include "platform/secure_storage/win32_credential_store.h"

QCoro::Task<void> PalvoWin32SecureStorageImpl::writeCredential(QString key, QString value) {
    palvo::writeWin32Credential(key.toStdU16String(), palvo::credentialBlobFromText(value).toStdString());
    co_return;
}

QCoro::Task<std::optional<QString>> PalvoWin32SecureStorageImpl::readCredential(QString key) {
    const auto blob = palvo::readWin32Credential(key.toStdU16String());
    if (!blob) co_return std::nullopt;
    co_return palvo::textFromCredentialBlob(QByteArray::fromStdString(*blob));
}

std::shared_ptr<PalvoWin32SecureStorage> makePlatformSecureStorage() {
    return std::make_shared<PalvoWin32SecureStorageImpl>();
}

#endif
