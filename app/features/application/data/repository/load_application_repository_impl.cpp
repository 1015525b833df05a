/*
 * Forwards both loading requests to the datasource and adds no handling of its own.
 */
#include "app/features/application/data/repository/load_application_repository_impl.h"

#include "app/features/application/data/datasource/load_application_datasource.h"

LoadApplicationRepositoryImpl::LoadApplicationRepositoryImpl(std::shared_ptr<LoadApplicationDatasource> datasource)
    : _loadApplicationDatasource(std::move(datasource)) {}

QCoro::Task<palvo::AdminModel> LoadApplicationRepositoryImpl::loadUsersState() {
    // The task is handed on without being awaited, so SignInInterrupted reaches whoever awaits it.
    return _loadApplicationDatasource->loadUsersState();
}

QCoro::Task<palvo::ConfigFileModel> LoadApplicationRepositoryImpl::getConfigFile() {
    return _loadApplicationDatasource->getConfigFile();
}
