#pragma once

#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"
#include "platform/value/value.h"

// Opens and closes the expandable gym selector from code.
struct ExpansionTileController {
    palvo::Rx<bool> isExpanded{false};
    void collapse() { isExpanded.set(false); }
};

struct ProfileState {
    // The administrator's gym entries other than the current one, in stored order.
    palvo::RxList<palvo::ValueMap> otherGyms;
    // The administrator's entry of the current gym; empty when none matches.
    palvo::Rx<palvo::ValueMap> selectedGym;
    // A password-reset request is running.
    palvo::Rx<bool> isLoading{false};
    ExpansionTileController gymSelectorController;
};
