#pragma once

#include "app/core/logger/logger_mixin.h"
#include "platform/firestore/firestore.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Writes to a member's document on behalf of the member page.
class MemberActionsDatasource : private LoggerMixin {
public:
    explicit MemberActionsDatasource(palvo::CollectionReference users);

    // Removes the member's entries and codes of every gym of the location group, in one transaction
    // over users/<uid>; `current_gym` becomes the first gym kept, or null. The gym documents are
    // left as they are. Failures and a removal that found nothing to remove raise a notice.
    QCoro::Task<void> callDeleteMember(QList<palvo::ValueMap> locations, QString uid);

private:
    palvo::CollectionReference users_;
};
