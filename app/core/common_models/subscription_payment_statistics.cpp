/*
 * Holds single subscription payments and groups them under a month key for the statistics. An
 * entry is read from a map by fromJson; the month model has no such reader and is put together by
 * fromJsonCustom from entries that are already built. On the way out the month's toJson calls the
 * entry's toJson for each payment, so the form of a payment is decided in one place. Text and hash
 * of both types come from the two fieldsOf overloads.
 */
#include "app/core/common_models/subscription_payment_statistics.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
auto fieldsOf(const SubscriptionPaymentEntryModel& m) {
    using model::field;
    return std::tuple{
        field("userName", m.userName), field("userEmail", m.userEmail), field("subscriptionTitle", m.subscriptionTitle),
        field("subscriptionPrice", m.subscriptionPrice), field("subscriptionSessions", m.subscriptionSessions),
        field("subscriptionRestrictedHour", m.subscriptionRestrictedHour), field("dateOfPayment", m.dateOfPayment),
        field("transactionType", m.transactionType)};
}
// The overload is chosen by the model's type, so both structs can use the same one-line toString
// and hash bodies.
auto fieldsOf(const SubscriptionPaymentStatisticsModel& m) {
    return std::tuple{model::field("payments", m.payments), model::field("monthKey", m.monthKey)};
}
}  // namespace

SubscriptionPaymentEntryModel SubscriptionPaymentEntryModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    SubscriptionPaymentEntryModel m;
    m.userName = r.text("userName");
    m.userEmail = r.text("userEmail");
    m.subscriptionTitle = r.text("subscriptionTitle");
    // Price, sessions and restricted hour stay text as they came, so code that adds prices up has
    // to parse them first. A price stored as a number is a value of another kind and throws.
    m.subscriptionPrice = r.text("subscriptionPrice");
    m.subscriptionSessions = r.text("subscriptionSessions");
    m.subscriptionRestrictedHour = r.text("subscriptionRestrictedHour");
    m.dateOfPayment = r.timestamp("dateOfPayment");
    m.transactionType = r.text("transactionType");
    return m;
}

ValueMap SubscriptionPaymentEntryModel::toJson() const {
    using model::orNull;
    return ValueMap{
        {"userName", orNull(userName)}, {"userEmail", orNull(userEmail)}, {"subscriptionTitle", orNull(subscriptionTitle)},
        {"subscriptionPrice", orNull(subscriptionPrice)}, {"subscriptionSessions", orNull(subscriptionSessions)},
        {"subscriptionRestrictedHour", orNull(subscriptionRestrictedHour)},
        {"dateOfPayment", TimestampOrNullConverter::toJson(dateOfPayment)}, {"transactionType", orNull(transactionType)}};
}

QString SubscriptionPaymentEntryModel::toString() const {
    return model::textForm("SubscriptionPaymentEntryModel", fieldsOf(*this));
}
std::size_t SubscriptionPaymentEntryModel::hash() const { return model::hashFields(fieldsOf(*this)); }

SubscriptionPaymentStatisticsModel SubscriptionPaymentStatisticsModel::fromJsonCustom(
    const QString& monthKey, const QList<SubscriptionPaymentEntryModel>& payments) {
    // The struct is filled in its own order, payments first, which is the reverse of the
    // parameters. Both optionals end up set, even for an empty list or an empty key.
    return {payments, monthKey};
}

ValueMap SubscriptionPaymentStatisticsModel::toJson() const {
    // Stays null unless payments is set, which keeps an unset list (null) apart from a month
    // without payments (an empty array).
    Value list;
    if (payments) {
        ValueArray array;
        // The order of the list is kept: two payments give an array of two maps, the first payment
        // first.
        for (const auto& p : *payments) array.emplace_back(p.toJson());
        list = Value(std::move(array));
    }
    return ValueMap{{"payments", list}, {"monthKey", model::orNull(monthKey)}};
}

QString SubscriptionPaymentStatisticsModel::toString() const {
    return model::textForm("SubscriptionPaymentStatisticsModel", fieldsOf(*this));
}
std::size_t SubscriptionPaymentStatisticsModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
