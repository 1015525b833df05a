/*
 * Answers three identity requests in the JSON shapes of Google's Identity Toolkit: signing in with
 * a custom token, renewing an ID token and asking for a password reset. Each handler checks the
 * API key first, then the fields, then looks up the account in the store, and throws HttpError
 * with a matching error body at the first failure. Both token handlers turn a stored token into a
 * uid, the uid into an account, and the account into a fresh ID token plus a new refresh token.
 */
#include "services/local/identity_service.h"

#include "services/local/id_token.h"

#include <QDateTime>
#include <QRegularExpression>

namespace palvo::services {

namespace {

void requireApiKey(const HttpRequest& request, const ServiceContext& context) {
    // A request without the parameter compares as an empty string and takes the same path as a
    // wrong key. The value is percent-decoded first, so an escaped key still matches.
    if (!secretMatches(request.query.queryItemValue("key", QUrl::FullyDecoded).toUtf8(),
                       context.config.apiKey.toUtf8()))
        throw HttpError(400, identityError(400, "API key not valid. Please pass a valid API key."));
}

ValueMap objectBody(const HttpRequest& request) {
    return jsonObjectBody(request, identityError(400, "INVALID_JSON_PAYLOAD"));
}

// An absent field comes back as an empty string, so callers need a single isEmpty test for both
// missing and blank.
QString text(const ValueMap& body, const QString& key) {
    return optionalText(body, key, identityError(400, "INVALID_ARGUMENT")).value_or(QString());
}

bool isEmailAddress(const QString& email) {
    static const QRegularExpression pattern(R"(^[^@\s]+@[^@\s]+\.[^@\s.]+$)");
    return pattern.match(email).hasMatch();
}

QString idTokenFor(const Account& account, const ServiceContext& context) {
    // Read once and used for both times, so that expiry minus issue is exactly the configured
    // lifetime, the same figure the replies report.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return mintIdToken({account.uid, account.email, now, now + context.config.idTokenLifetime},
                       context.config.projectId, context.store.signingKey());
}

}  // namespace

// The message stands both at the top and in the errors list, so clients reading either place find
// it. The code is only copied into the body; the HTTP status is passed to HttpError separately and
// the two must be kept equal.
Value identityError(int code, const QString& message) {
    return ValueMap{{"error", ValueMap{
        {"code", code},
        {"message", message},
        {"errors", ValueArray{ValueMap{{"message", message}, {"domain", "global"}, {"reason", "invalid"}}}},
    }}};
}

HttpReply signInWithCustomToken(const HttpRequest& request, ServiceContext& context) {
    requireApiKey(request, context);
    const QString token = text(objectBody(request), "token");
    if (token.isEmpty()) throw HttpError(400, identityError(400, "MISSING_CUSTOM_TOKEN"));
    const auto uid = context.store.consumeToken(TokenKind::Custom, token);
    // A token the store does not accept and one whose account no longer exists both end in the
    // same error.
    const auto account = uid ? context.store.accountByUid(*uid) : std::nullopt;
    if (!account) throw HttpError(400, identityError(400, "INVALID_CUSTOM_TOKEN"));
    return jsonReply(ValueMap{
        {"kind", "identitytoolkit#VerifyCustomTokenResponse"},
        {"idToken", idTokenFor(*account, context)},
        {"refreshToken", context.store.issueToken(TokenKind::Refresh, account->uid)},
        {"expiresIn", QString::number(context.config.idTokenLifetime)},
        {"isNewUser", false},
    });
}

HttpReply refreshIdToken(const HttpRequest& request, ServiceContext& context) {
    requireApiKey(request, context);
    // The token service takes a form body; a JSON body is accepted as well.
    QString grantType, refreshToken;
    // A prefix test, so "application/json; charset=utf-8" counts as JSON too. Everything else, a
    // missing header included, is read as a form.
    if (request.header("content-type").startsWith("application/json")) {
        const ValueMap body = objectBody(request);
        grantType = text(body, "grant_type");
        refreshToken = text(body, "refresh_token");
    } else {
        const QUrlQuery form(QString::fromUtf8(request.body));
        // FullyDecoded turns "%3D" back into "=", but QUrlQuery leaves a '+' as it is instead of
        // making it a space.
        grantType = form.queryItemValue("grant_type", QUrl::FullyDecoded);
        refreshToken = form.queryItemValue("refresh_token", QUrl::FullyDecoded);
    }
    if (grantType != "refresh_token") throw HttpError(400, identityError(400, "INVALID_GRANT_TYPE"));
    if (refreshToken.isEmpty()) throw HttpError(400, identityError(400, "MISSING_REFRESH_TOKEN"));
    const auto uid = context.store.consumeToken(TokenKind::Refresh, refreshToken);
    const auto account = uid ? context.store.accountByUid(*uid) : std::nullopt;
    if (!account) throw HttpError(400, identityError(400, "INVALID_REFRESH_TOKEN"));
    // Minted once because the reply carries it under two names, access_token and id_token, which
    // must hold the same token.
    const QString idToken = idTokenFor(*account, context);
    return jsonReply(ValueMap{
        {"access_token", idToken},
        {"expires_in", QString::number(context.config.idTokenLifetime)},
        {"token_type", "Bearer"},
        {"refresh_token", context.store.issueToken(TokenKind::Refresh, account->uid)},
        {"id_token", idToken},
        {"user_id", account->uid},
        {"project_id", context.config.projectId},
    });
}

HttpReply sendOobCode(const HttpRequest& request, ServiceContext& context) {
    requireApiKey(request, context);
    const ValueMap body = objectBody(request);
    const QString requestType = text(body, "requestType");
    if (requestType.isEmpty()) throw HttpError(400, identityError(400, "MISSING_REQ_TYPE"));
    // The checks run from the request type to the address to the account, so the client gets the
    // error for the first thing wrong, and nothing is recorded unless all of them pass.
    if (requestType != "PASSWORD_RESET") throw HttpError(400, identityError(400, "INVALID_REQ_TYPE"));
    const QString email = text(body, "email");
    if (email.isEmpty()) throw HttpError(400, identityError(400, "MISSING_EMAIL"));
    if (!isEmailAddress(email)) throw HttpError(400, identityError(400, "INVALID_EMAIL"));
    const auto account = context.store.accountByEmail(email);
    if (!account) throw HttpError(400, identityError(400, "EMAIL_NOT_FOUND"));
    // The entry and the reply use the address stored with the account, not the spelling typed in
    // the request.
    context.store.record(OutboxEntry{QDateTime::currentDateTimeUtc(), "email", account->email,
                                     QStringLiteral("Reset your password"),
                                     "A password reset was requested for " + account->email + "."});
    return jsonReply(ValueMap{{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", account->email}});
}

}  // namespace palvo::services
