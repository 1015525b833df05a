#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/members/presentation/controller/selected_member_state.h"
#include "platform/firestore/firestore.h"
#include "platform/reactive/subscription.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class AllMembersController;
class DashboardController;
class MemberActionsRepository;
class UpdatePaymentRepository;

struct InitMemberPageOptions {
    // A reload after a payment update shows no loading indicator.
    bool isCalledFromUpdatePayment = false;
};

// The member page: which member is shown, which of the member's panels is open, and the removal
// of the member from the gym.
class SelectedMemberController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    SelectedMemberController(std::shared_ptr<SelectedMemberState> state,
                             std::shared_ptr<UpdatePaymentRepository> updatePaymentRepository,
                             std::shared_ptr<MemberActionsRepository> memberActionsRepository);
    ~SelectedMemberController() override;

    SelectedMemberState& state() const { return *state_; }

    // Shows the member with that uid as stored (an empty uid clears the selection); always opens
    // panel 0. The member already shown is read again: another desk may have changed it.
    QCoro::Task<void> onSetSelectedIdEvent(QString uid);
    // The members page is on screen again: the member shown is read again, without the loading indicator.
    QCoro::Task<void> onMembersPageShownAgainEvent();
    // (Re)loads the member of `selectedId`. A load that a newer selection overtook changes nothing.
    QCoro::Task<void> initMemberPageEvent(InitMemberPageOptions options = {});
    QCoro::Task<void> onSwitchSelectedMemberPageEvent(int index);
    void setIsPaymentStillActiveEvent(bool flag);
    // Clears the selection, removes the member from the dashboard gym's location group and, once that
    // is stored, drops the member from the member list.
    QCoro::Task<void> onDeleteMemberEvent();
    // Moves the payment view to its first page: choosing the subscription when the gym sells
    // several or none is chosen yet, else the period.
    void onGoTopPaymentPage();
    // The gym sells subscription types and none is chosen: a payment would have no type to record.
    bool needsSubscriptionChoice() const;

    // Payments (selected_member_controller_payments.cpp).
    // Records a cash payment for the period picked; the panel closes once the member is read again.
    // A period that ends before today, or a reply that does not name the member, records nothing.
    QCoro::Task<void> onUpdatePaymentEvent(bool isOnlyForThisGym, std::optional<std::int64_t> sessions,
                                           bool isForPartner, QString subscriptionCode, QString price,
                                           QString title, std::optional<QString> restrictedHour);
    void onSwitchPaymentSubPagesEvent(int index);
    bool getHasGymMultipleSubscriptionsEvent() const;
    void onSelectSubscriptionEvent(int index);
    void onMaskCalendarEvent(bool value);
    void onCheckExtendPaymentEvent(bool value);
    bool isPaymentOverdue() const;
    int setListSize() const;
    void onPressShowMorePaymentsEvent();
    QString getPaymentTypeOfPayment(int index) const;
    // Whole days from now to the last date of `selectedDates`, plus 1; nothing without dates.
    std::optional<std::int64_t> selectedPeriod() const;

    // Check-in and sessions (selected_member_controller_check_in.cpp).
    void initStateCheckInPage();
    QCoro::Task<void> onCheckInMemberEvent();
    QCoro::Task<void> onTapChangeSessions();
    void incrementAdjustmentCounter();
    void decrementAdjustmentCounter();
    void checkBoxOnChanged();

private:
    void applyMember(const palvo::RegularUserModel& user);
    // The member's own data: the member, the entry for the dashboard gym and what derives from it.
    void applyMemberData(const palvo::RegularUserModel& user);
    // Follows the stored member on show: a write of another desk (a payment, the same field edited at
    // the same moment) shows here without a new tap, and the payment being prepared is kept.
    void followMember(const QString& uid);
    void onMemberSnapshot(const QString& uid, const palvo::DocumentSnapshot& snapshot);
    void preselectSubscription();
    void followGymSubscriptionTypes();
    void resetPaymentChoice();
    void onMemberFieldSaved(const palvo::RegularUserModel& member);
    AllMembersController* allMembers() const;

    std::shared_ptr<SelectedMemberState> state_;
    std::shared_ptr<UpdatePaymentRepository> _updatePaymentRepository;
    std::shared_ptr<MemberActionsRepository> _memberActionsRepository;
    DashboardController& _dashboardController;
    QPointer<AllMembersController> _allMembersController;
    palvo::Subscription fieldSaved_;
    palvo::Subscription gymFollowed_;
    palvo::ListenerRegistration memberListener_;
    QString followedUid_;
    // Moves on with every load and every change of selection; a load that finds it moved drops
    // what it read.
    quint64 loadGeneration_ = 0;
    // A payment or a check-in on its way; a second tap meanwhile does nothing.
    bool checkingIn_ = false;
    bool changingSessions_ = false;
};
