#pragma once

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/logger/logger_mixin.h"
#include "app/features/sales/presentation/controller/sales_state.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <memory>
#include <vector>

class DashboardController;
class StoredPaymentsRepository;

using SalesPayments = std::vector<palvo::SubscriptionPaymentEntryModel>;

// The Sales page's logic: loads a month of the current gym's payments and derives the card and cash
// lists, totals, pies and the statistics view. Lives as long as the page.
class SalesController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    SalesController(std::shared_ptr<SalesState> state, std::shared_ptr<StoredPaymentsRepository> repository);

    SalesState& state() const { return *state_; }

    void onInit() override;
    QCoro::Task<void> onInitSalesEvent();
    void setIsSalesEnabledForThisAdminEvent();
    QCoro::Task<void> getPaymentsByMonth(QString gymId);
    void constructPieChartDataEvent();
    QCoro::Task<void> onChangeMonthEvent(QString monthKey);
    QCoro::Task<void> switchPieChartPageViewEvent(int index);
    void onSwitchSubFeaturePageEvent(int index);
    void updateSalesPage(const SalesPayments& list);
    void updateStatisticsPage();
    void onUpdateDropDownCheckBox(bool ticked);
    void onUpdateDropDownEvent(const QString& dayLabel);
    void onUpdateCheckBoxSalesStatistics(bool ticked);
    void onTapDateInDropdown(const QString& dayLabel);
    std::vector<palvo::PieChartStatisticsModel> constructPieChartForStatistics(
        int total, const std::vector<SalesPieSlice>& dateSelectedPieChartStatistics = {}, bool isInit = true) const;

    // The pretty date without the year of a payment's date (now when it has none).
    QString dayLabel(const palvo::SubscriptionPaymentEntryModel& payment) const;

private:
    void populateAllSalesList();
    void constructDaysInMonth(const SalesPayments& list);
    void constructDaysInMonthAllSales();
    QString gymId() const;
    // Loads `key` into `statistics` unless a later load started meanwhile; false when overtaken.
    QCoro::Task<bool> loadMonth(QString gymId, QString key, quint64 generation);
    void showFirstSubPage();

    std::shared_ptr<SalesState> state_;
    std::shared_ptr<StoredPaymentsRepository> repository_;
    DashboardController& dashboard_;
    palvo::TransformDateController dates_;
    // Each load of a month takes the next number; a read that finds it moved on was overtaken by a
    // later choice and leaves the page as it is.
    quint64 generation_ = 0;
};
