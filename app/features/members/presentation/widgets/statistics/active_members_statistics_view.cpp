/*
 * Builds a scrolling column of pie chart, legend, best-seller summary and button, and rebuilds it
 * whole each time the binding runs. The slices steer it: an empty list leaves the widget blank,
 * otherwise the chart parts receive the slice getter itself and the summary receives a function
 * that turns the slices into text. A tap on the button goes back out through the source's event.
 */
#include "app/features/members/presentation/widgets/statistics/active_members_statistics_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/charts/pie_chart_active_subscriptions.h"
#include "app/components/charts/pie_chart_active_subscriptions_preview_data_container.h"
#include "app/features/members/presentation/widgets/statistics/active_subscription_info_container.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"

ActiveMembersStatisticsView::ActiveMembersStatisticsView(MembersStatisticsSource source, QWidget* parent)
    : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this, source] {
        // takeAt hands over the layout item but not the widget inside it, so both are deleted
        // here; otherwise old widgets would stay as children of this view.
        while (QLayoutItem* item = column_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The slices are read before the early return, so the binding has looked at them even when
        // nothing is shown.
        if (source.pieChartStatistics().empty()) return;
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The panel behind shows through.
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto* content = new QWidget(scroll);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(new palvo::PieChartActiveSubscriptions(source.pieChartStatistics, content));
        column->addWidget(new palvo::PieChartActiveSubscriptionsPreviewDataContainer(source.pieChartStatistics, content));
        const auto slices = source.pieChartStatistics;
        column->addWidget(new ActiveSubscriptionInfoContainer([slices] { return bestSellingSummary(slices()); }, content));
        // Copied out so that the tap handler holds its own function after this run ends; an unset
        // event makes the tap do nothing.
        const auto show = source.onSetIsActiveMembersEvent;
        column->addWidget(new palvo::CustomButtonUTITT(
            {.onTap = [show] { if (show) show(true); },
             .iconAssetPath = QStringLiteral("assets/members/square_double_arrow_up_light.svg"),
             .title = palvo::appLocalizations().pick(QStringLiteral("Active members"), QStringLiteral("Membri activi")),
             .left = 0, .right = 0,
             .height = 80},
            content));
        column->addStretch(1);
        scroll->setWidget(content);
        column_->addWidget(scroll);
    });
}
