#pragma once

#include "app/core/common_models/member.h"
#include "app/core/logger/logger_mixin.h"
#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "platform/http/http_client.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

// The member-list endpoint: GET <address>?gymCode=<code> with the member-list token.
class GetMembersDatasource : private LoggerMixin {
public:
    explicit GetMembersDatasource(QString endpointAddress);

    // The members of the reply's "members" array, in order. Any failure (transport, a body that is
    // not the expected JSON, a member that cannot be read) is logged and rethrown.
    QCoro::Task<QList<palvo::MemberModel>> getUsersData(std::int64_t gymCode);
    QList<palvo::MemberModel> updateMembersListWithMember(const QList<palvo::MemberModel>& members, const QDate& date,
                                                          const QString& title,
                                                          const palvo::ValueMap& currentUserSubscription) const;

    // Decodes a reply body; throws std::runtime_error (or ModelReadError) for a wrong shape.
    static QList<palvo::MemberModel> readMembers(const QByteArray& body);

private:
    const QString endpointAddress_;
    const PalvoConfigParams _params;
    palvo::HttpClient _http;
};
