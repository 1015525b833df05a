// The manual check-in and the session adjustment of the member page.
#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/members/domain/member_actions_repository.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

void SelectedMemberController::initStateCheckInPage() {
    // Calendar dates are compared, not elapsed hours: a check-in at 23:50 no longer counts as
    // today's at 00:10.
    const std::optional<palvo::DateTime>& last = state_->gymEntry.value().last_check_in;
    state_->isCheckedInToday.set(!last || last->date() == palvo::clock::now().date());
}

QCoro::Task<void> SelectedMemberController::onCheckInMemberEvent() {
    if (state_->isCheckedInToday.value() || checkingIn_) co_return;
    checkingIn_ = true;
    // The member is copied before the wait, because the state may hold another one by the time the
    // call returns.
    const palvo::RegularUserModel user = state_->user.value();
    const QString gym = palvo::controllers().isRegistered<UserController>()
                            ? palvo::controllers().find<UserController>().admin.value().current_gym.value_or(QString())
                            : QString();
    QPointer<SelectedMemberController> self(this);
    // Loads and a cleared selection move loadGeneration_, so an unchanged number after the wait
    // means the same member is still shown.
    const quint64 generation = loadGeneration_;
    const bool recorded = co_await _memberActionsRepository->callCheckInUser(
        user, gym, user.gym_subscriptions.value_or(QList<palvo::ValueMap>()));
    if (!self) co_return;
    // Released before the generation test; otherwise an answer overtaken by another selection
    // would leave later check-ins blocked.
    checkingIn_ = false;
    // Another member may be on show by now; this answer is about the one checked in.
    if (generation != loadGeneration_ || !recorded) co_return;
    state_->isCheckedInToday.set(true);
    // The check-in used a session and moved the last check-in: the panels show what is stored now.
    const InitMemberPageOptions quietReload{true};
    // This reload raises loadGeneration_ itself, so it has to come after the comparison above.
    co_await initMemberPageEvent(quietReload);
}

QCoro::Task<void> SelectedMemberController::onTapChangeSessions() {
    if (changingSessions_) co_return;
    changingSessions_ = true;
    const palvo::RegularUserModel user = state_->user.value();
    const QString gym = _dashboardController.state().gym.value().name.value_or(QString());
    QPointer<SelectedMemberController> self(this);
    const quint64 generation = loadGeneration_;
    // The counter carries only the amount; isRemoveSessions gives the direction. An unknown
    // session count is passed as 0.
    const std::pair<std::int64_t, QList<palvo::ValueMap>> changedSessions = co_await _memberActionsRepository->changeUserSessions(
        state_->adjustmentCounter.value(), gym, user.gym_subscriptions.value_or(QList<palvo::ValueMap>()),
        state_->sessions.value().value_or(0), state_->isRemoveSessions.value(), user.user_ID.value_or(QString()));
    if (!self) co_return;
    changingSessions_ = false;
    if (generation != loadGeneration_) co_return;
    // The result is shown without a reload: the copy taken before the call gets the returned
    // subscriptions, and the returned count goes to sessions. Counter and direction then go back
    // to zero and adding, so the next tap doesn't repeat this adjustment.
    palvo::RegularUserModel changed = user;
    changed.gym_subscriptions = changedSessions.second;
    state_->sessions.set(changedSessions.first);
    state_->user.set(changed);
    state_->adjustmentCounter.set(0);
    state_->isRemoveSessions.set(false);
}

void SelectedMemberController::incrementAdjustmentCounter() {
    const int counter = state_->adjustmentCounter.value();
    // Only removal has an upper limit. With 3 sessions the counter stops at 3 and a fourth tap
    // raises the notice; with no known count even the first tap does.
    if (state_->isRemoveSessions.value() && counter >= state_->sessions.value().value_or(0)) {
        palvo::raiseNotice(palvo::SnackbarType::error, &palvo::AppLocalizations::error_text,
                           &palvo::AppLocalizations::remove_more_sessions);
        return;
    }
    state_->adjustmentCounter.set(counter + 1);
}

void SelectedMemberController::decrementAdjustmentCounter() {
    const int counter = state_->adjustmentCounter.value();
    // The counter never drops below zero here; removing is chosen through the check box, not by a
    // negative amount.
    if (counter > 0) state_->adjustmentCounter.set(counter - 1);
}

void SelectedMemberController::checkBoxOnChanged() {
    state_->isRemoveSessions.set(!state_->isRemoveSessions.value());
    // An amount counted up while adding has no limit, so it can't carry over: 5 chosen for adding
    // would exceed a member's 3 sessions once switched to removal.
    state_->adjustmentCounter.set(0);
}
