#pragma once

#include "app/components/page_view/page_controller.h"
#include "app/core/common_models/checked_in_model.h"
#include "app/features/logistics/domain/check_in_history.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

// The access history panel: the year tree (page 0), the days of a month (page 1) and the entries of
// one day with the name search (page 2).
struct GymAccessHistoryState {
    palvo::Rx<bool> isLoading{false};
    palvo::Rx<bool> isLoadingDate{false};
    palvo::RxList<palvo::CheckedInModel> dateCheckIns;
    palvo::RxList<palvo::CheckedInModel> filteredDateCheckIns;
    palvo::RxList<CheckInDayRecord> checkInDays;
    palvo::RxList<CheckInYearRecord> years;
    palvo::RxList<CheckInDayRecord> monthDays;
    palvo::Rx<QString> selectedDate;
    palvo::PageController pageController;
    // The next request for the year tree reloads it.
    palvo::Rx<bool> isFirstLoad{true};
};
