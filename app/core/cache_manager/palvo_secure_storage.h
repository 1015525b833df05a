#pragma once

// The secure-storage plugin's store. It is registered at start-up but nothing calls it: the refresh
// token goes through PalvoWin32SecureStorage.
class PalvoSecureStorage {
public:
    virtual ~PalvoSecureStorage() = default;
};

class PalvoSecureStorageImpl final : public PalvoSecureStorage {};
