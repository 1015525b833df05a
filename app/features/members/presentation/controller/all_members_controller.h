#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/members/presentation/controller/all_members_controller_state.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <memory>

class DashboardController;
class GetMembersRepository;
class MembersLocalRepository;

// The Members page: fetches the current gym's members, searches them by name and keeps the list in
// step with removals and payments made on the member page.
class AllMembersController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    AllMembersController(std::shared_ptr<AllMembersControllerState> state,
                         std::shared_ptr<MembersLocalRepository> membersLocalRepository,
                         std::shared_ptr<GetMembersRepository> getMembersRepository);

    AllMembersControllerState& state() const { return *state_; }
    // The state for views that may outlive a redraw of the page: they keep it alive.
    const std::shared_ptr<AllMembersControllerState>& sharedState() const { return state_; }

    // Fetches the list of the dashboard gym. A reply that a newer fetch overtook is dropped; a
    // failure of the newest one ends the loading state, sets isLoadFailed and is rethrown.
    QCoro::Task<void> getMembersForGymEvent();
    void searchMemberEvent(const QString& text);
    // Recomputes the statistics' lists and slices from allMembers against the clock of this moment.
    void loadMembersStatisticsEvent();
    void onUpdateMembersAfterDeleteEvent(const QString& uid);
    void loadMembersAfterUpdatePaymentEvent(const QDate& date, const QString& title,
                                            const palvo::ValueMap& currentUserSubscription);
    void switchMemberPages(int index);
    void onSwapStatisticsSubPagesEvent(int index);
    void onSetIsActiveMembersEvent(bool flag);

private:
    DashboardController& dashboard();
    void setBothLists(const QList<palvo::MemberModel>& members);

    std::shared_ptr<AllMembersControllerState> state_;
    std::shared_ptr<MembersLocalRepository> _membersLocalRepository;
    std::shared_ptr<GetMembersRepository> _getMembersRepository;
    QPointer<DashboardController> _dashboardController;
    quint64 fetchGeneration_ = 0;
};
