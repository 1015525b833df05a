#include "app/core/common_controllers/admin_restriction_controller.h"

#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_models/model_read_error.h"
#include "platform/registry/controller_registry.h"

namespace palvo {

AdminRestrictionController& AdminRestrictionController::instance() {
    static AdminRestrictionController controller;
    return controller;
}

GymAdminEntryModel AdminRestrictionController::getCurrentGymModel() const {
    const AdminModel& admin = controllers().find<UserController>().admin.value();
    const QString currentGym = admin.current_gym.value_or(QString());
    const QList<ValueMap> entries = admin.gym_subscriptions.value_or(QList<ValueMap>());
    const ValueMap* match = nullptr;
    for (const ValueMap& entry : entries) {
        const Value* name = entry.find("name");
        const bool empty = !name || name->isNull() || (name->isString() && name->toString().isEmpty());
        if (empty ? currentGym.isEmpty() : name->isString() && name->toString() == currentGym) match = &entry;
    }
    return match ? readRights(*match) : GymAdminEntryModel();
}

void AdminRestrictionController::logIgnoredRights(const AdminModel& admin) const {
    for (const ValueMap& entry : admin.gym_subscriptions.value_or(QList<ValueMap>())) {
        QStringList ignored;
        try {
            readRights(entry, &ignored);
        } catch (const ModelReadError&) {
            // Unreadable beyond its flags: the screens' own reads fail on it as they always did.
        }
        for (const QString& why : ignored) showLogsError(QStringLiteral("Ignored the administrator's right: ") + why);
    }
}

GymAdminEntryModel AdminRestrictionController::readRights(ValueMap entry, QStringList* ignored) {
    // A value of the wrong kind ("yes" for a flag) counts as absent: failing the whole entry would
    // shut the administrator out of every screen that asks for a right.
    for (std::size_t left = entry.size();; --left) {
        try {
            return GymAdminEntryModel::fromJson(entry);
        } catch (const ModelReadError& error) {
            if (left == 0 || !entry.contains(error.key())) throw;
            if (ignored) ignored->append(QString::fromUtf8(error.what()));
            entry.set(error.key(), Value());
        }
    }
}

}  // namespace palvo
