/*
 * Converts one gym entry between its stored map and a typed struct, and derives its text form and
 * hash from a single field list. Reading is lenient about absent keys, while writing puts out
 * every key. A new field has to be added to the struct, the field list, the reader and the writer;
 * the compiler does not notice one left out.
 */
#include "app/core/common_models/admin_gym_entry_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
// Equality is defaulted over the members and does not use this list. A field missing here still
// counts in comparisons but drops out of the text and the hash.
auto fieldsOf(const GymAdminEntryModel& m) {
    using model::field;
    return std::tuple{
        field("code", m.code), field("name", m.name), field("gymImagePath", m.gymImagePath),
        field("blockCheckInView", m.blockCheckInView), field("blockPostNews", m.blockPostNews),
        field("blockPostDetailsAndSubscriptions", m.blockPostDetailsAndSubscriptions),
        field("blockAccessMembersList", m.blockAccessMembersList), field("blockAddMember", m.blockAddMember),
        field("blockStatistics", m.blockStatistics), field("blockSendEmail", m.blockSendEmail),
        field("blockSales", m.blockSales), field("blockSessionAdjustment", m.blockSessionAdjustment)};
}
}  // namespace

GymAdminEntryModel GymAdminEntryModel::fromJson(const ValueMap& json, const QString& source) {
    // IsEmpty lets entries without some of the flags load; an absent flag stays distinct from a
    // stored false.
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    GymAdminEntryModel m;
    // A stored 12.9 becomes 12.
    m.code = r.integerPart("code");
    m.name = r.text("name");
    m.gymImagePath = r.text("gymImagePath");
    m.blockCheckInView = r.boolean("blockCheckInView");
    m.blockPostNews = r.boolean("blockPostNews");
    m.blockPostDetailsAndSubscriptions = r.boolean("blockPostDetailsAndSubscriptions");
    m.blockAccessMembersList = r.boolean("blockAccessMembersList");
    m.blockAddMember = r.boolean("blockAddMember");
    m.blockStatistics = r.boolean("blockStatistics");
    m.blockSendEmail = r.boolean("blockSendEmail");
    m.blockSales = r.boolean("blockSales");
    m.blockSessionAdjustment = r.boolean("blockSessionAdjustment");
    return m;
}

// An entry read from only a name gives twelve keys, eleven of them null, so the result can hold
// more keys than the map it came from.
ValueMap GymAdminEntryModel::toJson() const {
    using model::orNull;
    return ValueMap{
        {"code", orNull(code)}, {"name", orNull(name)}, {"gymImagePath", orNull(gymImagePath)},
        {"blockCheckInView", orNull(blockCheckInView)}, {"blockPostNews", orNull(blockPostNews)},
        {"blockPostDetailsAndSubscriptions", orNull(blockPostDetailsAndSubscriptions)},
        {"blockAccessMembersList", orNull(blockAccessMembersList)}, {"blockAddMember", orNull(blockAddMember)},
        {"blockStatistics", orNull(blockStatistics)}, {"blockSendEmail", orNull(blockSendEmail)},
        {"blockSales", orNull(blockSales)}, {"blockSessionAdjustment", orNull(blockSessionAdjustment)}};
}

QString GymAdminEntryModel::toString() const { return model::textForm("GymAdminEntryModel", fieldsOf(*this)); }
std::size_t GymAdminEntryModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
