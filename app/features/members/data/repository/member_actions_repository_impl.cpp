#include "app/features/members/data/repository/member_actions_repository_impl.h"

#include "app/features/members/data/datasource/member_actions_datasource.h"

MemberActionsRepositoryImpl::MemberActionsRepositoryImpl(std::shared_ptr<MemberActionsDatasource> datasource)
    : _memberActionsDatasource(std::move(datasource)) {}

QCoro::Task<void> MemberActionsRepositoryImpl::callDeleteMember(QList<palvo::ValueMap> locations, QString uid) {
    co_await _memberActionsDatasource->callDeleteMember(std::move(locations), std::move(uid));
}
