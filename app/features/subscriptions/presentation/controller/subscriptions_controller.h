#pragma once

#include "app/features/subscriptions/domain/subscription_type_values.h"
#include "app/features/subscriptions/presentation/controller/subscriptions_controller_state.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <memory>

class SubscriptionsRepository;

// The subscription type editor's form state and its three writes. Lives for the rest of the process
// once built; every editor that opens resets the form.
class SubscriptionsController : public palvo::Controller {
    Q_OBJECT
public:
    SubscriptionsController(std::shared_ptr<SubscriptionsControllerState> state,
                            std::shared_ptr<SubscriptionsRepository> repository);

    SubscriptionsControllerState& state() const { return *state_; }

    void onInit() override;
    // Every check box and section off, every chosen period empty.
    void onResetFormEvent();

    // True when the type was written under its code (made once by its editor); a failure is told to the
    // user, never thrown.
    QCoro::Task<bool> createNewSubscriptionApi(QString gymName, QString subscriptionCode, SubscriptionTypeValues values);
    // True when the type was changed; a failure is told to the user, never thrown.
    QCoro::Task<bool> editSubscription(QString gymName, QString subscriptionCode, SubscriptionTypeValues values);
    // True when the type was removed; a failure is told to the user, never thrown.
    QCoro::Task<bool> removeSubscriptionFromGym(QString gymName, QString subscriptionCode);

private:
    std::shared_ptr<SubscriptionsControllerState> state_;
    std::shared_ptr<SubscriptionsRepository> _subscriptionsRepository;
};
