#include "app/features/authentication/data/datasource/authentication_datasource.h"

#include <QUrl>
#include <stdexcept>

#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/core/common_models/authentication/authentication_response.h"
#include "app/core/router/route_flags.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "platform/auth/auth.h"
#include "platform/navigation/navigator.h"
#include "platform/settings/deployment_settings.h"
#include "platform/value/json_codec.h"

// The shared services move between namespaces while they settle; name them unqualified.
namespace palvo {}
using namespace palvo;

namespace {

const QString kAuthenticateUserPath = QStringLiteral("/authentication/v1/palvo/authenticate-user");

palvo::AuthenticationResponse readResponse(const QByteArray& body) {
    const palvo::Value reply = palvo::fromJson(body);
    const palvo::Value* data = reply.isMap() ? reply.toMap().find("data") : nullptr;
    if (!data || !data->isMap()) throw std::runtime_error("the reply has no \"data\" object");
    return palvo::AuthenticationResponse::fromJson(data->toMap());
}

}  // namespace

AuthenticationDatasource::AuthenticationDatasource(std::shared_ptr<AccountSecureStorage> accountSecureStorage,
                                                   std::shared_ptr<LoadApplicationDatasource> loadApplicationDatasource)
    : _accountSecureStorage(std::move(accountSecureStorage)),
      _params(PalvoConfigParams::production()),
      _loadApplicationDatasource(std::move(loadApplicationDatasource)) {}

QCoro::Task<AuthenticationResult> AuthenticationDatasource::authenticateUser(QString email, QString password) {
    return _authenticationThroughApi(std::move(email), std::move(password));
}

QCoro::Task<AuthenticationResult> AuthenticationDatasource::_authenticationThroughApi(QString email, QString password) {
    bool signedIn = false;
    AuthenticationResult result = AuthenticationResult::failed;
    try {
        const QUrl url(palvo::DeploymentSettings::instance().endpoint("cloudFunctions") + kAuthenticateUserPath);
        // Built outside the co_await: braced lists inside it trip the compiler's coroutine support.
        const palvo::HttpHeaders headers{{"Content-Type", "application/json"},
                                         {"Authorization", "Bearer " + _params.cloudFunctionsToken}};
        const QByteArray body = palvo::toJson(palvo::ValueMap{{"email", email}, {"password", password}});
        const palvo::HttpResponse response = co_await _http.post(url, headers, body);
        if (response.networkError) {
            showLogsError("Error while login\nError: " + response.error);
            co_return AuthenticationResult::unreachable;
        }
        const palvo::AuthenticationResponse account = readResponse(response.body);
        if (!account.refreshToken || account.refreshToken->isEmpty()) co_return AuthenticationResult::failed;

        const LoadApplicationDatasource::TokenExchange exchange = co_await _loadApplicationDatasource->getCustomToken(*account.refreshToken);
        const std::optional<palvo::AccessTokenResponse>& exchanged = exchange.reply;
        if (!exchanged) {
            showLogsError("Error while login\nError: the token exchange gave no answer");
            co_return exchange.unreachable ? AuthenticationResult::unreachable : AuthenticationResult::failed;
        }
        co_await palvo::Auth::instance().signInWithCustomToken(exchanged->customToken.value_or(QString()));
        signedIn = true;

        // The account must be an administrator before anything is kept: a member account (or one
        // whose document cannot be read) ends signed out, and its token is never stored.
        // A database that cannot be reached throws here: that is no verdict on the account.
        const std::optional<palvo::AdminModel> read = co_await GetUserDataSource::instance().readAdmin(account.localId.value_or(QString()));
        const palvo::AdminModel admin = read.value_or(palvo::AdminModel());
        if (!admin.user_ID || admin.user_ID->isEmpty()) {
            co_await signOutQuietly();
            co_return AuthenticationResult::failed;
        }
        bool remembered = true;
        try {
            co_await _accountSecureStorage->setRefreshToken(exchanged->refreshToken.value_or(QString()));
        } catch (const CredentialStoreMissing& error) {
            // Nowhere to keep the token: this run still signs in, and the user learns why the next
            // start will ask again.
            showLogsError(QString("The sign-in cannot be remembered: ") + error.what());
            remembered = false;
        }
        if (!remembered) {
            const palvo::AppLocalizations& t = palvo::appLocalizations();
            palvo::raiseNotice(palvo::SnackbarType::warning,
                               t.pick("Signed in for this session only", "Autentificat doar pentru această sesiune"),
                               t.pick("The sign-in cannot be remembered on this computer: the password will be asked "
                                      "again at the next start.",
                                      "Autentificarea nu poate fi reținută pe acest calculator: parola va fi cerută din "
                                      "nou la următoarea pornire."));
        }

        showLogsInfo("User authenticated with \n email: " + account.email.value_or(QString()) +
                     "\n Id: " + account.localId.value_or(QString()));
        RouteFlags::appLoaded = true;
        if (palvo::Navigator* navigator = palvo::Navigator::root()) navigator->pushNamed(QStringLiteral("/dashboard"));
        co_return AuthenticationResult::signedIn;
    } catch (const std::exception& error) {
        showLogsError(QString("Error while login\nError: ") + error.what());
        // The identity service or the database gave no answer: the password was never judged.
        if (palvo::isUnreachable(error)) result = AuthenticationResult::unreachable;
    }
    if (signedIn) co_await signOutQuietly();
    co_return result;
}
