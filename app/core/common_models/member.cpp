/*
 * Converts a member between its map form and the model, and builds the text form and hash from one
 * field list. The subscription is a nested model that reads and writes its own map, while the
 * birth date goes through date-only conversion in both directions.
 */
#include "app/core/common_models/member.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
// The tuple only refers to the fields of m, so it must be used up while the model lives.
auto fieldsOf(const MemberModel& m) {
    using model::field;
    return std::tuple{field("id", m.id), field("name", m.name), field("email", m.email),
                      field("date_of_birth", m.date_of_birth), field("subscription", m.subscription)};
}
}  // namespace

MemberModel MemberModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    MemberModel m;
    m.id = r.text("id");
    m.name = r.text("name");
    m.email = r.text("email");
    m.date_of_birth = r.dateOnly("date_of_birth");
    // Without a subscription the field stays empty, and toJson then writes null for it.
    if (auto subscription = r.map("subscription"))
        m.subscription = SubscriptionMiniModel::fromJson(*subscription, r.nested("subscription"));
    return m;
}

ValueMap MemberModel::toJson() const {
    using model::orNull;
    return ValueMap{{"id", orNull(id)}, {"name", orNull(name)}, {"email", orNull(email)},
                    {"date_of_birth", DateOnlyConverter::toJson(date_of_birth)},
                    {"subscription", subscription ? Value(subscription->toJson()) : Value()}};
}

QString MemberModel::toString() const { return model::textForm("MemberModel", fieldsOf(*this)); }
std::size_t MemberModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
