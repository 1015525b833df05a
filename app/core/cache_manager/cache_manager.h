#pragma once

#include <QString>
#include <memory>

#include <QCoroTask>

#include "platform/kv_store/key_value_store.h"

// Mixed into data sources that touch the local key-value store.
class CacheManager {
public:
    static inline const QString userUuidKey = QStringLiteral("CacheManagerKeys.USER_UUID");

    explicit CacheManager(std::shared_ptr<palvo::KeyValueStore> store);

    // Writes the empty text under userUuidKey and returns once it is on disk; returns the empty text.
    // Throws std::runtime_error when the store could not be written.
    QCoro::Task<QString> saveUserUUID();

protected:
    ~CacheManager() = default;

private:
    std::shared_ptr<palvo::KeyValueStore> store_;
};
