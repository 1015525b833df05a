#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The writes of the gym document's "details" array. Each one reads the array and writes it back in
// one store transaction, so a change made meanwhile elsewhere is kept, and answers with the list as
// it now stands. A failure is logged and thrown on; a gym document that does not exist is a
// failure (FirestoreError NotFound), never a new document.
class DetailsDatasource : private LoggerMixin {
public:
    // {"title", "content", "infoType"}, in this order.
    static palvo::ValueMap infoEntry(const QString& content, const QString& infoType, const QString& title);

    // Appends the entry unless an equal one is stored.
    QCoro::Task<QList<palvo::ValueMap>> storeNewInfoInGym(QString content, QString gymId, QString infoType, QString title);
    // Removes every stored entry equal to this one; an entry no longer stored changes nothing.
    QCoro::Task<QList<palvo::ValueMap>> removeInfoFromGym(QString content, QString gymId, QString infoType, QString title);
    // Removes the old entry and appends the new one together: the old one never goes without the new.
    QCoro::Task<QList<palvo::ValueMap>> editInfoInGym(palvo::ValueMap oldEntry, palvo::ValueMap newEntry, QString gymId);
};
