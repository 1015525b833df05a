#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoroTask>

// The platform has no credential store that keeps anything (none at all, or a keyring that stays
// locked), so nothing can be kept between runs.
class CredentialStoreMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The credential store of the operating system, one credential per target name.
class PalvoWin32SecureStorage {
public:
    virtual ~PalvoWin32SecureStorage() = default;

    // Creates or replaces the credential `key` holding `value`; throws a std::runtime_error on failure,
    // CredentialStoreMissing when the platform has no store.
    virtual QCoro::Task<void> writeCredential(QString key, QString value) = 0;
    // The text of credential `key`, or none when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> readCredential(QString key) = 0;
};

#ifdef _WIN32
// The Windows Credential Manager: a generic credential kept on the local machine, its blob the text
// as UTF-16 with a terminating zero (other programs read the same credential).
class PalvoWin32SecureStorageImpl final : public PalvoWin32SecureStorage {
public:
    QCoro::Task<void> writeCredential(QString key, QString value) override;
    QCoro::Task<std::optional<QString>> readCredential(QString key) override;
};
#endif

// The store of the platform the console is built for: the Windows Credential Manager on Windows,
// the desktop's Secret Service elsewhere.
std::shared_ptr<PalvoWin32SecureStorage> makePlatformSecureStorage();
