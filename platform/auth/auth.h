#pragma once

#include "platform/auth/auth_exception.h"
#include "platform/auth/auth_user.h"
#include "platform/http/http_client.h"
#include "platform/reactive/subscription.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>


namespace palvo {

class Timer;

// Where the authentication service lives; the same client talks to the cloud service and to the local
// stand-in. `tokenBase` serves "/v1/token" and defaults to `identityBase`.
struct AuthSettings {
    QString identityBase;
    QString tokenBase;
    QString apiKey;
};

// The authentication client: custom-token sign-in, the current user, the stream of ID-token changes,
// sign-out and the password-reset e-mail. The ID token is renewed shortly before it expires.
class Auth : public QObject {
public:
    using Listener = std::function<void(const std::optional<AuthUser>&)>;

    explicit Auth(AuthSettings settings, QObject* parent = nullptr);
    ~Auth() override;

    // The process-wide client set by the host; throws AuthException("no-app") when none is set.
    static Auth& instance();
    static void setInstance(Auth* auth);  // not owned; nullptr clears
    static bool hasInstance();

    // Throws AuthException with the service's code when the token is refused.
    QCoro::Task<AuthUser> signInWithCustomToken(QString token);
    std::optional<AuthUser> currentUser() const;
    // Called at once with the current user, then after every sign-in, ID-token renewal and sign-out.
    Subscription idTokenChanges(Listener listener);
    // The current ID token, renewed first when it is about to expire or when `forceRefresh` asks (a
    // service refused it); throws AuthException("no-current-user") when nobody is signed in.
    QCoro::Task<QString> idToken(bool forceRefresh = false);
    QCoro::Task<void> signOut();
    // Asks the service to send the password-reset e-mail; throws AuthException with its code.
    QCoro::Task<void> sendPasswordResetEmail(QString email);

private:
    struct Session {
        AuthUser user;
        QString idToken;
        QString refreshToken;
        qint64 expiresAtMs = 0;
    };
    QCoro::Task<QByteArray> post(QString url, QByteArray body, QByteArray contentType);
    QCoro::Task<void> renew();
    void start(Session session, qint64 expiresInSeconds);
    void scheduleRenewal(qint64 delayMs);
    void stopRenewal();
    void retryRenewal();
    void publish();

    AuthSettings settings_;
    HttpClient http_;
    Timer* renewal_ = nullptr;
    int failedRenewals_ = 0;
    std::optional<Session> session_;
    struct Listeners;
    std::shared_ptr<Listeners> listeners_;
};

}  // namespace palvo
