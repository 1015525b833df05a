#pragma once

#include "app/core/common_models/regular_user_model.h"
#include "app/core/logger/logger_mixin.h"
#include "platform/reactive/rx.h"
#include "platform/navigation/overlay.h"

#include <QCoroTask>
#include <QString>

namespace palvo {

// Writes one profile field of an administrator (admins/<uid>) or a member (users/<uid>) and reloads
// the profile that shows it.
class ChangeProfileDataApi : private LoggerMixin {
public:
    static ChangeProfileDataApi& shared();

    // "date_of_birth" is taken as dd?MM?yyyy and stored as that day at local midnight; any other key
    // stores the text. The document must exist: a removed member is not brought back as a stub. An
    // empty uid, a bad date or a refused write stops with an error notice and writes nothing. After a
    // member's field is saved and the member reloaded, `dialog` is closed.
    QCoro::Task<void> updateProfileDataApi(QString value, QString key, bool isMember, QString uid,
                                           OverlayHandle dialog = {});

    // The member as re-read after each saved member field (every save notifies); the selected
    // member's page takes it from here.
    Rx<RegularUserModel> reloadedMember;

private:
    ChangeProfileDataApi() = default;
};

}  // namespace palvo
