/*
 * Declares the class that puts the member statistics interface in front of a datasource. The
 * datasource is its only state, and each method is const, so calls do not depend on the order in
 * which they are made.
 */
#pragma once

#include <memory>

#include "app/features/members/domain/members_local_repository.h"

/* The full type is needed only where its methods are called, in the source file. */
class MembersLocalDatasource;

class MembersLocalRepositoryImpl : public MembersLocalRepository {
public:
    explicit MembersLocalRepositoryImpl(std::shared_ptr<MembersLocalDatasource> datasource);

    std::vector<palvo::MemberModel> callGetNextBirthdays(const std::vector<palvo::MemberModel>& members) const override;
    std::vector<palvo::MemberModel> callGetExpiringSubscriptions(const std::vector<palvo::MemberModel>& members) const override;
    std::vector<palvo::MemberModel> callGetExpiredSubscriptions(const std::vector<palvo::MemberModel>& members) const override;
    std::vector<palvo::MemberModel> callGetActiveSubscriptions(const std::vector<palvo::MemberModel>& members) const override;
    std::vector<palvo::SubscriptionMiniModel> callGetActiveUsersGymModels(
        const std::vector<palvo::MemberModel>& members) const override;
    std::vector<palvo::PieChartStatisticsModel> collectActiveMembersStatistics(
        const std::vector<palvo::SubscriptionMiniModel>& summaries) const override;
    std::vector<palvo::MemberModel> updateMembersListWhenMemberDelete(const std::vector<palvo::MemberModel>& members,
                                                                      const QString& memberId) const override;

private:
    /* Shared ownership keeps the datasource alive as long as this repository; it must not be null,
       since the methods use it without a check. */
    std::shared_ptr<MembersLocalDatasource> datasource_;
};
