#pragma once

#include "services/local/http_exchange.h"
#include "services/local/service_context.h"

namespace palvo::services {

// The identity endpoints, shaped like the public REST interface of the cloud authentication service
// (paths under the identity base address, "?key=" with the API key, errors as
// {"error": {"code": 400, "message": "EMAIL_NOT_FOUND", ...}}).
HttpReply signInWithCustomToken(const HttpRequest& request, ServiceContext& context);  // POST v1/accounts:signInWithCustomToken
HttpReply refreshIdToken(const HttpRequest& request, ServiceContext& context);         // POST v1/token
HttpReply sendOobCode(const HttpRequest& request, ServiceContext& context);            // POST v1/accounts:sendOobCode

// The error body of the identity service for a message such as "INVALID_EMAIL".
Value identityError(int code, const QString& message);

}  // namespace palvo::services
