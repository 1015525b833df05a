#pragma once

#include "app/core/common_models/member.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

// The gym's members as the member-list service gives them.
class GetMembersRepository {
public:
    virtual ~GetMembersRepository() = default;

    // Fails with the underlying error.
    virtual QCoro::Task<QList<palvo::MemberModel>> getUsersData(std::int64_t gymCode) = 0;
    // The list after a payment: the member named by the first key of `currentUserSubscription` moves
    // to the end with the new subscription; unchanged when no member has that id.
    virtual QList<palvo::MemberModel> updateMembersListWithMember(const QList<palvo::MemberModel>& members, const QDate& date,
                                                                  const QString& title,
                                                                  const palvo::ValueMap& currentUserSubscription) = 0;
};
