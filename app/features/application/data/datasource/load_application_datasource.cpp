/*
 * Exchanges the stored refresh token for a custom token, signs in to the cloud with it and reads
 * the administrator's document; separately, it downloads the remote configuration. Both requests
 * pass their replies through jsonObject, which turns an unusable one into an exception that the
 * calling method logs. Storage, cloud session and token exchange must stay in step, so
 * loadUsersState fixes the order in which they change and undoes the sign-in where it cannot be
 * kept.
 */
#include "app/features/application/data/datasource/load_application_datasource.h"

#include <QRegularExpression>
#include <QUrl>
#include <stdexcept>

#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "platform/auth/auth.h"
#include "platform/logging/logger.h"
#include "platform/settings/deployment_settings.h"
#include "platform/value/json_codec.h"

// The shared services move between namespaces while they settle; name them unqualified.
namespace palvo {}
using namespace palvo;

namespace {

const QString kAccessTokenPath = QStringLiteral("/authentication/v1/palvo/get-access-token");
const QString kConfigFileTail = QStringLiteral("/repository/files/desktop-app-config-prod.json/raw");

// Throws when the request failed in the network or the body is anything but a JSON object, such as
// an array. The HTTP status is not consulted here.
palvo::ValueMap jsonObject(const palvo::HttpResponse& response) {
    if (response.networkError) throw std::runtime_error(response.error.toStdString());
    const palvo::Value body = palvo::fromJson(response.body);
    if (!body.isMap()) throw std::runtime_error("the reply is not a JSON object");
    return body.toMap();
}

}  // namespace

QString maskTokensInBody(const QByteArray& body) {
    // Group 1 runs up to the value's opening quote and group 2 is the value itself. An escaped
    // character counts as part of the value, so an escaped quote does not end it early and leave
    // the rest of a token unmasked.
    static const QRegularExpression token(QStringLiteral(R"re(("(?:refreshToken|customToken)"\s*:\s*")((?:[^"\\]|\\.)*)")re"));
    const QString text = QString::fromUtf8(body);
    QString masked;
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // Copies the text between the previous value and this one unchanged, key and quotes
        // included, and then the masked value.
        masked += text.mid(last, match.capturedStart(2) - last) + palvo::maskSecret(match.captured(2));
        last = match.capturedEnd(2);
    }
    // Without a match, last is still 0 and the whole text is returned as it came.
    return masked + text.mid(last);
}

QCoro::Task<void> signOutQuietly() {
    try {
        co_await palvo::Auth::instance().signOut();
    } catch (const std::exception&) {
        // Nobody is signed in then, which is what the caller wanted.
    }
}

LoadApplicationDatasource::LoadApplicationDatasource(std::shared_ptr<AccountSecureStorage> accountSecureStorage)
    : _accountSecureStorage(std::move(accountSecureStorage)), _params(PalvoConfigParams::production()) {}

// Two locals carry the outcome past the try block: signedIn tells whether a cloud session has to
// be undone, and readError holds the message when the administrator could not be read.
QCoro::Task<palvo::AdminModel> LoadApplicationDatasource::loadUsersState() {
    bool signedIn = false;
    QString readError;
    try {
        const QString stored = co_await _accountSecureStorage->getRefreshToken();
        if (stored.isEmpty()) co_return palvo::AdminModel();
        const std::optional<palvo::AccessTokenResponse> reply = (co_await getCustomToken(stored)).reply;
        if (!reply) co_return palvo::AdminModel();
        // The exchange used the old token up: keep the renewed one before anything else can fail.
        const QString renewed = reply->refreshToken.value_or(QString());
        if (!renewed.isEmpty()) co_await _accountSecureStorage->setRefreshToken(renewed);
        const palvo::AuthUser user = co_await palvo::Auth::instance().signInWithCustomToken(reply->customToken.value_or(QString()));
        signedIn = true;
        // With no renewed token in the reply, this empties the storage, but only after the sign-in
        // succeeded; if the sign-in throws, the stored token is left alone.
        if (renewed.isEmpty()) co_await _accountSecureStorage->setRefreshToken(renewed);
        try {
            const std::optional<palvo::AdminModel> admin = co_await GetUserDataSource::instance().readAdmin(user.uid);
            if (admin) co_return *admin;
        } catch (const std::exception& error) {
            // Kept apart from the outer handler because this failure keeps the session, whereas a
            // missing document ends it.
            readError = QString::fromUtf8(error.what());
        }
        if (readError.isEmpty()) {
            // An account without an administrator document must not stay signed in behind the
            // sign-in screen, nor come back at the next start.
            co_await signOutQuietly();
            // Cleared before the storage is touched, so a failure there does not lead to a second
            // sign-out below.
            signedIn = false;
            co_await _accountSecureStorage->setRefreshToken(QString());
            co_return palvo::AdminModel();
        }
    } catch (const std::exception&) {
    }
    // Thrown outside the try block, since the catch-all above would otherwise swallow it.
    if (!readError.isEmpty()) {
        showLogsError("Error while get admin: " + readError);
        throw SignInInterrupted(readError.toStdString());
    }
    // Reached with signedIn set when storing failed after the sign-in. The sign-out waits until
    // here because co_await is not allowed inside a catch handler.
    if (signedIn) co_await signOutQuietly();
    co_return palvo::AdminModel();
}

// The token is taken by value so that the coroutine owns it across its suspensions.
QCoro::Task<LoadApplicationDatasource::TokenExchange> LoadApplicationDatasource::getCustomToken(QString refreshToken) {
    TokenExchange exchange;
    try {
        const QUrl url(palvo::DeploymentSettings::instance().endpoint("cloudFunctions") + kAccessTokenPath);
        // Built outside the co_await: braced lists inside it trip the compiler's coroutine support.
        const palvo::HttpHeaders headers{{"Content-Type", "application/json"},
                                         {"Authorization", "Bearer " + _params.cloudFunctionsToken}};
        const QByteArray body = palvo::toJson(palvo::ValueMap{{"refreshToken", refreshToken}});
        // Stored in the result before parsing, so the caller still gets the HTTP answer when the
        // body turns out to be unusable.
        exchange.response = co_await _http.post(url, headers, body);
        const palvo::HttpResponse& response = exchange.response;
        // Logged before parsing, so a reply that is not JSON shows up in the log too.
        if (!response.networkError) showLogsInfo("Get access token response: " + maskTokensInBody(response.body));
        exchange.reply = palvo::AccessTokenResponse::fromJson(jsonObject(response));
    } catch (const std::exception& error) {
        showLogsError(QString("Error retrieving access token: ") + error.what());
    }
    co_return exchange;
}

QCoro::Task<palvo::ConfigFileModel> LoadApplicationDatasource::getConfigFile() {
    try {
        const auto& settings = palvo::DeploymentSettings::instance();
        const QUrl url(settings.endpoint("sourceHostingApi") + "/api/v4/projects/" + settings.endpoint("configProjectId") +
                       kConfigFileTail);
        const palvo::HttpHeaders headers{{"private-token", _params.privateToken}};
        const palvo::HttpResponse response = co_await _http.get(url, headers);
        const palvo::ValueMap body = jsonObject(response);
        showLogsInfo("App config response: " + response.text());
        co_return palvo::ConfigFileModel::fromJson(body);
    } catch (const std::exception& error) {
        showLogsError(QString("Error retrieving app config file: ") + error.what());
    }
    // Every failure above ends here, so the caller always gets a configuration built by the same
    // fromJson.
    co_return palvo::ConfigFileModel::fromJson(palvo::ConfigFileModel::defaultJson());
}
