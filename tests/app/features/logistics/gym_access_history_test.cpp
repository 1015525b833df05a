// The access history against the embedded store: the year tree, the days of a month, one day's
// entries with the name search, and reads overtaken by the user.
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include "platform/async/async.h"

#include <qcorotimer.h>

namespace palvo::test {
namespace {

// Forwards to the store and holds back the reads of the days named in `slow`.
class SlowHistory : public GymHistoryRepository {
public:
    // The wait comes before the inner read, so a slow answer is fetched from the store about 150
    // ms after it was asked for and arrives behind anything started meanwhile. The id is compared
    // as a whole: "Alpha" in `slow` holds back that gym's tree and leaves Beta's alone.
    QCoro::Task<GymAccessHistory> getGymAccessHistory(QString gymId) override {
        if (slow.contains(gymId)) co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await inner.getGymAccessHistory(gymId);
    }
    std::vector<CheckInDayRecord> stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days, const QStringList& ids) override {
        return inner.stripDatesOnlyForThisMonth(days, ids);
    }
    // Here the day id decides, not the gym. Both reads look in the same list, which works because
    // gym names and dd_mm_yyyy ids cannot be mistaken for each other.
    QCoro::Task<std::vector<CheckedInModel>> getGymHistoryForGivenDate(QString gymId, QString dayId) override {
        if (slow.contains(dayId)) co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await inner.getGymHistoryForGivenDate(gymId, dayId);
    }
    GymHistoryDatasource inner;
    // Empty at first, so a test that doesn't touch it reads without delay. Fill it before starting
    // the read, as the check is made when the read begins.
    QStringList slow;
};

class HistoryTest : public DashboardTest {
protected:
    // The swap has to be done before a test first calls history(): the controller is handed its
    // repository when it is built and would go on using the earlier one. The old registration is
    // removed first so that the interface has one provider.
    void SetUp() override {
        DashboardTest::SetUp();
        repository = std::make_shared<SlowHistory>();  // after the store: the data source keeps its collection
        injector().unregister<GymHistoryRepository>();
        injector().registerSingleton<GymHistoryRepository>(repository);
        signIn("Alpha");
    }
    void day(const QString& gym, const QString& id) {
        await(Firestore::instance().doc("gyms/" + gym + "/check_in/" + id).set(WriteData{{"numberOfAccess", 1}}));
    }
    // Writes only the entry, not the day document above it. A test that needs the day to appear in
    // the tree calls day() as well; one that sets selectedDate by hand can do without.
    void entry(const QString& gym, const QString& dayId, const QString& id, const ValueMap& data) {
        await(Firestore::instance().doc("gyms/" + gym + "/check_in/" + dayId + "/gym_access_entries/" + id).set(data));
    }
    GymAccessHistoryController& history() { return controllers().find<GymAccessHistoryController>(); }
    GymAccessHistoryState& s() { return history().state(); }
    static QStringList daysOf(const CheckInMonthRecord& month) { return month.listOfDays; }

