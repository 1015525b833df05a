// The Members page driven like a user: the header's gates, the list and its search, the member's
// buttons and the removal through its question.
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/features/members/presentation/pages/member_page.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_list_model.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "app/features/members/presentation/widgets/statistics/statistics_widget_for_navigation_layer.h"
#include "app/components/charts/pie_chart_active_subscriptions.h"
#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/dialogs/change_data_modals_profile/alert_dialog_profile.h"
#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/text_fields/regular_text_field.h"
#include "tests/app/features/members/members_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPieSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace palvo::test {
namespace {

// Adds two gyms with codes 1 and 2 to the base setup. Members are stored by the tests before
// showPage(), because showing the page is what fetches the list.
class MembersPageTest : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        putGym(kGym, 1);
        putGym(kSecondGym, 2);
    }
    // Shows the Members page in the window and waits for the list.
    MembersNavigationLayerPage* showPage() {
        auto* page = new MembersNavigationLayerPage(window.get());
        page->setGeometry(0, 0, 1280, 900);
        page->show();
        // EXPECT is used because ASSERT needs a function that returns void. After a timeout the
        // page is still returned.
        EXPECT_TRUE(waitUntil([&] { return !members().state().isLoading.value(); }));
        settle();
        return page;
    }
    // Gives null when no child has that name and type, which the tests use to show that something
    // is absent.
    template <class T = QWidget>
    T* named(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
    void tap(QWidget* button) {
        // QTest sends the click straight to the widget it is given, not to whatever lies under the
        // pointer, so a button whose inner card takes the mouse must be clicked on that card. The
        // button must not be null, since its children are searched first.
        auto* card = button->findChild<DecoratedBox*>();
        QTest::mouseClick(card ? card : button, Qt::LeftButton);
        settle();
    }
    // Selects the member through the controller instead of a click on its row. With another member
    // already open the wait can be met at once, so the await and settle() are what bring in the
    // new one.
    void open(MembersNavigationLayerPage* page, const QString& uid) {
        await(selected().onSetSelectedIdEvent(uid));
        ASSERT_TRUE(waitUntil([&] { return page->membersWidget()->memberPage() != nullptr; }));
        settle();
    }
    // Ask for the page again after each selection or edit instead of keeping the pointer, because
    // the widget may have been replaced.
    QWidget* memberPage(MembersNavigationLayerPage* page) { return page->membersWidget()->memberPage(); }
    // Finds the dialog by the start of its text and counts visible labels only, so a dialog that
    // is closed but not yet deleted reads as no dialog.
    QString shownDialogText() {
        for (auto* label : window->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("This member still")) return label->text();
        return {};
    }
};

TEST_F(MembersPageTest, SearchFiltersTheRowsAndATapOpensTheMember) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday.addDays(3))}, {1}));
    store("users/m-bob", memberDoc("m-bob", "Bob Marin", {entryFor(kGym, 1, kToday.addDays(3))}, {1}));
    signIn();
    MembersNavigationLayerPage* page = showPage();
    ListOfMembersWidget* list = page->membersWidget()->list();
    EXPECT_EQ(list->view()->model()->rowCount(), 2);
    EXPECT_NE(named(page, "statisticsButton"), nullptr);

    // "MAR" matches inside "Bob Marin" regardless of case and leaves out "Ana Pop". The counts are
    // read without settle(), so the filter has to act within the key events.
    QTest::keyClicks(list->searchField()->findChild<QLineEdit*>(), "MAR");
    EXPECT_EQ(list->view()->model()->rowCount(), 1);
    EXPECT_EQ(members().state().filteredMembers.value().size(), 1);
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // view itself.
    const QRect row = list->view()->visualRect(list->view()->model()->index(0, 0));
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row.center());
    // The tap starts a load, so the member's name is waited for.
    ASSERT_TRUE(waitUntil([&] { return selected().state().user.value().name == "Bob Marin"; }));

    // No name contains "zzz", whether or not the field still holds the earlier text.
    QTest::keyClicks(list->searchField()->findChild<QLineEdit*>(), "zzz");
    settle();
    EXPECT_TRUE(named<QLabel>(page, "noMembersText")->isVisible());
}

TEST_F(MembersPageTest, RightsGateTheHeaderAndTheList) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    // The flags go into the admin's entry for this gym, which is where the page looks up the
    // rights.
    signIn(kGym, ValueMap{{"blockStatistics", true}, {"blockAccessMembersList", true}});
    MembersNavigationLayerPage* page = showPage();
    EXPECT_EQ(named(page, "statisticsButton"), nullptr);
    // The two header buttons react differently: the statistics button is missing altogether, while
    // the list button stays and loses its description.
    EXPECT_EQ(named<PalvoPresentationButton>(page, "membersListButton")->description(), nullptr);
    // The list is not built at all when access is blocked; a text takes its place.
    EXPECT_EQ(page->membersWidget(), nullptr);
    EXPECT_NE(named(page, "membersBlockedText"), nullptr);
}

