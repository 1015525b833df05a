#include "services/local/member_services.h"

#include "platform/firestore/backend.h"

#include <algorithm>
#include "services/local/local_services.h"

namespace palvo::services {

namespace {

constexpr std::int64_t kLongestPeriod = 36600;    // days; a hundred years is no subscription
constexpr std::int64_t kMostSessions = 1000000;  // keeps the sum with the sessions left far from overflowing

Value failure(const QString& message) { return ValueMap{{"error", message}}; }

void requireBearer(const HttpRequest& request, const QString& token) {
    const QByteArray authorization = request.header("authorization");
    const QByteArray presented = authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
    if (!secretMatches(presented, token.toUtf8())) throw HttpError(401, failure("unauthenticated"));
}

Value textOrNull(const ValueMap& map, const QString& key) {
    const Value* value = map.find(key);
    return value && value->isString() ? *value : Value();
}

// Stored timestamps are local moments; the members' dates are the local calendar day.
Value dayOf(const Value* value) {
    if (!value || !value->isTimestamp()) return Value();
    return QDateTime::fromSecsSinceEpoch(value->toTimestamp().seconds).date().toString(Qt::ISODate);
}

Value timestampOf(const QDateTime& moment) { return Timestamp{moment.toSecsSinceEpoch(), 0}; }

const ValueMap* entryWith(const ValueArray& entries, const QString& key, const Value& wanted) {
    for (const Value& entry : entries) {
        if (!entry.isMap()) continue;
        const Value* value = entry.toMap().find(key);
        if (value && firestore::sameValue(*value, wanted)) return &entry.toMap();
    }
    return nullptr;
}

const ValueArray& arrayAt(const ValueMap& map, const QString& key) {
    static const ValueArray none;
    const Value* value = map.find(key);
    return value && value->isArray() ? value->toArray() : none;
}

ValueMap memberJson(const StoredDocument& document, const Value& gymCode) {
    const ValueMap& data = document.data;
    Value subscription;
    if (const ValueMap* entry = entryWith(arrayAt(data, "gym_subscriptions"), "code", gymCode))
        subscription = ValueMap{{"subscriptionTypeName", textOrNull(*entry, "subscriptionTypeName")},
                                {"next_payment", dayOf(entry->find("next_payment"))}};
    return ValueMap{{"id", firestore::idOf(document.path)},
                    {"name", textOrNull(data, "name")},
                    {"email", textOrNull(data, "email")},
                    {"date_of_birth", dayOf(data.find("date_of_birth"))},
                    {"subscription", subscription}};
}

// The fourteen keys of a payment, checked before anything is written.
struct Payment {
    QString uid;
    QString gymName;
    QString title;
    QString code;
    QString transactionType;
    Value restrictedHour;  // text or null
    Value sessions;        // integer or null
    bool extend = false;
    std::int64_t period = 0;
};

const Value& field(const ValueMap& body, const QString& key, bool (Value::*isKind)() const, bool nullable,
                    const QString& kind) {
    static const Value null;
    const Value* value = body.find(key);
    if (nullable && (!value || value->isNull())) return null;
    if (!value || !((*value).*isKind)()) throw HttpError(400, failure("\"" + key + "\" must be " + kind));
    return *value;
}

Payment readPayment(const ValueMap& body) {
    auto text = [&](const QString& key) { return field(body, key, &Value::isString, false, "a text").toString(); };
    auto flag = [&](const QString& key) { return field(body, key, &Value::isBool, false, "true or false").toBool(); };
    Payment p;
    text("subscriptionPrice");
    p.restrictedHour = field(body, "subscriptionRestrictedHour", &Value::isString, true, "a text or null");
    p.sessions = field(body, "subscriptionSessions", &Value::isInt, true, "an integer or null");
    p.title = text("subscriptionTitle");
    p.transactionType = text("transactionType");
    text("userEmail");
    text("userName");
    p.uid = text("uid");
    p.extend = flag("isExtendPayment");
    flag("isPaymentOnlyForThisGym");
    flag("isUpdateForPartner");
    p.code = text("subscriptionCode");
    p.period = field(body, "period", &Value::isInt, false, "an integer").toInt();
    p.gymName = text("gymName");

    if (p.uid.isEmpty() || p.uid.contains('/')) throw HttpError(400, failure("\"uid\" must be a member id"));
    if (p.gymName.isEmpty()) throw HttpError(400, failure("\"gymName\" must name the gym"));
    if (p.period < 1 || p.period > kLongestPeriod)
        throw HttpError(400, failure(QStringLiteral("\"period\" must be from 1 to %1 days").arg(kLongestPeriod)));
    if (p.sessions.isInt() && (p.sessions.toInt() < 0 || p.sessions.toInt() > kMostSessions))
        throw HttpError(400, failure(QStringLiteral("\"subscriptionSessions\" must be from 0 to %1").arg(kMostSessions)));
    return p;
}

Value sessionsAfter(const Payment& payment, const ValueMap& entry) {
    if (!payment.extend || payment.sessions.isNull()) return payment.sessions;
    const Value* left = entry.find("numberOfSessions");
    const std::int64_t kept = left && left->isNumber() ? std::max<std::int64_t>(0, std::int64_t(left->toDouble())) : 0;
    return Value(std::min(kept, kMostSessions) + payment.sessions.toInt());
}

}  // namespace

HttpReply getMembers(const HttpRequest& request, const ServiceConfig& config, Backend& documents) {
    requireBearer(request, config.getMembersToken);
    bool isNumber = false;
    const std::int64_t code = request.query.queryItemValue("gymCode").toLongLong(&isNumber);
    if (!isNumber) throw HttpError(400, failure("\"gymCode\" must be an integer"));

    // Through the index: only the gym's members are read, not every user.
    QuerySpec enrolled{"users", {QueryFilter{{"gymIds"}, Value(code), FilterOp::ArrayContains}}, {}, std::nullopt};
    ValueArray members;
    for (const StoredDocument& document : documents.runQuery(enrolled)) members.push_back(memberJson(document, Value(code)));
    return jsonReply(ValueMap{{"members", members}});
}

HttpReply updatePayment(const HttpRequest& request, const ServiceConfig& config, Backend& documents,
                        const QDateTime& now) {
    requireBearer(request, config.updatePaymentToken);
    const Payment payment = readPayment(jsonObjectBody(request, failure("the body must be a JSON object")));

    const QString path = "users/" + payment.uid;
    const std::optional<ValueMap> user = documents.getDocument(path);
    if (!user) throw HttpError(404, failure("no member with this uid"));
    ValueArray entries = arrayAt(*user, "gym_subscriptions");
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Value& entry) {
        return entry.isMap() && firestore::sameValue(textOrNull(entry.toMap(), "name"), Value(payment.gymName));
    });
    if (found == entries.end()) throw HttpError(404, failure("the member is not enrolled in this gym"));

    // The console counts the period from now to the chosen last day, that day included, so the
    // start of today plus the period is that last day.
    const QDate nextPayment = now.date().addDays(payment.period);
    ValueMap entry = found->toMap();
    ValueArray history = arrayAt(entry, "payment");
    history.push_back(ValueMap{{"type", payment.transactionType},
                               {"place", payment.gymName},
                               {"payment_date", timestampOf(now)},
                               {"subscriptionCode", payment.code}});
    entry.set("subscriptionTypeName", payment.title);
    entry.set("timeSubscriptionRestriction", payment.restrictedHour);
    entry.set("numberOfSessions", sessionsAfter(payment, entry));
    entry.set("last_payment", timestampOf(now));
    entry.set("next_payment", timestampOf(QDateTime(nextPayment, QTime(0, 0))));
    entry.set("payment", history);
    *found = entry;
    documents.commit({Write{Write::Kind::Update, path, WriteData(ValueMap{{"gym_subscriptions", entries}})}});

    const ValueMap subscription{{"gymName", payment.gymName},
                                {"subscriptionTypeName", payment.title},
                                {"subscriptionCode", payment.code},
                                {"timeSubscriptionRestriction", payment.restrictedHour},
                                {"numberOfSessions", *entry.find("numberOfSessions")},
                                {"next_payment", nextPayment.toString(Qt::ISODate)}};
    return jsonReply(ValueMap{{"gymSubscriptionsUpdated",
                               ValueMap{{"currentUserSubscription", ValueMap{{payment.uid, subscription}}}}}});
}

void addMemberRoutes(LocalServices& services, const ServiceConfig& config, Backend& documents) {
    services.addRoute("GET", config.membersListPath,
                      [config, &documents](const HttpRequest& r) { return getMembers(r, config, documents); });
    services.addRoute("POST", config.paymentUpdatePath, [config, &documents](const HttpRequest& r) {
        return updatePayment(r, config, documents, QDateTime::currentDateTime());
    });
}

}  // namespace palvo::services
