/*
 * Keeps the refresh token as one credential under a fixed target name and turns a missing
 * credential into the empty text, so readers handle one case.
 */
#include "app/core/cache_manager/account_secure_storage.h"

#include <utility>

AccountSecureStorage::AccountSecureStorage(std::shared_ptr<PalvoWin32SecureStorage> storage)
    : storage_(std::move(storage)) {}

QCoro::Task<QString> AccountSecureStorage::getRefreshToken() {
    const auto token = co_await storage_->readCredential(refreshTokenTarget);
    co_return token.value_or(QString());
}

QCoro::Task<void> AccountSecureStorage::setRefreshToken(QString token) {
    co_await storage_->writeCredential(refreshTokenTarget, std::move(token));
}
