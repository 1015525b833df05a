/*
 * Resolves which gym of a group is the principal one and extracts location names. Both methods
 * read location maps through `required`, which throws on a missing or wrongly typed field, so one
 * failed read ends the whole call without a partial result.
 */
#include "app/core/common_controllers/gym_location_controller.h"

#include "app/core/common_models/model_read_error.h"

namespace palvo {

namespace {

const Value& required(const ValueMap& location, const QString& key, Value::Type type) {
    const Value* value = location.find(key);
    if (!value) throw ModelReadError("location", key, "missing");
    if (value->type() != type) {
        throw ModelReadError("location", key, QString("expected %1, found %2")
                                                         .arg(Value::typeName(type), Value::typeName(value->type())));
    }
    return *value;
}

}  // namespace

GymLocationController& GymLocationController::instance() {
    static GymLocationController controller;
    return controller;
}

GymFullModel GymLocationController::findPrincipalGymLocationModel(const QList<ValueMap>& locations,
                                                                         const QList<GymFullModel>& gyms) const {
    QString principal;
    for (const ValueMap& location : locations) {
        // The name is demanded only of a principal location; a nameless other one passes here but
        // throws in `stripLocationListToString`.
        if (required(location, "isPrincipal", Value::Type::Bool).toBool()) {
            principal = required(location, "name", Value::Type::String).toString();
        }
    }
    GymFullModel found;
    // With no principal location `principal` is empty and matches only a gym whose name is present
    // but empty.
    for (const GymFullModel& gym : gyms) {
        if (gym.name && *gym.name == principal) found = gym;
    }
    return found;
}

QStringList GymLocationController::stripLocationListToString(const QList<ValueMap>& locations) const {
    QStringList names;
    for (const ValueMap& location : locations) {
        names << required(location, "name", Value::Type::String).toString();
    }
    return names;
}

}  // namespace palvo
