/*
 * Passes enrolment requests from the repository interface straight to the shared datasource,
 * adding no checks of its own.
 */
#include "app/features/dashboard/data/repository/add_member_repository_impl.h"

#include "app/features/dashboard/data/datasource/add_member_datasource.h"

AddMemberRepositoryImpl::AddMemberRepositoryImpl(std::shared_ptr<AddMemberDatasource> datasource)
    : _addMemberDatasource(std::move(datasource)) {}

QCoro::Task<void> AddMemberRepositoryImpl::addMemberToGym(QString gymName, QString email,
                                                          QList<palvo::ValueMap> locations) {
    // The by-value arguments are this coroutine's own copies, so they can be moved on.
    co_await _addMemberDatasource->addMemberToGym(std::move(gymName), std::move(email), std::move(locations));
}
