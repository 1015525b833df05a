// A demo member's payments, payment update (subscription cards, the calendar with a period picked,
// the type's own period) and check-in panels, in English and Romanian.
#include "app/components/range_calendar/range_calendar.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "services/local/demo_seeder.h"
#include "tests/app/features/members/members_fixture.h"
#include "tests/screens/screen_render.h"

#include <QDir>
#include <QTest>

namespace palvo::test {
namespace {

void grab(QWidget& window, const QString& name, const QString& language) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString dir = QDir(buildDir()).filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + "_" + language + ".png");
    EXPECT_TRUE(window.grab().toImage().save(path)) << path.toStdString();
}

class PaymentsScreens : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        ASSERT_TRUE(services::seedDemo(*backend, *services->store, "http://127.0.0.1:9/storage", "bucket", "admin@demo.test",
                                       "pw", clock::now()));
        const auto admins = await(Firestore::instance().collection("admins").get());
        controllers().find<UserController>().admin.set(AdminModel::fromDocument(admins.docs()[0].data(), admins.docs()[0].path()));
        await(controllers().find<DashboardController>().initStreams());
        ASSERT_TRUE(waitUntil([&] { return dashboardState().gym.value().code.has_value(); }));
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale);
        MembersFixture::TearDown();
    }
    void open(int panel) {
        await(selected().onSwitchSelectedMemberPageEvent(panel));
        settle();
    }
    const QLocale previousLocale;
};

TEST_F(PaymentsScreens, PaymentsPaymentUpdateAndCheckIn) {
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
        // The list widget is built on the redraw after the load.
        ASSERT_TRUE(waitUntil([&] { return page->membersWidget() != nullptr; }));
        page->membersWidget()->list()->openRow(1);
        ASSERT_TRUE(waitUntil([&] { return !selected().state().isLoading.value() && page->membersWidget()->memberPanel(); }));

        open(1);
        selected().onPressShowMorePaymentsEvent();
        grab(screen, "payments_history", language);

        open(2);
        grab(screen, "payments_select_subscription", language);
        selected().onSwitchPaymentSubPagesEvent(1);
        settle();
        auto* calendar = page->findChild<RangeCalendar*>();
        ASSERT_TRUE(calendar);
        // The period starts today, as the page opens; one tap picks its end.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(clock::now().date().addDays(12)).center());
        EXPECT_EQ(selected().state().selectedDates.value().size(), 2);
        grab(screen, "payments_calendar", language);
        selected().onMaskCalendarEvent(false);
        settle();
        grab(screen, "payments_type_period", language);

        open(3);
        grab(screen, "payments_check_in", language);
        // The same panel for a member with prepaid sessions, in remove mode.
        selected().state().sessions.set(std::int64_t(8));
        selected().checkBoxOnChanged();
        selected().incrementAdjustmentCounter();
        settle();
        grab(screen, "payments_sessions", language);
        delete screenOverlay;
    }
}

}  // namespace
}  // namespace palvo::test
