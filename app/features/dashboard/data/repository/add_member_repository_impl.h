/*
 * Binds the enrolment interface to a datasource shared through a pointer.
 */
#pragma once

#include "app/features/dashboard/data/repository/add_member_repository.h"

#include <memory>

/* A forward declaration is enough, since shared_ptr can hold an incomplete type. */
class AddMemberDatasource;

class AddMemberRepositoryImpl : public AddMemberRepository {
public:
    explicit AddMemberRepositoryImpl(std::shared_ptr<AddMemberDatasource> datasource);

    QCoro::Task<void> addMemberToGym(QString gymName, QString email, QList<palvo::ValueMap> locations) override;

private:
    std::shared_ptr<AddMemberDatasource> _addMemberDatasource;
};
