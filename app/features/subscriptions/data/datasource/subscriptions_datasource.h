#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/subscriptions/domain/subscription_type_values.h"
#include "platform/firestore/firestore.h"

#include <QCoroTask>
#include <QString>

// Writes the gym's subscription types. Each outcome is logged, and a failed write is told in a notice.
// Every write reads and writes the array in one transaction, so a change another console made meanwhile
// is kept. None of the writes creates a gym document that does not exist.
class SubscriptionsDatasource : private LoggerMixin {
public:
    SubscriptionsDatasource();

    // Appends the type under its code, made once by its editor, or sets the 22 keys of the entry that
    // already has the code: saving again after an answer was lost writes the same type, not a second one.
    // False (logged, and told as what is known of it: it may have been saved) when the write failed.
    QCoro::Task<bool> createNewSubscriptionApi(QString gymName, QString subscriptionCode, SubscriptionTypeValues values);
    // Sets the 22 keys of the first entry whose `subscriptionCode` is the code, keeping its place and
    // its other keys. False (logged and told as a failed create is) when no entry has the code, which
    // writes nothing, or when the write failed.
    QCoro::Task<bool> editSubscription(QString gymName, QString subscriptionCode, SubscriptionTypeValues values);
    // Drops every entry whose `subscriptionCode` is the code. False (logged and told as a failed create
    // is) when no entry has it, which writes nothing, or when the write failed.
    QCoro::Task<bool> removeSubscriptionFromGym(QString gymName, QString subscriptionCode);

private:
    palvo::CollectionReference gymsCollection_;
};
