// The payment operations of the member page.
#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/members/data/datasource/update_payment_datasource.h"
#include "app/features/members/domain/update_payment_repository.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"

#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

namespace {

// Opaque, with alpha FF. The colour doubles as the selection mark: onSelectSubscriptionEvent finds
// the selected card by comparing with it, so a card painted in this colour for another reason
// would count as selected.
const QColor kSelectedCard = QColor::fromRgba(0xFFD12026);
// 24 * 3600 * 1,000,000, which is too large for 32 bits.
constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;

// Gives an empty string when no UserController is registered or the administrator has no current
// gym. Registration is tested first so that find is called only for a controller that is there.
QString currentGymOfAdmin() {
    if (!palvo::controllers().isRegistered<UserController>()) return {};
    return palvo::controllers().find<UserController>().admin.value().current_gym.value_or(QString());
}

}  // namespace

// Takes the whole days from now to the last selected date and adds one. An end 36 hours ahead
// gives 1 + 1 = 2, today's midnight read at 15:00 gives 0 + 1 = 1, and an end 30 hours ago gives
// -1 + 1 = 0, which onUpdatePaymentEvent refuses. An empty list or an invalid last date gives
// nullopt.
std::optional<std::int64_t> SelectedMemberController::selectedPeriod() const {
    const QList<QDateTime> dates = state_->selectedDates.value();
    if (dates.isEmpty() || !dates.last().isValid()) return std::nullopt;
    const std::int64_t micros = (dates.last().toMSecsSinceEpoch() - palvo::clock::now().toMSecsSinceEpoch()) * 1000;
    return micros / kMicrosecondsPerDay + 1;  // truncated toward zero
}

// Checks the period, builds the payment from the page's state and the arguments, and sends it
// through the repository. Once it is recorded, the member list is updated first, then this page is
// reloaded and the panel closed.
QCoro::Task<void> SelectedMemberController::onUpdatePaymentEvent(bool isOnlyForThisGym, std::optional<std::int64_t> sessions,
                                                                 bool isForPartner, QString subscriptionCode, QString price,
                                                                 QString title, std::optional<QString> restrictedHour) {
    // The flag is set further down with no co_await in between, so a second call during a running
    // update ends here and does not send the payment twice.
    if (state_->isUpdatingPayment.value()) co_return;
    const std::optional<std::int64_t> period = selectedPeriod();
    // A period that ended before today would be a payment for nothing: the service refuses it, so
    // the administrator is told here instead.
    if (!period || *period < 1) {
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::raiseNotice(palvo::SnackbarType::warning, t.warning(),
                           t.pick(QStringLiteral("The end of the period must be today or later."),
                                  QStringLiteral("Sfârșitul perioadei trebuie să fie astăzi sau mai târziu.")));
        co_return;
    }
    // The member and the dates are copied into the payment before the first co_await, so selecting
    // another member meanwhile does not change what is sent.
    const palvo::RegularUserModel user = state_->user.value();
    PaymentUpdate payment;
    // selectedPeriod returned a value, so the list has a last date and that date is valid.
    payment.periodEnd = state_->selectedDates.value().last();
    payment.deviceToken = user.deviceToken.value_or(QString());
    payment.gymName = currentGymOfAdmin();
    payment.isExtendPayment = state_->isExtendPayment.value();
    payment.isForPartner = isForPartner;
    payment.isOnlyForThisGym = isOnlyForThisGym;
    payment.sessions = sessions;
    payment.period = *period;
    payment.subscriptionCode = subscriptionCode;
    payment.price = price;
    payment.title = title;
    payment.restrictedHour = restrictedHour;
    payment.uid = user.user_ID.value_or(QString());
    payment.email = user.email.value_or(QString());
    payment.languageCode = user.localeCode.value_or(QStringLiteral("en"));
    payment.name = user.name.value_or(QString());

    state_->isUpdatingPayment.set(true);
    // The controller may be destroyed while this coroutine is suspended. The QPointer then turns
    // null, and it is tested after each co_await before state_ is used again.
    QPointer<SelectedMemberController> self(this);
    bool recorded = false;
    QString refusal;  // the service's own words for why, when it gave them (a full disk, say)
    palvo::FailedWrite failed;
    try {
        const palvo::ValueMap reply = co_await _updatePaymentRepository->updatePayment(payment);
        if (!self) co_return;
        // A reply alone is not success: isPaymentRecorded decides from its content and the uid
        // that was sent.
        recorded = isPaymentRecorded(reply, payment.uid);
        if (const palvo::Value* error = reply.find(QStringLiteral("error")); error && error->isString())
            refusal = error->toString();
        if (recorded) {
            const palvo::ValueMap current = reply.find(QStringLiteral("gymSubscriptionsUpdated"))
                                                ->toMap().find(QStringLiteral("currentUserSubscription"))->toMap();
            // allMembers may give null; then only this page is reloaded.
            if (AllMembersController* list = allMembers())
                list->loadMembersAfterUpdatePaymentEvent(payment.periodEnd.date(), title, current);
            // Built before the co_await: g++ 12 mishandles braced initialisers inside one.
            const InitMemberPageOptions quietReload{true};
            // recorded is already true here, so if the reload throws, the catch logs it and the
            // code below still closes the panel as for a recorded payment.
            co_await initMemberPageEvent(quietReload);
            if (!self) co_return;
        }
    } catch (const std::exception& error) {
        showLogsError(QStringLiteral("Error while recording the payment: ") + QString::fromUtf8(error.what()));
        if (!self) co_return;
        failed = palvo::failedWriteOf(error);
    }
    // Success, refusal and exception all pass here while the controller lives. If the flag stayed
    // set, the test at the top would turn away every later payment.
    state_->isUpdatingPayment.set(false);
    if (!recorded) {
        // The panel stays open with the choice made, so the administrator can try again, or check
        // first when the payment may have been saved.
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        // The service's reason is shown only when the outcome is notSaved and a reason was given;
        // otherwise the general text is used.
        if (failed.outcome == palvo::WriteOutcome::notSaved && !refusal.isEmpty())
            palvo::raiseWriteFailure(failed, t.error_text(), refusal);
        else
            palvo::raiseWriteFailure(failed, t.pick(QStringLiteral("The payment could not be recorded."),
                                                    QStringLiteral("Plata nu a putut fi înregistrată.")));
        co_return;
    }
    // The next payment starts without the extension choice, and index -1 leaves no panel open.
    state_->isExtendPayment.set(false);
    state_->memberPageIndex.set(-1);
}

