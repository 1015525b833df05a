/*
 * Converts an administrator document into a typed model and back into a plain map, with one field
 * list behind the text form and the hash. Reading is strict: an absent key fails the whole read,
 * and since the model is built locally, no half-filled one gets out. readAdmin relies on this to
 * keep the current administrator when a document is incomplete.
 */
#include "app/core/common_models/admin_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
// deviceToken goes in through secretField, unlike the other fields; keep it so when editing the
// list, since toString prints from here.
auto fieldsOf(const AdminModel& m) {
    using model::field;
    return std::tuple{
        field("email", m.email), field("name", m.name), field("user_ID", m.user_ID),
        field("date_of_birth", m.date_of_birth), field("phone_number", m.phone_number), field("city", m.city),
        field("job_description", m.job_description), model::secretField("deviceToken", m.deviceToken),
        field("localeCode", m.localeCode), field("date_of_registration", m.date_of_registration),
        field("is_admin", m.is_admin), field("onboarded", m.onboarded), field("is_approved", m.is_approved),
        field("isSuperAdmin", m.isSuperAdmin), field("current_gym", m.current_gym),
        field("image_source", m.image_source), field("imagePath", m.imagePath),
        field("gym_subscriptions", m.gym_subscriptions)};
}
}  // namespace

AdminModel AdminModel::fromDocument(const ValueMap& data, const QString& documentPath) {
    // Fails is the opposite of the choice for gym entries, so a field added to the reader makes
    // documents without that key unreadable. The path is handed over for the error to name the
    // document.
    const FieldReader r(data, documentPath, FieldReader::MissingKey::Fails);
    AdminModel m;
    m.email = r.text("email");
    m.name = r.text("name");
    m.user_ID = r.text("user_ID");
    m.date_of_birth = r.timestamp("date_of_birth");
    m.phone_number = r.text("phone_number");
    m.city = r.text("city");
    m.job_description = r.text("job_description");
    m.deviceToken = r.text("deviceToken");
    m.localeCode = r.text("localeCode");
    // Registration is read from ISO text, whereas the birth date above is read as a timestamp; the
    // two readers are not interchangeable.
    m.date_of_registration = r.requiredIsoDate("date_of_registration");
    m.is_admin = r.boolean("is_admin");
    m.onboarded = r.boolean("onboarded");
    m.is_approved = r.boolean("is_approved");
    m.isSuperAdmin = r.boolean("isSuperAdmin");
    m.current_gym = r.text("current_gym");
    m.image_source = r.text("image_source");
    m.imagePath = r.text("imagePath");
    // The entries are not turned into GymAdminEntryModel here, so their rights flags are not
    // interpreted by this read.
    m.gym_subscriptions = r.mapList("gym_subscriptions");
    return m;
}

// Both dates come out as ISO text, so date_of_birth does not have the form fromDocument reads.
// deviceToken is included unmasked, so log this map through mapLogText, as readAdmin does.
ValueMap AdminModel::toJson() const {
    using model::orNull;
    using model::isoOrNull;
    return ValueMap{
        {"email", orNull(email)}, {"name", orNull(name)}, {"user_ID", orNull(user_ID)},
        {"date_of_birth", isoOrNull(date_of_birth)}, {"phone_number", orNull(phone_number)}, {"city", orNull(city)},
        {"job_description", orNull(job_description)}, {"deviceToken", orNull(deviceToken)},
        {"localeCode", orNull(localeCode)}, {"date_of_registration", isoOrNull(date_of_registration)},
        {"is_admin", orNull(is_admin)}, {"onboarded", orNull(onboarded)}, {"is_approved", orNull(is_approved)},
        {"isSuperAdmin", orNull(isSuperAdmin)}, {"current_gym", orNull(current_gym)},
        {"image_source", orNull(image_source)}, {"imagePath", orNull(imagePath)},
        {"gym_subscriptions", orNull(gym_subscriptions)}};
}

QString AdminModel::toString() const { return model::textForm("AdminModel", fieldsOf(*this)); }
std::size_t AdminModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
