#pragma once

#include "app/core/common_models/admin_gym_entry_model.h"
#include "app/core/logger/logger_mixin.h"

namespace palvo {

// The signed-in administrator's rights in the current gym.
class AdminRestrictionController : private LoggerMixin {
public:
    static AdminRestrictionController& instance();

    // The last of the administrator's gym entries named like `current_gym`, or an entry with every
    // field empty. Reads the administrator through its observable value, so a binding that calls
    // this redraws when the administrator changes. A value of the wrong kind is logged and counts as
    // absent.
    GymAdminEntryModel getCurrentGymModel() const;

private:
    AdminRestrictionController() = default;
    GymAdminEntryModel readRights(ValueMap entry) const;
};

}  // namespace palvo
