/*
 * Carries one sign-in from the form to its visible end: the loading flag goes up, the repository's
 * result is awaited, then either both fields are emptied or an error notice worded for the outcome
 * is shown, and the flag comes down last. Fields and flag live in a state object shared with the
 * form.
 */
#include "app/features/authentication/presentation/controller/authentication_controller.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/features/authentication/domain/authentication_repository.h"
#include "app/localization/app_localizations.h"

namespace {

// What the notice says of a sign-in that did not succeed: a wrong password only when the service
// judged the credentials.
QString failureMessage(const AuthenticationResult& result) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    switch (result.outcome) {
    case AuthenticationResult::Outcome::unreachable: return palvo::serviceUnreachableMessage();
    case AuthenticationResult::Outcome::busy:
        return t.pick(QStringLiteral("The service is busy. Please try again in a moment."),
                      QStringLiteral("Serviciul este ocupat. Te rog încearcă din nou peste câteva momente."));
    case AuthenticationResult::Outcome::serviceFailed:
        // The service's own words when it gave them, as the payment panel quotes them.
        if (!result.reason.isEmpty()) return result.reason;
        // Reached when the service gave no words: a status of 500 reads "(HTTP 500)".
        return t.pick(QStringLiteral("The sign-in service failed (HTTP %1). Please try again."),
                      QStringLiteral("Serviciul de autentificare a eșuat (HTTP %1). Te rog încearcă din nou."))
            .arg(result.status);
    // The caller asks for a message only when the outcome is not signedIn; it is listed so that
    // the switch names each outcome without a default.
    case AuthenticationResult::Outcome::signedIn:
    case AuthenticationResult::Outcome::failed: break;
    }
    return t.wrong_password_message();
}

}  // namespace

AuthenticationController::AuthenticationController(std::shared_ptr<AuthenticationState> state,
                                                   std::shared_ptr<AuthenticationRepository> repository)
    : state(std::move(state)), _authenticationRepository(std::move(repository)) {}

QCoro::Task<void> AuthenticationController::authenticateAdmin(QString email, QString password) {
    // Held here: sign-out may remove this controller while the request runs.
    const auto s = state;
    const auto repository = _authenticationRepository;
    s->isLoading.set(true);
    // From here on only the locals above are used, because reading a member after the wait could
    // touch a controller that is already destroyed.
    const AuthenticationResult result = co_await repository->authenticateUser(std::move(email), std::move(password));
    if (result.outcome == AuthenticationResult::Outcome::signedIn) {
        // After a failure both fields keep what was typed, so the user can correct it.
        s->emailController.clear();
        s->passwordController.clear();
    } else {
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::CustomSnackBar::instance().generateCustomSnackBar(t.something_went_wrong(), failureMessage(result),
                                                                 palvo::SnackbarType::error);
    }
    s->isLoading.set(false);
}
