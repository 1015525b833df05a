/*
 * Holds one signed-in session obtained over HTTP and keeps its ID token fresh with a timer. A
 * sign-in or a renewal posts a request, reads the JSON answer and hands a complete session to
 * start(), which stores it, arms the timer and tells the listeners through publish(). The timer's
 * tick runs renew(), which leads to start() again, to the end of the session, or to
 * retryRenewal(). Since the session can change while a request is running, renew() compares
 * refresh tokens before it applies an answer.
 */
#include "platform/auth/auth.h"

#include "platform/clock/timer.h"
#include "platform/value/json_codec.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <map>

namespace palvo {

namespace {

Auth* g_instance = nullptr;
// The ID token is renewed this long before it expires (or at half its life when that is shorter).
constexpr qint64 kRenewalMarginMs = 5 * 60 * 1000;
constexpr qint64 kRetryMs = 30 * 1000;
constexpr qint64 kMaxRetryMs = 16 * 60 * 1000;

// Only an answer about the account ends the session; anything else may pass and is retried.
bool endsTheSession(const QString& code) {
    // These are codes made by authErrorCode, so the service's TOKEN_EXPIRED is matched here as
    // "user-token-expired". "network-request-failed" and "internal-error" are not among them and
    // lead to a retry.
    return code == "user-disabled" || code == "user-token-expired" || code == "user-not-found" ||
           code == "invalid-user-token";
}

// A missing key and a value that is not a string both give the empty text, so one isEmpty() test
// covers both.
QString textOf(const ValueMap& map, const char* key) {
    const Value* value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

// The claims of an ID token; the token is not verified here (the services do that), only read.
AuthUser userFromIdToken(const QString& idToken) {
    // The token has three parts separated by dots, and the middle one holds the claims as unpadded
    // base64url JSON.
    const QStringList parts = idToken.split('.');
    if (parts.size() != 3) throw AuthException("internal-error", "the ID token is malformed");
    try {
        const Value payload = fromJson(QByteArray::fromBase64(
            parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        const ValueMap& claims = payload.toMap();
        QString uid = textOf(claims, "user_id");
        if (uid.isEmpty()) uid = textOf(claims, "sub");
        if (uid.isEmpty()) throw AuthException("internal-error", "the ID token names no user");
        return AuthUser{uid, textOf(claims, "email")};
    } catch (const AuthException&) {
        // AuthException is itself a std::exception, so without this handler the next one would
        // wrap the "names no user" error in a second message.
        throw;
    } catch (const std::exception& error) {
        throw AuthException("internal-error", QString("the ID token cannot be read: ") + error.what());
    }
}

// Lifetimes arrive as text. "900" gives 900, while empty, unreadable, zero or negative text gives
// one hour.
qint64 secondsOf(const QString& text) {
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    return ok && seconds > 0 ? seconds : 3600;
}

}  // namespace

QString authErrorCode(const QString& serviceMessage, int httpStatus) {
    static const std::map<QString, QString> codes{
        {"MISSING_IDENTIFIER", "missing-identifier"},
        {"INVALID_CUSTOM_TOKEN", "invalid-custom-token"},
        {"MISSING_CUSTOM_TOKEN", "internal-error"},
        {"CREDENTIAL_MISMATCH", "custom-token-mismatch"},
        {"INVALID_EMAIL", "invalid-email"},
        {"MISSING_EMAIL", "missing-email"},
        {"EMAIL_NOT_FOUND", "user-not-found"},
        {"USER_NOT_FOUND", "user-not-found"},
        {"USER_DISABLED", "user-disabled"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"INVALID_REFRESH_TOKEN", "invalid-user-token"},
        {"MISSING_REFRESH_TOKEN", "internal-error"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
    };
    // The service may add detail after " : ".
    const QString key = serviceMessage.section(" : ", 0, 0).trimmed();
    // With the detail cut off, "USER_DISABLED : some detail" is found as USER_DISABLED. The table
    // comes before the status test, so a known message keeps its own code even with a 403.
    if (const auto it = codes.find(key); it != codes.end()) return it->second;
    if (key.startsWith("API key not valid") || key.startsWith("API key expired")) return "invalid-api-key";
    // The service refuses a key that may not call it (restricted, blocked) with a 403.
    if (httpStatus == 403) return "app-not-authorized";
    return "internal-error";
}

// Owned by the client through a shared_ptr and seen by subscriptions through a weak_ptr, so
// cancelling a subscription after the client is gone does nothing. Ids only count up, so an old
// subscription cannot remove a newer listener.
struct Auth::Listeners {
    std::uint64_t next = 0;
    std::map<std::uint64_t, Listener> entries;
};

Auth::Auth(AuthSettings settings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      listeners_(std::make_shared<Listeners>()) {
    if (settings_.tokenBase.isEmpty()) settings_.tokenBase = settings_.identityBase;
}

Auth::~Auth() {
    // Clears the pointer only if it is this client, so destroying an older client leaves a newer
    // one in place.
    if (g_instance == this) g_instance = nullptr;
}

Auth& Auth::instance() {
    if (!g_instance) throw AuthException("no-app", "the authentication client is not set up");
    return *g_instance;
}

void Auth::setInstance(Auth* auth) { g_instance = auth; }

bool Auth::hasInstance() { return g_instance != nullptr; }

std::optional<AuthUser> Auth::currentUser() const {
    if (!session_) return std::nullopt;
    return session_->user;
}

Subscription Auth::idTokenChanges(Listener listener) {
    const std::uint64_t id = listeners_->next++;
    listeners_->entries.emplace(id, listener);
    // The listener is registered before this first call, so a session change made inside the call
    // reaches it too.
    listener(currentUser());
    return Subscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
        if (auto listeners = weak.lock()) listeners->entries.erase(id);
    });
}

void Auth::publish() {
    const auto user = currentUser();
    // A listener may cancel itself or others while being called: walk a copy.
    const auto entries = listeners_->entries;
    // The lookup in the live map skips a listener that was cancelled earlier in this walk. One
    // added during the walk is not in the copy, but idTokenChanges has already called it.
    for (const auto& [id, listener] : entries)
        if (listeners_->entries.count(id)) listener(user);
}

QCoro::Task<QByteArray> Auth::post(QString url, QByteArray body, QByteArray contentType) {
    // Built before the co_await: g++ 12 cannot compile a braced list inside one.
    const HttpHeaders headers{{QStringLiteral("Content-Type"), QString::fromLatin1(contentType)}};
    const HttpResponse response = co_await http_.post(QUrl(url), headers, body);
    const QByteArray& answer = response.body;
    const int status = response.status;
    if (status == 0) throw AuthException("network-request-failed", response.error);
    if (status >= 200 && status < 300) co_return answer;
    // Stays in use when the body cannot be parsed or has no "error" object. The status still
    // counts then: a 403 becomes "app-not-authorized".
    QString message = QStringLiteral("HTTP %1").arg(status);
    try {
        const Value parsed = fromJson(answer);
        const Value* error = parsed.isMap() ? parsed.toMap().find("error") : nullptr;
        if (error && error->isMap()) message = textOf(error->toMap(), "message");
    } catch (const std::exception&) {
    }
    throw AuthException(authErrorCode(message, status), message);
}

QCoro::Task<AuthUser> Auth::signInWithCustomToken(QString token) {
    // Turns null if the client is destroyed during the request, and must be tested after the
    // co_await before any member is touched.
    QPointer<Auth> self(this);
    const QString url = settings_.identityBase + QStringLiteral("/v1/accounts:signInWithCustomToken?key=") +
                        QUrl::toPercentEncoding(settings_.apiKey);
    const QByteArray body = toJson(ValueMap{{QStringLiteral("token"), token}, {QStringLiteral("returnSecureToken"), true}});
    const QByteArray answer = co_await post(url, body, QByteArray("application/json"));
    if (!self) throw AuthException("internal-error", "the authentication client is gone");
    ValueMap reply;
    try {
        reply = fromJson(answer).toMap();
    } catch (const std::exception& error) {
        throw AuthException("internal-error", QString("unreadable sign-in answer: ") + error.what());
    }
    // Filled and checked as a local first, so an incomplete answer throws without disturbing the
    // session already in force.
    Session session;
    session.idToken = textOf(reply, "idToken");
    session.refreshToken = textOf(reply, "refreshToken");
    session.user = userFromIdToken(session.idToken);
    if (session.refreshToken.isEmpty()) throw AuthException("internal-error", "the sign-in answer has no refresh token");
    // Copied now because the next statement moves the session away, and a listener called from
    // start() may already sign out again.
    const AuthUser user = session.user;
    start(std::move(session), secondsOf(textOf(reply, "expiresIn")));
    co_return user;
}

void Auth::start(Session session, qint64 expiresInSeconds) {
    const qint64 lifetimeMs = expiresInSeconds * 1000;
    session.expiresAtMs = QDateTime::currentMSecsSinceEpoch() + lifetimeMs;
    session_ = std::move(session);
    failedRenewals_ = 0;
    // For a lifetime of 3600 s the margin is 5 minutes and renewal comes after 55; for 400 s the
    // margin is half, so it comes after 200 s.
    scheduleRenewal(lifetimeMs - std::min(kRenewalMarginMs, lifetimeMs / 2));
    // Comes last so that listeners find the new session stored and its timer running.
    publish();
}

void Auth::scheduleRenewal(qint64 delayMs) {
    stopRenewal();
    renewal_ = new Timer(std::chrono::milliseconds(std::max<qint64>(delayMs, 0)), this);
    renewal_->setSingleShot(true);
    // renew() starts running at once, and its task can be dropped because it handles request
    // failures itself.
    connect(renewal_, &Timer::tick, this, [this] { renew(); });
    renewal_->start();
}

void Auth::stopRenewal() {
    // The timer may be the one whose tick is running: let it go once the tick is over.
    if (renewal_) {
        renewal_->stop();
        renewal_->deleteLater();
    }
    renewal_ = nullptr;
}

QCoro::Task<void> Auth::renew() {
    if (!session_) co_return;
    QPointer<Auth> self(this);
    // Identifies the session this request belongs to; if the stored refresh token differs
    // afterwards, the answer is discarded.
    const QString presented = session_->refreshToken;
    QUrlQuery form;
    form.addQueryItem("grant_type", "refresh_token");
    // QUrlQuery leaves a plus sign as it is, and a form reader takes that for a space. Encoding
    // first sends "a+b" as "a%2Bb".
    form.addQueryItem("refresh_token", QString::fromLatin1(QUrl::toPercentEncoding(presented)));
    try {
        const QByteArray answer = co_await post(settings_.tokenBase + QStringLiteral("/v1/token?key=") +
                                                    QUrl::toPercentEncoding(settings_.apiKey),
                                                form.toString(QUrl::FullyEncoded).toUtf8(),
                                                QByteArray("application/x-www-form-urlencoded"));
        // A sign-out or another sign-in while the request ran wins over its answer.
        if (!self || !session_ || session_->refreshToken != presented) co_return;
        const ValueMap reply = fromJson(answer).toMap();
        Session session;
        session.idToken = textOf(reply, "id_token");
        session.refreshToken = textOf(reply, "refresh_token");
        session.user = userFromIdToken(session.idToken);
        start(std::move(session), secondsOf(textOf(reply, "expires_in")));
    } catch (const AuthException& error) {
        if (!self || !session_ || session_->refreshToken != presented) co_return;
        if (endsTheSession(error.code())) {
            // The service refused the account (disabled, deleted, token revoked): signed out.
            session_.reset();
            // The timer stops before publish(), because a listener may start a new session whose
            // own timer must not be cancelled.
            stopRenewal();
            publish();
        } else {
            retryRenewal();
        }
    } catch (const std::exception&) {
        // An answer that cannot be parsed is treated like an outage: the old session stays and
        // another try is scheduled.
        if (self && session_) retryRenewal();
    }
}

// The pause is 30 s after the first failure, then 60 s, 120 s and so on; with failedRenewals_ at 5
// it is 32 times 30 s, exactly the 16-minute limit. Capping the shift at 10 keeps the product from
// overflowing in a long outage. start() sets the count back to zero.
void Auth::retryRenewal() {
    // A growing pause, so a service that is down is not hammered by every console.
    const qint64 delay = std::min(kMaxRetryMs, kRetryMs << std::min(failedRenewals_, 10));
    ++failedRenewals_;
    scheduleRenewal(delay);
}

QCoro::Task<QString> Auth::idToken(bool forceRefresh) {
    if (!session_) throw AuthException("no-current-user", "nobody is signed in");
    // A token with less than a minute left counts as expired. renew() does not report a failed
    // request: after a network error the session remains and its present token is returned, while
    // a refusal of the account empties session_ and the next line throws.
    if (forceRefresh || session_->expiresAtMs - QDateTime::currentMSecsSinceEpoch() < 60 * 1000) co_await renew();
    if (!session_) throw AuthException("no-current-user", "the session has ended");
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the session's token.
    co_return QString(session_->idToken);
}

// Sends no request and never suspends, so the session is gone when the call returns. A renewal
// still in flight then finds no session and drops its answer. Signing out twice notifies the
// listeners once.
QCoro::Task<void> Auth::signOut() {
    stopRenewal();
    const bool wasSignedIn = session_.has_value();
    session_.reset();
    if (wasSignedIn) publish();
    co_return;
}

QCoro::Task<void> Auth::sendPasswordResetEmail(QString email) {
    const QString url = settings_.identityBase + QStringLiteral("/v1/accounts:sendOobCode?key=") +
                        QUrl::toPercentEncoding(settings_.apiKey);
    const QByteArray body = toJson(ValueMap{{QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")},
                                            {QStringLiteral("email"), email}});
    // Success carries nothing the caller needs, so the body is ignored; a refusal leaves post() as
    // an AuthException.
    co_await post(url, body, QByteArray("application/json"));
}

}  // namespace palvo
