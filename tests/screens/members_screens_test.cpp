// The Members page with the demo gym, served by the local member-list service: the list, a member's
// page with the details panel, a search, and the removal question, in English and Romanian.
#include "app/features/members/presentation/pages/member_page.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"
#include "tests/screens/demo_members_screens.h"

#include <QLineEdit>
#include <QTest>

namespace palvo::test {
namespace {

class MembersScreens : public DemoMembersScreens {};

TEST_F(MembersScreens, ListMemberPageSearchAndRemovalQuestion) {
    for (const QString language : {"en", "ro"}) {
        useLanguage(language);
        QLocale::setDefault(QLocale(language));
        controllers().remove<SelectedMemberController>();
        controllers().remove<AllMembersController>();
        QWidget screen;
        screen.setAutoFillBackground(true);
        screen.resize(1600, 1000);
        auto* screenOverlay = new Overlay(&screen);
        auto* page = new MembersNavigationLayerPage(&screen);
        page->setGeometry(0, 0, 1600, 1000);
        screen.show();
        const AllMembersControllerState& list = members().state();
        ASSERT_TRUE(waitUntil([&] { return !list.isLoading.value() && !list.allMembers.value().isEmpty(); }));
        settle();
        saveScreen(screen, "members_list", language);

        ASSERT_TRUE(page->membersWidget());
        page->membersWidget()->list()->openRow(2);
        ASSERT_TRUE(waitUntil([&] { return !selected().state().isLoading.value() && page->membersWidget()->memberPanel(); }));
        saveScreen(screen, "members_member", language);
        // The page area of a 1280 x 720 window, under the dashboard's menu.
        screen.resize(1280, 630);
        page->setGeometry(0, 0, 1280, 630);
        saveScreen(screen, "members_member_small_window", language);
        screen.resize(1600, 1000);
        page->setGeometry(0, 0, 1600, 1000);

        // The header's statistics switch: the cards with the birthdays, then the active members' pie
        // (its sections grow in over 150 ms).
        members().switchMemberPages(1);
        settle();
        saveScreen(screen, "members_page_statistics", language);
        members().onSwapStatisticsSubPagesEvent(2);
        settle();
        QTest::qWait(300);
        saveScreen(screen, "members_page_statistics_active", language);
        members().onSwapStatisticsSubPagesEvent(0);
        members().switchMemberPages(0);
        settle();

        QTest::keyClicks(page->membersWidget()->list()->searchField()->findChild<QLineEdit*>(), "ana");
        saveScreen(screen, "members_search", language);

        static_cast<MemberPage*>(page->membersWidget()->memberPage())->confirmRemoval();
        saveScreen(screen, "members_remove_question", language);
        delete screenOverlay;

    }
}

TEST_F(MembersScreens, AddMemberForm) {
    for (const QString language : {"en", "ro"}) {
        useLanguage(language);
        auto* form = new AddMemberViewWidget();
        renderScreen(form, "add_member_form", language, {480, 360});
        auto* typed = new AddMemberViewWidget();
        QTest::keyClicks(typed->emailField()->findChild<QLineEdit*>(), "ana@");
        renderScreen(typed, "add_member_form_invalid", language, {480, 360});
        dashboardState().isAddingMember.set(true);
        renderScreen(new AddMemberViewWidget(), "add_member_form_busy", language, {480, 360});
        dashboardState().isAddingMember.set(false);
        dashboardState().emailController.clear();
    }
}

}  // namespace
}  // namespace palvo::test
