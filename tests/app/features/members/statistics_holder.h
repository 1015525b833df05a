/*
 * A test fills allMembers and calls loadMembersStatisticsEvent, which derives the other member
 * lists and the pie chart from it. Nothing recomputes by itself, so the event has to be called
 * again after allMembers changes. source() wraps the holder in the interface the statistics
 * widgets read.
 */
#pragma once

// A stand-in for the member list's controller: the statistics' lists in observables, computed with
// the real rules, and the three events the statistics screens drive.

#include <memory>

#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/data/repository/members_local_repository_impl.h"
#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

namespace palvo::test {

struct StatisticsHolderState {
    RxList<MemberModel> upcomingBirthdays, expiringMembers, expiredMembers, activeMembers, allMembers;
    Rx<bool> isStatisticsLoading{false};
    Rx<int> statisticsPageIndex{0};
    RxList<PieChartStatisticsModel> pieChartStatistics;
    Rx<bool> isActiveMembersListShown{false};
};

struct StatisticsHolder {
    std::shared_ptr<StatisticsHolderState> state = std::make_shared<StatisticsHolderState>();
    // Counts the load events, so a test can tell whether a screen asked for the statistics and how
    // often.
    int loads = 0;
    MembersLocalRepositoryImpl repository{std::make_shared<MembersLocalDatasource>()};

    void loadMembersStatisticsEvent() {
        ++loads;
        const auto& all = state->allMembers.value();
        state->upcomingBirthdays.assign(repository.callGetNextBirthdays(all));
        state->expiringMembers.assign(repository.callGetExpiringSubscriptions(all));
        state->expiredMembers.assign(repository.callGetExpiredSubscriptions(all));
        state->activeMembers.assign(repository.callGetActiveSubscriptions(all));
        // Built from activeMembers, so it must come after that list is assigned; earlier, it would
        // chart the previous load.
        state->pieChartStatistics.assign(
            repository.collectActiveMembersStatistics(repository.callGetActiveUsersGymModels(state->activeMembers.value())));
    }
    void onSwapStatisticsSubPagesEvent(int index) {
        // Only page 2 keeps the active members list open: going from 2 to 0 closes it, and
        // returning to 2 does not reopen it.
        if (index != 2) state->isActiveMembersListShown.set(false);
        state->statisticsPageIndex.set(index);
    }
    void onSetIsActiveMembersEvent(bool shown) { state->isActiveMembersListShown.set(shown); }

    MembersStatisticsSource source() { return membersStatisticsSourceOf(*this); }
};

}  // namespace palvo::test
