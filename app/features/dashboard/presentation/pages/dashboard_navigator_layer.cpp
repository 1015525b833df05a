/*
 * Chooses what the dashboard route shows, on two levels. The outer stack, gates_, holds the
 * narrow-window notice, the approval notice and the main view; applyGates picks one from the
 * window width and the administrator's approval. Inside the main view, pageView_ holds one slot
 * per menu index, and showPages brings those slots in line with the page map and the page index of
 * DashboardController. Both run again through bindings, and a size watcher covers the width, which
 * is a plain member.
 */
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"

#include "app/components/common_pages/admin_not_accepted_view.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/dependency_injection/injection_container.h"
#include "app/core/theme/palvo_screen_type.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/dashboard/presentation/pages/dashboard_page.h"
#include "app/features/dashboard/presentation/pages/mobile_and_tabled_dashboard_page.h"
#include "app/features/dashboard/presentation/widgets/dashboard_navigator_menu.h"
#include "app/features/invoices/presentation/pages/invoices_navigation_layer.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/sales/presentation/pages/sales_navigation_layer.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Returns the page without a parent; showPages hands it to the stacked widget, which takes
// ownership on insertion.
QWidget* buildPage(DashboardPageKind kind) {
    switch (kind) {
        case DashboardPageKind::dashboard: return new DashboardPage();
        case DashboardPageKind::members: return new MembersNavigationLayerPage();
        case DashboardPageKind::sales: return new SalesNavigationLayer();
        case DashboardPageKind::invoices: return new InvoicesNavigationLayer();
    }
    // Reached only by a value outside the enum. The caller sets a property on the result at once,
    // so a null pointer would crash there.
    return new QWidget();
}

}  // namespace

DashboardNavigatorLayer::DashboardNavigatorLayer(QWidget* parent) : QWidget(parent) {
    // Texts must be there before the first child reads them; the call does nothing when they are.
    PalvoDI::instance().getAppLocalizationDependency(this);
    setAutoFillBackground(true);

    // The whole widget tree is built before the watcher and the bindings below, because their
    // callbacks use these members.
    gates_ = new QStackedLayout(this);
    narrow_ = new MobileAndTabledDashboardPage(this);
    notApproved_ = new palvo::AdminNotAcceptedView(this);
    main_ = new QWidget(this);
    auto* column = new QVBoxLayout(main_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DashboardNavigatorMenu(main_));
    pageView_ = new QStackedWidget(main_);
    for (int i = 0; i < 4; ++i) pageView_->addWidget(new QWidget(pageView_));
    column->addWidget(pageView_, 1);
    gates_->addWidget(narrow_);
    gates_->addWidget(notApproved_);
    gates_->addWidget(main_);

    new palvo::WindowSizeWatcher(this, [this](QSize size) {
        windowWidth_ = size.width();
        applyGates();
    });
    palvo::bind(this, [this] { applyGates(); });
    palvo::bind(pageView_, [this] { showPages(); });

    // The feeds start whatever the gates show.
    auto& controller = palvo::controllers().find<DashboardController>();
    // A missing user id counts the same as an empty one: both take the refresh call instead of
    // starting the streams directly.
    const bool hasAdmin = !palvo::controllers().find<UserController>().admin.value().user_ID.value_or(QString()).isEmpty();
    palvo::runDetached(hasAdmin ? controller.initStreams() : controller.onRefreshCallInDashboard(), QStringLiteral("Dashboard feeds"));
}

QSize DashboardNavigatorLayer::minimumSizeHint() const { return narrow_->minimumSizeHint(); }

void DashboardNavigatorLayer::applyGates() {
    // Read before the width is looked at, so the binding depends on the approval even while the
    // narrow notice is showing.
    const bool approved = palvo::controllers().find<UserController>().admin.value().is_approved.value_or(false);
    // Until the watcher has reported a size windowWidth_ is 0, and the window's current width is
    // used instead.
    const int width = windowWidth_ > 0 ? windowWidth_ : window()->width();
    if (palvo::getScreenType(double(width)) != palvo::PalvoScreenType::desktop) gates_->setCurrentWidget(narrow_);
    else gates_->setCurrentWidget(approved ? main_ : notApproved_);
}

void DashboardNavigatorLayer::showPages() {
    const DashboardState& state = palvo::controllers().find<DashboardController>().state();
    // A page dropped from the map (the sign-out keeps only the dashboard) goes with the controllers
    // of the administrator who left; a later visit builds it afresh.
    for (int index = 0; index < pageView_->count(); ++index) {
        QWidget* built = pageView_->widget(index);
        if (!built->property("built").toBool() || state.pages.value().contains(index)) continue;
        // Inserting first moves the old page to index + 1, and removing it then restores the
        // count, so the other slots keep their indexes. For index 2 the old page goes to 3 and
        // Invoices to 4, then Invoices returns to 3. removeWidget does not delete, hence the
        // explicit delete.
        pageView_->insertWidget(index, new QWidget(pageView_));
        pageView_->removeWidget(built);
        delete built;
    }
    for (const auto& [index, kind] : state.pages.value()) {
        // A slot that is already built is left alone, so its page keeps its widgets and their
        // state between visits.
        if (index < 0 || index >= pageView_->count() || pageView_->widget(index)->property("built").toBool()) continue;
        QWidget* page = buildPage(kind);
        page->setProperty("built", true);
        QWidget* empty = pageView_->widget(index);
        pageView_->insertWidget(index, page);
        pageView_->removeWidget(empty);
        delete empty;
    }
    // Applied last, so that a page created in this same run is in its slot before it is shown. An
    // index outside the slots leaves the current page as it is.
    const int index = state.pageIndex.value();
    if (index >= 0 && index < pageView_->count()) pageView_->setCurrentIndex(index);
}
