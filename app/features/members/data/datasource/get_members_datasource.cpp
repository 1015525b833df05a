/*
 * Fetches a gym's members over HTTP, decodes them into models and can apply a new subscription to
 * a list already in memory. getUsersData makes the request and hands the body to readMembers,
 * which either decodes the whole list or throws. updateMembersListWithMember works without the
 * network and leaves the list it is given untouched.
 */
#include "app/features/members/data/datasource/get_members_datasource.h"

#include "platform/value/json_codec.h"

#include <QUrl>
#include <stdexcept>

GetMembersDatasource::GetMembersDatasource(QString endpointAddress)
    : endpointAddress_(std::move(endpointAddress)), _params(PalvoConfigParams::production()) {}

QList<palvo::MemberModel> GetMembersDatasource::readMembers(const QByteArray& body) {
    const palvo::Value reply = palvo::fromJson(body);
    const palvo::Value* members = reply.isMap() ? reply.toMap().find(QStringLiteral("members")) : nullptr;
    // A missing list is an error, while an empty one is a valid reply that gives no members.
    if (!members || !members->isArray()) throw std::runtime_error("the reply has no \"members\" list");
    QList<palvo::MemberModel> list;
    list.reserve(qsizetype(members->toArray().size()));
    int index = 0;
    for (const palvo::Value& member : members->toArray()) {
        if (!member.isMap()) throw std::runtime_error("member " + std::to_string(index) + " is not an object");
        // The second argument tells the model reader where the element stands: the third member is
        // read as "members[2]".
        list.append(palvo::MemberModel::fromJson(member.toMap(), QStringLiteral("members[%1]").arg(index)));
        ++index;
    }
    return list;
}

QCoro::Task<QList<palvo::MemberModel>> GetMembersDatasource::getUsersData(std::int64_t gymCode) {
    try {
        const QUrl url(endpointAddress_ + QStringLiteral("?gymCode=") + QString::number(gymCode));
        const palvo::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                                         {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + _params.getMembersToken}};
        const palvo::HttpResponse response = co_await _http.get(url, headers);
        // The client reports a transport failure in the response, so it is turned into an
        // exception here to share the logging below.
        if (response.networkError) throw std::runtime_error(response.error.toStdString());
        QList<palvo::MemberModel> members = readMembers(response.body);
        showLogsInfo(QStringLiteral("Collected all users [getUsersData() - %1]").arg(members.size()));
        co_return members;
    } catch (const std::exception& error) {
        showLogsError(QStringLiteral("GetMembersDatasource-> getUsersData():\nError: ") + QString::fromUtf8(error.what()));
        throw;
    }
}

// Takes the first key of currentUserSubscription as the member's id and does not look at its
// value. The matching member gets the new subscription and moves to the end: with ids a, b, c and
// key b the result is a, c, b. An empty map or an unknown id gives back an equal list.
QList<palvo::MemberModel> GetMembersDatasource::updateMembersListWithMember(
    const QList<palvo::MemberModel>& members, const QDate& date, const QString& title,
    const palvo::ValueMap& currentUserSubscription) const {
    QList<palvo::MemberModel> updated = members;
    const QStringList keys = currentUserSubscription.keys();
    if (keys.isEmpty()) return updated;
    const QString id = keys.first();
    for (qsizetype i = 0; i < updated.size(); ++i) {
        if (updated[i].id != id) continue;
        palvo::MemberModel member = updated.takeAt(i);
        member.subscription = palvo::SubscriptionMiniModel{title, date};
        updated.append(member);
        // The move has shifted the indices and put the same id at the end, so going on would meet
        // that member again.
        break;
    }
    return updated;
}