TEST_F(MembersPageTest, AnEmptyGymAndAFailedFetchSayWhatHappened) {
    // No member is stored, so the fetch succeeds with an empty list.
    signIn();
    MembersNavigationLayerPage* page = showPage();
    EXPECT_TRUE(named<QLabel>(page, "noMembersText")->isVisible());
    // Here no right blocks the statistics; the button is absent because there are no members.
    EXPECT_EQ(named(page, "statisticsButton"), nullptr);

    services.reset();
    page->hide();
    page->show();  // shown again: fetched again, and the service is gone
    // Both flags are needed: the failure must be recorded and the load must be over before the
    // page is checked.
    ASSERT_TRUE(waitUntil([&] { return members().state().isLoadFailed.value() && !members().state().isLoading.value(); }));
    settle();
    EXPECT_NE(named(page, "membersLoadFailedText"), nullptr);
}

// Both members are paid until tomorrow and differ only in their sessions. With 0 left the payment
// page opens at once; with 3 left a dialog comes first.
TEST_F(MembersPageTest, PaidUpWithSessionsAsksBeforeThePaymentUpdate) {
    store("users/m-three", memberDoc("m-three", "Three Left", {entryFor(kGym, 1, kToday.addDays(1), 3)}, {1}));
    store("users/m-none", memberDoc("m-none", "None Left", {entryFor(kGym, 1, kToday.addDays(1), 0)}, {1}));
    signIn();
    MembersNavigationLayerPage* page = showPage();

    open(page, "m-none");
    tap(named(memberPage(page), "paidUntilButton"));
    // Index 2 is the payment update page, reached here without a dialog.
    EXPECT_EQ(selected().state().memberPageIndex.value(), 2);
    EXPECT_FALSE(selected().state().isPaymentStillActive.value());
    EXPECT_EQ(shownDialogText(), "");

    open(page, "m-three");
    EXPECT_NE(named(memberPage(page), "checkInButton"), nullptr);
    EXPECT_EQ(named(memberPage(page), "overdueText"), nullptr);
    tap(named(memberPage(page), "paidUntilButton"));
    // The page is back at 0 for the new member and stays there while the dialog is open, although
    // the previous member had left it at 2.
    EXPECT_EQ(selected().state().memberPageIndex.value(), 0);
    EXPECT_EQ(shownDialogText(), "This member still have a valid subscription.\nPlease update after it's expired.");
    auto* dialog = window->findChild<SimpleAlertDialogWithOneButton*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog has a single button, so the first QPushButton found is the right one.
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    settle();
    // Confirming does not block the update: the flag records that the payment still runs, and page
    // 2 opens all the same.
    EXPECT_TRUE(selected().state().isPaymentStillActive.value());
    EXPECT_EQ(selected().state().memberPageIndex.value(), 2);
    EXPECT_EQ(shownDialogText(), "");
}

TEST_F(MembersPageTest, WithoutANextPaymentTheMemberIsOverdueAndPaymentsStayOpen) {
    ValueMap entry = entryFor(kGym, 1, kToday);
    // Only the date is taken away; the entry with its code stays, so the member still belongs to
    // the gym. The statistics count such a member as active, but the member page treats it as
    // overdue.
    entry.set("next_payment", Value());
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entry}, {1}));
    signIn();
    MembersNavigationLayerPage* page = showPage();
    open(page, "m-ana");
    // The overdue text takes the place of check-in.
    EXPECT_EQ(named(memberPage(page), "checkInButton"), nullptr);
    ASSERT_NE(named<QLabel>(memberPage(page), "overdueText"), nullptr);
    EXPECT_EQ(named<QLabel>(memberPage(page), "overdueText")->text(), "Payment is overdue for this member.");

    tap(named(memberPage(page), "paymentsButton"));
    // The second tap shows that the button selects the page and does not toggle it.
    tap(named(memberPage(page), "paymentsButton"));
    EXPECT_EQ(selected().state().memberPageIndex.value(), 1);
    // The panel's object name ends in the page index, which ties the widget on show to the state.
    EXPECT_EQ(page->membersWidget()->memberPanel()->objectName(), "memberPanel1");
    tap(named(memberPage(page), "userDetailsButton"));
    EXPECT_NE(page->membersWidget()->memberPanel()->findChild<QWidget*>("partnerEmail"), nullptr);
}

