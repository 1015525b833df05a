#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Enrols an existing member account in the current gym's location group.
class AddMemberRepository {
public:
    virtual ~AddMemberRepository() = default;

    // Reports its outcome (success, warning or error) by a notice; never fails.
    virtual QCoro::Task<void> addMemberToGym(QString gymName, QString email, QList<palvo::ValueMap> locations) = 0;
};
