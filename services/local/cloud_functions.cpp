/*
 * Answers the sign-in, refresh-token exchange and notification endpoints. A request's JSON body is
 * parsed, its fields are checked, and the store or the token minting behind the context does the
 * work; the refusals made here leave by throwing HttpError with a body built by failure. Sign-in
 * runs as readSignIn, passwordMatches, finishSignIn, and authenticateUser chains the three on the
 * calling thread. Both notification endpoints share one routine and differ only in the channel
 * they pass.
 */
#include "services/local/cloud_functions.h"

#include "services/local/id_token.h"
#include "services/local/password_hash.h"

#include <QDateTime>

namespace palvo::services {

namespace {

Value failure(const QString& message) { return ValueMap{{"success", false}, {"message", message}}; }

// The prefix "Bearer " is seven characters with its space, so mid(7) leaves the bare token. The
// prefix is matched case-sensitively.
void requireBearer(const HttpRequest& request, const ServiceContext& context) {
    const QByteArray authorization = request.header("authorization");
    const QByteArray presented = authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
    if (!secretMatches(presented, context.config.cloudFunctionsToken.toUtf8()))
        throw HttpError(401, failure("UNAUTHENTICATED"));
}

// A value of the wrong kind is answered with the key in the message; a missing one, and equally an
// empty text, with the caller's own message.
QString requiredText(const ValueMap& body, const QString& key, const QString& missingMessage) {
    const auto text = optionalText(body, key, failure("INVALID_ARGUMENT: \"" + key + "\" must be a text"));
    if (!text || text->isEmpty()) throw HttpError(400, failure(missingMessage));
    return *text;
}

// The channel does double duty: it is the body key that holds the target and the channel stored in
// the record. The target must not be empty, but the body text may be; only its absence is refused.
HttpReply recordNotification(const HttpRequest& request, ServiceContext& context, const QString& channel) {
    const ValueMap body = jsonObjectBody(request, failure("INVALID_ARGUMENT: the body must be a JSON object"));
    const QString target = requiredText(body, channel, channel == "token" ? "MISSING_TOKEN" : "MISSING_TOPIC");
    const auto title = optionalText(body, "title", failure("INVALID_ARGUMENT: \"title\" must be a text or null"));
    const auto text = optionalText(body, "body", failure("INVALID_ARGUMENT: \"body\" must be a text"));
    if (!text) throw HttpError(400, failure("MISSING_BODY"));
    context.store.record(OutboxEntry{QDateTime::currentDateTimeUtc(), channel, target, title, *text});
    return jsonReply(ValueMap{{"success", true}, {"message", "Notification queued"}});
}

}  // namespace

// An unknown address is not refused here: the account stays empty and finishSignIn gives the
// answer.
SignInAttempt readSignIn(const HttpRequest& request, ServiceContext& context) {
    requireBearer(request, context);
    const ValueMap body = jsonObjectBody(request, failure("INVALID_ARGUMENT: the body must be a JSON object"));
    const QString email = requiredText(body, "email", "MISSING_EMAIL");
    const QString password = requiredText(body, "password", "MISSING_PASSWORD");
    return SignInAttempt{context.store.accountByEmail(email), password};
}

bool passwordMatches(const SignInAttempt& attempt) {
    return attempt.account && verifyPassword(attempt.password, attempt.account->passwordHash);
}

HttpReply finishSignIn(const SignInAttempt& attempt, bool matches, ServiceContext& context) {
    // Unknown address and wrong password answer alike, so the reply does not reveal which accounts exist.
    if (!attempt.account || !matches) throw HttpError(400, failure("INVALID_LOGIN_CREDENTIALS"));
    const Account& account = *attempt.account;
    // The clock is read once, so the two times in the token lie exactly one lifetime apart: 3600
    // gives now and now + 3600, and "3600" as expiresIn.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 lifetime = context.config.idTokenLifetime;
    return jsonReply(ValueMap{{"data", ValueMap{
        {"kind", "identitytoolkit#VerifyPasswordResponse"},
        {"localId", account.uid},
        {"email", account.email},
        {"displayName", ""},
        {"idToken", mintIdToken({account.uid, account.email, now, now + lifetime}, context.config.projectId,
                                context.store.signingKey())},
        {"registered", true},
        {"refreshToken", context.store.issueToken(TokenKind::Refresh, account.uid)},
        {"expiresIn", QString::number(lifetime)},
    }}});
}

HttpReply authenticateUser(const HttpRequest& request, ServiceContext& context) {
    const SignInAttempt attempt = readSignIn(request, context);
    return finishSignIn(attempt, passwordMatches(attempt), context);
}

HttpReply getAccessToken(const HttpRequest& request, ServiceContext& context) {
    requireBearer(request, context);
    const ValueMap body = jsonObjectBody(request, failure("INVALID_ARGUMENT: the body must be a JSON object"));
    const QString refreshToken = requiredText(body, "refreshToken", "MISSING_REFRESH_TOKEN");
    const auto uid = context.store.consumeToken(TokenKind::Refresh, refreshToken);
    // A token whose account no longer exists gets the same answer as an unknown token.
    if (!uid || !context.store.accountByUid(*uid)) throw HttpError(400, failure("INVALID_REFRESH_TOKEN"));
    // The emulator's token is minted from the uid and the clock without the store; the other is
    // issued by the store. Both take the configured lifetime.
    const QString customToken =
        context.config.identityEmulator
            ? mintEmulatorCustomToken(*uid, QDateTime::currentSecsSinceEpoch(), context.config.customTokenLifetime)
            : context.store.issueToken(TokenKind::Custom, *uid, context.config.customTokenLifetime);
    return jsonReply(ValueMap{
        {"success", true},
        {"refreshToken", context.store.issueToken(TokenKind::Refresh, *uid)},
        {"customToken", customToken},
        {"message", "Access token created"},
    });
}

HttpReply sendNotificationToToken(const HttpRequest& request, ServiceContext& context) {
    return recordNotification(request, context, "token");
}

HttpReply sendNotificationToTopic(const HttpRequest& request, ServiceContext& context) {
    return recordNotification(request, context, "topic");
}

}  // namespace palvo::services
