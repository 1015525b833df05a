#pragma once

// The statistics' lists in observables, computed with the real rules, and the source the
// statistics screens read them through: what the member list's controller provides in the console.

#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/data/repository/members_local_repository_impl.h"
#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

namespace palvo::test {

struct StatisticsHolder {
    RxList<MemberModel> allMembers, upcomingBirthdays, expiringMembers, expiredMembers, activeMembers;
    RxList<PieChartStatisticsModel> pieChartStatistics;
    Rx<int> statisticsPageIndex{0};
    Rx<bool> isActiveMembersListShown{false};
    Rx<bool> isStatisticsLoading{false};
    int loads = 0;
    MembersLocalRepositoryImpl repository{std::make_shared<MembersLocalDatasource>()};

    void load() {
        ++loads;
        upcomingBirthdays.assign(repository.callGetNextBirthdays(allMembers.value()));
        expiringMembers.assign(repository.callGetExpiringSubscriptions(allMembers.value()));
        expiredMembers.assign(repository.callGetExpiredSubscriptions(allMembers.value()));
        activeMembers.assign(repository.callGetActiveSubscriptions(allMembers.value()));
        pieChartStatistics.assign(
            repository.collectActiveMembersStatistics(repository.callGetActiveUsersGymModels(activeMembers.value())));
    }

    MembersStatisticsSource source() {
        return {.allMembers = [this] { return allMembers.value(); },
                .upcomingBirthdays = [this] { return upcomingBirthdays.value(); },
                .expiringMembers = [this] { return expiringMembers.value(); },
                .expiredMembers = [this] { return expiredMembers.value(); },
                .activeMembers = [this] { return activeMembers.value(); },
                .pieChartStatistics = [this] { return pieChartStatistics.value(); },
                .statisticsPageIndex = [this] { return statisticsPageIndex.value(); },
                .isActiveMembersListShown = [this] { return isActiveMembersListShown.value(); },
                .isStatisticsLoading = [this] { return isStatisticsLoading.value(); },
                .loadMembersStatisticsEvent = [this] { load(); },
                .onSwapStatisticsSubPagesEvent =
                    [this](int index) {
                        if (index != 2) isActiveMembersListShown.set(false);
                        statisticsPageIndex.set(index);
                    },
                .onSetIsActiveMembersEvent = [this](bool shown) { isActiveMembersListShown.set(shown); }};
    }
};

}  // namespace palvo::test
