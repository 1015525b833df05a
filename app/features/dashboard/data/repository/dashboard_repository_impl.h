/*
 * Binds the counting interface to a shared datasource, which must not be null because calls
 * dereference it unchecked.
 */
#pragma once

#include "app/features/dashboard/data/repository/dashboard_repository.h"

#include <memory>

class DashboardDatasource;

class DashboardRepositoryImpl : public DashboardRepository {
public:
    explicit DashboardRepositoryImpl(std::shared_ptr<DashboardDatasource> datasource);
    int loadActiveMembersData(const palvo::QuerySnapshot& snapshot) override;

private:
    std::shared_ptr<DashboardDatasource> datasource_;
};
