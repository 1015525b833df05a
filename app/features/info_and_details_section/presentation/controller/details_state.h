#pragma once

#include "platform/reactive/rx_list.h"
#include "platform/value/value.h"

struct DetailsState {
    // The entries the information panel draws. Loaded from the dashboard's gym when the controller
    // starts and replaced by the stored list after each write; not tied to the gym document's stream.
    palvo::RxList<palvo::ValueMap> entries;
};
