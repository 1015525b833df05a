#pragma once

#include "app/core/common_models/admin_gym_entry_model.h"
#include "app/core/common_models/admin_model.h"
#include "app/core/logger/logger_mixin.h"

namespace palvo {

// The signed-in administrator's rights in the current gym.
class AdminRestrictionController : private LoggerMixin {
public:
    static AdminRestrictionController& instance();

    // The last of the administrator's gym entries named like `current_gym`, or an entry with every
    // field empty. Reads the administrator through its observable value, so a binding that calls
    // this redraws when the administrator changes. A value of the wrong kind counts as absent.
    GymAdminEntryModel getCurrentGymModel() const;
    // Logs every right of the wrong kind in the administrator's gym entries: once per document read,
    // not at every redraw that asks for a right.
    void logIgnoredRights(const AdminModel& admin) const;

private:
    AdminRestrictionController() = default;
    // The entry with each value of the wrong kind left out; `ignored` receives why each one was.
    static GymAdminEntryModel readRights(ValueMap entry, QStringList* ignored = nullptr);
};

}  // namespace palvo
