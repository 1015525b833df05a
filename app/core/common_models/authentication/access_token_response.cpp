/*
 * Reads the token exchange answer into a model and gives one shared field list to both the text
 * form and the hash.
 */
#include "app/core/common_models/authentication/access_token_response.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
auto fieldsOf(const AccessTokenResponse& m) {
    // A new token must be listed through secretField too, since that is what keeps it out of the
    // text form.
    return std::tuple{model::field("success", m.success), model::secretField("refreshToken", m.refreshToken),
                      model::secretField("customToken", m.customToken), model::field("message", m.message)};
}
}  // namespace

AccessTokenResponse AccessTokenResponse::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::IsEmpty);
    // Filled by position: refreshToken and customToken have the same type, so swapping them would
    // still compile.
    return {r.boolean("success"), r.text("refreshToken"), r.text("customToken"), r.text("message")};
}

ValueMap AccessTokenResponse::toJson() const {
    // Unlike the text form, this map carries the tokens themselves.
    return ValueMap{{"success", model::orNull(success)},
                    {"refreshToken", model::orNull(refreshToken)},
                    {"customToken", model::orNull(customToken)},
                    {"message", model::orNull(message)}};
}

QString AccessTokenResponse::toString() const { return model::textForm("AccessTokenResponse", fieldsOf(*this)); }
std::size_t AccessTokenResponse::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
