/*
 * Serves two token-protected requests on the document store: listing a gym's members and recording
 * a subscription payment. A payment is checked in full first, then the covered gyms and, when
 * asked for, the partner are looked up, and finally the renewed member documents and the sale go
 * out in a single commit. That last step works on a ReadSet inside retried, which begins again
 * from fresh reads when the store aborts the commit. Refusals are thrown as HttpError, which
 * LocalServices turns into the reply.
 */
#include "services/local/member_services.h"

#include "platform/clock/clock.h"
#include "platform/firestore/backend.h"

#include <QRegularExpression>
#include <cstdio>
#include <ctime>
#include <map>

#include <algorithm>
#include "services/local/local_services.h"

namespace palvo::services {

namespace {

constexpr std::int64_t kLongestPeriod = 36600;    // days; a hundred years is no subscription
constexpr std::int64_t kMostSessions = 1000000;  // keeps the sum with the sessions left far from overflowing

Value failure(const QString& message) { return ValueMap{{"error", message}}; }

// Throws instead of returning a result, so handlers call it first, before they look at the query,
// the body or the store. The prefix is matched exactly, capital letter and single space included.
void requireBearer(const HttpRequest& request, const QString& token) {
    const QByteArray authorization = request.header("authorization");
    const QByteArray presented = authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
    if (!secretMatches(presented, token.toUtf8())) throw HttpError(401, failure("unauthenticated"));
}

// A missing key and a value of another type both give null, so an odd field in a stored document
// shows as null in the reply and does not fail the request.
Value textOrNull(const ValueMap& map, const QString& key) {
    const Value* value = map.find(key);
    return value && value->isString() ? *value : Value();
}

// Stored timestamps are local moments; the members' dates are the local calendar day. localtime_r
// reads the time zone once, where QDateTime's local time looks at the zone file on every call, which
// for a whole gym's list costs more than everything else in it.
Value dayOf(const Value* value) {
    if (!value || !value->isTimestamp()) return Value();
    const std::time_t seconds = std::time_t(value->toTimestamp().seconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return Value();
    char text[16];
    // std::tm counts years from 1900 and months from 0: tm_year 125, tm_mon 2 and tm_mday 9 print
    // as "2025-03-09".
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return QString::fromLatin1(text, length);
}

// Whole seconds only; the fraction of the moment is dropped.
Value timestampOf(const QDateTime& moment) { return Timestamp{moment.toSecsSinceEpoch(), 0}; }

// The first match wins. The result points into `entries`, so it is valid only while that array
// lives unchanged; null means no entry matched.
const ValueMap* entryWith(const ValueArray& entries, const QString& key, const Value& wanted) {
    for (const Value& entry : entries) {
        if (!entry.isMap()) continue;
        const Value* value = entry.toMap().find(key);
        if (value && firestore::sameValue(*value, wanted)) return &entry.toMap();
    }
    return nullptr;
}

// Callers can loop over the result without a check: a missing or non-array value gives the shared
// empty array. Otherwise the reference points into `map` and must not outlive it.
const ValueArray& arrayAt(const ValueMap& map, const QString& key) {
    static const ValueArray none;
    const Value* value = map.find(key);
    return value && value->isArray() ? value->toArray() : none;
}

// The id comes from the document's path, not from its data. When no entry carries the gym's code,
// "subscription" stays null and the member is still listed.
ValueMap memberJson(const StoredDocument& document, const Value& gymCode) {
    const ValueMap& data = document.data;
    Value subscription;
    if (const ValueMap* entry = entryWith(arrayAt(data, QStringLiteral("gym_subscriptions")), QStringLiteral("code"), gymCode))
        subscription = ValueMap{{QStringLiteral("subscriptionTypeName"), textOrNull(*entry, QStringLiteral("subscriptionTypeName"))},
                                {QStringLiteral("next_payment"), dayOf(entry->find(QStringLiteral("next_payment")))}};
    return ValueMap{{QStringLiteral("id"), firestore::idOf(document.path)},
                    {QStringLiteral("name"), textOrNull(data, QStringLiteral("name"))},
                    {QStringLiteral("email"), textOrNull(data, QStringLiteral("email"))},
                    {QStringLiteral("date_of_birth"), dayOf(data.find(QStringLiteral("date_of_birth")))},
                    {QStringLiteral("subscription"), subscription}};
}

// The fourteen keys of a payment, checked before anything is written.
struct Payment {
    // Kept as the text that was sent: the sale stores it unchanged, and only amountOf reads a
    // number from it for the month's totals.
    QString price;
    Value restrictedHour;  // text or null
    Value sessions;        // integer or null
    QString title;
    QString transactionType;
    QString email;
    QString name;
    QString uid;
    // True adds the bought sessions to those left; false replaces them (see sessionsAfter).
    bool extend = false;
    bool onlyThisGym = false;
    bool forPartner = false;
    QString code;
    // In days; from 1 to kLongestPeriod once readPayment has returned.
    std::int64_t period = 0;
    QString gymName;
};

// `isKind` is the Value test the field must pass. With `nullable`, an absent key counts as null,
// but a value of the wrong kind is still refused with 400. The reference points into `body` or to
// the static null, so `body` must outlive it.
const Value& field(const ValueMap& body, const QString& key, bool (Value::*isKind)() const, bool nullable,
                    const QString& kind) {
    static const Value null;
    const Value* value = body.find(key);
    if (nullable && (!value || value->isNull())) return null;
    if (!value || !((*value).*isKind)()) throw HttpError(400, failure("\"" + key + "\" must be " + kind));
    return *value;
}

// Kinds are checked for all the keys before any value is, and the first failure ends the reading,
// so the client learns of one problem at a time.
Payment readPayment(const ValueMap& body) {
    auto text = [&](const QString& key) { return field(body, key, &Value::isString, false, "a text").toString(); };
    auto flag = [&](const QString& key) { return field(body, key, &Value::isBool, false, "true or false").toBool(); };
    Payment p;
    p.price = text("subscriptionPrice");
    p.restrictedHour = field(body, "subscriptionRestrictedHour", &Value::isString, true, "a text or null");
    p.sessions = field(body, "subscriptionSessions", &Value::isInt, true, "an integer or null");
    p.title = text("subscriptionTitle");
    p.transactionType = text("transactionType");
    p.email = text("userEmail");
    p.name = text("userName");
    p.uid = text("uid");
    p.extend = flag("isExtendPayment");
    p.onlyThisGym = flag("isPaymentOnlyForThisGym");
    p.forPartner = flag("isUpdateForPartner");
    p.code = text("subscriptionCode");
    p.period = field(body, "period", &Value::isInt, false, "an integer").toInt();
    p.gymName = text("gymName");

    // Both texts are joined into document paths such as "users/" + uid, where a slash would add
    // segments and address a different document.
    if (p.uid.isEmpty() || p.uid.contains('/')) throw HttpError(400, failure("\"uid\" must be a member id"));
    if (p.gymName.isEmpty() || p.gymName.contains('/')) throw HttpError(400, failure("\"gymName\" must name the gym"));
    // Both name documents: what else the store refuses in a path (too long, reserved) is the request's
    // fault as well.
    try {
        firestore::checkSegment(p.uid, "\"uid\"");
        firestore::checkSegment(p.gymName, "\"gymName\"");
    } catch (const FirestoreError& error) {
        throw HttpError(400, failure(error.message()));
    }
    if (p.transactionType != "Cash" && p.transactionType != "Card")
        throw HttpError(400, failure("\"transactionType\" must be \"Cash\" or \"Card\""));
    if (p.period < 1 || p.period > kLongestPeriod)
        throw HttpError(400, failure(QStringLiteral("\"period\" must be from 1 to %1 days").arg(kLongestPeriod)));
    // Null sessions skip the range check and stay null; 0 is accepted.
    if (p.sessions.isInt() && (p.sessions.toInt() < 0 || p.sessions.toInt() > kMostSessions))
        throw HttpError(400, failure(QStringLiteral("\"subscriptionSessions\" must be from 0 to %1").arg(kMostSessions)));
    return p;
}

// With 5 sessions left and 10 bought, extending gives 15 and not extending gives 10. Null sessions
// in the payment give null either way, whatever was left.
Value sessionsAfter(const Payment& payment, const ValueMap& entry) {
    if (!payment.extend || payment.sessions.isNull()) return payment.sessions;
    const Value* left = entry.find("numberOfSessions");
    // A missing or non-numeric count is taken as 0, a negative one is raised to 0, and a
    // fractional one loses its fraction.
    const std::int64_t kept = left && left->isNumber() ? std::max<std::int64_t>(0, std::int64_t(left->toDouble())) : 0;
    // Both terms are at most kMostSessions, the first by this cap and the second by readPayment,
    // so the sum cannot pass 2000000.
    return Value(std::min(kept, kMostSessions) + payment.sessions.toInt());
}

// The gyms a payment covers: the named gym alone, or every gym of its location group.
QStringList coveredGyms(const Payment& payment, const ValueMap& gym) {
    // The paying gym is put in first, so it is covered even when its own "locations" leave it out;
    // the check below keeps it from appearing twice.
    QStringList names{payment.gymName};
    if (payment.onlyThisGym) return names;
    for (const Value& location : arrayAt(gym, "locations")) {
        const Value name = location.isMap() ? textOrNull(location.toMap(), "name") : Value();
        if (name.isString() && !names.contains(name.toString())) names << name.toString();
    }
    return names;
}

// Reads that a commit checks: every document read must be unchanged when the writes land, otherwise
// the whole attempt starts over, so concurrent check-ins and payments never undo each other.
class ReadSet {
public:
    explicit ReadSet(Backend& documents) : documents_(documents) {}
    // Each path is fetched once per attempt and then answered from `reads_`, so an attempt sees
    // one state of a document. Absence is remembered too, because commit has to check it as well.
    // The caller gets a copy of the data.
    std::optional<ValueMap> get(const QString& path) {
        auto found = reads_.find(path);
        if (found == reads_.end()) found = reads_.emplace(path, std::move(documents_.getDocuments({path}).at(0))).first;
        if (!found->second) return std::nullopt;
        return found->second->data;
    }
    void commit(std::vector<Write> writes) {
        for (const auto& [path, document] : reads_) {
            // The update time seen at the read is what ties the commit to that version; a document
            // that was absent has none.
            const Precondition unchanged{document ? std::optional<Timestamp>(document->updateTime) : std::nullopt};
            auto written = std::find_if(writes.begin(), writes.end(), [&](const Write& w) { return w.path == path; });
            // A document that was only read gets a Verify write, and one that is also written
            // carries the condition on its own write, unless it already has one. Writes to paths
            // that were never read go out as they came.
            if (written == writes.end())
                writes.push_back(Write{Write::Kind::Verify, path, {}, unchanged});
            else if (!written->precondition)
                written->precondition = unchanged;
        }
        documents_.commit(writes);
    }

private:
    Backend& documents_;
    // An empty optional means the path was read and no document was there.
    std::map<QString, std::optional<StoredDocument>> reads_;
};

// Runs `attempt` with an empty ReadSet each time, so nothing read in an aborted round is reused.
// It can run up to five times and must therefore have no effect besides its commit. Errors other
// than Aborted leave at once, as does the fifth Aborted.
template <typename Attempt>
auto retried(Backend& documents, Attempt attempt) {
    constexpr int kAttempts = 5;
    for (int i = 1;; ++i) {
        ReadSet reads(documents);
        try {
            return attempt(reads);
        } catch (const FirestoreError& error) {
            if (error.code() != FirestoreError::Code::Aborted || i == kAttempts) throw;
        }
    }
}

// The member's entries after the payment, and the one of the paying gym as the reply shows it.
struct Renewal {
    // Both members stay empty when the paying gym is not among the member's entries; updatePayment
    // tests `summary` for that.
    ValueArray entries;
    ValueMap summary;
};

// Works on its own copy of the entries, so the document cached in the ReadSet is untouched.
// Entries of gyms outside `gyms` are kept as they are, in their places, because the caller writes
// the whole array back.
Renewal renew(const Payment& payment, ValueArray entries, const QStringList& gyms, const QDateTime& now) {
    // The console counts the period from now to the chosen last day, that day included, so the
    // start of today plus the period is that last day.
    const QDate nextPayment = now.date().addDays(payment.period);
    bool paidHere = false;
    Renewal renewal;
    for (Value& value : entries) {
        if (!value.isMap()) continue;
        const Value name = textOrNull(value.toMap(), "name");
        if (!name.isString() || !gyms.contains(name.toString())) continue;
        ValueMap entry = value.toMap();
        // Only the first entry with the paying gym's name receives the history record and fills
        // the summary. The other covered entries get the new dates, title and sessions but no
        // record of the payment.
        const bool here = name.toString() == payment.gymName && !paidHere;
        if (here) {
            paidHere = true;
            ValueArray history = arrayAt(entry, "payment");
            history.push_back(ValueMap{{"type", payment.transactionType},
                                       {"place", payment.gymName},
                                       {"payment_date", timestampOf(now)},
                                       {"subscriptionCode", payment.code}});
            entry.set("payment", history);
        }
        entry.set("subscriptionTypeName", payment.title);
        entry.set("timeSubscriptionRestriction", payment.restrictedHour);
        // Computed per entry, since each gym has its own count of sessions left; the old count is
        // read from this entry before set replaces it.
        entry.set("numberOfSessions", sessionsAfter(payment, entry));
        entry.set("last_payment", timestampOf(now));
        // Stored as local midnight at the start of the last day: paid on 10 March with a period of
        // 30, this is 9 April, 00:00. dayOf reads it back as a local day too.
        entry.set("next_payment", timestampOf(QDateTime(nextPayment, QTime(0, 0))));
        value = entry;
        if (here)
            renewal.summary = ValueMap{{"gymName", payment.gymName},
                                       {"subscriptionTypeName", payment.title},
                                       {"subscriptionCode", payment.code},
                                       {"timeSubscriptionRestriction", payment.restrictedHour},
                                       {"numberOfSessions", *entry.find("numberOfSessions")},
                                       {"next_payment", nextPayment.toString(Qt::ISODate)}};
    }
    // Entries of other covered gyms may have been renewed by now; returning an empty result drops
    // those changes as well.
    if (!paidHere) return {};
    renewal.entries = std::move(entries);
    return renewal;
}

// The amount of a price text such as "150 RON" or "99.5"; 0 when it names none.
double amountOf(const QString& price) {
    static const QRegularExpression number(R"(^\s*(\d+(?:[.,]\d+)?))");
    const QRegularExpressionMatch match = number.match(price);
    return match.hasMatch() ? match.captured(1).replace(',', '.').toDouble() : 0.0;
}

// The sale as the sales page reads it: the month document named by its "monthKey" and one payment.
std::vector<Write> saleWrites(const Payment& payment, const QDateTime& now) {
    // The month has no leading zero: March 2025 is "3_2025". The same text is the document's id
    // and its "monthKey", so another format would split a month over two documents.
    const QString month = QString::number(now.date().month()) + '_' + QString::number(now.date().year());
    const QString statistics = "gyms/" + payment.gymName + "/subscription_payment_statistics/" + month;
    const bool card = payment.transactionType == "Card";
    // Increments let payments made at the same time add up without reading the totals first. Only
    // the fields of the method used are named, so a card payment leaves the cash figures alone.
    WriteData totals{{"monthKey", month},
                     {card ? "cardTotal" : "cashTotal", FieldValue::increment(amountOf(payment.price))},
                     {card ? "cardCount" : "cashCount", FieldValue::increment(1)}};
    // Sessions are stored here as text, 10 as "10", while the member's entry holds an integer. The
    // date keeps milliseconds: a remainder of 250 becomes 250000000 nanoseconds.
    const ValueMap sale{
        {"userName", payment.name},
        {"userEmail", payment.email},
        {"subscriptionTitle", payment.title},
        {"subscriptionPrice", payment.price},
        {"subscriptionSessions", payment.sessions.isNull() ? Value() : Value(QString::number(payment.sessions.toInt()))},
        {"subscriptionRestrictedHour", payment.restrictedHour},
        {"dateOfPayment", Timestamp{now.toSecsSinceEpoch(), int((now.toMSecsSinceEpoch() % 1000) * 1000000)}},
        {"transactionType", payment.transactionType},
    };
    // Merge creates the month document on its first sale and keeps its other fields afterwards.
    // The payment gets a fresh id, so sales of the same month never replace one another.
    return {Write{Write::Kind::Merge, statistics, totals},
            Write{Write::Kind::Set, statistics + "/payments/" + firestore::generateId(), WriteData(sale)}};
}

}  // namespace

HttpReply getMembers(const HttpRequest& request, const ServiceConfig& config, Backend& documents) {
    requireBearer(request, config.getMembersToken);
    bool isNumber = false;
    // A missing parameter reads as empty text, which fails the conversion and is refused like any
    // other non-number.
    const std::int64_t code = request.query.queryItemValue("gymCode").toLongLong(&isNumber);
    if (!isNumber) throw HttpError(400, failure("\"gymCode\" must be an integer"));

    // Through the index: only the gym's members are read, not every user.
    QuerySpec enrolled{"users", {QueryFilter{{"gymIds"}, Value(code), FilterOp::ArrayContains}}, {}, std::nullopt};
    ValueArray members;
    for (const StoredDocument& document : documents.runQuery(enrolled)) members.push_back(memberJson(document, Value(code)));
    return jsonReply(ValueMap{{"members", members}});
}

// The reply holds the new subscription of the member and of the partner, each keyed by uid. The
// refusals thrown here come before the commit, so a refused payment changes nothing.
HttpReply updatePayment(const HttpRequest& request, const ServiceConfig& config, Backend& documents,
                        const QDateTime& now) {
    requireBearer(request, config.updatePaymentToken);
    const Payment payment = readPayment(jsonObjectBody(request, failure("the body must be a JSON object")));

    // Read outside the ReadSet: the list of covered gyms is fixed for the whole request, and a
    // later change to the gym document does not abort the commit.
    const std::optional<ValueMap> gym = documents.getDocument("gyms/" + payment.gymName);
    if (!gym) throw HttpError(404, failure("no gym with this name"));
    const QStringList gyms = coveredGyms(payment, *gym);

    // The partner is found by the member's "partnerEmail" before the transaction; the documents it
    // renews are read inside it.
    QString partnerUid;
    if (payment.forPartner) {
        const std::optional<ValueMap> member = documents.getDocument("users/" + payment.uid);
        const Value partnerEmail = member ? textOrNull(*member, "partnerEmail") : Value();
        if (partnerEmail.isString() && !partnerEmail.toString().isEmpty()) {
            QuerySpec byEmail{"users", {QueryFilter{{"email"}, partnerEmail}}, {}, 1};
            for (const StoredDocument& partner : documents.runQuery(byEmail)) partnerUid = firestore::idOf(partner.path);
        }
        // Someone entered as their own partner is refused too: the same document would otherwise
        // be renewed twice from one cached read, with two writes for one path.
        if (partnerUid.isEmpty() || partnerUid == payment.uid)
            throw HttpError(404, failure("the member has no partner with an account"));
    }

    const ValueMap updated = retried(documents, [&](ReadSet& reads) {
        // Declared inside the attempt, so that a retry does not send the writes of the aborted
        // round again.
        std::vector<Write> writes;
        // Renews one user and queues the write without sending it. An HttpError from here passes
        // straight through retried, so when the partner cannot be renewed the member is not
        // either.
        auto renewed = [&](const QString& uid, const QString& notMember, const QString& notEnrolled) {
            const std::optional<ValueMap> user = reads.get("users/" + uid);
            if (!user) throw HttpError(404, failure(notMember));
            Renewal renewal = renew(payment, arrayAt(*user, "gym_subscriptions"), gyms, now);
            if (renewal.summary.empty()) throw HttpError(404, failure(notEnrolled));
            // The array is replaced as a whole. The condition that ReadSet adds to this write
            // keeps it from overwriting an entry changed since the read, such as by a check-in.
            writes.push_back(Write{Write::Kind::Update, "users/" + uid,
                                   WriteData(ValueMap{{"gym_subscriptions", renewal.entries}})});
            return renewal.summary;
        };
        ValueMap result{{"currentUserSubscription",
                         ValueMap{{payment.uid, renewed(payment.uid, "no member with this uid",
                                                        "the member is not enrolled in this gym")}}}};
        // Stays an empty map, not null, when the payment is not for a partner.
        ValueMap partners;
        if (!partnerUid.isEmpty())
            partners.set(partnerUid, renewed(partnerUid, "the member has no partner with an account",
                                             "the partner is not enrolled in this gym"));
        result.set("partnerSubscriptions", partners);
        // One sale per payment, under the paying member's name, even when a partner was renewed
        // with it.
        for (Write& write : saleWrites(payment, now)) writes.push_back(std::move(write));
        reads.commit(std::move(writes));
        return result;
    });
    return jsonReply(ValueMap{{"gymSubscriptionsUpdated", updated}});
}

// The handlers keep their own copy of `config` but only a reference to `documents`, which must
// outlive `services`. LocalDeployment::Served declares the documents first, so they are destroyed
// last.
void addMemberRoutes(LocalServices& services, const ServiceConfig& config, Backend& documents) {
    services.addRoute("GET", config.membersListPath,
                      [config, &documents](const HttpRequest& r) { return getMembers(r, config, documents); });
    services.addRoute("POST", config.paymentUpdatePath, [config, &documents](const HttpRequest& r) {
        // The time is taken once per request and passed in, so retries keep the same payment date
        // and month.
        return updatePayment(r, config, documents, clock::now());
    });
}

}  // namespace palvo::services
