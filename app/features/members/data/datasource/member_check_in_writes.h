#pragma once

#include "app/core/common_models/regular_user_model.h"
#include "app/core/logger/logger_mixin.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace palvo {

// The gym document a check-in goes to: the administrator's gym with every "-check-out" removed.
QString checkInGymId(const QString& currentGym);
// The access entry's id: the random part, "_" and the member's name ("null" without one). A "/" in
// the name becomes "_", so a name can never reach another document.
QString gymAccessUidFor(const QString& random, const std::optional<QString>& name);

// The writes of a manual check-in and of a session adjustment. The member's entries are read and
// written back inside one transaction, so a check-in, a session change and a payment that land at
// the same time never undo each other.
class MemberCheckInWrites : private LoggerMixin {
public:
    // The day document (with its counter), the access entry and the member's entries for the gym (last
    // check-in today at 00:00, one session used), all or nothing. True when the check-in was recorded.
    QCoro::Task<bool> callCheckInUser(RegularUserModel user, QString gymName);

    // Adds `count` sessions to (or removes them from) the stored count of the member's first entry
    // named like the gym. Gives the stored count and entries after the change, or `currentCount`
    // and `entries` unchanged after a failure.
    QCoro::Task<std::pair<std::int64_t, QList<ValueMap>>> changeUserSessions(std::int64_t count, QString gymName,
                                                                            QList<ValueMap> entries,
                                                                            std::int64_t currentCount,
                                                                            bool isRemoveSessions, QString uid);
};

}  // namespace palvo
