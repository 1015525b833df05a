#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/subscriptions/domain/subscription_type_values.h"
#include "platform/firestore/firestore.h"

#include <QCoroTask>
#include <QString>

// Writes the gym's subscription types. Each outcome is logged; none shows a notice. Edit and delete
// read and write the array in one transaction, so a change another console made meanwhile is kept.
// None of the writes creates a gym document that does not exist.
class SubscriptionsDatasource : private LoggerMixin {
public:
    SubscriptionsDatasource();

    // Appends the entry (array union) with a new random version-4 UUID as its code. Failures are
    // logged and rethrown.
    QCoro::Task<void> createNewSubscriptionApi(QString gymName, SubscriptionTypeValues values);
    // Sets the 22 keys of the first entry whose `subscriptionCode` is the code, keeping its place and
    // its other keys. False (logged, nothing written) when no entry has the code or the write failed.
    QCoro::Task<bool> editSubscription(QString gymName, QString subscriptionCode, SubscriptionTypeValues values);
    // Drops every entry whose `subscriptionCode` is the code. False (logged, nothing written) when no
    // entry has it or the write failed.
    QCoro::Task<bool> removeSubscriptionFromGym(QString gymName, QString subscriptionCode);

private:
    palvo::CollectionReference gymsCollection_;
};
