#include "app/features/members/presentation/controller/all_members_controller.h"

#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/members/domain/get_members_repository.h"
#include "app/features/members/domain/member_search.h"
#include "platform/registry/controller_registry.h"

AllMembersController::AllMembersController(std::shared_ptr<AllMembersControllerState> state,
                                           std::shared_ptr<GetMembersRepository> getMembersRepository)
    : state_(std::move(state)), _getMembersRepository(std::move(getMembersRepository)) {}

DashboardController& AllMembersController::dashboard() {
    if (!_dashboardController) _dashboardController = &palvo::controllers().find<DashboardController>();
    return *_dashboardController;
}

void AllMembersController::setBothLists(const QList<palvo::MemberModel>& members) {
    state_->allMembers.set(members);
    state_->filteredMembers.set(members);
}

QCoro::Task<void> AllMembersController::getMembersForGymEvent() {
    const quint64 generation = ++fetchGeneration_;
    state_->isLoading.set(true);
    const std::int64_t code = dashboard().state().gym.value().code.value_or(0);
    QPointer<AllMembersController> self(this);
    std::exception_ptr failure;
    QList<palvo::MemberModel> members;
    try {
        members = co_await _getMembersRepository->getUsersData(code);
    } catch (...) {
        failure = std::current_exception();
    }
    // A fetch for an earlier gym must not overwrite the list of the current one.
    if (!self || generation != fetchGeneration_) co_return;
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
    for (const palvo::MemberModel& member : state_->allMembers.value())
        if (memberNameMatches(member, lowered)) found.append(member);
    state_->filteredMembers.set(found);
}

QList<palvo::MemberModel> AllMembersController::notifyStatisticsOfRemoval(const QString& memberId) const {
    QList<palvo::MemberModel> members = state_->allMembers.value();
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members[i].id == memberId) {
            members.removeAt(i);
            break;
        }
    }
    return members;
}

void AllMembersController::onUpdateMembersAfterDeleteEvent(const QString& uid) {
    setBothLists(notifyStatisticsOfRemoval(uid));
}

void AllMembersController::loadMembersAfterUpdatePaymentEvent(const QDate& date, const QString& title,
                                                              const palvo::ValueMap& currentUserSubscription) {
    setBothLists(_getMembersRepository->updateMembersListWithMember(state_->allMembers.value(), date, title,
                                                                    currentUserSubscription));
    refreshStatisticsAfterPayment();
}

void AllMembersController::refreshStatisticsAfterPayment() {}

void AllMembersController::switchMemberPages(int index) { state_->membersPageIndex.set(index); }

void AllMembersController::onSwapStatisticsSubPagesEvent(int index) {
    if (index != 2) state_->isActiveMembersListShown.set(false);
    state_->statisticsPageIndex.set(index);
}

void AllMembersController::onSetIsActiveMembersEvent(bool flag) { state_->isActiveMembersListShown.set(flag); }
