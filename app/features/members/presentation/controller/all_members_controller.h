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

// The Members page: fetches the current gym's members, searches them by name and keeps the list in
// step with removals and payments made on the member page.
class AllMembersController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    AllMembersController(std::shared_ptr<AllMembersControllerState> state,
                         std::shared_ptr<GetMembersRepository> getMembersRepository);

    AllMembersControllerState& state() const { return *state_; }

    // Fetches the list of the dashboard gym. A reply that a newer fetch overtook is dropped; a
    // failure of the newest one ends the loading state, sets isLoadFailed and is rethrown.
    QCoro::Task<void> getMembersForGymEvent();
    void searchMemberEvent(const QString& text);
    void onUpdateMembersAfterDeleteEvent(const QString& uid);
    void loadMembersAfterUpdatePaymentEvent(const QDate& date, const QString& title,
                                            const palvo::ValueMap& currentUserSubscription);
    void switchMemberPages(int index);
    void onSwapStatisticsSubPagesEvent(int index);
    void onSetIsActiveMembersEvent(bool flag);

private:
    DashboardController& dashboard();
    // The statistics of the member list are recomputed by the statistics feature; this is where
    // its recomputation after a payment plugs in.
    void refreshStatisticsAfterPayment();
    void setBothLists(const QList<palvo::MemberModel>& members);
    // The member list without the first member whose id is `memberId`. The statistics feature owns
    // this computation (its list update after a removal); until it is wired here, it is done in place.
    QList<palvo::MemberModel> notifyStatisticsOfRemoval(const QString& memberId) const;

    std::shared_ptr<AllMembersControllerState> state_;
    std::shared_ptr<GetMembersRepository> _getMembersRepository;
    QPointer<DashboardController> _dashboardController;
    quint64 fetchGeneration_ = 0;
};
