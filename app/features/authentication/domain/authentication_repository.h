#pragma once

#include <QCoroTask>
#include <QString>

// How a sign-in ended. A service that cannot be reached is told apart from a refusal, so the user
// is not told that the password is wrong when it never got checked.
enum class AuthenticationResult { signedIn, failed, unreachable };

class AuthenticationRepository {
public:
    virtual ~AuthenticationRepository() = default;

    // Signs the administrator in with the e-mail address and the password as typed.
    virtual QCoro::Task<AuthenticationResult> authenticateUser(QString email, QString password) = 0;
};
