#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/common_models/member.h"
#include "app/core/common_models/pie_chart_statistics_model.h"

// What the statistics screens read and drive: the member lists and slices computed from the gym's
// member list, the chosen sub-page (0 birthdays, 1 expiring, 2 active, 3 inactive) and the flag of
// the active-members list, with the events that change them. The member list's controller fills it;
// reading an observable inside a getter makes the screens follow it.
struct MembersStatisticsSource {
    std::function<std::vector<palvo::MemberModel>()> allMembers;
    std::function<std::vector<palvo::MemberModel>()> upcomingBirthdays;
    std::function<std::vector<palvo::MemberModel>()> expiringMembers;
    std::function<std::vector<palvo::MemberModel>()> expiredMembers;
    std::function<std::vector<palvo::MemberModel>()> activeMembers;
    std::function<std::vector<palvo::PieChartStatisticsModel>()> pieChartStatistics;
    std::function<int()> statisticsPageIndex;
    std::function<bool()> isActiveMembersListShown;
    std::function<bool()> isStatisticsLoading;
    std::function<void()> loadMembersStatisticsEvent;
    std::function<void(int)> onSwapStatisticsSubPagesEvent;
    std::function<void(bool)> onSetIsActiveMembersEvent;
};

// The members as a std::vector, whichever list type holds them.
template <class List>
std::vector<palvo::MemberModel> membersAsVector(const List& members) {
    return std::vector<palvo::MemberModel>(members.begin(), members.end());
}

// The source over a controller and the state that holds the lists under the names above; the
// controller offers the three events: the member list's controller, or a stand-in in tests.
template <class Controller, class State>
MembersStatisticsSource membersStatisticsSourceOf(Controller& controller, std::shared_ptr<State> state) {
    Controller* owner = &controller;
    return {.allMembers = [state] { return membersAsVector(state->allMembers.value()); },
            .upcomingBirthdays = [state] { return membersAsVector(state->upcomingBirthdays.value()); },
            .expiringMembers = [state] { return membersAsVector(state->expiringMembers.value()); },
            .expiredMembers = [state] { return membersAsVector(state->expiredMembers.value()); },
            .activeMembers = [state] { return membersAsVector(state->activeMembers.value()); },
            .pieChartStatistics = [state] { return state->pieChartStatistics.value(); },
            .statisticsPageIndex = [state] { return state->statisticsPageIndex.value(); },
            .isActiveMembersListShown = [state] { return state->isActiveMembersListShown.value(); },
            .isStatisticsLoading = [state] { return state->isStatisticsLoading.value(); },
            .loadMembersStatisticsEvent = [owner] { owner->loadMembersStatisticsEvent(); },
            .onSwapStatisticsSubPagesEvent = [owner](int index) { owner->onSwapStatisticsSubPagesEvent(index); },
            .onSetIsActiveMembersEvent = [owner](bool shown) { owner->onSetIsActiveMembersEvent(shown); }};
}

// The same over a controller whose `state` member (a shared pointer) holds the lists.
template <class Controller>
MembersStatisticsSource membersStatisticsSourceOf(Controller& controller) {
    return membersStatisticsSourceOf(controller, controller.state);
}
