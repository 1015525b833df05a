#pragma once

#include "platform/reactive/rx.h"
#include "platform/registry/controller.h"

namespace palvo {

// The busy flag of a profile-field write: set for the whole write, cleared whether it succeeded or not.
class UpdateDataController : public Controller {
    Q_OBJECT
public:
    Rx<bool> isLoading{false};
};

}  // namespace palvo
