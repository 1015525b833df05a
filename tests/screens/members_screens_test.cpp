// The Members page with the demo gym, served by the local member-list service: the list, a member's
// page with the details panel, a search, and the removal question, in English and Romanian.
#include "app/features/members/presentation/pages/member_page.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/dashboard/presentation/pages/mobile_and_tabled_dashboard_page.h"
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"
#include "tests/screens/demo_members_screens.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

namespace palvo::test {
namespace {

class MembersScreens : public DemoMembersScreens {};

TEST_F(MembersScreens, ListMemberPageSearchAndRemovalQuestion) {
    // The languages are a loop and not a test parameter, so both passes share one fixture and one
    // seeded store, and whatever the first pass changes must be undone for the second.
    for (const QString language : {"en", "ro"}) {
        useLanguage(language);
        QLocale::setDefault(QLocale(language));
        // Removing both controllers makes the page start with new ones; otherwise the Romanian
        // pass would begin with the member opened in the English one.
        controllers().remove<SelectedMemberController>();
        controllers().remove<AllMembersController>();
        QWidget screen;
        screen.setAutoFillBackground(true);
        auto* fill = new QVBoxLayout(&screen);
        fill->setContentsMargins(0, 0, 0, 0);
        // Stops the layout from forcing its minimum size on the window, so the pictures stay at
        // 1280 by 720 even if the content asks for more.
        fill->setSizeConstraint(QLayout::SetNoConstraint);
        auto* page = new MembersNavigationLayerPage(&screen);
        fill->addWidget(page);
        auto* screenOverlay = new Overlay(&screen);
        screen.resize(1280, 720);
        screen.show();
        const AllMembersControllerState& list = members().state();
        // The list must also be non-empty, since a finished load without rows would leave nothing
        // for openRow(2) to open.
        ASSERT_TRUE(waitUntil([&] { return !list.isLoading.value() && !list.allMembers.value().isEmpty(); }));
        settle();
        saveScreen(screen, "members_list", language);

        ASSERT_TRUE(page->membersWidget());
        page->membersWidget()->list()->openRow(2);
        // Waits for two things, the member's data and the panel built beside the page, because
        // either may come later than the other.
        ASSERT_TRUE(waitUntil([&] { return !selected().state().isLoading.value() && page->membersWidget()->memberPanel(); }));
        saveScreen(screen, "members_member", language);

        // The header's statistics switch: the cards with the birthdays, then the active members' pie
        // (its sections grow in over 150 ms).
        members().switchMemberPages(1);
        settle();
        saveScreen(screen, "members_page_statistics", language);
        members().onSwapStatisticsSubPagesEvent(2);
        settle();
        // Real time has to pass for the animation; 300 ms is twice its length, so the sections are
        // drawn at full size.
        QTest::qWait(300);
        saveScreen(screen, "members_page_statistics_active", language);
        // Undoes both switches, so the search and the removal question below are pictured over the
        // list and the member's page again.
        members().onSwapStatisticsSubPagesEvent(0);
        members().switchMemberPages(0);
        settle();

        // Key events go to exactly the widget given, so they are sent to the line edit inside the
        // field and not to the field around it.
        QTest::keyClicks(page->membersWidget()->list()->searchField()->findChild<QLineEdit*>(), "ana");
        saveScreen(screen, "members_search", language);

        // The cast is not checked at run time: it relies on the open page being a MemberPage, so a
        // change of that type must be followed here.
        static_cast<MemberPage*>(page->membersWidget()->memberPage())->confirmRemoval();
        saveScreen(screen, "members_remove_question", language);
        // Deleted while the page is still alive. A deleted child leaves its parent's list, so the
        // window does not delete it a second time.
        delete screenOverlay;

    }
}

// Shows Members in a large window, goes back to the first page and then shrinks. A minimum size
// left behind by the hidden Members page would hold the window open.
TEST_F(MembersScreens, TheWindowShrinksAgainAfterMembersWasShown) {
    useLanguage("en");
    QLocale::setDefault(QLocale("en"));
    controllers().remove<SelectedMemberController>();
    controllers().remove<AllMembersController>();
    // As the program's main window holds its content: in a layout, which passes minimums up.
    QWidget window;
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new DashboardNavigatorLayer(&window));
    new Overlay(&window);
    window.resize(1920, 1080);
    window.show();
    auto& dashboard = controllers().find<DashboardController>();
    ASSERT_TRUE(waitUntil([&] { return !dashboardState().isLoading.value(); }));
    await(dashboard.changePageView(1));
    // Looked up only after the page change, and waited for, as the page may not exist before it.
    ASSERT_TRUE(waitUntil([&] { return window.findChild<MembersNavigationLayerPage*>() != nullptr; }));
    auto* page = window.findChild<MembersNavigationLayerPage*>();
    ASSERT_TRUE(waitUntil([&] { return page->membersWidget() != nullptr; }));
    settleScreen();
    await(dashboard.changePageView(0));
    settleScreen();

