#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/members/data/datasource/member_check_in_writes.h"
#include "platform/firestore/firestore.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Writes to a member's document on behalf of the member page.
class MemberActionsDatasource : private LoggerMixin {
public:
    explicit MemberActionsDatasource(palvo::CollectionReference users);

    // Removes the member's entries and codes of every gym of the location group, in one transaction
    // over users/<uid>; `current_gym` becomes the first gym kept, or null. The gym documents are
    // left as they are. True when that was stored; a failure, one that may have been saved and a removal
    // that found nothing to remove are false and raise a notice.
    QCoro::Task<bool> callDeleteMember(QList<palvo::ValueMap> locations, QString uid);

    // A manual check-in; true when it was recorded. The member's entries are read again inside the
    // write, so `entries` (as loaded with the page) only stands for what the page showed.
    QCoro::Task<bool> callCheckInUser(palvo::RegularUserModel user, QString gymName, QList<palvo::ValueMap> entries);
    // Adds or removes sessions on the stored count; gives (new count, entries), or (currentCount,
    // entries) after a failure.
    QCoro::Task<std::pair<std::int64_t, QList<palvo::ValueMap>>> changeUserSessions(
        std::int64_t count, QString gymName, QList<palvo::ValueMap> entries, std::int64_t currentCount,
        bool isRemoveSessions, QString uid);

private:
    palvo::CollectionReference users_;
    palvo::MemberCheckInWrites checkIns_;
};
