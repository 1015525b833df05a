/*
 * Passes member loading and the list update after a payment straight to the shared datasource,
 * adding no rules of its own.
 */
#include "app/features/members/data/repository/get_members_repository_impl.h"

#include "app/features/members/data/datasource/get_members_datasource.h"

GetMembersRepositoryImpl::GetMembersRepositoryImpl(std::shared_ptr<GetMembersDatasource> datasource)
    : _getMembersDatasource(std::move(datasource)) {}

// Awaits the datasource inside its own coroutine, so an error thrown there is rethrown to whoever
// awaits this task.
QCoro::Task<QList<palvo::MemberModel>> GetMembersRepositoryImpl::getUsersData(std::int64_t gymCode) {
    co_return co_await _getMembersDatasource->getUsersData(gymCode);
}

QList<palvo::MemberModel> GetMembersRepositoryImpl::updateMembersListWithMember(
    const QList<palvo::MemberModel>& members, const QDate& date, const QString& title,
    const palvo::ValueMap& currentUserSubscription) {
    return _getMembersDatasource->updateMembersListWithMember(members, date, title, currentUserSubscription);
}
