#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>

#include "app/core/logger/logger_mixin.h"
#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "app/features/authentication/domain/authentication_repository.h"
#include "platform/http/http_client.h"

class AccountSecureStorage;
class LoadApplicationDatasource;

// Signs an administrator in: checks the e-mail and password with the sign-in service, exchanges the
// refresh token it hands out, signs in to the cloud authentication, reads the administrator document,
// stores the refresh token and opens the dashboard. Either all of that happens or the user ends
// signed out with the stored token unchanged.
class AuthenticationDatasource : private LoggerMixin {
public:
    AuthenticationDatasource(std::shared_ptr<AccountSecureStorage> accountSecureStorage,
                             std::shared_ptr<LoadApplicationDatasource> loadApplicationDatasource);

    QCoro::Task<AuthenticationResult> authenticateUser(QString email, QString password);

private:
    QCoro::Task<AuthenticationResult> _authenticationThroughApi(QString email, QString password);
    // The sign-in request; sent once more after the wait that a busy service (503, 429) asks for.
    QCoro::Task<palvo::HttpResponse> sendSignIn(QUrl url, palvo::HttpHeaders headers, QByteArray body);

    std::shared_ptr<AccountSecureStorage> _accountSecureStorage;
    const PalvoConfigParams _params;
    std::shared_ptr<LoadApplicationDatasource> _loadApplicationDatasource;
    palvo::HttpClient _http;
};
