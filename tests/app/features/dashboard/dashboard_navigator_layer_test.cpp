// The dashboard screen offscreen: the gates, the menu entries, the pages and today's list.
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include "app/components/common_pages/admin_not_accepted_view.h"
#include "app/components/cards/statistics_card_view.h"
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/decorated_box.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/dashboard/presentation/pages/mobile_and_tabled_dashboard_page.h"
#include "app/features/dashboard/presentation/widgets/active_members_container.h"
#include "app/features/logistics/presentation/pages/disabled_check_in_page.h"
#include "app/features/logistics/presentation/pages/logistics_page.h"
#include "platform/url_launcher/url_launcher.h"

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace palvo::test {
namespace {

// Puts the real screen on top of the controller fixture. The screen is made by `show()` and not in
// SetUp, so that a test can first write its documents and sign in.
class DashboardScreenTest : public DashboardTest {
protected:
    // The size is set before showing, so the first layout already has the asked width. Calling it
    // again replaces the screen, and the returned pointer stays owned by `layer`. Just one event
    // pass is made, so content that depends on the store still has to be waited for.
    DashboardNavigatorLayer* show(int width = 1280) {
        layer = std::make_unique<DashboardNavigatorLayer>();
        layer->resize(width, 720);
        layer->show();
        QCoreApplication::processEvents();
        return layer.get();
    }
    // One visible widget of the type is enough. Qt reports a widget as not visible when a parent
    // is hidden, so a page on a covered layer does not count.
    template <class W>
    bool visible() const {
        for (W* w : layer->findChildren<W*>())
            if (w->isVisible()) return true;
        return false;
    }
    // Finds hidden widgets too and gives null when there is none, so a non-null result alone does
    // not mean that the user can see it.
    QWidget* named(const QString& name) const { return layer->findChild<QWidget*>(name); }
    void TearDown() override {
        // The screen must be gone before the base class resets the controllers it shows.
        layer.reset();
        DashboardTest::TearDown();
    }
    std::unique_ptr<DashboardNavigatorLayer> layer;
};

TEST_F(DashboardScreenTest, NarrowWindowsShowOnlyTheNoticeUntilWidened) {
    signIn("Alpha");
    // The narrow layout applies at 1000 and no longer at 1024, so the limit lies between them and
    // 1024 already belongs to the full dashboard.
    show(1000);
    EXPECT_TRUE(visible<MobileAndTabledDashboardPage>());
    EXPECT_FALSE(visible<ActiveMembersContainer>());
    layer->resize(1024, 720);
    QCoreApplication::processEvents();
    EXPECT_FALSE(visible<MobileAndTabledDashboardPage>());
    // The notice goes with the resize, but the dashboard's own content may need the first data, so
    // this one is waited for.
    EXPECT_TRUE(waitUntil([&] { return visible<ActiveMembersContainer>(); }));
}

TEST_F(DashboardScreenTest, UnapprovedAdministratorSeesOnlyTheNoticeButTheFeedsStart) {
    signIn("Alpha", false);
    show();
    EXPECT_TRUE(visible<AdminNotAcceptedView>());
    EXPECT_FALSE(visible<MobileAndTabledDashboardPage>());
    // The missing approval changes what is shown, not what runs: the feeds start behind the
    // notice.
    EXPECT_TRUE(waitUntil([&] { return dashboard().hasActiveStreams(); }));
}

TEST_F(DashboardScreenTest, TheCountAndTodaysListFollowTheStore) {
    write("Alpha", "a", checkIn("Ana", "08:55", {}, 1));
    signIn("Alpha");
    show();
    ASSERT_TRUE(waitUntil([&] { return named("activeMembers") && named("todayCount"); }));
    // This pointer is kept across the update, so the count's label has to change its text in
    // place. The label of the list is looked up afresh and may be replaced.
    auto* count = layer->findChild<QLabel*>("activeMembers");
    EXPECT_EQ(count->text(), "1");
    EXPECT_EQ(layer->findChild<QLabel*>("todayCount")->text(), "1");
    // Gets past the feed's first tick, so that Bob's check-in is reported without another one.
    clock::advance(10000);
    write("Alpha", "b", checkIn("Bob", "09:00", {}, 2));
    EXPECT_TRUE(waitUntil([&] { return count->text() == "2"; }));
    EXPECT_TRUE(waitUntil([&] { return layer->findChild<QLabel*>("todayCount") &&
                                       layer->findChild<QLabel*>("todayCount")->text() == "2"; }));
}

// The count and today's list come from one snapshot in one handler and redraw in one pass of the
// event loop: at no pass does the screen show one moved without the other, for a check-in, a
// check-out, a check-in of a member already counted, or a snapshot held back until the feed's first tick.
TEST_F(DashboardScreenTest, TheCountNeverLagsTodaysList) {
    write("Alpha", "a", checkIn("Ana", "08:55", {}, 1));
    signIn("Alpha");
    show();
    ASSERT_TRUE(waitUntil([&] { return named("activeMembers") && named("todayCount"); }));
    // Reads what is drawn, the count's text and the number of cards, rather than the controllers'
    // state, since the two could agree in state and still be drawn apart.
    const auto shown = [&] {
        return std::pair(layer->findChild<QLabel*>("activeMembers")->text(),
                         int(layer->findChildren<StatisticsCardView*>().size()));
    };
    // Steps the event loop one pass at a time until both show what `write` leads to; at every pass
    // either both still show what they did before or both show the new values.
    const auto stepThrough = [&](const std::pair<QString, int>& after) {
        // Taken before any event is processed. From "1" and 1 card to "2" and 2 cards, a pass that
        // shows "2" beside 1 card is a failure.
        const auto before = shown();
        QDeadlineTimer deadline(kStuckAfterMs);
        while (shown() != after && !deadline.hasExpired()) {
            // Returns after at most about 5 milliseconds of work, which keeps the steps small
            // enough to catch a state between the two.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto now = shown();
            EXPECT_TRUE(now == before || now == after) << "count " << now.first.toStdString() << " beside " << now.second
                                                       << " cards, on the way from " << before.first.toStdString() << "/"
                                                       << before.second << " to " << after.first.toStdString() << "/" << after.second;
        }
        // Reports a change that never arrived, as the loop above also ends when its deadline
        // passes.
        EXPECT_EQ(shown(), after);
    };
    ASSERT_EQ(shown(), std::pair(QStringLiteral("1"), 1));

    write("Alpha", "b", checkIn("Bob", "09:00", {}, 2));  // before the first tick: held back
    // Makes sure the snapshot with Bob has reached this thread, so the unchanged screen shows that
    // it is held and not merely late.
    settle();
    EXPECT_EQ(shown(), std::pair(QStringLiteral("1"), 1));
    // Nothing new is written here: the tick alone releases the held snapshot, and count and list
    // must still move together.
    clock::advance(10000);
    stepThrough({"2", 2});
    write("Alpha", "c", checkIn("Cid", "09:00", "09:00", 3));  // a visit already ended: listed, not counted
    stepThrough({"2", 3});
    // Ana, Bob and Dan are now inside while Cid is only listed, which gives 3 beside 4 cards.
    write("Alpha", "d", checkIn("Dan", "09:00", {}, 4));
    stepThrough({"3", 4});
    write("Alpha", "a", checkIn("Ana", "08:55", "09:00", 5));  // Ana leaves: her card stays, the count drops
    stepThrough({"2", 4});
}

TEST_F(DashboardScreenTest, TheSubscriptionListKeepsItsPlaceWhenATypeIsEdited) {
    GymFullModel gym;
    gym.name = QStringLiteral("Alpha");
    gym.hasMultipleSubscriptions = true;
    QList<ValueMap> types;
    // Twelve types are meant to overflow the panel, because a list that fits has no scroll
    // position to keep.
    for (int i = 0; i < 12; ++i)
        types << ValueMap{{"title", QString("Type %1").arg(i)}, {"price", "100 RON"}, {"days", 30}, {"subscriptionCode", QString("c-%1").arg(i)}};
    gym.subscriptionTypes = types;
    await(Firestore::instance().doc("gyms/Alpha").set(gym.toJson()));
    signIn("Alpha");
    show();
    await(dashboard().changeDetailsSelection(1));
    // Looked up on each use, so the test does not hold a pointer to a scroll area that a redraw
    // may replace.
    const auto list = [&] { return named("middlePanel")->findChild<QScrollArea*>(); };
    // The scroll range stays 0 until the list is filled and laid out, and a position set before
    // that would be cut back to 0.
    ASSERT_TRUE(waitUntil([&] { return list() && list()->verticalScrollBar()->maximum() > 0; }));
    // The middle is chosen so that a jump to the top and a jump to the end would both be noticed.
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum() / 2);
    const int position = list()->verticalScrollBar()->value();
    ASSERT_GT(position, 0);

    types[7].set("price", "120 RON");
    gym.subscriptionTypes = types;
    await(Firestore::instance().doc("gyms/Alpha").set(gym.toJson()));
    const auto shows = [&](const QString& text) {
        for (const QLabel* label : named("middlePanel")->findChildren<QLabel*>())
            if (label->text() == text) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return shows("120 RON"); }));
    // The new price can be on screen before the last redraw is done, so later ones get their
    // chance to move the list before the position is compared.
    settle();
    EXPECT_EQ(list()->verticalScrollBar()->value(), position);
}

