#pragma once

#include "app/core/cache_manager/win32_secure_storage.h"

// The credential store on desktops with a Secret Service: the same target names and the same blob
// as on Windows, in the user's login keyring. There is no fallback to a file: without a Secret
// Service a write fails and a read gives none.
class PalvoSecretServiceSecureStorage final : public PalvoWin32SecureStorage {
public:
    QCoro::Task<void> writeCredential(QString key, QString value) override;
    QCoro::Task<std::optional<QString>> readCredential(QString key) override;
};
