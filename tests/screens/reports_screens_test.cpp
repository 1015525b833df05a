// Sales, invoices and the access history with the demo gym, rendered in both languages.
#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"
#include "app/features/dashboard/presentation/pages/active_users_history_page_view.h"
#include "app/features/invoices/presentation/pages/invoices_navigation_layer.h"
#include "app/features/sales/presentation/pages/sales_navigation_layer.h"
#include "tests/screens/demo_gym_screens.h"

#include <QAbstractButton>
#include <QTest>

using namespace palvo;
using namespace palvo::test;

class ReportScreens : public DemoGymScreens {
protected:
    void SetUp() override {
        DemoGymScreens::SetUp();
        // Without this return, a failed base SetUp would be followed by a read of the current gym
        // that may not be set.
        if (HasFatalFailure()) return;
        const auto gym = await(Firestore::instance().doc("gyms/" + *admin().current_gym).get());
        // The dashboard state is filled by hand with the administrator's current gym, because
        // these tests open their pages without going through the dashboard first.
        controllers().find<DashboardController>().state().gym.set(GymFullModel::fromDocumentSnapshot(gym.data(), gym.path()));
    }
    // First lets timers run for `ms`, then makes five more passes for events that were posted by
    // the handling of others.
    static void settle(int ms = 50) {
        QTest::qWait(ms);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

TEST_P(ReportScreens, Sales) {
    QWidget window;
    window.resize(1280, 720);
    auto* page = new SalesNavigationLayer(&window);
    page->setGeometry(0, 0, 1280, 720);
    window.show();
    // Looked up only after the page has been constructed. The later blocks look the controller up
    // again after each new page instead of relying on this reference.
    SalesState& state = controllers().find<SalesController>().state();
    // The data arrives asynchronously, so the state is checked only once loading has ended; a load
    // that never ends fails here.
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value(); }));
    EXPECT_FALSE(state.monthNames.value().isEmpty());
    EXPECT_FALSE(state.cardPie.empty());
    settle();
    ASSERT_NE(page->findChild<QWidget*>("salesPieView"), nullptr);
    // Dots for the current pie and for the others have different object names, so the two counts
    // are added: one current and one other make 2.
    EXPECT_EQ(page->findChildren<QWidget*>("pieDot").size() + page->findChildren<QWidget*>("pieDotCurrent").size(), 2);
    renderScreen(page, "sales_card", lang());

    page = new SalesNavigationLayer(&window);
    ASSERT_TRUE(waitUntil([&] { return !controllers().find<SalesController>().state().isLoading.value(); }));
    SalesController& sales = controllers().find<SalesController>();
    await(sales.switchPieChartPageViewEvent(1));
    sales.onSwitchSubFeaturePageEvent(1);
    sales.onUpdateDropDownCheckBox(true);
    // Two page switches and a filter came just before, so this wait is longer than the default 50
    // ms to let them finish before the picture is taken.
    settle(400);
    renderScreen(page, "sales_cash_day_filter", lang());

    page = new SalesNavigationLayer(&window);
    ASSERT_TRUE(waitUntil([&] { return !controllers().find<SalesController>().state().isLoading.value(); }));
    controllers().find<SalesController>().onSwitchSubFeaturePageEvent(2);
    settle();
    renderScreen(page, "sales_statistics", lang());

    page = new SalesNavigationLayer(&window);
    ASSERT_TRUE(waitUntil([&] { return !controllers().find<SalesController>().state().isLoading.value(); }));
    controllers().find<SalesController>().state().monthSelectorController.expand();
    settle();
    renderScreen(page, "sales_month_selector", lang());
}

TEST_P(ReportScreens, Invoices) {
    QWidget window;
    window.resize(1280, 720);
    auto* page = new InvoicesNavigationLayer(&window);
    InvoicesState& state = controllers().find<InvoicesController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value(); }));
    EXPECT_FALSE(state.monthInvoices.empty());
    settle();
    renderScreen(page, "invoices", lang());

    page = new InvoicesNavigationLayer(&window);
    InvoicesController& invoices = controllers().find<InvoicesController>();
    ASSERT_TRUE(waitUntil([&] { return !invoices.state().isLoading.value(); }));
    invoices.onCancelSelection(false);
    // The indexes start at 0, so the first and third invoices are tapped and the second stays
    // unselected between them.
    invoices.onTapInvoiceSelect(0);
    invoices.onTapInvoiceSelect(2);
    settle();
    // Every displayed invoice must have a check box, selected or not, so the count is compared
    // with the whole list and not with the two taps.
    EXPECT_EQ(page->findChildren<QWidget*>("invoiceCheckBox").size(), int(invoices.state().displayedInvoices.size()));
    renderScreen(page, "invoices_selecting", lang());
}

TEST_P(ReportScreens, AccessHistory) {
    QWidget window;
    window.resize(700, 720);
    auto* view = new ActiveUsersHistoryPageView(&window);
    GymAccessHistoryController& history = controllers().find<GymAccessHistoryController>();
    // Both conditions are needed: the loading flag alone could also be down before a load has
    // begun, and the steps below read the first year.
    ASSERT_TRUE(waitUntil([&] { return !history.state().isLoading.value() && !history.state().years.empty(); }));
    settle();
    // findChild returns a single header, so at most one year is expanded; without a header the
    // picture simply shows the list as it is.
    if (auto* header = view->findChild<PalvoAccordionHeader*>()) header->expand();
    settle();
    renderScreen(view, "history_years", lang());

    view = new ActiveUsersHistoryPageView(&window);
    // Takes the first month of the first year, so that year must have at least one month, since
    // front() on an empty list is undefined.
    await(history.redirectUserToDaysList(history.state().years.at(0).listOfMonths.front().listOfDays));
    settle();
    EXPECT_GT(view->findChildren<QWidget*>("historyDay").size(), 0);
    renderScreen(view, "history_days", lang());

    view = new ActiveUsersHistoryPageView(&window);
    // The argument is an index into the days held in the state: with 5 days it is 4, the last one.
    // The list must not be empty, as the index would then be -1.
    await(history.redirectUserToOldCheckInsList(int(history.state().monthDays.size()) - 1));
    // The check-ins of a single day have their own loading flag, apart from the one for the years.
    ASSERT_TRUE(waitUntil([&] { return !history.state().isLoadingDate.value() && !history.state().dateCheckIns.empty(); }));
    settle();
    renderScreen(view, "history_day", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportScreens, ::testing::Values("en", "ro"));
