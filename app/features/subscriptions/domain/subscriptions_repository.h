#pragma once

#include "app/features/subscriptions/domain/subscription_type_values.h"

#include <QCoroTask>
#include <QString>

// The writes of a gym's subscription types (the array `subscriptionTypes` of gyms/<gym name>).
class SubscriptionsRepository {
public:
    virtual ~SubscriptionsRepository() = default;

    // Appends the type under its code, or rewrites the one that already has it (a save made again). True
    // when it was written; a failure is told to the user, never thrown.
    virtual QCoro::Task<bool> createNewSubscriptionApi(QString gymName, QString subscriptionCode,
                                                       SubscriptionTypeValues values) = 0;
    // Changes the first type with the code. True when it was written; never fails to the caller.
    virtual QCoro::Task<bool> editSubscription(QString gymName, QString subscriptionCode, SubscriptionTypeValues values) = 0;
    // Removes every type with the code. True when one was removed; never fails to the caller.
    virtual QCoro::Task<bool> removeSubscriptionFromGym(QString gymName, QString subscriptionCode) = 0;
};
