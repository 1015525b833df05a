#pragma once

#include "services/local/http_exchange.h"
#include "services/local/service_context.h"

namespace palvo::services {

// The cloud-function host: sign-in, token exchange and the two notification endpoints.
// Errors are {"success": false, "message": ...}; the sign-in endpoints check the bearer token.
HttpReply authenticateUser(const HttpRequest& request, ServiceContext& context);

// The sign-in in three steps, so that the slow password check can run away from the thread that
// serves requests: the request's checks with the account they name (none for an unknown address),
// the check itself (safe on any thread), then the reply for its outcome.
struct SignInAttempt {
    std::optional<Account> account;
    QString password;
};
SignInAttempt readSignIn(const HttpRequest& request, ServiceContext& context);
bool passwordMatches(const SignInAttempt& attempt);
HttpReply finishSignIn(const SignInAttempt& attempt, bool matches, ServiceContext& context);
HttpReply getAccessToken(const HttpRequest& request, ServiceContext& context);
HttpReply sendNotificationToToken(const HttpRequest& request, ServiceContext& context);
HttpReply sendNotificationToTopic(const HttpRequest& request, ServiceContext& context);

}  // namespace palvo::services
