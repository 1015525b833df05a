// The counting rule of members present, against a fixed clock.
#include "app/features/dashboard/data/datasource/dashboard_datasource.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace palvo;

namespace {

// `std::nullopt` leaves a field out of the document, while a null Value stores the field with null
// in it. The rule has to handle both, so the table needs both.
DocumentSnapshot entry(const QString& id, std::optional<Value> timeIn, std::optional<Value> timeOut = std::nullopt) {
    ValueMap data;
    if (timeIn) data.set("time_in", *timeIn);
    if (timeOut) data.set("time_out", *timeOut);
    return DocumentSnapshot("gyms/g/check_in/14_03_2024/gym_access_entries/" + id, data);
}

struct Case {
    // Becomes part of the test's name through the lambda at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    QTime now;
    std::vector<DocumentSnapshot> docs;
    int expected;
};

class CountingRule : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { clock::reset(); }
};

TEST_P(CountingRule, CountsMembersPresent) {
    const Case& c = GetParam();
    clock::setFixed(QDateTime(QDate(2024, 3, 14), c.now));
    EXPECT_EQ(DashboardDatasource().loadActiveMembersData(QuerySnapshot(c.docs, {})), c.expected);
}

const Value null;

// The limit is exclusive: 08:30 plus 75 minutes is 09:45:00, so 09:44:59 still counts and 09:45:00
// does not. A time ahead of the clock, such as 23:10 at 09:00, gives a negative stay, which is
// below the limit and counts. "8:30" without its leading zero and the integer 830 are both
// malformed.
INSTANTIATE_TEST_SUITE_P(
    Table, CountingRule,
    ::testing::Values(
        Case{"NoDocuments", QTime(9, 0), {}, 0},
        Case{"JustBefore75Minutes", QTime(9, 44, 59), {entry("a", Value("08:30"))}, 1},
        Case{"At75Minutes", QTime(9, 45, 0), {entry("a", Value("08:30"))}, 0},
        Case{"TimeOutNeverCounts", QTime(8, 31), {entry("a", Value("08:30"), Value("08:31"))}, 0},
        Case{"NullTimeOutCounts", QTime(8, 31), {entry("a", Value("08:30"), null)}, 1},
        Case{"FutureTimeInCounts", QTime(9, 0), {entry("a", Value("23:10"))}, 1},
        Case{"NullEmptyAndAbsentSkipped", QTime(9, 0),
             {entry("a", null), entry("b", Value("")), entry("c", std::nullopt), entry("d", Value("08:50"))}, 1},
        // A malformed entry is skipped; the entries after it still count.
        Case{"MalformedSkippedNotEnding", QTime(9, 0),
             {entry("a", Value("08:40")), entry("b", Value("8:30")), entry("c", Value("08:45"))}, 2},
        Case{"ShortAndLetters", QTime(9, 0),
             {entry("a", Value("08")), entry("b", Value("ab:cd")), entry("c", Value(830)), entry("d", Value("08:59"))}, 1},
        Case{"SecondsAfterMinutesIgnored", QTime(9, 0), {entry("a", Value("08:30:59"))}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// On the spring-forward day in Bucharest the clocks jump from 03:00 to 04:00: a member who came in at
// 02:50 has been in for 30 minutes at 04:20, not 90.
TEST(CountingRuleOnClockChangeDays, CountsElapsedMinutes) {
    // Kept so that the zone can be put back for the tests that follow.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Bucharest");
    // The C library takes up a changed `TZ` reliably only after this call.
    tzset();
    struct DayCase {
        QDate day;
        QTime now;
        const char* timeIn;
        int expected;
    };
    // In the first row 10 minutes before the jump and 20 after it make 30, where the wall clock
    // suggests 90. In October it is the reverse: 02:30 to 03:30 looks like 60 minutes and would
    // count, but 120 have passed.
    const DayCase cases[] = {
        {QDate(2024, 3, 31), QTime(4, 20), "02:50", 1},   // 30 real minutes
        {QDate(2024, 3, 31), QTime(5, 10), "02:50", 0},   // 80 real minutes
        {QDate(2024, 10, 27), QTime(3, 30), "02:30", 0},  // 03:00 came twice: 120 real minutes
        {QDate(2024, 3, 14), QTime(9, 44, 59), "08:30", 1},
    };
    for (const auto& c : cases) {
        // The QDateTime is built here and not in the table, after the zone was switched, so its
        // local time is resolved by Bucharest's rules.
        clock::setFixed(QDateTime(c.day, c.now));
        EXPECT_EQ(DashboardDatasource().loadActiveMembersData(QuerySnapshot({entry("a", Value(c.timeIn))}, {})),
                  c.expected)
            << c.day.toString(Qt::ISODate).toStdString() << " " << c.timeIn;
    }
    clock::reset();
    // A null array means that `TZ` was not set, which differs from set but empty, so each case is
    // restored in its own way.
    if (savedTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", savedTz);
    tzset();
}

TEST(EntryTime, HoursPast23LieInTheNextDay) {
    // 25:10 gives 1510 minutes, 70 past midnight of the next day. A negative hour is refused
    // rather than counted back into the day before.
    EXPECT_EQ(entryMinutes("25:10"), 25 * 60 + 10);
    EXPECT_EQ(entryMinutes("-1:10"), std::nullopt);
}

}  // namespace
