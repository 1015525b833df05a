/*
 * Defines the interface through which callers get member statistics without knowing how they are
 * computed. The methods are synchronous and take the list as an argument, so the caller decides
 * which members count. Two of them form a chain: callGetActiveUsersGymModels turns members into
 * summaries, and collectActiveMembersStatistics turns those into chart slices.
 */
#pragma once

#include <QString>
#include <vector>

#include "app/core/common_models/member.h"
#include "app/core/common_models/pie_chart_statistics_model.h"
#include "app/core/common_models/subscription_mini_model.h"

// The member statistics, computed in memory from the member list of the current gym. Every
// operation returns a new list and leaves its input as it was.
class MembersLocalRepository {
public:
    // Virtual so that deleting an implementation through this interface runs its own destructor.
    virtual ~MembersLocalRepository() = default;

    virtual std::vector<palvo::MemberModel> callGetNextBirthdays(const std::vector<palvo::MemberModel>& members) const = 0;
    virtual std::vector<palvo::MemberModel> callGetExpiringSubscriptions(const std::vector<palvo::MemberModel>& members) const = 0;
    virtual std::vector<palvo::MemberModel> callGetExpiredSubscriptions(const std::vector<palvo::MemberModel>& members) const = 0;
    virtual std::vector<palvo::MemberModel> callGetActiveSubscriptions(const std::vector<palvo::MemberModel>& members) const = 0;
    virtual std::vector<palvo::SubscriptionMiniModel> callGetActiveUsersGymModels(
        const std::vector<palvo::MemberModel>& members) const = 0;
    virtual std::vector<palvo::PieChartStatisticsModel> collectActiveMembersStatistics(
        const std::vector<palvo::SubscriptionMiniModel>& summaries) const = 0;
    virtual std::vector<palvo::MemberModel> updateMembersListWhenMemberDelete(const std::vector<palvo::MemberModel>& members,
                                                                              const QString& memberId) const = 0;
};
