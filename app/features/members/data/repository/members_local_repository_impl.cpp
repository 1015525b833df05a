/*
 * Answers each statistics call by handing the same arguments to the shared datasource and
 * returning its list. Nothing is cached, so a repeated call computes again and, where dates
 * matter, judges the members against the clock of that moment. Filtering, sorting and counting
 * rules therefore belong in the datasource, not here.
 */
#include "app/features/members/data/repository/members_local_repository_impl.h"

#include "app/features/members/data/datasource/members_local_datasource.h"

using palvo::MemberModel;

MembersLocalRepositoryImpl::MembersLocalRepositoryImpl(std::shared_ptr<MembersLocalDatasource> datasource)
    : datasource_(std::move(datasource)) {}

std::vector<MemberModel> MembersLocalRepositoryImpl::callGetNextBirthdays(const std::vector<MemberModel>& members) const {
    return datasource_->getNextBirthdays(members);
}

std::vector<MemberModel> MembersLocalRepositoryImpl::callGetExpiringSubscriptions(const std::vector<MemberModel>& members) const {
    return datasource_->getExpiringSubscriptions(members);
}

std::vector<MemberModel> MembersLocalRepositoryImpl::callGetExpiredSubscriptions(const std::vector<MemberModel>& members) const {
    return datasource_->getExpiredSubscriptions(members);
}

std::vector<MemberModel> MembersLocalRepositoryImpl::callGetActiveSubscriptions(const std::vector<MemberModel>& members) const {
    return datasource_->getActiveSubscriptions(members);
}

// No member is filtered out here or in the datasource. For figures on active members only, pass in
// the result of callGetActiveSubscriptions.
std::vector<palvo::SubscriptionMiniModel> MembersLocalRepositoryImpl::callGetActiveUsersGymModels(
    const std::vector<MemberModel>& members) const {
    return datasource_->getActiveUsersGymModels(members);
}

std::vector<palvo::PieChartStatisticsModel> MembersLocalRepositoryImpl::collectActiveMembersStatistics(
    const std::vector<palvo::SubscriptionMiniModel>& summaries) const {
    return datasource_->collectActiveMembersStatistics(summaries);
}

// An id that matches no member gives back an equal copy of the list.
std::vector<MemberModel> MembersLocalRepositoryImpl::updateMembersListWhenMemberDelete(const std::vector<MemberModel>& members,
                                                                                      const QString& memberId) const {
    return datasource_->updateMembersListWhenMemberDelete(members, memberId);
}
