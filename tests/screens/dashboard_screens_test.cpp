// The dashboard with the demo gym, rendered in both languages.
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/dashboard/presentation/pages/home_page.h"
#include "tests/screens/demo_gym_screens.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>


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

TEST_P(DashboardScreens, LeftPanelScrolledToItsEndShowsTheWholeAddMemberButton) {
    QWidget window;
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new DashboardNavigatorLayer());
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
    for (const QSize size : {QSize(1024, 768), QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        window.show();
        settleScreen();
        auto* home = window.findChild<HomePage*>();
        ASSERT_NE(home, nullptr);
        auto* scroll = home->findChild<QScrollArea*>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settleScreen();
        auto* button = home->findChild<QWidget*>(QStringLiteral("addMemberButton"));
        ASSERT_NE(button, nullptr);
        const QRect inViewport(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
            << "button " << inViewport.y() << "+" << inViewport.height() << " in a viewport " << scroll->viewport()->height() << " high";
        // Its panel holds it whole too.
        QWidget* panel = window.findChild<QWidget*>(QStringLiteral("leftPanel"));
        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << inPanel.bottom() << " in a panel " << panel->height() << " high";
        window.grab().save(QDir(buildDir()).filePath(QStringLiteral("screens/dashboard_left_panel_end_%1_%2.png").arg(size.width()).arg(lang())));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardScreens, ::testing::Values("en", "ro"));
