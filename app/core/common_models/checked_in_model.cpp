/*
 * Reads one access entry from a query result and writes it back as a full map. Reading is strict
 * about the nine text keys and leaves the other two fields for the caller to fill, while writing
 * covers all eleven. The text form and the hash share one field list.
 */
#include "app/core/common_models/checked_in_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"
#include "app/core/common_models/timestamp_generic.h"

namespace palvo {

namespace {
auto fieldsOf(const CheckedInModel& m) {
    using model::field;
    return std::tuple{
        field("name", m.name), field("email", m.email), field("time_in", m.time_in), field("time_out", m.time_out),
        field("image_path", m.image_path), field("time_in_access_level_two", m.time_in_access_level_two),
        field("time_out_access_level_two", m.time_out_access_level_two),
        field("access_level_two_title", m.access_level_two_title),
        field("access_level_two_description", m.access_level_two_description), field("dateUpdated", m.dateUpdated),
        field("gymAccessUid", m.gymAccessUid)};
}
}  // namespace

CheckedInModel CheckedInModel::fromQueryDocument(const ValueMap& data, const QString& documentPath) {
    // With Fails, a member who is still inside needs time_out stored as null; an entry without
    // that key throws.
    const FieldReader r(data, documentPath, FieldReader::MissingKey::Fails);
    CheckedInModel m;
    m.name = r.text("name");
    m.email = r.text("email");
    // The text is kept as found. Its HH:mm shape is not checked here, so code that computes with
    // it has to parse it.
    m.time_in = r.text("time_in");
    m.time_out = r.text("time_out");
    m.image_path = r.text("image_path");
    m.time_in_access_level_two = r.text("time_in_access_level_two");
    m.time_out_access_level_two = r.text("time_out_access_level_two");
    m.access_level_two_title = r.text("access_level_two_title");
    m.access_level_two_description = r.text("access_level_two_description");
    // Two entries with equal texts compare equal at this point, because gymAccessUid, which could
    // tell them apart, is still empty.
    return m;
}

ValueMap CheckedInModel::toJson() const {
    using model::orNull;
    // Empty fields are written as null instead of being dropped, which keeps the keys that
    // fromQueryDocument insists on.
    return ValueMap{
        {"name", orNull(name)}, {"email", orNull(email)}, {"time_in", orNull(time_in)}, {"time_out", orNull(time_out)},
        {"image_path", orNull(image_path)}, {"time_in_access_level_two", orNull(time_in_access_level_two)},
        {"time_out_access_level_two", orNull(time_out_access_level_two)},
        {"access_level_two_title", orNull(access_level_two_title)},
        {"access_level_two_description", orNull(access_level_two_description)},
        {"dateUpdated", TimestampOrNullConverter::toJson(dateUpdated)}, {"gymAccessUid", orNull(gymAccessUid)}};
}

QString CheckedInModel::toString() const { return model::textForm("CheckedInModel", fieldsOf(*this)); }
std::size_t CheckedInModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