TEST_F(MembersPageTest, ThePartnersAddressIsEditedThroughTheFieldDialog) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    signIn();
    MembersNavigationLayerPage* page = showPage();
    open(page, "m-ana");
    // No button is tapped first, because a member opens with the details panel on show.
    auto* row = page->membersWidget()->memberPanel()->findChild<DisplayDataButton*>("partnerEmail");
    ASSERT_NE(row, nullptr);
    // Calls the row's handler directly, so the test does not depend on where the row lies in the
    // scroll area.
    row->onTapStandard();
    settle();
    auto* dialog = window->findChild<AlertDialogProfile*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog's corner is mapped to window coordinates, since its own geometry is relative to
    // its parent. The whole rectangle has to fit, and the sizes are printed when it does not.
    EXPECT_TRUE(window->rect().contains(QRect(dialog->mapTo(window.get(), QPoint(0, 0)), dialog->size())))
        << dialog->geometry().x() << "," << dialog->geometry().y() << " " << dialog->width() << "x" << dialog->height();
    // memberDoc() leaves the partner's address empty, so the typed text becomes the whole value.
    QTest::keyClicks(dialog->input()->findChild<QLineEdit*>(), "dan@example.test");
    dialog->submit();
    ASSERT_TRUE(waitUntil([&] { return selected().state().user.value().partnerEmail == "dan@example.test"; }));
    settle();
    // The edit can rebuild the panel, so the row is looked up again; the old pointer may no longer
    // be valid.
    row = page->membersWidget()->memberPanel()->findChild<DisplayDataButton*>("partnerEmail");
    EXPECT_EQ(row->valueText()->text(), "dan@example.test");
}

TEST_F(MembersPageTest, AnEditKeepsWhereTheMemberPanelsWereScrolledTo) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    signIn();
    window->resize(1280, 520);  // low enough for the page and the details to scroll
    MembersNavigationLayerPage* page = showPage();
    open(page, "m-ana");
    const auto areaOf = [](QWidget* panel) { return panel ? panel->findChild<QScrollArea*>() : nullptr; };
    // A function and not a stored list, because the edit may replace both panels and their scroll
    // areas.
    const auto scrolled = [&] {
        return QList<QScrollArea*>{areaOf(memberPage(page)), areaOf(page->membersWidget()->memberPanel())};
    };
    QList<int> positions;
    for (QScrollArea* area : scrolled()) {
        ASSERT_NE(area, nullptr);
        // The range is 0 until the layout has run, and setValue() would then be clamped to 0.
        ASSERT_TRUE(waitUntil([&] { return area->verticalScrollBar()->maximum() > 0; }));
        // Just past the middle, and at least 1: a maximum of 100 gives 51 and a maximum of 1 gives
        // 1. A panel that jumps back to the top can therefore not pass.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2 + 1);
        positions << area->verticalScrollBar()->value();
    }

    auto* row = page->membersWidget()->memberPanel()->findChild<DisplayDataButton*>("partnerEmail");
    ASSERT_NE(row, nullptr);
    row->onTapStandard();
    settle();
    auto* dialog = window->findChild<AlertDialogProfile*>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->input()->findChild<QLineEdit*>(), "dan@example.test");
    dialog->submit();
    ASSERT_TRUE(waitUntil([&] { return selected().state().user.value().partnerEmail == "dan@example.test"; }));
    settle();
    // Putting the positions back may take events posted during the first round.
    settle();
    QList<int> after;
    // A missing area is noted as -1, which equals no saved position, so the comparison fails
    // instead of the test crashing.
    for (QScrollArea* area : scrolled()) after << (area ? area->verticalScrollBar()->value() : -1);
    EXPECT_EQ(after, positions) << "member page, details panel";
}

TEST_F(MembersPageTest, TheRemovalQuestionRemovesTheMemberFromPageAndList) {
    // The member belongs to both gyms of the group, so the removal has two entries to clear.
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday), entryFor(kSecondGym, 2, kToday)}, {1, 2}));
    signIn();
    MembersNavigationLayerPage* page = showPage();
    open(page, "m-ana");
    // Opens the question only; nothing is removed until it is answered. The cast is needed because
    // the helper returns a plain QWidget.
    static_cast<MemberPage*>(memberPage(page))->confirmRemoval();
    auto* question = window->findChild<SimpleAlertDialogWithTwoButtons*>();
    ASSERT_NE(question, nullptr);
    QPushButton* proceed = nullptr;
    // The dialog has two buttons, so the right one is picked by its text and not by its position.
    for (auto* button : question->findChildren<QPushButton*>())
        if (button->text() == "Continue") proceed = button;
    ASSERT_NE(proceed, nullptr);
    QTest::mouseClick(proceed, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return members().state().allMembers.value().isEmpty(); }));
    settle();
    EXPECT_EQ(page->membersWidget()->memberPage(), nullptr);
    // The document itself remains and only its subscriptions are emptied, including the one at the
    // gym the administrator is not signed in to.
    EXPECT_TRUE(read("users/m-ana").find("gym_subscriptions")->toArray().empty());
    // The clock is fixed, so the fade makes no progress until it is moved on by hand.
    clock::advance(1000);  // the closing fade
    EXPECT_TRUE(waitUntil([&] {
        auto* left = window->findChild<SimpleAlertDialogWithTwoButtons*>();
        // The dialog may be deleted or merely hidden by now, and either counts as closed.
        return !left || !left->isVisible();
    }));
}

