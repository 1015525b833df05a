#pragma once

#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/regular_user_model.h"
#include "app/core/logger/logger_mixin.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace palvo {

// Reads administrator and member documents. Failures are logged and give the empty model; none is
// passed on.
class GetUserDataSource : private LoggerMixin {
public:
    static GetUserDataSource& instance();

    // Reads admins/<uid> and, only when that succeeds, makes it UserController's administrator.
    QCoro::Task<AdminModel> getAdmin(QString uid);
    // getAdmin telling the two failures apart: none when the account has no readable administrator
    // document (a member's account); a store that cannot be reached throws.
    QCoro::Task<std::optional<AdminModel>> readAdmin(QString uid);
    // Reads users/<uid>; a failure also shows a warning notice.
    QCoro::Task<RegularUserModel> getUserByUid(QString uid);
    // The member of the last document (in query order) whose "email" is exactly `email`.
    QCoro::Task<RegularUserModel> getUserByEmail(QString email);

private:
    GetUserDataSource() = default;
};

}  // namespace palvo
