// The dashboard with the demo gym, rendered in both languages.
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "tests/screens/demo_gym_screens.h"


using namespace palvo;
using namespace palvo::test;

class DashboardScreens : public DemoGymScreens {};

TEST_P(DashboardScreens, DemoGymDashboard) {
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
    EXPECT_GT(controllers().find<LogisticsController>().state().todayCheckIns.size(), 0u);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // queued redraws of the last snapshot
    QImage image = renderScreen(layer, "dashboard", lang());

    EXPECT_FALSE(image.isNull());
}

TEST_P(DashboardScreens, AccessHistoryPanel) {
    await(controllers().find<DashboardController>().changeDetailsSelection(3));
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value(); }));
    renderScreen(layer, "dashboard_history_panel", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardScreens, ::testing::Values("en", "ro"));
