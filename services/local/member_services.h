#pragma once

#include "services/local/http_exchange.h"
#include "services/local/service_config.h"

#include <QDateTime>

namespace palvo {
class Backend;
}

namespace palvo::services {

class LocalServices;

// The member-list and payment-update services, which work on the members' documents ("users") in the
// document store. Both check their own bearer token; errors are {"error": ...} with a 4xx status.

// GET ?gymCode=<integer>: {"members": [...]} with every member enrolled in that gym, in id order, each
// as {"id", "name", "email", "date_of_birth", "subscription": {"subscriptionTypeName", "next_payment"}}
// (dates as yyyy-MM-dd, the subscription from the member's entry for that gym).
HttpReply getMembers(const HttpRequest& request, const ServiceConfig& config, Backend& documents);

// POST of a cash payment: moves the end of the paid period of the member's entry for the named gym to
// the start of `now`'s day plus "period" days, sets (or, when extending, adds to) its sessions and
// appends the payment to its history. Replies {"gymSubscriptionsUpdated": {"currentUserSubscription":
// {<uid>: <the entry's new subscription>}}}.
HttpReply updatePayment(const HttpRequest& request, const ServiceConfig& config, Backend& documents,
                        const QDateTime& now);

// Serves both at the paths the deployment settings give them.
void addMemberRoutes(LocalServices& services, const ServiceConfig& config, Backend& documents);

}  // namespace palvo::services
