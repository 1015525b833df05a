#pragma once

#include "services/local/http_exchange.h"
#include "services/local/service_context.h"

namespace palvo::services {

// The cloud-function host: sign-in, token exchange and the two notification endpoints.
// Errors are {"success": false, "message": ...}; the sign-in endpoints check the bearer token.
HttpReply authenticateUser(const HttpRequest& request, ServiceContext& context);
HttpReply getAccessToken(const HttpRequest& request, ServiceContext& context);
HttpReply sendNotificationToToken(const HttpRequest& request, ServiceContext& context);
HttpReply sendNotificationToTopic(const HttpRequest& request, ServiceContext& context);

}  // namespace palvo::services
