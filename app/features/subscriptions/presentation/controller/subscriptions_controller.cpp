/*
 * Holds the editor's form state and passes its writes to the repository. The state is shared by
 * the editors that open one after another, so it has to be reset before a form is filled. The
 * writes do not read that state: the caller gathers the values and passes them in.
 */
#include "app/features/subscriptions/presentation/controller/subscriptions_controller.h"

#include "app/features/subscriptions/domain/subscriptions_repository.h"

SubscriptionsController::SubscriptionsController(std::shared_ptr<SubscriptionsControllerState> state,
                                                 std::shared_ptr<SubscriptionsRepository> repository)
    : state_(std::move(state)), _subscriptionsRepository(std::move(repository)) {}

void SubscriptionsController::onInit() {
    Controller::onInit();
    onResetFormEvent();
}

// Sets each flag and chosen text through its Rx, so widgets bound to them follow. A field added to
// the state must be added to one of these two lists, or its value carries over into the next
// editor. Typed texts are not part of the state and are not touched here.
void SubscriptionsController::onResetFormEvent() {
    SubscriptionsControllerState& s = *state_;
    for (palvo::Rx<bool>* flag :
         {&s.isRestrictedHourEndEnabled, &s.isRestrictedHourStartEnabled, &s.isSessionsNumberEnabled, &s.isDaysEnabled,
          &s.isMaxAgeRestrictionEnabled, &s.isMinAgeRestrictionEnabled, &s.isDisableGeneralAccessChecked,
          &s.isRequirePartnerChecked, &s.isRequireChildChecked, &s.isLevelTwoAccessEnabled,
          &s.isRecurringWithPeriodEnabled, &s.isClassicDiscountEnabled, &s.isClassicRecurringDiscountEnabled,
          &s.isOnlyForThisGymChecked, &s.isRecurringPaymentChecked})
        flag->set(false);
    for (palvo::Rx<QString>* chosen : {&s.selectedDays, &s.selectedRecurringWithPeriodStart,
                                       &s.selectedRecurringWithPeriodEnd, &s.selectedClassicRecurringPeriod})
        chosen->set(QString());
}

// The repository is held in a local, so a write runs to its end even when the controller goes meanwhile.
QCoro::Task<bool> SubscriptionsController::createNewSubscriptionApi(QString gymName, QString subscriptionCode,
                                                                    SubscriptionTypeValues values) {
    const auto repository = _subscriptionsRepository;
    // Awaited rather than returned directly: the wait keeps this frame, and with it the local
    // repository, alive until the write is done.
    co_return co_await repository->createNewSubscriptionApi(std::move(gymName), std::move(subscriptionCode),
                                                            std::move(values));
}

QCoro::Task<bool> SubscriptionsController::editSubscription(QString gymName, QString subscriptionCode,
                                                            SubscriptionTypeValues values) {
    const auto repository = _subscriptionsRepository;
    co_return co_await repository->editSubscription(std::move(gymName), std::move(subscriptionCode), std::move(values));
}

QCoro::Task<bool> SubscriptionsController::removeSubscriptionFromGym(QString gymName, QString subscriptionCode) {
    const auto repository = _subscriptionsRepository;
    co_return co_await repository->removeSubscriptionFromGym(std::move(gymName), std::move(subscriptionCode));
}
