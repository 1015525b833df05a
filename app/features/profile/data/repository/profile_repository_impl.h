/*
 * Puts a shared datasource behind the profile repository interface; the datasource type is only
 * forward-declared, so code that includes this header does not depend on it.
 */
#pragma once

#include <memory>

#include "app/features/profile/domain/profile_repository.h"

class ProfileDatasource;

class ProfileRepositoryImpl : public ProfileRepository {
public:
    explicit ProfileRepositoryImpl(std::shared_ptr<ProfileDatasource> datasource);

    QCoro::Task<void> signOutFirebase() override;
    QCoro::Task<void> resetPasswordApi(QString email) override;
    QCoro::Task<void> changeGymApi(QString gymName, QString adminId) override;

private:
    std::shared_ptr<ProfileDatasource> datasource_;
};