    std::shared_ptr<SlowHistory> repository;
};

TEST(YearTree, MonthsKeepTheOrderFirstMetAndYearsGoNewestFirst) {
    QStringList skipped;
    // March 2024 is met before February, so the months come out as 3, 2 and are not sorted by
    // number. 05_03_2024 arrives after another month and another year and still joins the March
    // group. The years 2024, 2023, 2022 and 0 are sorted, which puts the unreadable one last.
    const auto years = buildYearTree({{"01_03_2024", {}}, {"02_02_2024", {}}, {"15_06_2023", {}}, {"05_03_2024", {}},
                                      {"01_xx_2022", {}}, {"01_01_abcd", {}}, {"1_1_2024", {}}},
                                     &skipped);
    ASSERT_EQ(years.size(), 4u);
    EXPECT_EQ(years[0].year, 2024);
    ASSERT_EQ(years[0].listOfMonths.size(), 2u);
    EXPECT_EQ(years[0].listOfMonths[0].code, 3);
    EXPECT_EQ(years[0].listOfMonths[0].listOfDays, (QStringList{"01_03_2024", "05_03_2024"}));
    EXPECT_EQ(years[0].listOfMonths[1].code, 2);
    EXPECT_EQ(years[1].year, 2023);
    EXPECT_EQ(years[2].year, 2022);
    EXPECT_EQ(years[2].listOfMonths[0].code, 0);  // month part no number
    EXPECT_EQ(years[3].year, 0);                  // year part no number
    EXPECT_EQ(skipped, QStringList{"1_1_2024"});  // too short to cut: left out alone
}

TEST_F(HistoryTest, BrowsesFromTheTreeToADayAndSearchesNames) {
    for (const QString id : {"15_06_2023", "02_02_2024", "01_03_2024", "1_1_2024"}) day("Alpha", id);
    entry("Alpha", "01_03_2024", "e1", checkIn("Ana Maria", "09:30"));
    entry("Alpha", "01_03_2024", "e2", checkIn("Dan", "08:15"));
    entry("Alpha", "01_03_2024", "e3", checkIn("IOANA", "10:00"));
    // Has the earliest time of the day, so if it were let through it would sit at index 0 in place
    // of Dan and the count would be 5.
    entry("Alpha", "01_03_2024", "bad", ValueMap{{"name", "Broken"}, {"time_in", "07:00"}});
    ValueMap nameless = checkIn("x", "11:00");
    nameless.set("name", Value());
    entry("Alpha", "01_03_2024", "e4", nameless);

    // Reading the tree leaves the first-load flag set; it is redirectUserToDaysList() that clears
    // it. 1_1_2024 counts among the four checkInDays but has no place in the years.
    await(history().getGymAccessHistory());
    EXPECT_EQ(s().checkInDays.size(), 4u);
    ASSERT_EQ(s().years.size(), 2u);
    EXPECT_EQ(s().years.at(0).year, 2024);
    EXPECT_TRUE(s().isFirstLoad.value());

    // March leads 2024 although it was written last: Firestore returns documents by id, and
    // 01_03_2024 sorts before 02_02_2024. The ids of the month pick its days out of checkInDays,
    // and their statistics come along.
    await(history().redirectUserToDaysList(daysOf(s().years.at(0).listOfMonths[0])));
    EXPECT_FALSE(s().isFirstLoad.value());
    EXPECT_EQ(s().pageController.page.value(), 1);
    ASSERT_EQ(s().monthDays.size(), 1u);
    ASSERT_NE(s().monthDays.at(0).dateStats.find("numberOfAccess"), nullptr);
    EXPECT_EQ(*s().monthDays.at(0).dateStats.find("numberOfAccess"), Value(1));

    // The argument is an index into monthDays, not a day number. The call sets selectedDate, and
    // getGymAccessDataForDate() takes its day from there, so the order of the two matters.
    await(history().redirectUserToOldCheckInsList(0));
    EXPECT_EQ(s().selectedDate.value(), "01_03_2024");
    EXPECT_EQ(s().pageController.page.value(), 2);
    await(history().getGymAccessDataForDate());
    ASSERT_EQ(s().dateCheckIns.size(), 4u);  // the unreadable entry skipped, the rest by time in
    EXPECT_EQ(s().dateCheckIns.at(0).name, "Dan");
    EXPECT_EQ(s().dateCheckIns.at(1).name, "Ana Maria");

    // The match ignores case and may fall anywhere in the name: "aN" is found in Dan, Ana Maria
    // and IOANA.
    history().searchMember("aN");
    ASSERT_EQ(s().filteredDateCheckIns.size(), 3u);  // in the day's order; the nameless entry never matches
    EXPECT_EQ(s().filteredDateCheckIns.at(0).name, "Dan");
    EXPECT_EQ(s().filteredDateCheckIns.at(1).name, "Ana Maria");
    EXPECT_EQ(s().filteredDateCheckIns.at(2).name, "IOANA");
    history().searchMember("ioana");
    EXPECT_EQ(s().filteredDateCheckIns.size(), 1u);
    // An empty text lifts the filter and brings the nameless entry back as well. The search
    // narrows filteredDateCheckIns alone, so dateCheckIns keeps its four entries throughout.
    history().searchMember("");
    EXPECT_EQ(s().filteredDateCheckIns.size(), 4u);
    EXPECT_EQ(s().dateCheckIns.size(), 4u);
}

TEST_F(HistoryTest, TheTreeIsReadAgainOnlyWhenTheFirstLoadFlagIsSet) {
    day("Alpha", "01_03_2024");
    await(history().getGymAccessHistory());
    // Opening a month is what turns the flag off here; without this step the second read would
    // pick up the April day.
    await(history().redirectUserToDaysList({"01_03_2024"}));
    day("Alpha", "01_04_2024");
    await(history().getGymAccessHistory());
    EXPECT_EQ(s().checkInDays.size(), 1u);  // flag false: the tree as it was
    history().setIsFirstLoad(true);            // a gym change or the back action
    await(history().getGymAccessHistory());
    EXPECT_EQ(s().checkInDays.size(), 2u);
}

TEST_F(HistoryTest, AReadForAGymLeftMeanwhileIsDropped) {
    day("Alpha", "01_03_2024");
    day("Beta", "01_03_2024");
    day("Beta", "02_03_2024");
    repository->slow = {"Alpha"};
    // Left running on purpose: the read for Alpha is still waiting when the gym changes and Beta's
    // read completes.
    runDetached(history().getGymAccessHistory());
    signIn("Beta");
    history().setIsFirstLoad(true);
    await(history().getGymAccessHistory());
    EXPECT_EQ(s().checkInDays.size(), 2u);
    // 250 ms outlasts the 150 ms delay, so Alpha's answer has come in by now. Alpha has one day
    // and Beta two, so a late answer that was applied would show as a size of 1.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(250)));
    EXPECT_EQ(s().checkInDays.size(), 2u);
    EXPECT_FALSE(s().isLoading.value());
}

TEST_F(HistoryTest, ADayReadOvertakenByAnotherDayIsDropped) {
    entry("Alpha", "01_03_2024", "a", checkIn("Ana", "09:00"));
    entry("Alpha", "02_03_2024", "b", checkIn("Bob", "09:00"));
    entry("Alpha", "02_03_2024", "c", checkIn("Cid", "10:00"));
    repository->slow = {"01_03_2024"};
    // selectedDate is set directly, which spares this test the tree and the page changes. The
    // first day has one entry and the second two, so the size tells whose answer was kept.
    s().selectedDate.set("01_03_2024");
    runDetached(history().getGymAccessDataForDate());
    s().selectedDate.set("02_03_2024");
    await(history().getGymAccessDataForDate());
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(250)));
    ASSERT_EQ(s().dateCheckIns.size(), 2u);
    EXPECT_EQ(s().filteredDateCheckIns.at(0).name, "Bob");
    EXPECT_FALSE(s().isLoadingDate.value());
}

TEST_F(HistoryTest, WithoutACurrentGymOrWithABadDayNothingIsRead) {
    day("Alpha", "01_03_2024");
    signIn(QString());
    await(history().getGymAccessHistory());
    EXPECT_TRUE(s().years.empty());
    EXPECT_FALSE(s().isLoading.value());
    // With a gym in place again, the malformed day is the only thing left to stop the next read.
    // Its slashes would split the store path into further segments.
    signIn("Alpha");
    s().selectedDate.set("01/03/2024");  // not one path segment
    await(history().getGymAccessDataForDate());
    EXPECT_TRUE(s().dateCheckIns.empty());
    EXPECT_FALSE(s().isLoadingDate.value());
}

}  // namespace
}  // namespace palvo::test
