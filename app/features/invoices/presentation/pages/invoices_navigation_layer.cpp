/*
 * Builds the Invoices page, and builds it anew when the dashboard reports a visit. Each build
 * replaces the page widget, takes a controller tied to that widget, puts a slot over the
 * controller's state and then starts the load. The slot shows a progress bar while loading, a
 * message when there are no months, and otherwise the month selector above the invoice panel.
 */
#include "app/features/invoices/presentation/pages/invoices_navigation_layer.h"

#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/features/invoices/presentation/widgets/invoice_month_selector.h"
#include "app/features/invoices/presentation/widgets/invoices_preview_column.h"
#include "app/localization/app_localizations.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_page_visits.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <utility>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget* invoicesPage(InvoicesController& controller, QWidget* parent) {
    QVBoxLayout* column = nullptr;
    // scrollColumn hands back the inner layout through its second argument, so column is usable
    // only after this call.
    QScrollArea* scroll = palvo::scrollColumn(parent, &column);
    QWidget* page = scroll->widget();
    column->setContentsMargins(22, 12, 22, 0);
    column->addWidget(new InvoiceMonthSelector(controller, page));
    auto* panel = new palvo::SubFeaturePresentationContainer(
        {.left = 0, .right = 0, .page = new InvoicesPreviewColumn(controller), .width = 550, .height = 400}, page);
    // The panel takes the window's height less 220: a window of 900 gives 680, and one below 220
    // gives 0, not a negative height.
    new palvo::WindowSizeWatcher(panel, [panel](QSize window) { panel->panel()->setFixedHeight(std::max(0, window.height() - 220)); });
    column->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    // The scroll area is the outer widget, so it is what the slot has to receive, not the page
    // inside it.
    return scroll;
}

}  // namespace

InvoicesNavigationLayer::InvoicesNavigationLayer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout made above, as build() adds the page to it.
    build();
    visits_ = watchDashboardVisits(palvo::controllers().find<DashboardController>().state(), DashboardPageKind::invoices,
                                   [this] { build(); });
}

// On the first call page_ is null, which delete ignores.
void InvoicesNavigationLayer::build() {
    // The old page goes first: with it goes its controller, so the look-up below builds a new one.
    delete page_;
    page_ = new QWidget(this);
    layout()->addWidget(page_);
    auto& controller = palvo::controllers().findFor<InvoicesController>(page_);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    // The callback keeps the controller by reference. That holds because the slot is a child of
    // page_, and the controller is tied to the same widget.
    column->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const InvoicesState& state = controller.state();
            // Loading is tested before the empty list: the months are empty until the first read
            // ends, and the message would otherwise show during the load.
            if (state.isLoading.value()) return new palvo::LinearProgressIndicatorCustom(0.2, slot);
            if (state.monthsWithInvoices.value().isEmpty()) {
                auto* label = new QLabel(palvo::appLocalizations().pick(
                                             QStringLiteral("Currently you don't have any invoices. Please come back later"),
                                             QStringLiteral("În prezent nu aveți nicio factură. Vă rugăm să reveniți mai târziu")),
                                         slot);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                label->setObjectName(QStringLiteral("invoicesMessage"));
                palvo::applyTextStyle(label, palvo::AppFontStyles::instance().createStyle(500, 20));
                return label;
            }
            return invoicesPage(controller, slot);
        },
        page_));
    // Started last, so the slot is in place when the state begins to change. It runs detached
    // because neither the constructor nor the visit callback can await it.
    palvo::runDetached(controller.adminInvoicesInitState(), QStringLiteral("Invoices"));
}
