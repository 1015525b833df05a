/*
 * Builds a member profile from a stored document, writes it out as a map, and gives its text form
 * and hash. Reading goes key by key through one FieldReader, and a failure at one key means that
 * no model is returned at all. Writing is not the mirror of reading, since date_of_birth is read
 * as a timestamp and written as ISO text. Text and hash share one field list, in which the push
 * token is marked as secret.
 */
#include "app/core/common_models/regular_user_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
// A new member has to be added here, in the reading and in toJson; only operator== picks it up by
// itself.
auto fieldsOf(const RegularUserModel& m) {
    using model::field;
    return std::tuple{
        field("email", m.email), field("name", m.name), field("user_ID", m.user_ID),
        field("date_of_birth", m.date_of_birth), field("phone_number", m.phone_number), field("city", m.city),
        field("address", m.address), field("job_description", m.job_description),
        model::secretField("deviceToken", m.deviceToken), field("localeCode", m.localeCode),
        field("date_of_registration", m.date_of_registration), field("is_admin", m.is_admin),
        field("onboarded", m.onboarded), field("hasGDPR", m.hasGDPR),
        field("hasPersonalAgreement", m.hasPersonalAgreement), field("current_gym", m.current_gym),
        field("image_source", m.image_source), field("imagePath", m.imagePath),
        field("partnerEmail", m.partnerEmail), field("childName", m.childName),
        field("gym_subscriptions", m.gym_subscriptions), field("gymIds", m.gymIds)};
}
}  // namespace

RegularUserModel RegularUserModel::fromDocumentSnapshot(const ValueMap& data, const QString& documentPath) {
    // Fails is stricter than the IsEmpty used for payments and subscriptions: a document without
    // the key childName cannot be read, though one holding null there can.
    const FieldReader r(data, documentPath, FieldReader::MissingKey::Fails);
    RegularUserModel m;
    m.email = r.text("email");
    m.name = r.text("name");
    m.user_ID = r.text("user_ID");
    m.date_of_birth = r.timestamp("date_of_birth");
    m.phone_number = r.text("phone_number");
    m.city = r.text("city");
    m.address = r.text("address");
    m.job_description = r.text("job_description");
    m.deviceToken = r.text("deviceToken");
    m.localeCode = r.text("localeCode");
    // The two dates are stored in different forms: date_of_birth is a timestamp that may be null,
    // while this one is a date text that must be present.
    m.date_of_registration = r.requiredIsoDate("date_of_registration");
    m.is_admin = r.boolean("is_admin");
    m.onboarded = r.boolean("onboarded");
    m.hasGDPR = r.boolean("hasGDPR");
    m.hasPersonalAgreement = r.boolean("hasPersonalAgreement");
    m.current_gym = r.text("current_gym");
    m.image_source = r.text("image_source");
    m.imagePath = r.text("imagePath");
    m.partnerEmail = r.text("partnerEmail");
    m.childName = r.text("childName");
    m.gym_subscriptions = r.mapList("gym_subscriptions");
    // After a read gymIds is set even if null was stored, so toJson then writes an empty list; it
    // is unset only in a model that was not read from a document.
    m.gymIds = r.integerList("gymIds").value_or(QList<std::int64_t>{});
    return m;
}

ValueMap RegularUserModel::toJson() const {
    using model::orNull;
    using model::isoOrNull;
    // The push token goes out in full here, because the masking belongs to the text form alone.
    return ValueMap{
        {"email", orNull(email)}, {"name", orNull(name)}, {"user_ID", orNull(user_ID)},
        {"date_of_birth", isoOrNull(date_of_birth)}, {"phone_number", orNull(phone_number)}, {"city", orNull(city)},
        {"address", orNull(address)}, {"job_description", orNull(job_description)},
        {"deviceToken", orNull(deviceToken)}, {"localeCode", orNull(localeCode)},
        {"date_of_registration", isoOrNull(date_of_registration)}, {"is_admin", orNull(is_admin)},
        {"onboarded", orNull(onboarded)}, {"hasGDPR", orNull(hasGDPR)},
        {"hasPersonalAgreement", orNull(hasPersonalAgreement)}, {"current_gym", orNull(current_gym)},
        {"image_source", orNull(image_source)}, {"imagePath", orNull(imagePath)},
        {"partnerEmail", orNull(partnerEmail)}, {"childName", orNull(childName)},
        {"gym_subscriptions", orNull(gym_subscriptions)}, {"gymIds", orNull(gymIds)}};
}

QString RegularUserModel::toString() const { return model::textForm("RegularUserModel", fieldsOf(*this)); }
std::size_t RegularUserModel::hash() const { return model::hashFields(fieldsOf(*this)); }

bool isRegularUserNullOrEmpty(const RegularUserModel& user) {
    auto blank = [](const std::optional<QString>& s) { return !s || s->isEmpty(); };
    // All three must be blank, so a profile with only a city or a phone number still counts as
    // empty, while one with just an email does not. Nothing is trimmed: a name of one space is not
    // blank.
    return blank(user.email) && blank(user.user_ID) && blank(user.name);
}

}  // namespace palvo
