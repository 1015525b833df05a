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

// POST of a payment: moves the end of the paid period of the member's entry for the named gym (and,
// unless "isPaymentOnlyForThisGym", of the entries for the other gyms of its location group) to the
// start of `now`'s day plus "period" days, sets (or, when extending, adds to) their sessions, appends
// the payment to the named gym's entry's history and records the sale under the gym's
// subscription_payment_statistics/<month key>. "isUpdateForPartner" renews the member named by the
// member's "partnerEmail" the same way. All of it lands in one transaction over the documents it read.
// Replies {"gymSubscriptionsUpdated": {"currentUserSubscription": {<uid>: <the entry's new
// subscription>}, "partnerSubscriptions": {<partner uid>: ...} or {}}}.
// A payment whose commit the store did not confirm (it may have been saved) is answered 504, so that
// the console tells the administrator to check before paying again.
HttpReply updatePayment(const HttpRequest& request, const ServiceConfig& config, Backend& documents,
                        const QDateTime& now);

// Serves both at the paths the deployment settings give them.
void addMemberRoutes(LocalServices& services, const ServiceConfig& config, Backend& documents);

}  // namespace palvo::services
