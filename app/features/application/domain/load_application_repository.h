#pragma once

#include <QCoroTask>

#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/config_file/config_file_model.h"

// What the loading screen needs from outside: the restored sign-in and the remote configuration.
class LoadApplicationRepository {
public:
    virtual ~LoadApplicationRepository() = default;

    // The administrator signed in again from the stored refresh token, or the empty model.
    virtual QCoro::Task<palvo::AdminModel> loadUsersState() = 0;
    // The remote configuration, or the built-in default; never fails.
    virtual QCoro::Task<palvo::ConfigFileModel> getConfigFile() = 0;
};
