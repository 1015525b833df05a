#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// What the member page does to a member's documents.
class MemberActionsRepository {
public:
    virtual ~MemberActionsRepository() = default;

    // Takes the member out of every gym of the location group; reports its own failures.
    virtual QCoro::Task<void> callDeleteMember(QList<palvo::ValueMap> locations, QString uid) = 0;
};