// The animation is a coroutine and this handler is not, so it runs detached and the handler
// returns before the page has moved.
void SelectedMemberController::onSwitchPaymentSubPagesEvent(int index) {
    palvo::runDetached(state_->paymentPageController.animateToPage(index, std::chrono::milliseconds(300), QEasingCurve::InCubic),
                       QStringLiteral("Payment page"));
}

// A gym without this setting counts as having a single subscription.
bool SelectedMemberController::getHasGymMultipleSubscriptionsEvent() const {
    return _dashboardController.state().gym.value().hasMultipleSubscriptions.value_or(false);
}

// Moves the highlight to the tapped card, or clears it when that card already has it, and stores
// the type in both cases. With three types, one transparent colour and index 2, the list is padded
// to three, no previous card is found, and card 2 is highlighted.
void SelectedMemberController::onSelectSubscriptionEvent(int index) {
    const QList<palvo::ValueMap> types = state_->subscriptionTypes.value().value_or(QList<palvo::ValueMap>());
    QList<QColor> colors = state_->subscriptionCardColors.value();
    // An index outside the types leaves the state untouched. The padding that follows then makes
    // the same index valid for colors too.
    if (index < 0 || index >= types.size()) return;
    while (colors.size() < types.size()) colors.append(QColor(Qt::transparent));
    const qsizetype previous = colors.lastIndexOf(kSelectedCard);
    if (colors[index] == kSelectedCard) {
        colors[index] = QColor(Qt::transparent);
    } else {
        if (previous >= 0) colors[previous] = QColor(Qt::transparent);
        colors[index] = kSelectedCard;
    }
    state_->subscriptionCardColors.set(colors);
    const palvo::ValueMap type = types[index];
    state_->selectedSubscription.set(type);
    state_->isChosenTypeRemoved.set(false);
    // The member's own type name, as the member page computed it from the member's entries.
    const palvo::Value* title = type.find(QStringLiteral("title"));
    // A type whose title is missing or not a string counts as a different subscription.
    state_->isSameSubscription.set(title && title->isString() && title->toString() == state_->subscriptionTypeName.value());
}

// Hiding the calendar (false) for a type with a number of days sets the end to now plus those
// days: with 30 days, [start, old end] becomes [start, now + 30 days], and [start] gains the same
// end. In the other cases the last date is dropped, so that a new end can be chosen.
void SelectedMemberController::onMaskCalendarEvent(bool value) {
    state_->isCalendarShown.set(value);
    QList<QDateTime> dates = state_->selectedDates.value();
    const palvo::Value* days = state_->selectedSubscription.value().find(QStringLiteral("days"));
    if (days && days->isNumber() && !value) {
        // With a single date there is no old end to replace, so that date is kept as the start.
        if (dates.size() >= 2) dates.removeLast();
        const QDateTime end = palvo::clock::now().addSecs(std::int64_t(days->toDouble()) * 24 * 3600);
        state_->endDate.set(end);
        dates.append(end);
    } else if (!dates.isEmpty()) {
        dates.removeLast();
    }
    state_->selectedDates.set(dates);
}

// Resets the selection to one date, for true and false alike: the next payment, or now when there
// is none. selectedPeriod reads the last date, so the period runs to this one until another is
// chosen.
void SelectedMemberController::onCheckExtendPaymentEvent(bool value) {
    state_->isExtendPayment.set(value);
    state_->selectedDates.set({state_->nextPayment.value().value_or(palvo::clock::now())});
}

// A member without a next payment date is not overdue.
bool SelectedMemberController::isPaymentOverdue() const {
    const std::optional<palvo::DateTime>& next = state_->gymEntry.value().next_payment;
    return next && next->toQDateTime() < palvo::clock::now();
}

// The condition groups as (unfolded or count <= 2) ? count : 2. Five payments give 2 when folded
// and 5 when unfolded; one payment gives 1 either way. The result does not exceed the number of
// payments, which PaymentView relies on when it indexes them.
int SelectedMemberController::setListSize() const {
    const int count = int(state_->payments.value().value_or(QList<palvo::PaymentHistoryModel>()).size());
    return state_->isShowMorePayments.value() || count <= 2 ? count : 2;
}

void SelectedMemberController::onPressShowMorePaymentsEvent() {
    state_->isShowMorePayments.set(!state_->isShowMorePayments.value());
}

// An index out of range and a payment without a type both give an empty string, for which
// PaymentView shows no icon.
QString SelectedMemberController::getPaymentTypeOfPayment(int index) const {
    const QList<palvo::PaymentHistoryModel> payments = state_->payments.value().value_or(QList<palvo::PaymentHistoryModel>());
    return index >= 0 && index < payments.size() ? payments[index].type.value_or(QString()) : QString();
}
