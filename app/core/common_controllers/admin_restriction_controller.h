#pragma once

#include "app/core/common_models/admin_gym_entry_model.h"

namespace palvo {

// The signed-in administrator's rights in the current gym.
class AdminRestrictionController {
public:
    static AdminRestrictionController& instance();

    // The last of the administrator's gym entries named like `current_gym`, or an entry with every
    // field empty. Reads the administrator through its observable value, so a binding that calls
    // this redraws when the administrator changes.
    GymAdminEntryModel getCurrentGymModel() const;

private:
    AdminRestrictionController() = default;
};

}  // namespace palvo
