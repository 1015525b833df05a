// The live count and today's list against the embedded store, with a fixed clock.
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include "app/features/application/presentation/controller/load_application_controller.h"

#include "platform/async/async.h"

namespace palvo::test {
namespace {

// The embedded store, with every watch hearing `error` before its first result.
class WatchErrorBackend : public Backend {
public:
    // Takes the real store to forward to and the error to inject. Ownership of `inner` is shared,
    // so the wrapped store lives at least as long as this wrapper.
    WatchErrorBackend(std::shared_ptr<Backend> inner, FirestoreError error) : inner_(std::move(inner)), error_(std::move(error)) {}
    std::optional<ValueMap> getDocument(const QString& path) override { return inner_->getDocument(path); }
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override { return inner_->getDocuments(paths); }
    std::vector<StoredDocument> listCollection(const QString& path) override { return inner_->listCollection(path); }
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override { return inner_->runQuery(query); }
    void commit(const std::vector<Write>& writes) override { inner_->commit(writes); }
    // The error goes out on the calling thread before the inner watch exists, so the listener
    // hears it ahead of the first snapshot. It must also be sent before `handler` is moved into
    // the inner store. The inner store's id is returned unchanged, which is why `unwatch` can pass
    // an id straight on.
    std::uint64_t watch(const WatchTarget& target, WatchHandler handler) override {
        handler(WatchEvent{.error = error_});
        return inner_->watch(target, std::move(handler));
    }
    void unwatch(std::uint64_t id) override { inner_->unwatch(id); }

private:
    std::shared_ptr<Backend> inner_;
    FirestoreError error_;
};

TEST_F(DashboardTest, StartReadsTodayAndStopsLoading) {
    // At the fixed 09:00 only Ana counts: she came in 30 minutes ago and has no `time_out`. Bob
    // has left and Cid's 07:00 is 120 minutes back, past the 75-minute limit. The list still shows
    // all three, led by Cid, whose offset of 3 gives the latest `dateUpdated`.
    write("Alpha", "a", checkIn("Ana", "08:30", {}, 1));
    write("Alpha", "b", checkIn("Bob", "08:40", "08:50", 2));
    write("Alpha", "c", checkIn("Cid", "07:00", {}, 3));
    signIn("Alpha");
    EXPECT_TRUE(state().isLoading.value());
    await(dashboard().initStreams());
    EXPECT_EQ(state().activeMembers.value(), 1);
    ASSERT_EQ(today().size(), 3u);
    EXPECT_EQ(today()[0].name, "Cid");  // newest dateUpdated first
    EXPECT_FALSE(state().isLoading.value());
    EXPECT_TRUE(state().startError.value().isEmpty());
    // The gym is polled for rather than read at once, because awaiting the start is not taken to
    // mean that the gym document has arrived.
    ASSERT_TRUE(waitUntil([&] { return state().gym.value().name == "Alpha"; }));
}

TEST_F(DashboardTest, ACheckInShowsAtOnceAfterTheFirstTickAndWithTheFirstTickBefore) {
    signIn("Alpha");
    await(dashboard().initStreams());
    EXPECT_EQ(state().activeMembers.value(), 0);
    EXPECT_TRUE(today().empty());

    write("Alpha", "a", checkIn("Ana", "09:00"));
    // By now the snapshot with Ana has been delivered, so a count of 0 means it is being held
    // back, not that it is still on its way.
    settle();
    EXPECT_EQ(state().activeMembers.value(), 0) << "within the first 10 seconds only the tick shows it";
    clock::advance(10000);
    EXPECT_EQ(state().activeMembers.value(), 1);
    EXPECT_EQ(today().size(), 1u);

    // This puts the clock at 09:00:15, between the ticks at 10 and 20 seconds. No tick is due
    // while the test waits, so Bob can only appear through the store's own change.
    clock::advance(5000);
    write("Alpha", "b", checkIn("Bob", "09:00"));
    ASSERT_TRUE(waitUntil([&] { return state().activeMembers.value() == 2; }));
    EXPECT_EQ(today().size(), 2u);
}

TEST_F(DashboardTest, TheTickDropsAnEntryPastIts75thMinuteWithin10Seconds) {
    // Ana's 75th minute ends at 09:15:00. Starting at 09:14:52 puts the first tick at 09:15:02,
    // two seconds after she expires, so the drop has to come from the tick.
    clock::setFixed(QDateTime(kToday, QTime(9, 14, 52)));
    write("Alpha", "a", checkIn("Ana", "08:00"));
    signIn("Alpha");
    await(dashboard().initStreams());
    settle();
    EXPECT_EQ(state().activeMembers.value(), 1);
    clock::advance(7999);  // 09:14:59.999
    EXPECT_EQ(state().activeMembers.value(), 1);
    // The clock ends at 09:15:10, past the tick at 09:15:02 and short of the next at 09:15:12, so
    // one tick alone has to do it.
    clock::advance(10001);  // the tick at 09:15:02
    EXPECT_EQ(state().activeMembers.value(), 0);
}

TEST_F(DashboardTest, AGymChangeStopsTheOldFeeds) {
    signIn("Alpha");
    await(dashboard().initStreams());
    ASSERT_TRUE(waitUntil([&] { return state().gym.value().name == "Alpha"; }));
    signIn("Beta");
    // Setting the administrator only names the new gym. The forced start is what replaces Alpha's
    // feeds with Beta's.
    await(dashboard().initStreams({.isForceCancelAllStreams = true}));
    ASSERT_TRUE(waitUntil([&] { return state().gym.value().name == "Beta"; }));
    clock::advance(10000);

    // Both of Alpha's documents change, one for each old feed. A check-in feed left running would
    // raise the count to 1, and a gym feed left running would bring the name back to Alpha.
    write("Alpha", "a", checkIn("Ana", "09:00"));
    putGym("Alpha", true);
    settle();
    // Gives a snapshot that is waiting for a tick the chance to come out, so the zero below does
    // not just reflect a delay.
    clock::advance(10000);
    EXPECT_EQ(state().activeMembers.value(), 0);
    EXPECT_TRUE(today().empty());
    EXPECT_EQ(state().gym.value().name, "Beta");

    // Shows that Beta's feed is alive. Without this, the checks above would also pass if the
    // switch had stopped everything.
    write("Beta", "b", checkIn("Bob", "09:00"));
    ASSERT_TRUE(waitUntil([&] { return state().activeMembers.value() == 1; }));
}

TEST_F(DashboardTest, OverlappingStartsLeaveOnlyTheLastPair) {
    signIn("Alpha");
    await(dashboard().initStreams({.isCalledOnRefresh = true}));
    await(dashboard().initStreams({.isCalledOnRefresh = true}));  // registers no second worker
    // An explicit start for Alpha still reading when the worker starts Beta.
    runDetached(dashboard().initStreams());
    // No start is called for Beta here: the change of administrator alone has to bring it about,
    // through the worker that the refresh starts registered.
    signIn("Beta");
    // Waiting for the name alone could catch a start that is still loading, so the end of loading
    // is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return state().gym.value().name == "Beta" && !state().isLoading.value(); }));
    settle();
    clock::advance(10000);
    write("Alpha", "a", checkIn("Ana", "09:00"));
    putGym("Alpha", true);
    settle();
    clock::advance(10000);
    EXPECT_EQ(state().gym.value().name, "Beta");
    EXPECT_EQ(state().activeMembers.value(), 0);
}

TEST_F(DashboardTest, SignOutStopsTheFeedsAndKeepsTheValues) {
    write("Alpha", "a", checkIn("Ana", "08:59"));
    signIn("Alpha");
    await(dashboard().initStreams());
    EXPECT_TRUE(dashboard().hasActiveStreams());
    dashboard().cancelStreams();
    EXPECT_FALSE(dashboard().hasActiveStreams());
    write("Alpha", "b", checkIn("Bob", "09:00"));
    // Two tick periods pass after the feeds were cancelled. The count must neither rise to 2 for
    // Bob nor fall back to 0, since stopping does not clear what was shown.
    clock::advance(20000);
    EXPECT_EQ(state().activeMembers.value(), 1);
}

TEST_F(DashboardTest, AnUnreadableDocumentIsSkippedAndTheRestGoOn) {
    signIn("Alpha");
    await(dashboard().initStreams());
    clock::advance(10000);
    // This entry has no name, yet its `time_in` is a valid 08:55. The count needs just the times
    // and includes it, while the list cannot build a row from it. That gives 2 members present
    // beside a list of 1.
    write("Alpha", "bad", ValueMap{{"time_in", "08:55"}, {"dateUpdated", Timestamp{1710400100, 0}}});
    write("Alpha", "a", checkIn("Ana", "08:59", {}, 1));
    ASSERT_TRUE(waitUntil([&] { return state().activeMembers.value() == 2; }));
    ASSERT_EQ(today().size(), 1u);
    EXPECT_EQ(today()[0].name, "Ana");
}

TEST_F(DashboardTest, AFailedStartIsVisibleAndCanBeRetried) {
    // An empty gym name makes the start fail. Loading then stays true with an error text beside
    // it, and that pair is what tells a failed start from one still running.
    signIn(QString());
    await(dashboard().initStreams());
    EXPECT_TRUE(state().isLoading.value());
    EXPECT_FALSE(state().startError.value().isEmpty());
    EXPECT_FALSE(dashboard().hasActiveStreams());

    signIn("Alpha");
    // The retry must clear the old error as well as finish loading.
    await(dashboard().initStreams({.isForceCancelAllStreams = true}));
    EXPECT_TRUE(state().startError.value().isEmpty());
    EXPECT_FALSE(state().isLoading.value());
}

TEST_F(DashboardTest, PagesAreCreatedOnceAndOnlyForMenuEntries) {
    using Pages = std::map<int, DashboardPageKind>;
    EXPECT_EQ(state().pages.value(), (Pages{{0, DashboardPageKind::dashboard}}));
    // Index 4 is no menu entry, so it must not add a page to the map.
    await(dashboard().changePageView(4));
    EXPECT_EQ(state().pages.value().size(), 1u);
    await(dashboard().changePageView(2));
    await(dashboard().changePageView(0));
    // A second visit to page 2 reuses its entry: the map ends with two pages after four calls, and
    // only the index moves.
    await(dashboard().changePageView(2));
    EXPECT_EQ(state().pages.value(), (Pages{{0, DashboardPageKind::dashboard}, {2, DashboardPageKind::sales}}));
    EXPECT_EQ(state().pageIndex.value(), 2);
    await(dashboard().changeDetailsSelection(3));
    EXPECT_EQ(state().detailsSelection.value(), 3);
}

TEST_F(DashboardTest, VersionGettersReadThePackageInformationOrFallBack) {
    // No loading controller at all: nothing was read at start.
    EXPECT_EQ(dashboard().appVersion(), "1.0.0");
    EXPECT_EQ(dashboard().buildNumber(), "1");

    auto loading = std::make_shared<LoadApplicationState>();
    controllers().put<LoadApplicationController>(std::make_unique<LoadApplicationController>(loading, nullptr));
    // Version and build fall back separately: "2.5.0" with an empty build gives "2.5.0" and "1",
    // not the default pair.
    const struct {
        std::optional<PackageInfo> info;
        const char* version;
        const char* build;
    } cases[] = {
        {std::nullopt, "1.0.0", "1"},
        {PackageInfo{"2.5.0", "7"}, "2.5.0", "7"},
        {PackageInfo{"", ""}, "1.0.0", "1"},
        {PackageInfo{"2.5.0", ""}, "2.5.0", "1"},
    };
    for (const auto& c : cases) {
        loading->packageInfo.set(c.info);
        // A new controller for each case keeps anything an earlier one may have read from carrying
        // over.
        DashboardController fresh(injector().get<DashboardState>(), injector().get<DashboardRepository>());
        EXPECT_EQ(fresh.appVersion(), c.version);
        EXPECT_EQ(fresh.buildNumber(), c.build);
    }
}

// The database out of reach is the out-of-signal page's to show, and the feeds resume by themselves:
// no error notice. A feed that ended is one.
TEST_F(DashboardTest, AFeedThatCannotReachTheDatabaseRaisesNoErrorNoticeAndOneThatEndedDoes) {
    struct Case {
        FirestoreError::Code code;
        bool presented;
    };
    for (const Case& c : {Case{FirestoreError::Code::Unavailable, false}, Case{FirestoreError::Code::PermissionDenied, true}}) {
        QStringList presented;
        // The presenter holds a reference to this pass's list, so it has to be removed before the
        // list goes out of scope at the end of the pass.
        setErrorPresenter([&](const QString& message) { presented << message; });
        // Each case gets an empty store of its own. The gyms written in SetUp are in the previous
        // one, so Alpha has to be put again.
        Firestore::setDefault(std::make_shared<WatchErrorBackend>(SqliteBackend::openInMemory(), FirestoreError(c.code, "refused")));
        putGym("Alpha");
        signIn("Alpha");
        await(dashboard().initStreams());
        settle();
        EXPECT_EQ(!presented.isEmpty(), c.presented) << presented.join("; ").toStdString();
        setErrorPresenter(nullptr);
    }
}

}  // namespace
}  // namespace palvo::test
