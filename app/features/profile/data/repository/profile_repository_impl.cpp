/*
 * Hands each profile request straight to the datasource and returns the datasource's own task, so
 * the caller awaits that task directly and no extra coroutine, state or error handling sits in
 * between.
 */
#include "app/features/profile/data/repository/profile_repository_impl.h"

#include "app/features/profile/data/datasource/profile_datasource.h"

ProfileRepositoryImpl::ProfileRepositoryImpl(std::shared_ptr<ProfileDatasource> datasource)
    : datasource_(std::move(datasource)) {}

QCoro::Task<void> ProfileRepositoryImpl::signOutFirebase() { return datasource_->signOutFirebase(); }

QCoro::Task<void> ProfileRepositoryImpl::resetPasswordApi(QString email) {
    return datasource_->resetPasswordApi(std::move(email));
}

QCoro::Task<void> ProfileRepositoryImpl::changeGymApi(QString gymName, QString adminId) {
    return datasource_->changeGymApi(std::move(gymName), std::move(adminId));
}
