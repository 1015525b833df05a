#pragma once

#include <stdexcept>

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/authentication/access_token_response.h"
#include "app/core/common_models/config_file/config_file_model.h"
#include "app/core/logger/logger_mixin.h"
#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "platform/http/http_client.h"

class AccountSecureStorage;

// Restores the administrator's sign-in from the stored refresh token and fetches the remote
// configuration. Failures are logged and turned into the empty administrator or the built-in
// configuration; nothing here raises a notice.
class LoadApplicationDatasource : private LoggerMixin {
public:
    explicit LoadApplicationDatasource(std::shared_ptr<AccountSecureStorage> accountSecureStorage);

    // The administrator signed in with the stored token, or the empty model: no token stored, the
    // exchange or the cloud sign-in refused, the renewed token not storable, no administrator
    // document (then signed out, and the stored token cleared). A renewed token is stored as soon as
    // the exchange gives it, since the old one is used up by then. Throws SignInInterrupted, still
    // signed in and with the renewed token kept, when the administrator document cannot be read just now.
    QCoro::Task<palvo::AdminModel> loadUsersState();
    // The remote configuration file, or the built-in default when it cannot be fetched or read.
    QCoro::Task<palvo::ConfigFileModel> getConfigFile();
    // The answer of a token exchange: none on failure; and the HTTP answer as it came, which tells a
    // refusal from a service that could not be reached or failed.
    struct TokenExchange {
        std::optional<palvo::AccessTokenResponse> reply;
        palvo::HttpResponse response;
    };
    // Exchanges a refresh token for a custom token (and a renewed refresh token).
    QCoro::Task<TokenExchange> getCustomToken(QString refreshToken);

private:
    std::shared_ptr<AccountSecureStorage> _accountSecureStorage;
    const PalvoConfigParams _params;
    palvo::HttpClient _http;
};

// A silent sign-in that got as far as the cloud sign-in but could not read the administrator for a
// passing reason (the store out of reach): trying again later can still succeed.
class SignInInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reply body for a log line, with the values of "refreshToken" and "customToken" masked.
QString maskTokensInBody(const QByteArray& body);
// Signs the cloud user out without letting a failure of that escape (used on failure paths).
QCoro::Task<void> signOutQuietly();