TEST_F(DashboardScreenTest, TodaysListRedrawsInPlaceKeepingItsCardsAndScrollPosition) {
    // The offsets run from 1 to 30, so Member 29 heads the list at first. With 08:00 against 09:00
    // each has been in for 60 minutes and counts as present.
    for (int i = 0; i < 30; ++i)
        write("Alpha", QString("m%1").arg(i), checkIn(QString("Member %1").arg(i), "08:00", {}, i + 1));
    signIn("Alpha");
    show();
    ASSERT_TRUE(waitUntil([&] { return named("todayCount") && layer->findChild<QLabel*>("todayCount")->text() == "30"; }));
    auto* list = layer->findChild<QScrollArea*>("todayList");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int position = list->verticalScrollBar()->value();
    // A QPointer turns null when its widget is deleted, which is how a card that was rebuilt is
    // told from one that was kept.
    std::vector<QPointer<StatisticsCardView>> before;
    for (auto* card : list->findChildren<StatisticsCardView*>()) before.emplace_back(card);

    clock::advance(10000);  // a tick hands the same list over again
    // The offset of 100 is above the others, so the new card must go in at the top, where careless
    // handling would push the visible cards down.
    write("Alpha", "new", checkIn("Newcomer", "09:00", {}, 100));
    ASSERT_TRUE(waitUntil([&] { return layer->findChild<QLabel*>("todayCount")->text() == "31"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), position);
    for (const auto& card : before) EXPECT_TRUE(card) << "a card of an unchanged entry was rebuilt";
    const auto cards = list->widget()->findChildren<StatisticsCardView*>();
    ASSERT_EQ(cards.size(), 31);
    // The position is read from the layout, because `findChildren` follows the order of the child
    // objects, which need not be the order on screen.
    auto* first = qobject_cast<QBoxLayout*>(list->widget()->layout())->itemAt(0)->widget();
    // With the old cards still alive and 31 in total, a first card that is not among the old ones
    // must be the newcomer's.
    EXPECT_FALSE(std::count(before.begin(), before.end(), first)) << "the newest entry goes first";
}

TEST_F(DashboardScreenTest, InvoicesEntryOnlyWithGeneratedInvoices) {
    signIn("Alpha");
    show();
    ASSERT_TRUE(waitUntil([&] { return state().gym.value().name == "Alpha"; }));
    QCoreApplication::processEvents();
    // Button 2 is present without generated invoices; only button 3 depends on the gym's setting.
    EXPECT_TRUE(named("pageButton2"));
    EXPECT_FALSE(named("pageButton3"));
    // The gym changes while the screen is up, so the menu has to follow the watched document
    // without a new start.
    putGym("Alpha", true);
    EXPECT_TRUE(waitUntil([&] { return named("pageButton3") != nullptr; }));
}

TEST_F(DashboardScreenTest, MenuPagesAreBuiltOnFirstVisitAndKept) {
    signIn("Alpha");
    show();
    QStackedWidget* view = layer->pageView();
    QTest::mouseClick(named("pageButton1"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->currentIndex() == 1; }));
    // Kept to compare with later: the page must be this same widget on the second visit, not an
    // equal new one.
    QWidget* members = view->widget(1);
    EXPECT_TRUE(members->property("built").toBool());
    QTest::mouseClick(named("pageButton0"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->currentIndex() == 0; }));
    QCoreApplication::processEvents();  // the menu redraws after the page view
    QTest::mouseClick(named("pageButton1"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->currentIndex() == 1; }));
    EXPECT_EQ(view->widget(1), members);
    // Page 2 was never opened, so its place in the stack exists but its content must not have been
    // built.
    EXPECT_FALSE(view->widget(2)->property("built").toBool());
    // A change elsewhere (the profile's gym change) moves the view too.
    state().pageIndex.set(0);
    EXPECT_TRUE(waitUntil([&] { return view->currentIndex() == 0; }));
}