TEST_F(MembersPageTest, TheStatisticsFitUnderTheDashboardMenuWithoutGrowingTheWindow) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday.addDays(3), Value(), "Gold")}, {1}));
    signIn();
    // A window laid out like the dashboard: its menu above the page.
    QWidget dashboard;
    auto* column = new QVBoxLayout(&dashboard);
    column->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QWidget(&dashboard);
    // Of the 980 pixels in height the menu takes 90, which leaves 890 for the page.
    menu->setFixedHeight(90);
    column->addWidget(menu);
    // showPage() is not used because it places the page in the fixture's window with a set size,
    // while here the layout must decide.
    auto* page = new MembersNavigationLayerPage(&dashboard);
    column->addWidget(page, 1);
    dashboard.resize(1580, 980);
    dashboard.show();
    ASSERT_TRUE(waitUntil([&] { return !members().state().isLoading.value(); }));
    settle();
    for (int subPage : {0, 2, 3}) {
        members().switchMemberPages(1);
        members().onSwapStatisticsSubPagesEvent(subPage);
        // Runs 100 rounds of events, so growth that builds up over several layout passes has time
        // to show.
        for (int i = 0; i < 20; ++i) settle();
        // A layout makes a top-level window taller when its content needs more than it has, so an
        // unchanged height proves that the sub-page fits.
        EXPECT_EQ(dashboard.height(), 980) << "statistics sub-page " << subPage;
    }
}

TEST_F(MembersPageTest, TheStatisticsShowTheFetchedListAndFollowARemoval) {
    // On the fixed day Ana is active and expiring with 3 days left, Bob is active with 40, and Cai
    // expired 5 days ago.
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday.addDays(3), Value(), "Gold")}, {1}));
    store("users/m-bob", memberDoc("m-bob", "Bob Marin", {entryFor(kGym, 1, kToday.addDays(40), Value(), "Silver")}, {1}));
    store("users/m-cai", memberDoc("m-cai", "Cai Dinu", {entryFor(kGym, 1, kToday.addDays(-5))}, {1}));
    signIn();
    MembersNavigationLayerPage* page = showPage();
    tap(named(page, "statisticsButton"));
    ASSERT_NE(page->statisticsWidget(), nullptr);
    EXPECT_TRUE(page->statisticsWidget()->isVisible());
    // Held by reference, so the checks after the removal read the updated lists.
    const AllMembersControllerState& state = members().state();
    EXPECT_EQ(state.activeMembers.size(), 2u);
    EXPECT_EQ(state.expiredMembers.size(), 1u);
    EXPECT_EQ(state.expiringMembers.size(), 1u);
    EXPECT_EQ(state.activeSubscriptions.size(), 2u);
    members().onSwapStatisticsSubPagesEvent(2);
    settle();
    auto* pie = page->statisticsWidget()->findChild<PieChartActiveSubscriptions*>();
    ASSERT_NE(pie, nullptr);
    // Gold and Silver make two slices; Cai's type has none, because expired members are not
    // counted.
    EXPECT_EQ(pie->series()->count(), 2);
    EXPECT_TRUE(pie->isVisible());

    // Removed on the member page: the statistics drop the member with its slice.
    tap(named(page, "membersListButton"));
    // Leaving the statistics removes the widget instead of hiding it, so the pie pointer must not
    // be used after this.
    EXPECT_EQ(page->statisticsWidget(), nullptr);
    open(page, "m-ana");
    // Goes straight to the controller, past the question that the page would ask.
    await(selected().onDeleteMemberEvent());
    EXPECT_EQ(state.activeMembers.size(), 1u);
    EXPECT_EQ(state.expiringMembers.size(), 0u);
    ASSERT_EQ(state.pieChartStatistics.size(), 1u);
    EXPECT_EQ(state.pieChartStatistics.at(0).title, "Silver");
    // Bob is the only active member left, so his type makes up 1 of 1.
    EXPECT_EQ(state.pieChartStatistics.at(0).percentage, 100.0);
    tap(named(page, "statisticsButton"));
    // Taken from the newly built widget, which must start from the updated slices.
    pie = page->statisticsWidget()->findChild<PieChartActiveSubscriptions*>();
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->series()->count(), 1);
}

}  // namespace
}  // namespace palvo::test
