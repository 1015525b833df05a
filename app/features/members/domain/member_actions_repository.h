#pragma once

#include "app/core/common_models/regular_user_model.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

// What the member page does to a member's documents.
class MemberActionsRepository {
public:
    virtual ~MemberActionsRepository() = default;

    // Takes the member out of every gym of the location group; true when that was stored. Reports its
    // own failures.
    virtual QCoro::Task<bool> callDeleteMember(QList<palvo::ValueMap> locations, QString uid) = 0;
    // A manual check-in; true when it was recorded.
    virtual QCoro::Task<bool> callCheckInUser(palvo::RegularUserModel user, QString gymName,
                                              QList<palvo::ValueMap> entries) = 0;
    // (new count, entries), or (currentCount, entries) after a failure.
    virtual QCoro::Task<std::pair<std::int64_t, QList<palvo::ValueMap>>> changeUserSessions(
        std::int64_t count, QString gymName, QList<palvo::ValueMap> entries, std::int64_t currentCount,
        bool isRemoveSessions, QString uid) = 0;
};