TEST_F(DashboardScreenTest, AFailedStartOffersARetry) {
    // A start without a gym fails, which is what brings up the retry button.
    signIn(QString());
    show();
    ASSERT_TRUE(waitUntil([&] { return named("retry") != nullptr; }));
    signIn("Alpha");  // the administrator now has a gym; the retry starts the feeds for it
    // The click goes to the widget inside "retry", as the named one is the outer wrapper.
    QTest::mouseClick(layer->findChild<QWidget*>("retry")->findChild<QWidget*>(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !state().isLoading.value() && named("activeMembers"); }));
    // The button must leave the screen once the start has succeeded.
    EXPECT_EQ(named("retry"), nullptr);
}

TEST_F(DashboardScreenTest, BlockedCheckInViewShowsOnlyTheMessage) {
    write("Alpha", "a", checkIn("Ana", "08:55"));
    // Built by hand because `signIn` has no way to set `gym_subscriptions`. The subscription is
    // named after the current gym, which ties its block flag to the gym being shown.
    AdminModel admin;
    admin.user_ID = "admin-1";
    admin.current_gym = "Alpha";
    admin.is_approved = true;
    admin.gym_subscriptions = QList<ValueMap>{ValueMap{{"name", "Alpha"}, {"blockCheckInView", true}}};
    controllers().find<UserController>().admin.set(admin);
    show();
    EXPECT_TRUE(waitUntil([&] { return visible<DisabledCheckInPage>(); }));
    // Passes when the list was not built as well as when it is built but hidden.
    EXPECT_FALSE(named("todayCount") && named("todayCount")->isVisible());
}

