#pragma once

#include "app/core/common_models/member.h"
#include "app/core/common_models/pie_chart_statistics_model.h"
#include "app/core/common_models/subscription_mini_model.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

#include <QList>

// The Members page: the gym's member list, the search result and the statistics computed from it.
struct AllMembersControllerState {
    palvo::RxList<palvo::MemberModel> upcomingBirthdays;
    palvo::RxList<palvo::MemberModel> expiringMembers;
    palvo::RxList<palvo::MemberModel> expiredMembers;
    palvo::RxList<palvo::MemberModel> activeMembers;
    palvo::Rx<QList<palvo::MemberModel>> allMembers;
    palvo::Rx<QList<palvo::MemberModel>> filteredMembers;
    palvo::Rx<bool> isStatisticsLoading{false};
    palvo::Rx<bool> isLoading{false};
    palvo::RxList<palvo::SubscriptionMiniModel> activeSubscriptions;
    // 0 birthdays, 1 expiring, 2 active, 3 inactive.
    palvo::Rx<int> statisticsPageIndex{0};
    palvo::RxList<palvo::PieChartStatisticsModel> pieChartStatistics;
    palvo::Rx<bool> isActiveMembersListShown{false};
    // 0 member list, 1 statistics.
    palvo::Rx<int> membersPageIndex{0};
    // The last fetch failed; the page says so instead of showing an empty gym.
    palvo::Rx<bool> isLoadFailed{false};
};
