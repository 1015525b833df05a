/*
 * Passes a sign-in straight on to the datasource, which it co-owns, and returns that datasource's
 * task as it is, so outcomes reach the caller unaltered.
 */
#include "app/features/authentication/data/repository/authentication_repository_impl.h"

#include "app/features/authentication/data/datasource/authentication_datasource.h"

AuthenticationRepositoryImpl::AuthenticationRepositoryImpl(std::shared_ptr<AuthenticationDatasource> datasource)
    : _authenticationDatasource(std::move(datasource)) {}

QCoro::Task<AuthenticationResult> AuthenticationRepositoryImpl::authenticateUser(QString email, QString password) {
    return _authenticationDatasource->authenticateUser(std::move(email), std::move(password));
}
