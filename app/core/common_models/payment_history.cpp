/*
 * Turns a payment record into typed optional fields and back into a map, and builds its text form
 * and hash from one shared list of fields.
 */
#include "app/core/common_models/payment_history.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
// Equality compares the members by itself, so a field left out here would still count there, but
// would vanish from the text and no longer tell hashes apart.
auto fieldsOf(const PaymentHistoryModel& m) {
    using model::field;
    return std::tuple{field("type", m.type), field("place", m.place), field("payment_date", m.payment_date),
                      field("subscriptionCode", m.subscriptionCode)};
}
}  // namespace

PaymentHistoryModel PaymentHistoryModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    PaymentHistoryModel m;
    m.type = r.text("type");
    m.place = r.text("place");
    m.payment_date = r.timestamp("payment_date");
    m.subscriptionCode = r.text("subscriptionCode");
    return m;
}

ValueMap PaymentHistoryModel::toJson() const {
    using model::orNull;
    // All four keys are written even for a payment with no values, so a reader finds null rather
    // than a missing key.
    return ValueMap{{"type", orNull(type)}, {"place", orNull(place)},
                    {"payment_date", TimestampOrNullConverter::toJson(payment_date)},
                    {"subscriptionCode", orNull(subscriptionCode)}};
}

QString PaymentHistoryModel::toString() const { return model::textForm("PaymentHistoryModel", fieldsOf(*this)); }
std::size_t PaymentHistoryModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
