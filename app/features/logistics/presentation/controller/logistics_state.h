#pragma once

#include "app/core/common_models/checked_in_model.h"
#include "platform/reactive/rx_list.h"

// Today's access entries of the current gym, newest update first.
struct LogisticsState {
    palvo::RxList<palvo::CheckedInModel> todayCheckIns;
};
