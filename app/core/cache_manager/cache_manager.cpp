#include "app/core/cache_manager/cache_manager.h"

#include <stdexcept>
#include <utility>

CacheManager::CacheManager(std::shared_ptr<palvo::KeyValueStore> store) : store_(std::move(store)) {}

QCoro::Task<QString> CacheManager::saveUserUUID() {
    // setString rewrites the file before it returns, so a true result means the value is on disk.
    if (!store_) throw std::runtime_error("No key-value store is open");
    if (!store_->setString(userUuidKey, QString())) {
        throw std::runtime_error("Writing the key-value store failed: " + store_->path().toStdString());
    }
    co_return QString();
}
