/*
 * Reads a short subscription summary from a map and writes it back, keeping the next payment as a
 * calendar date without a time.
 */
#include "app/core/common_models/subscription_mini_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
auto fieldsOf(const SubscriptionMiniModel& m) {
    return std::tuple{model::field("subscriptionTypeName", m.subscriptionTypeName),
                      model::field("next_payment", m.next_payment)};
}
}  // namespace

SubscriptionMiniModel SubscriptionMiniModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    // The values fill the struct by position, so this order must follow the order in which its
    // members are declared.
    return {r.text("subscriptionTypeName"), r.dateOnly("next_payment")};
}

ValueMap SubscriptionMiniModel::toJson() const {
    // An unset name or date is written as null under its key, so the map has both keys in either
    // case.
    return ValueMap{{"subscriptionTypeName", model::orNull(subscriptionTypeName)},
                    {"next_payment", DateOnlyConverter::toJson(next_payment)}};
}

QString SubscriptionMiniModel::toString() const { return model::textForm("SubscriptionMiniModel", fieldsOf(*this)); }
std::size_t SubscriptionMiniModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
