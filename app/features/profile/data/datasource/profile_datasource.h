#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "app/core/cache_manager/cache_manager.h"
#include "app/core/logger/logger_mixin.h"
#include "platform/firestore/firestore.h"

// The administrator's own account: sign-out, the password-reset e-mail and the choice of the
// current gym in admins/<uid>.
class ProfileDatasource : public CacheManager, private LoggerMixin {
public:
    explicit ProfileDatasource(std::shared_ptr<palvo::KeyValueStore> store);

    QCoro::Task<void> signOutFirebase();
    QCoro::Task<void> resetPasswordApi(QString email);
    QCoro::Task<void> changeGymApi(QString gymName, QString adminId);

private:
    palvo::CollectionReference admins_;
};
