/*
 * Offers sign-in through the domain interface and only forward-declares the datasource, so
 * including this header pulls in neither its HTTP client nor its configuration.
 */
#pragma once

#include <memory>

#include "app/features/authentication/domain/authentication_repository.h"

class AuthenticationDatasource;

class AuthenticationRepositoryImpl final : public AuthenticationRepository {
public:
    explicit AuthenticationRepositoryImpl(std::shared_ptr<AuthenticationDatasource> datasource);

    QCoro::Task<AuthenticationResult> authenticateUser(QString email, QString password) override;

private:
    std::shared_ptr<AuthenticationDatasource> _authenticationDatasource;
};
