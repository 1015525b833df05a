#pragma once

#include <QCoroTask>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>

#include "app/core/cache_manager/win32_secure_storage.h"

namespace palvo::test {

// An in-memory credential store; the real ones are tested against the Secret Service itself.
class MemoryCredentials final : public PalvoWin32SecureStorage {
public:
    std::map<QString, QString> credentials;
    bool failWrites = false;
    bool missing = false;  // no credential store on this platform at all

    QCoro::Task<void> writeCredential(QString key, QString value) override {
        if (missing) throw CredentialStoreMissing("no credential store");
        if (failWrites) throw std::runtime_error("CredWrite failed: 5");
        credentials[key] = value;
        co_return;
    }
    QCoro::Task<std::optional<QString>> readCredential(QString key) override {
        const auto found = credentials.find(key);
        if (found == credentials.end()) co_return std::nullopt;
        co_return std::optional<QString>(found->second);  // a copy: co_return would move from the map
    }
};

}  // namespace palvo::test
