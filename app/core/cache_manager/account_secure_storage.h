#pragma once

#include <QString>
#include <memory>

#include <QCoroTask>

#include "app/core/cache_manager/win32_secure_storage.h"

// The administrator's refresh token, the one secret kept between runs. Sign-out stores the empty
// text instead of deleting the credential.
class AccountSecureStorage {
public:
    static inline const QString refreshTokenTarget = QStringLiteral("_palvo.desktop.user.account.refresh.token");

    explicit AccountSecureStorage(std::shared_ptr<PalvoWin32SecureStorage> storage);

    // The stored token, or the empty text when none is stored or it cannot be read.
    QCoro::Task<QString> getRefreshToken();
    // A failed write reaches the caller.
    QCoro::Task<void> setRefreshToken(QString token);

private:
    std::shared_ptr<PalvoWin32SecureStorage> storage_;
};
