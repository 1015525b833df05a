#include "app/features/authentication/data/datasource/authentication_datasource.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include <QCoroSignal>

#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/core/common_models/authentication/authentication_response.h"
#include "app/core/router/route_flags.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "platform/auth/auth.h"
#include "platform/clock/clock.h"
#include "platform/clock/timer.h"
#include "platform/navigation/navigator.h"
#include "platform/settings/deployment_settings.h"
#include "platform/value/json_codec.h"

// The shared services move between namespaces while they settle; name them unqualified.
namespace palvo {}
using namespace palvo;

namespace {

using Outcome = AuthenticationResult::Outcome;

const QString kAuthenticateUserPath = QStringLiteral("/authentication/v1/palvo/authenticate-user");
// A busy service that asks for a longer wait is not tried again: the person is told that it is busy
// rather than left looking at the loading indicator.
constexpr std::chrono::seconds kLongestRetryWait{30};

palvo::AuthenticationResponse readResponse(const QByteArray& body) {
    const palvo::Value reply = palvo::fromJson(body);
    const palvo::Value* data = reply.isMap() ? reply.toMap().find("data") : nullptr;
    if (!data || !data->isMap()) throw std::runtime_error("the reply has no \"data\" object");
    return palvo::AuthenticationResponse::fromJson(data->toMap());
}

// Too many sign-ins at once (503), or too many from this client (429).
bool isBusy(int status) { return status == 503 || status == 429; }

// The wait a busy service asks for: Retry-After in seconds or as an HTTP date; a moment when it does
// not say.
std::chrono::milliseconds retryWait(const palvo::HttpResponse& response) {
    const QByteArray asked = response.header("Retry-After").trimmed();
    bool isNumber = false;
    const qint64 seconds = asked.toLongLong(&isNumber);
    if (isNumber) return std::chrono::seconds(std::max<qint64>(seconds, 0));
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(asked), Qt::RFC2822Date);
    if (at.isValid()) return std::chrono::milliseconds(std::max<qint64>(palvo::clock::now().msecsTo(at), 0));
    return std::chrono::seconds(1);
}

QCoro::Task<void> waitFor(std::chrono::milliseconds delay) {
    palvo::Timer timer(delay);
    timer.setSingleShot(true);
    timer.start();
    co_await qCoro(&timer, &palvo::Timer::tick);
}

// What an answer of the sign-in services means when it is no judgement of what was sent: none for an
// answer to read (2xx) or a refusal (4xx), which end as a wrong password when they carry no sign-in.
std::optional<AuthenticationResult> serviceFault(const palvo::HttpResponse& response) {
    if (response.networkError) return AuthenticationResult::of(Outcome::unreachable);
    const int status = response.status;
    if (isBusy(status)) return AuthenticationResult::of(Outcome::busy);
    const bool judged = (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 408);
    if (status == 0 || judged) return std::nullopt;
    QString words;
    try {
        const palvo::Value body = palvo::fromJson(response.body);
        const palvo::Value* error = body.isMap() ? body.toMap().find("error") : nullptr;
        if (error && error->isString()) words = error->toString();
    } catch (const std::exception&) {
        // Not JSON (a proxy's page, say): the status tells what failed.
    }
    return AuthenticationResult{Outcome::serviceFailed, words, status};
}

QString describe(const palvo::HttpResponse& response) {
    return response.networkError ? response.error
                                 : QStringLiteral("HTTP %1 %2").arg(response.status).arg(maskTokensInBody(response.body));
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

QCoro::Task<palvo::HttpResponse> AuthenticationDatasource::sendSignIn(QUrl url, palvo::HttpHeaders headers, QByteArray body) {
    palvo::HttpResponse response = co_await _http.post(url, headers, body);
    if (response.networkError || !isBusy(response.status)) co_return response;
    // Too many sign-ins at once: the service hands out a ticket (a cookie, which the client keeps) that
    // puts this sign-in first when it comes back after the wait it asked for.
    const std::chrono::milliseconds wait = retryWait(response);
    if (wait > kLongestRetryWait) co_return response;
    showLogsInfo(QStringLiteral("The sign-in service is busy, trying again in %1 ms").arg(wait.count()));
    co_await waitFor(wait);
    co_return co_await _http.post(url, headers, body);
}

QCoro::Task<AuthenticationResult> AuthenticationDatasource::_authenticationThroughApi(QString email, QString password) {
    bool signedIn = false;
    AuthenticationResult result = AuthenticationResult::of(Outcome::failed);
    try {
        const QUrl url(palvo::DeploymentSettings::instance().endpoint("cloudFunctions") + kAuthenticateUserPath);
        // Built outside the co_await: braced lists inside it trip the compiler's coroutine support.
        const palvo::HttpHeaders headers{{"Content-Type", "application/json"},
                                         {"Authorization", "Bearer " + _params.cloudFunctionsToken}};
        const QByteArray body = palvo::toJson(palvo::ValueMap{{"email", email}, {"password", password}});
        const palvo::HttpResponse response = co_await sendSignIn(url, headers, body);
        if (const std::optional<AuthenticationResult> fault = serviceFault(response)) {
            showLogsError("Error while login\nError: " + describe(response));
            co_return *fault;
        }
        const palvo::AuthenticationResponse account = readResponse(response.body);
        if (!account.refreshToken || account.refreshToken->isEmpty()) co_return result;

        const LoadApplicationDatasource::TokenExchange exchange = co_await _loadApplicationDatasource->getCustomToken(*account.refreshToken);
        if (const std::optional<AuthenticationResult> fault = serviceFault(exchange.response)) {
            showLogsError("Error while login\nError: the token exchange failed: " + describe(exchange.response));
            co_return *fault;
        }
        const std::optional<palvo::AccessTokenResponse>& exchanged = exchange.reply;
        if (!exchanged) {
            showLogsError("Error while login\nError: the token exchange gave no answer");
            co_return result;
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
            co_return result;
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
        co_return AuthenticationResult::of(Outcome::signedIn);
    } catch (const std::exception& error) {
        showLogsError(QString("Error while login\nError: ") + error.what());
        // The identity service or the database gave no answer: the password was never judged.
        if (palvo::isUnreachable(error)) result = AuthenticationResult::of(Outcome::unreachable);
    }
    if (signedIn) co_await signOutQuietly();
    co_return result;
}
