#pragma once

#include "app/features/members/domain/member_actions_repository.h"

#include <memory>

class MemberActionsDatasource;

class MemberActionsRepositoryImpl : public MemberActionsRepository {
public:
    explicit MemberActionsRepositoryImpl(std::shared_ptr<MemberActionsDatasource> datasource);

    QCoro::Task<void> callDeleteMember(QList<palvo::ValueMap> locations, QString uid) override;

private:
    std::shared_ptr<MemberActionsDatasource> _memberActionsDatasource;
};
