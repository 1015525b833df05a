/*
 * Converts a member's subscription entry for one gym between its map form and the model, and
 * builds the model's text form and hash. Reading goes key by key through a FieldReader and hands
 * each payment map on to PaymentHistoryModel; writing puts the same keys back, with dates going
 * through the timestamp converter. The key names stand in the field list, the reader and the
 * writer, so a new field must be added to all three.
 */
#include "app/core/common_models/gym_user_entry.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
// The tuple refers to the fields of m and copies nothing, so it must not outlive the model. Its
// order decides the text form and the hash.
auto fieldsOf(const GymUserEntryModel& m) {
    using model::field;
    return std::tuple{
        field("code", m.code), field("name", m.name), field("gymImagePath", m.gymImagePath),
        field("subscriptionTypeName", m.subscriptionTypeName),
        field("timeSubscriptionRestriction", m.timeSubscriptionRestriction),
        field("recurringJobId", m.recurringJobId), field("numberOfSessions", m.numberOfSessions),
        field("last_payment", m.last_payment), field("next_payment", m.next_payment),
        field("last_check_in", m.last_check_in), field("last_payment_check_date", m.last_payment_check_date),
        field("payment", m.payment)};
}
}  // namespace

GymUserEntryModel GymUserEntryModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    GymUserEntryModel m;
    m.code = r.integerPart("code");
    m.name = r.text("name");
    m.gymImagePath = r.text("gymImagePath");
    m.subscriptionTypeName = r.text("subscriptionTypeName");
    m.timeSubscriptionRestriction = r.text("timeSubscriptionRestriction");
    m.recurringJobId = r.text("recurringJobId");
    m.numberOfSessions = r.integerPart("numberOfSessions");
    m.last_payment = r.timestamp("last_payment");
    m.next_payment = r.timestamp("next_payment");
    m.last_check_in = r.timestamp("last_check_in");
    m.last_payment_check_date = r.timestamp("last_payment_check_date");
    if (auto payments = r.mapList("payment")) {
        // The index goes into the nested source name, so an error can point to the payment that
        // caused it.
        QList<PaymentHistoryModel> list;
        for (qsizetype i = 0; i < payments->size(); ++i)
            list.append(PaymentHistoryModel::fromJson(payments->at(i), r.nested("payment", i)));
        m.payment = std::move(list);
    }
    return m;
}

ValueMap GymUserEntryModel::toJson() const {
    using model::orNull;
    // Stays null when the field is empty; a list without payments becomes an empty array, which
    // keeps the two states apart.
    Value payments;
    if (payment) {
        ValueArray list;
        for (const PaymentHistoryModel& p : *payment) list.emplace_back(p.toJson());
        payments = Value(std::move(list));
    }
    return ValueMap{
        {"code", orNull(code)}, {"name", orNull(name)}, {"gymImagePath", orNull(gymImagePath)},
        {"subscriptionTypeName", orNull(subscriptionTypeName)},
        {"timeSubscriptionRestriction", orNull(timeSubscriptionRestriction)},
        {"recurringJobId", orNull(recurringJobId)}, {"numberOfSessions", orNull(numberOfSessions)},
        {"last_payment", TimestampOrNullConverter::toJson(last_payment)},
        {"next_payment", TimestampOrNullConverter::toJson(next_payment)},
        {"last_check_in", TimestampOrNullConverter::toJson(last_check_in)},
        {"last_payment_check_date", TimestampOrNullConverter::toJson(last_payment_check_date)},
        {"payment", payments}};
}

QString GymUserEntryModel::toString() const { return model::textForm("GymUserEntryModel", fieldsOf(*this)); }
std::size_t GymUserEntryModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
