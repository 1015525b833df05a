/*
 * Answers the active member count by forwarding the snapshot to the datasource, synchronously and
 * without caching, so repeated calls count afresh.
 */
#include "app/features/dashboard/data/repository/dashboard_repository_impl.h"

#include "app/features/dashboard/data/datasource/dashboard_datasource.h"

DashboardRepositoryImpl::DashboardRepositoryImpl(std::shared_ptr<DashboardDatasource> datasource)
    : datasource_(std::move(datasource)) {}

int DashboardRepositoryImpl::loadActiveMembersData(const palvo::QuerySnapshot& snapshot) {
    return datasource_->loadActiveMembersData(snapshot);
}
