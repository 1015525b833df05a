// The dashboard with the demo gym, rendered in both languages.
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/dashboard/presentation/pages/home_page.h"
#include "app/core/theme/themes.h"
#include "tests/screens/demo_gym_screens.h"

#include <QDir>
#include <QFontDatabase>
#include <QScrollArea>
#include <QScrollBar>


using namespace palvo;
using namespace palvo::test;

// Adds nothing to the base fixture; it exists so that these tests form a suite of their own, which
// the instantiation below runs once per language.
class DashboardScreens : public DemoGymScreens {};

TEST_P(DashboardScreens, DemoGymDashboard) {
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    // Both halves are needed: a false loading flag alone does not show that a gym has arrived, and
    // the name is an optional that stays empty until one has.
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
    // An expectation rather than an assertion, so the picture is still rendered for inspection
    // when the list of check-ins is empty.
    EXPECT_GT(controllers().find<LogisticsController>().state().todayCheckIns.size(), 0u);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // queued redraws of the last snapshot
    QImage image = renderScreen(layer, "dashboard", lang());

    EXPECT_FALSE(image.isNull());
}

TEST_P(DashboardScreens, AccessHistoryPanel) {
    // The selection is made and awaited before the layer exists, so the page is built with panel 3
    // already chosen instead of switching to it afterwards.
    await(controllers().find<DashboardController>().changeDetailsSelection(3));
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value(); }));
    renderScreen(layer, "dashboard_history_panel", lang());
}

// One window lives through all three sizes, so each pass checks a resize of a page already laid
// out, not a fresh page.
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
        // The maximum is read only after the screen has settled, because the scroll range follows
        // from the new viewport height. If everything fits, the maximum equals the minimum and the
        // bar does not move.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settleScreen();
        auto* button = home->findChild<QWidget*>(QStringLiteral("addMemberButton"));
        ASSERT_NE(button, nullptr);
        // The button's rectangle is moved into viewport coordinates, so scrolling is counted in.
        // In a viewport 700 high, a button 40 high at y 650 covers 650 to 689 and passes; at y 670
        // it would end at 709 and fail.
        const QRect inViewport(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
            << "button " << inViewport.y() << "+" << inViewport.height() << " in a viewport " << scroll->viewport()->height() << " high";
        // Its panel holds it whole too.
        QWidget* panel = window.findChild<QWidget*>(QStringLiteral("leftPanel"));
        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << inPanel.bottom() << " in a panel " << panel->height() << " high";
        // Saved after the checks, which do not stop the test, so a failing size leaves its picture
        // too, for example dashboard_left_panel_end_1024_en.png.
        window.grab().save(QDir(buildDir()).filePath(QStringLiteral("screens/dashboard_left_panel_end_%1_%2.png").arg(size.width()).arg(lang())));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardScreens, ::testing::Values("en", "ro"));

// The longest date in both languages ("September 28th, 2026", "28 septembrie 2026"): the left panel
// holds it, its cards and its form whole, none of it under the panel's scroll bar, at every window
// width from 1024, in a window low enough for the bar to show; in the console's font and in the wider
// font a desktop falls back to when the console's is missing.
class LongDateDashboardScreens : public DemoGymScreens {
protected:
    // The base SetUp calls this virtual method after construction, so this date is used both for
    // seeding and for the fixed clock.
    QDateTime seededAt() const override { return QDateTime(QDate(2026, 9, 28), QTime(18, 30)); }
    // GoogleTest calls this even after a fatal assertion in the test body, so fonts removed by the
    // fallback pass are loaded again for later tests in the process. Font id 0 having no families
    // is the sign that they are gone.
    void TearDown() override {
        if (QFontDatabase::applicationFontFamilies(0).isEmpty()) Themes::loadFonts(Themes::fontDir());
        DemoGymScreens::TearDown();
    }
};

TEST_P(LongDateDashboardScreens, NothingOfTheLeftPanelLiesUnderItsScrollBar) {
    // The console's font has to come first: the fallback pass removes the application fonts for
    // the whole process, and nothing in the loop loads them again.
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "fallback font" : "the console's font");
        if (fallback) QFontDatabase::removeAllApplicationFonts();
        QWidget window;
        window.setAutoFillBackground(true);
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new DashboardNavigatorLayer());
        auto& state = controllers().find<DashboardController>().state();
        ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
        ASSERT_GT(controllers().find<LogisticsController>().state().todayCheckIns.size(), 0u) << "today's list holds the panels narrow";
        window.resize(1280, 768);
        window.show();
        // Saving a pixmap does not create missing folders, so the folder is made before the first
        // picture.
        QDir().mkpath(QDir(buildDir()).filePath(QStringLiteral("screens")));
        for (const int width : {1024, 1100, 1152, 1200, 1280, 1366, 1440, 1600, 1920}) {
            SCOPED_TRACE(width);
            // From a window high enough for the whole panel: the bar shows as the window is made lower.
            window.resize(1920, 1200);
            settleScreen();
            window.resize(width, 768);
            settleScreen();
            auto* home = window.findChild<HomePage*>();
            ASSERT_NE(home, nullptr);
            auto* scroll = home->findChild<QScrollArea*>();
            // Without a visible bar the checks below would pass while proving nothing.
            ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the panel is not low enough to scroll";
            // The content is a child of the viewport, so both edges are in the same coordinates.
            // Content 300 wide at x 0 has its right edge at 299, which just fits a viewport 300
            // wide.
            EXPECT_LE(scroll->widget()->geometry().right(), scroll->viewport()->rect().right())
                << "content " << scroll->widget()->width() << " wide in a viewport " << scroll->viewport()->width() << " wide";
            const QStringList faults = screenFaults(window);
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n  ").toStdString();
            window.grab().save(QDir(buildDir()).filePath(
                QStringLiteral("screens/dashboard_long_date_%1%2_%3.png").arg(width).arg(fallback ? "_fallback_font" : "").arg(lang())));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LongDateDashboardScreens, ::testing::Values("en", "ro"));

