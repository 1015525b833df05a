#pragma once

#include "platform/reactive/rx.h"

namespace palvo {

// Opens and closes an accordion by code; the accordion's own header toggles it too.
struct ExpansionController {
    Rx<bool> expanded{false};

    void expand() { expanded.set(true); }
    void collapse() { expanded.set(false); }
};

}  // namespace palvo
