/*
 * Keeps one full member list and one filtered view of it, both held in the shared state object. A
 * fetch, a removal or a payment replaces both lists together, while a search rewrites only the
 * filtered one. Statistics are derived from the full list, so they are recomputed after a removal
 * or a payment; a fetch leaves them as they were until loadMembersStatisticsEvent is called.
 */
#include "app/features/members/presentation/controller/all_members_controller.h"

#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/members/domain/get_members_repository.h"
#include "app/features/members/domain/member_search.h"
#include "app/features/members/domain/members_local_repository.h"
#include "platform/registry/controller_registry.h"

namespace {

QList<palvo::MemberModel> toQList(const std::vector<palvo::MemberModel>& members) {
    return QList<palvo::MemberModel>(members.begin(), members.end());
}

std::vector<palvo::MemberModel> toVector(const QList<palvo::MemberModel>& members) {
    return std::vector<palvo::MemberModel>(members.begin(), members.end());
}

}  // namespace

AllMembersController::AllMembersController(std::shared_ptr<AllMembersControllerState> state,
                                           std::shared_ptr<MembersLocalRepository> membersLocalRepository,
                                           std::shared_ptr<GetMembersRepository> getMembersRepository)
    : state_(std::move(state)),
      _membersLocalRepository(std::move(membersLocalRepository)),
      _getMembersRepository(std::move(getMembersRepository)) {}

DashboardController& AllMembersController::dashboard() {
    // The QPointer becomes null when the dashboard controller is destroyed, so the next call looks
    // it up again instead of using a dangling pointer.
    if (!_dashboardController) _dashboardController = &palvo::controllers().find<DashboardController>();
    return *_dashboardController;
}

// Writing the full list into filteredMembers also drops the result of an earlier search, so the
// view shows every member until searchMemberEvent runs again.
void AllMembersController::setBothLists(const QList<palvo::MemberModel>& members) {
    state_->allMembers.set(members);
    state_->filteredMembers.set(members);
}

QCoro::Task<void> AllMembersController::getMembersForGymEvent() {
    // Two overlapping calls take, say, 4 and 5; when the first resumes it holds 4 against a
    // counter of 5 and leaves lists and flags to the second.
    const quint64 generation = ++fetchGeneration_;
    state_->isLoading.set(true);
    // A gym without a code is requested as 0.
    const std::int64_t code = dashboard().state().gym.value().code.value_or(0);
    QPointer<AllMembersController> self(this);
    std::exception_ptr failure;
    QList<palvo::MemberModel> members;
    try {
        members = co_await _getMembersRepository->getUsersData(code);
    } catch (...) {
        // The exception is held rather than thrown here, so that the checks below run first: a
        // failure of an overtaken fetch is dropped like its reply.
        failure = std::current_exception();
    }
    // A fetch for an earlier gym must not overwrite the list of the current one.
    if (!self || generation != fetchGeneration_) co_return;
    // The failure flag and the lists are set before isLoading drops, so an observer of isLoading
    // finds the outcome already in place. After a failure the previous lists stay.
    state_->isLoadFailed.set(bool(failure));
    if (!failure) setBothLists(members);
    state_->isLoading.set(false);
    if (failure) std::rethrow_exception(failure);
}

void AllMembersController::searchMemberEvent(const QString& text) {
    const QString lowered = text.toLower();
    if (lowered.isEmpty()) {
        state_->filteredMembers.set(state_->allMembers.value());
        return;
    }
    QList<palvo::MemberModel> found;
    // Each search starts from the full list, not from the last result, so deleting a letter brings
    // members back.
    for (const palvo::MemberModel& member : state_->allMembers.value())
        if (memberNameMatches(member, lowered)) found.append(member);
    state_->filteredMembers.set(found);
}

void AllMembersController::loadMembersStatisticsEvent() {
    const std::vector<palvo::MemberModel> all = toVector(state_->allMembers.value());
    state_->upcomingBirthdays.assign(_membersLocalRepository->callGetNextBirthdays(all));
    state_->expiringMembers.assign(_membersLocalRepository->callGetExpiringSubscriptions(all));
    state_->expiredMembers.assign(_membersLocalRepository->callGetExpiredSubscriptions(all));
    state_->activeMembers.assign(_membersLocalRepository->callGetActiveSubscriptions(all));
    // Order matters from here: the subscriptions are read from the activeMembers just assigned,
    // and the pie slices from those subscriptions.
    state_->activeSubscriptions.assign(_membersLocalRepository->callGetActiveUsersGymModels(state_->activeMembers.value()));
    state_->pieChartStatistics.assign(_membersLocalRepository->collectActiveMembersStatistics(state_->activeSubscriptions.value()));
}

void AllMembersController::onUpdateMembersAfterDeleteEvent(const QString& uid) {
    setBothLists(toQList(_membersLocalRepository->updateMembersListWhenMemberDelete(toVector(state_->allMembers.value()), uid)));
    // The statistics follow the list: a removed member leaves its card and its pie slice.
    loadMembersStatisticsEvent();
}

void AllMembersController::loadMembersAfterUpdatePaymentEvent(const QDate& date, const QString& title,
                                                              const palvo::ValueMap& currentUserSubscription) {
    setBothLists(_getMembersRepository->updateMembersListWithMember(state_->allMembers.value(), date, title,
                                                                    currentUserSubscription));
    loadMembersStatisticsEvent();
}

void AllMembersController::switchMemberPages(int index) { state_->membersPageIndex.set(index); }

void AllMembersController::onSwapStatisticsSubPagesEvent(int index) {
    // Page 2 is the active members page; moving to another one closes its list, so it isn't open
    // on return.
    if (index != 2) state_->isActiveMembersListShown.set(false);
    state_->statisticsPageIndex.set(index);
}

void AllMembersController::onSetIsActiveMembersEvent(bool flag) { state_->isActiveMembersListShown.set(flag); }
