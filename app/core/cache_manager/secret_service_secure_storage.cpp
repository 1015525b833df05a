/*
 * Builds everywhere but on Windows and supplies the platform's credential store there. Text is
 * converted to a blob on its way to the Secret Service and back again when read.
 */
#ifndef _WIN32

#include "app/core/cache_manager/secret_service_secure_storage.h"

#include "platform/secure_storage/credential_blob.h"
#include "platform/secure_storage/secret_service_store.h"

QCoro::Task<void> PalvoSecretServiceSecureStorage::writeCredential(QString key, QString value) {
    // Both failures leave their reason here and end in the one CredentialStoreMissing below; other
    // exceptions pass through unchanged.
    QString missing;
    try {
        co_await palvo::writeSecretServiceCredential(key, palvo::credentialBlobFromText(value));
    } catch (const palvo::SecretServiceMissing&) {
        missing = QStringLiteral("this desktop has no Secret Service to keep the sign-in in");
    } catch (const palvo::SecretServiceRefused& error) {
        // A keyring that stays locked keeps nothing, as if there were none; asking again would only
        // bring its prompt back.
        missing = QStringLiteral("the desktop's keyring is locked or refused to keep the sign-in (%1)")
                      .arg(QString::fromUtf8(error.what()));
    }
    if (!missing.isEmpty()) throw CredentialStoreMissing(missing.toStdString());
}

QCoro::Task<std::optional<QString>> PalvoSecretServiceSecureStorage::readCredential(QString key) {
    const auto blob = co_await palvo::readSecretServiceCredential(key);
    // No credential gives no value, which stays distinct from a stored one.
    if (!blob) co_return std::nullopt;
    co_return palvo::textFromCredentialBlob(*blob);
}

// Callers get the base type and need not know which store is behind it.
std::shared_ptr<PalvoWin32SecureStorage> makePlatformSecureStorage() {
    return std::make_shared<PalvoSecretServiceSecureStorage>();
}

#endif
