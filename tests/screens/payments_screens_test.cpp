// A demo member's payments, payment update (subscription cards, the calendar with a period picked,
// the type's own period) and check-in panels, in English and Romanian.
#include "app/components/range_calendar/range_calendar.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "tests/screens/demo_members_screens.h"

#include <QTest>
#include <QVBoxLayout>

namespace palvo::test {
namespace {

class PaymentsScreens : public DemoMembersScreens {
protected:
    void open(int panel) {
        await(selected().onSwitchSelectedMemberPageEvent(panel));
        settle();
    }
};

TEST_F(PaymentsScreens, PaymentsPaymentUpdateAndCheckIn) {
    for (const QString language : {"en", "ro"}) {
        useLanguage(language);
        QLocale::setDefault(QLocale(language));
        controllers().remove<SelectedMemberController>();
        controllers().remove<AllMembersController>();
        QWidget screen;
        screen.setAutoFillBackground(true);
        auto* fill = new QVBoxLayout(&screen);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSizeConstraint(QLayout::SetNoConstraint);
        auto* page = new MembersNavigationLayerPage(&screen);
        fill->addWidget(page);
        auto* screenOverlay = new Overlay(&screen);
        screen.resize(1280, 720);
        screen.show();

        const AllMembersControllerState& list = members().state();
        ASSERT_TRUE(waitUntil([&] { return !list.isLoading.value() && !list.allMembers.value().isEmpty(); }));
        // The list widget is built on the redraw after the load.
        ASSERT_TRUE(waitUntil([&] { return page->membersWidget() != nullptr; }));
        page->membersWidget()->list()->openRow(1);
        ASSERT_TRUE(waitUntil([&] { return !selected().state().isLoading.value() && page->membersWidget()->memberPanel(); }));

        open(1);
        selected().onPressShowMorePaymentsEvent();
        saveScreen(screen, "payments_history", language);

        open(2);
        saveScreen(screen, "payments_select_subscription", language);
        selected().onSwitchPaymentSubPagesEvent(1);
        settle();
        auto* calendar = page->findChild<RangeCalendar*>();
        ASSERT_TRUE(calendar);
        // The period starts today, as the page opens; one tap picks its end.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(clock::now().date().addDays(12)).center());
        EXPECT_EQ(selected().state().selectedDates.value().size(), 2);
        saveScreen(screen, "payments_calendar", language);
        selected().onMaskCalendarEvent(false);
        settle();
        saveScreen(screen, "payments_type_period", language);

        open(3);
        saveScreen(screen, "payments_check_in", language);
        // The same panel for a member with prepaid sessions, in remove mode.
        selected().state().sessions.set(std::int64_t(8));
        selected().checkBoxOnChanged();
        selected().incrementAdjustmentCounter();
        settle();
        saveScreen(screen, "payments_sessions", language);
        delete screenOverlay;
    }
}

}  // namespace
}  // namespace palvo::test