TEST_F(DashboardScreenTest, TheDateLabelIsTodaysPrettyDate) {
    // A default-built QLocale is a copy of the current default, kept here so that it can be put
    // back at the end.
    const QLocale previous;
    // Set before the screen is built, so the date is already written in English when the label is
    // first filled.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    signIn("Alpha");
    show();
    ASSERT_TRUE(waitUntil([&] { return layer->findChild<ElidedLabel*>("today") != nullptr; }));
    EXPECT_EQ(layer->findChild<ElidedLabel*>("today")->text(), "March 14th, 2024");
    QLocale::setDefault(previous);
}

// Adds the loading controller that the update button depends on and catches opened addresses, so a
// click starts no browser.
class UpdateButtonTest : public DashboardScreenTest {
protected:
    // Runs within the base SetUp, before the dashboard is registered, so the controller finds the
    // loading state from the start. The test keeps the same state object and changes it directly
    // later.
    void beforeDashboard() override {
        loadState = std::make_shared<LoadApplicationState>();
        controllers().put<LoadApplicationController>(std::make_unique<LoadApplicationController>(loadState, nullptr));
    }
    void SetUp() override {
        DashboardScreenTest::SetUp();
        // Records the address and reports success, as if it had been opened.
        url_launcher::setOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override {
        // The opener captures this fixture, so it has to be removed before the fixture goes away.
        url_launcher::setOpener(nullptr);
        DashboardScreenTest::TearDown();
    }
    // The address is set before the flag, so it is in place by the time the button can appear.
    // Without an address the configuration is left as it was, not cleared; a caller that wants
    // none must clear it first.
    void offer(bool windows, std::optional<QString> address) {
        if (address) {
            ConfigFileModel config = ConfigFileModel::fromJson(ConfigFileModel::defaultJson());
            config.downloadUpdateUrl = *address;
            loadState->configFile.set(config);
        }
        loadState->isWindowsUpdate.set(windows);
    }
    std::shared_ptr<LoadApplicationState> loadState;
    std::vector<QString> opened;
};

TEST_F(UpdateButtonTest, ShownOnlyWhenTheWindowsUpdateFlagIsSet) {
    signIn("Alpha");
    // An address is there but the flag is off, which shows that the address alone does not bring
    // up the button.
    offer(false, "https://example.test/download");
    show();
    EXPECT_EQ(named("updateButton"), nullptr);
    // From here on the flag changes on a screen that is already up, so the button has to come and
    // go without a rebuild.
    loadState->isWindowsUpdate.set(true);
    EXPECT_TRUE(waitUntil([&] { return named("updateButton") != nullptr; }));
    loadState->isWindowsUpdate.set(false);
    EXPECT_TRUE(waitUntil([&] { return named("updateButton") == nullptr; }));
}

TEST_F(UpdateButtonTest, OpensTheDownloadAddressOnlyWhenItIsAWebAddress) {
    // Only the http and https addresses may reach the opener. The button is shown in the other
    // cases too, but clicking it must open nothing.
    const struct {
        std::optional<QString> address;
        std::vector<QString> opened;
    } cases[] = {
        {"https://example.test/palvo-setup.exe", {"https://example.test/palvo-setup.exe"}},
        {"http://example.test/download", {"http://example.test/download"}},
        {"file:///tmp/palvo-setup.exe", {}},
        {"javascript:alert(1)", {}},
        {"", {}},
        {std::nullopt, {}},  // no configuration file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.value_or("(no configuration)").toStdString());
        // `offer` without an address keeps the old configuration, so the previous case's address
        // would still be there in the last one.
        loadState->configFile.set(std::nullopt);
        offer(true, c.address);
        // Emptied for each case, or an address opened earlier would be compared with this one's
        // expectation.
        opened.clear();
        signIn("Alpha");
        show();
        ASSERT_TRUE(waitUntil([&] { return named("updateButton") != nullptr; }));
        QTest::mouseClick(named("updateButton")->findChild<DecoratedBox*>(), Qt::LeftButton);
        // The result is ignored on purpose. For a refused address nothing opens and the full 300
        // milliseconds pass, giving a wrong opening time to show up; the comparison below decides.
        waitUntil([&] { return !opened.empty(); }, 300);
        EXPECT_EQ(opened, c.opened);
    }
}

}  // namespace
}  // namespace palvo::test
