/*
 * Binds the loading screen's abstract repository to the datasource that does the work.
 */
#pragma once

#include <memory>

#include "app/features/application/domain/load_application_repository.h"

class LoadApplicationDatasource;

class LoadApplicationRepositoryImpl final : public LoadApplicationRepository {
public:
    explicit LoadApplicationRepositoryImpl(std::shared_ptr<LoadApplicationDatasource> datasource);

    QCoro::Task<palvo::AdminModel> loadUsersState() override;
    QCoro::Task<palvo::ConfigFileModel> getConfigFile() override;

private:
    /* Shared ownership keeps the datasource alive while this repository exists; its running tasks
       use its members. */
    std::shared_ptr<LoadApplicationDatasource> _loadApplicationDatasource;
};
