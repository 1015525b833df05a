#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "app/features/authentication/presentation/controller/authentication_state.h"
#include "platform/registry/controller.h"

class AuthenticationRepository;

// The sign-in screen's logic: runs the sign-in and tells the user how it went.
class AuthenticationController : public palvo::Controller {
    Q_OBJECT
public:
    AuthenticationController(std::shared_ptr<AuthenticationState> state,
                             std::shared_ptr<AuthenticationRepository> repository);

    const std::shared_ptr<AuthenticationState> state;

    // While it runs, isLoading is set. A success clears both fields; a failure shows the error notice:
    // "Wrong password" when the service refused the credentials, otherwise what failed (the service
    // could not be reached, was busy, or failed).
    QCoro::Task<void> authenticateAdmin(QString email, QString password);

private:
    std::shared_ptr<AuthenticationRepository> _authenticationRepository;
};
