/*
 * Stacks the day filter, the pie and the pie's data container in one scrolling column. The
 * filter's callbacks go to the controller, and both chart widgets read the slices back from its
 * state.
 */
#include "app/features/sales/presentation/widgets/sales_statistics_widget.h"

#include "app/components/charts/pie_chart_active_subscriptions.h"
#include "app/components/charts/pie_chart_active_subscriptions_preview_data_container.h"
#include "app/components/containers/scroll_column.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/sales/presentation/widgets/sales_day_filter.h"

#include <QScrollArea>
#include <QVBoxLayout>

// The callbacks and the slice source hold the controller by reference, so it must outlive this
// widget.
SalesStatisticsWidget::SalesStatisticsWidget(SalesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = palvo::scrollColumn(this, &column);
    column->addWidget(new SalesDayFilter(
        controller, [&controller](bool ticked) { controller.onUpdateCheckBoxSalesStatistics(ticked); },
        [&controller](const QString& day) { controller.onTapDateInDropdown(day); }, scroll->widget()));
    // A function rather than a copied list: each call reads the pie as the state holds it then.
    // Both chart widgets get the same source, so they show the same slices.
    const palvo::PieSlicesSource slices = [&controller] { return controller.state().displayedStatisticsPie.value(); };
    column->addWidget(new palvo::PieChartActiveSubscriptions(slices, scroll->widget()));
    column->addWidget(new palvo::PieChartActiveSubscriptionsPreviewDataContainer(slices, scroll->widget()));
    column->addStretch(1);
    layout->addWidget(scroll);
}
