/*
 * Keeps the observable values that tie the Sales controller to its widgets. The controller shares
 * ownership of this state and hands out a reference to it, and the widgets read the values inside
 * rebuilding slots, so a slot is redrawn for what it shows. The two page and expansion controllers
 * are plain members that the widgets take by reference.
 */
#pragma once

#include "app/components/accordions/standard_accordion/expansion_controller.h"
#include "app/components/page_view/page_controller.h"
#include "app/core/common_models/pie_chart_statistics_model.h"
#include "app/core/common_models/subscription_payment_statistics.h"
#include "app/features/sales/domain/sales_of_a_kind.h"
#include "app/features/sales/domain/sales_pie_slice.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"

#include <QStringList>

// The Sales page of one visit: the month shown, its card and cash sales and the statistics view.
struct SalesState {
    palvo::Rx<bool> isLoading{false};
    palvo::Rx<bool> isSalesBlocked{false};
    palvo::Rx<int> month{0};
    palvo::Rx<int> year{0};
    palvo::Rx<QString> monthKey;
    palvo::ExpansionController monthSelectorController;
    palvo::Rx<QStringList> monthNames;
    palvo::Rx<palvo::SubscriptionPaymentStatisticsModel> statistics;
    palvo::Rx<int> subPageIndex{0};  // 0 card list, 1 cash list, 2 statistics
    // Counts the pies on show, not the kinds: with cash sales alone the cash pie is page 0.
    palvo::Rx<int> piePageIndex{0};
    palvo::Rx<bool> isDayFilterOn{false};
    palvo::Rx<QStringList> dayLabels;
    palvo::Rx<QString> selectedDay;
    palvo::RxList<palvo::SubscriptionPaymentEntryModel> displayedPayments;
    palvo::PageController piePageController;
    palvo::RxList<SalesPieSlice> cardPie;
    palvo::RxList<SalesPieSlice> cashPie;
    palvo::Rx<SalesOfAKind> cardSales;
    palvo::Rx<SalesOfAKind> cashSales;
    palvo::RxList<palvo::SubscriptionPaymentEntryModel> allSales;
    palvo::RxList<palvo::PieChartStatisticsModel> statisticsPie;
    palvo::RxList<palvo::PieChartStatisticsModel> displayedStatisticsPie;
};
