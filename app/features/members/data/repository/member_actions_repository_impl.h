/*
 * Declares the repository behind the member page's actions, which holds nothing but a shared
 * datasource.
 */
#pragma once

#include "app/features/members/domain/member_actions_repository.h"

#include <memory>

/* Keeps the datasource's header out of every file that includes this one; shared_ptr accepts an
   incomplete type as a member. */
class MemberActionsDatasource;

class MemberActionsRepositoryImpl : public MemberActionsRepository {
public:
    explicit MemberActionsRepositoryImpl(std::shared_ptr<MemberActionsDatasource> datasource);

    QCoro::Task<bool> callDeleteMember(QList<palvo::ValueMap> locations, QString uid) override;
    QCoro::Task<bool> callCheckInUser(palvo::RegularUserModel user, QString gymName,
                                      QList<palvo::ValueMap> entries) override;
    QCoro::Task<std::pair<std::int64_t, QList<palvo::ValueMap>>> changeUserSessions(
        std::int64_t count, QString gymName, QList<palvo::ValueMap> entries, std::int64_t currentCount,
        bool isRemoveSessions, QString uid) override;

private:
    std::shared_ptr<MemberActionsDatasource> _memberActionsDatasource;
};
