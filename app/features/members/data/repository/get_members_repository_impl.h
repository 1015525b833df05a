/*
 * Declares the repository that serves the member list from a datasource handed in at construction.
 */
#pragma once

#include "app/features/members/domain/get_members_repository.h"

#include <memory>

/* A forward declaration is enough for the shared_ptr member; the source file includes the full
   type, which it needs to call the datasource. */
class GetMembersDatasource;

class GetMembersRepositoryImpl : public GetMembersRepository {
public:
    explicit GetMembersRepositoryImpl(std::shared_ptr<GetMembersDatasource> datasource);

    QCoro::Task<QList<palvo::MemberModel>> getUsersData(std::int64_t gymCode) override;
    QList<palvo::MemberModel> updateMembersListWithMember(const QList<palvo::MemberModel>& members, const QDate& date,
                                                          const QString& title,
                                                          const palvo::ValueMap& currentUserSubscription) override;

private:
    std::shared_ptr<GetMembersDatasource> _getMembersDatasource;
};
