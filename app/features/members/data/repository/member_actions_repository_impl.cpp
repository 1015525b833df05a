/*
 * Forwards deletion, check-in and session changes to one shared datasource. The methods are plain
 * functions that return the datasource's task rather than coroutines of their own, so results and
 * errors reach the awaiter exactly as the datasource's task delivers them.
 */
#include "app/features/members/data/repository/member_actions_repository_impl.h"

#include "app/features/members/data/datasource/member_actions_datasource.h"

MemberActionsRepositoryImpl::MemberActionsRepositoryImpl(std::shared_ptr<MemberActionsDatasource> datasource)
    : _memberActionsDatasource(std::move(datasource)) {}

QCoro::Task<bool> MemberActionsRepositoryImpl::callDeleteMember(QList<palvo::ValueMap> locations, QString uid) {
    return _memberActionsDatasource->callDeleteMember(std::move(locations), std::move(uid));
}

QCoro::Task<bool> MemberActionsRepositoryImpl::callCheckInUser(palvo::RegularUserModel user, QString gymName,
                                                              QList<palvo::ValueMap> entries) {
    return _memberActionsDatasource->callCheckInUser(std::move(user), std::move(gymName), std::move(entries));
}

// The counts and the flag go through unchanged; the strings and the entries are moved, so they
// must not be read here after the call.
QCoro::Task<std::pair<std::int64_t, QList<palvo::ValueMap>>> MemberActionsRepositoryImpl::changeUserSessions(
    std::int64_t count, QString gymName, QList<palvo::ValueMap> entries, std::int64_t currentCount,
    bool isRemoveSessions, QString uid) {
    return _memberActionsDatasource->changeUserSessions(count, std::move(gymName), std::move(entries), currentCount,
                                                        isRemoveSessions, std::move(uid));
}
