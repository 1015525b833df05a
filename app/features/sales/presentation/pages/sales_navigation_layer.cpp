/*
 * Builds the dashboard's Sales page and replaces it whole when the watch on dashboard visits calls
 * back. Each build makes a page widget, looks up a controller for that widget, and then starts the
 * controller's first load. An outer slot chooses between the progress bar, two messages and the
 * page itself from the state. Inside the page, the month selector and the right panel have slots
 * of their own, so that a change to one need not redraw the other.
 */
#include "app/features/sales/presentation/pages/sales_navigation_layer.h"

#include "app/components/accordions/month_selector/month_selector_accordion.h"
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/sales/presentation/widgets/current_month_preview_widget.h"
#include "app/features/sales/presentation/widgets/list_of_sold_subscriptions_view.h"
#include "app/features/sales/presentation/widgets/sales_statistics_widget.h"
#include "app/localization/app_localizations.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_page_visits.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <utility>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget* centredMessage(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("salesMessage"));
    palvo::applyTextStyle(label, palvo::AppFontStyles::instance().createStyle(500, 20));
    return label;
}

// Reads the month key and names while building, so it has to be called from inside a slot for the
// header to follow them.
QWidget* monthSelector(SalesController& controller, QWidget* parent) {
    SalesState& state = controller.state();
    // The expansion controller comes from the state because this header is made anew on each
    // redraw, while the state lives on. The tap handler cannot wait for a task, so the month
    // change runs detached.
    auto* header = palvo::monthSelectorAccordion(
        state.monthKey.value(), state.monthNames.value(), state.monthSelectorController,
        [&controller](const QString& key) { palvo::runDetached(controller.onChangeMonthEvent(key), QStringLiteral("Sales month")); },
        parent);
    header->setObjectName(QStringLiteral("salesMonthSelector"));
    return header;
}

QWidget* salesPage(SalesController& controller, QWidget* parent) {
    QVBoxLayout* column = nullptr;
    // scrollColumn fills in the column pointer; the widgets added below take the scroll area's
    // inner widget as parent, not the scroll area.
    QScrollArea* scroll = palvo::scrollColumn(parent, &column);
    QWidget* page = scroll->widget();
    column->setContentsMargins(22, 12, 22, 0);
    column->addWidget(new palvo::RebuildingSlot([&controller](QWidget* slot) { return monthSelector(controller, slot); }, page));
    auto* panels = new QHBoxLayout();
    // The 11 on this panel's right and the 11 on the other's left add up to 22, the same as the
    // column's side margins. This panel is given a width of 450; the other takes the rest through
    // its stretch of 1.
    panels->addWidget(new palvo::SubFeaturePresentationContainer(
        {.left = 0, .right = 11, .page = new CurrentMonthPreviewWidget(controller), .width = 450}, page));
    panels->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              QWidget* view = nullptr;
                              // Card and cash, indexes 0 and 1, share one list view, which shows
                              // whichever payments the state holds as displayed.
                              if (controller.state().subPageIndex.value() == 2) view = new SalesStatisticsWidget(controller);
                              else view = new ListOfSoldSubscriptionsView(controller);
                              return new palvo::SubFeaturePresentationContainer({.left = 11, .right = 0, .page = view}, slot);
                          },
                          page),
                      1);
    column->addLayout(panels);
    column->addStretch(1);
    return scroll;
}

}  // namespace

SalesNavigationLayer::SalesNavigationLayer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first page is built here; the watch set up next runs the same build() for later visits,
    // so a revisit starts with a new state and not with the month left open before.
    build();
    visits_ = watchDashboardVisits(palvo::controllers().find<DashboardController>().state(), DashboardPageKind::sales,
                                   [this] { build(); });
}

void SalesNavigationLayer::build() {
    // The old page goes first: with it goes its controller, so the look-up below builds a new one.
    delete page_;
    // Qt takes a deleted widget out of its layout, so the new page fills the place of the old one.
    page_ = new QWidget(this);
    layout()->addWidget(page_);
    // The look-up is keyed by the page widget, which is why page_ must exist before it.
    auto& controller = palvo::controllers().findFor<SalesController>(page_);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const palvo::AppLocalizations& t = palvo::appLocalizations();
            const SalesState& state = controller.state();
            // Loading is tested first: monthNames starts empty, so the text about having no sales
            // could otherwise stand there while the load still runs.
            if (state.isLoading.value()) return new palvo::LinearProgressIndicatorCustom(0.2, slot);
            // Comes before the test for months, so that a blocked account reads this message even
            // when it has no sales.
            if (state.isSalesBlocked.value())
                return centredMessage(t.pick(QStringLiteral("This feature is disabled for your account"),
                                             QStringLiteral("Această funcționalitate este dezactivată pentru contul dvs.")),
                                      slot);
            if (state.monthNames.value().isEmpty())
                return centredMessage(t.pick(QStringLiteral("Currently you don't have any sales.\nPlease come back later."),
                                             QStringLiteral("În prezent, nu ai nicio vânzare.\nTe rugăm să revii mai târziu.")),
                                      slot);
            return salesPage(controller, slot);
        },
        page_));
    // Started last, when the page and its slot are in place to show what the load changes. It runs
    // detached, so build() returns without waiting for the payments.
    palvo::runDetached(controller.onInitSalesEvent(), QStringLiteral("Sales"));
}