    // The 800 by 600 size must stay last, because the checks for the narrow window after the loop
    // rely on it.
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(800, 600)}) {
        window.resize(size);
        settleScreen();
        // A resize is limited by the minimum size: if the content needed 1300, asking for 1280
        // would give 1300 and fail here.
        EXPECT_EQ(window.size(), size);
    }
    // The lookup finds hidden widgets too, so visibility is checked separately. The pointer is
    // used again below, where the same widget must be hidden.
    const auto* narrow = window.findChild<MobileAndTabledDashboardPage*>();
    ASSERT_NE(narrow, nullptr);
    EXPECT_TRUE(narrow->isVisible()) << "below 1024 wide only the narrow-window text shows";
    EXPECT_TRUE(screenFaults(window).isEmpty()) << screenFaults(window).join("\n").toStdString();

    // The narrowest and lowest window that shows the pages: Members fits in it.
    await(dashboard.changePageView(1));
    window.resize(1024, 600);
    settleScreen();
    EXPECT_EQ(window.size(), QSize(1024, 600));
    EXPECT_FALSE(narrow->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(screenFaults(window).isEmpty()) << screenFaults(window).join("\n").toStdString();
}

TEST_F(MembersScreens, TheMemberPageKeepsItsPlaceWhenTheMembersPanelCloses) {
    QWidget screen;
    auto* fill = new QVBoxLayout(&screen);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* page = new MembersNavigationLayerPage(&screen);
    fill->addWidget(page);
    screen.resize(1280, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !members().state().isLoading.value() && page->membersWidget(); }));
    page->membersWidget()->list()->openRow(2);
    ASSERT_TRUE(waitUntil([&] { return !selected().state().isLoading.value() && page->membersWidget()->memberPanel(); }));
    for (const QSize size : {QSize(1024, 768), QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // Index 0 opens the member's panel and -1 closes it. It is set on each pass because the
        // one before ended with the panel closed.
        selected().state().memberPageIndex.set(0);
        screen.resize(size);
        settleScreen();
        ASSERT_NE(page->membersWidget()->memberPanel(), nullptr);
        // Holds position and size together, so the comparison below fails if the page either moves
        // or is stretched into the freed space.
        const QRect withPanel(page->membersWidget()->memberPage()->mapTo(&screen, QPoint(0, 0)),
                              page->membersWidget()->memberPage()->size());
        // What a recorded payment does: the panel closes, the member page stays.
        selected().state().memberPageIndex.set(-1);
        settleScreen();
        ASSERT_EQ(page->membersWidget()->memberPanel(), nullptr);
        const QRect without(page->membersWidget()->memberPage()->mapTo(&screen, QPoint(0, 0)),
                            page->membersWidget()->memberPage()->size());
        EXPECT_EQ(without, withPanel);
        EXPECT_TRUE(screenFaults(screen).isEmpty()) << screenFaults(screen).join("\n").toStdString();
    }
}

TEST_F(MembersScreens, AddMemberForm) {
    for (const QString language : {"en", "ro"}) {
        useLanguage(language);
        auto* form = new AddMemberViewWidget();
        renderScreen(form, "add_member_form", language);
        // A second form is made for the typed text; "ana@" is an incomplete address, which brings
        // out the invalid look.
        auto* typed = new AddMemberViewWidget();
        QTest::keyClicks(typed->emailField()->findChild<QLineEdit*>(), "ana@");
        renderScreen(typed, "add_member_form_invalid", language);
        // Set before the form is built, so it is pictured busy from the start.
        dashboardState().isAddingMember.set(true);
        renderScreen(new AddMemberViewWidget(), "add_member_form_busy", language);
        // The dashboard's state outlives the forms, so the busy flag and the typed address are
        // cleared; otherwise they could show up in the next language's first picture.
        dashboardState().isAddingMember.set(false);
        dashboardState().emailController.clear();
    }
}

}  // namespace
}  // namespace palvo::test
