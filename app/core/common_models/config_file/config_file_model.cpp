/*
 * Reads the remote configuration strictly, so the model can hold plain values instead of
 * optionals. FieldReader rejects missing keys and wrong kinds, and required rejects the stored
 * nulls that the reader lets through. defaultJson supplies a built-in map with the same six keys,
 * which fromJson accepts like a downloaded one.
 */
#include "app/core/common_models/config_file/config_file_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {

auto fieldsOf(const ConfigFileModel& m) {
    return std::tuple{model::field("isCriticalUpgrade", m.isCriticalUpgrade),
                      model::field("isAppInMaintenance", m.isAppInMaintenance),
                      model::field("targetedVersion", m.targetedVersion),
                      model::field("downloadUpdateUrl", m.downloadUpdateUrl),
                      model::field("isWindowsTargeted", m.isWindowsTargeted),
                      model::field("isMacOSTargeted", m.isMacOSTargeted)};
}

// A stored null is no more a value here than a missing key.
template <class T>
T required(const FieldReader& r, const QString& key, std::optional<T> value) {
    // fail never returns, so the dereference below is reached only with a value present.
    if (!value) r.fail(key, QStringLiteral("is null"));
    return *value;
}

}  // namespace

ConfigFileModel ConfigFileModel::fromJson(const ValueMap& json, const QString& source) {
    const FieldReader r(json, source, FieldReader::MissingKey::Fails);
    // Braced initialisers run from left to right, so with several bad keys the error names the
    // first in this order. The order must also match the member declarations: two swapped booleans
    // would compile.
    return {required(r, "isCriticalUpgrade", r.boolean("isCriticalUpgrade")),
            required(r, "isAppInMaintenance", r.boolean("isAppInMaintenance")),
            required(r, "targetedVersion", r.text("targetedVersion")),
            required(r, "downloadUpdateUrl", r.text("downloadUpdateUrl")),
            required(r, "isWindowsTargeted", r.boolean("isWindowsTargeted")),
            required(r, "isMacOSTargeted", r.boolean("isMacOSTargeted"))};
}

const ValueMap& ConfigFileModel::defaultJson() {
    // Built on the first call and shared from then on. A key added to fromJson must be added here
    // with a value of the same kind, or reading the defaults would throw.
    static const ValueMap json{{"isCriticalUpgrade", false}, {"isAppInMaintenance", false},
                               {"targetedVersion", "1.2.0"}, {"downloadUpdateUrl", ""},
                               {"isWindowsTargeted", false}, {"isMacOSTargeted", false}};
    return json;
}

ValueMap ConfigFileModel::toJson() const {
    // No null handling is needed, as no field is optional; fromJson can read this map back.
    return ValueMap{{"isCriticalUpgrade", isCriticalUpgrade}, {"isAppInMaintenance", isAppInMaintenance},
                    {"targetedVersion", targetedVersion},     {"downloadUpdateUrl", downloadUpdateUrl},
                    {"isWindowsTargeted", isWindowsTargeted}, {"isMacOSTargeted", isMacOSTargeted}};
}

QString ConfigFileModel::toString() const { return model::textForm("ConfigFileModel", fieldsOf(*this)); }
std::size_t ConfigFileModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
