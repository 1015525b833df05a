#pragma once

#include <QCoroTask>
#include <QString>

// How a sign-in ended. Only the service's refusal of the credentials is a wrong password: a service
// that could not be reached, was busy or failed never judged them, and the user is told which.
struct AuthenticationResult {
    enum class Outcome { signedIn, failed, unreachable, busy, serviceFailed };
    Outcome outcome = Outcome::failed;
    // serviceFailed: the service's own words for what went wrong (when it gave them) and its HTTP status.
    QString reason;
    int status = 0;

    static AuthenticationResult of(Outcome outcome) { return {outcome, {}, 0}; }
};

class AuthenticationRepository {
public:
    virtual ~AuthenticationRepository() = default;

    // Signs the administrator in with the e-mail address and the password as typed.
    virtual QCoro::Task<AuthenticationResult> authenticateUser(QString email, QString password) = 0;
};
