/*
 * Turns the sign-in answer into a model and back, with one field list behind both the text form
 * and the hash. A key that was absent on reading comes back from toJson as null, so the written
 * map has all eight keys.
 */
#include "app/core/common_models/authentication/authentication_response.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
auto fieldsOf(const AuthenticationResponse& m) {
    // A field left out here would vanish from the text form and the hash, while the defaulted
    // equality would still compare it.
    return std::tuple{model::field("kind", m.kind),
                      model::field("localId", m.localId),
                      model::field("email", m.email),
                      model::field("displayName", m.displayName),
                      model::secretField("idToken", m.idToken),
                      model::field("registered", m.registered),
                      model::secretField("refreshToken", m.refreshToken),
                      model::field("expiresIn", m.expiresIn)};
}
}  // namespace

AuthenticationResponse AuthenticationResponse::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    // The order must follow the member declarations, as seven of the eight values are texts and a
    // swap would compile. expiresIn is read as text: "3600" is accepted, the number 3600 throws.
    return {r.text("kind"),    r.text("localId"),        r.text("email"),        r.text("displayName"),
            r.text("idToken"), r.boolean("registered"), r.text("refreshToken"), r.text("expiresIn")};
}

ValueMap AuthenticationResponse::toJson() const {
    return ValueMap{{"kind", model::orNull(kind)},         {"localId", model::orNull(localId)},
                    {"email", model::orNull(email)},       {"displayName", model::orNull(displayName)},
                    {"idToken", model::orNull(idToken)},   {"registered", model::orNull(registered)},
                    {"refreshToken", model::orNull(refreshToken)}, {"expiresIn", model::orNull(expiresIn)}};
}

QString AuthenticationResponse::toString() const { return model::textForm("AuthenticationResponse", fieldsOf(*this)); }
std::size_t AuthenticationResponse::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
