#include "app/features/authentication/presentation/controller/authentication_controller.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/features/authentication/domain/authentication_repository.h"
#include "app/localization/app_localizations.h"

AuthenticationController::AuthenticationController(std::shared_ptr<AuthenticationState> state,
                                                   std::shared_ptr<AuthenticationRepository> repository)
    : state(std::move(state)), _authenticationRepository(std::move(repository)) {}

QCoro::Task<void> AuthenticationController::authenticateAdmin(QString email, QString password) {
    // Held here: sign-out may remove this controller while the request runs.
    const auto s = state;
    const auto repository = _authenticationRepository;
    s->isLoading.set(true);
    const AuthenticationResult result = co_await repository->authenticateUser(std::move(email), std::move(password));
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    switch (result) {
        case AuthenticationResult::signedIn:
            s->emailController.clear();
            s->passwordController.clear();
            break;
        case AuthenticationResult::failed:
            palvo::CustomSnackBar::instance().generateCustomSnackBar(t.something_went_wrong(), t.wrong_password_message(),
                                                                     palvo::SnackbarType::error);
            break;
        case AuthenticationResult::unreachable:
            palvo::CustomSnackBar::instance().generateCustomSnackBar(t.something_went_wrong(), palvo::serviceUnreachableMessage(),
                                                                     palvo::SnackbarType::error);
            break;
    }
    s->isLoading.set(false);
}
