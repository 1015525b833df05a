#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The writes of the gym's information entries. Each answers with the entries as stored afterwards
// and throws when the write failed.
class DetailsRepository {
public:
    virtual ~DetailsRepository() = default;

    virtual QCoro::Task<QList<palvo::ValueMap>> storeNewInfoInGym(QString content, QString gymId, QString infoType,
                                                                  QString title) = 0;
    virtual QCoro::Task<QList<palvo::ValueMap>> removeInfoFromGym(QString content, QString gymId, QString infoType,
                                                                  QString title) = 0;
    virtual QCoro::Task<QList<palvo::ValueMap>> editInfoInGym(palvo::ValueMap oldEntry, palvo::ValueMap newEntry,
                                                              QString gymId) = 0;
};
