// The statistics rules against a fixed clock: which members count as active, expired, expiring or
// with a birthday soon, in which order, and the pie slices.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/features/members/data/datasource/members_local_datasource.h"
#include "app/features/members/data/repository/members_local_repository_impl.h"
#include "platform/clock/clock.h"

namespace palvo::test {
namespace {

// With neither a payment date nor a type the subscription stays unset, which differs from one
// whose fields are empty. The name repeats the id.
MemberModel member(const QString& id, std::optional<QDate> nextPayment, std::optional<QDate> birth = std::nullopt,
                   std::optional<QString> type = std::nullopt) {
    MemberModel m;
    m.id = id;
    m.name = id;
    m.date_of_birth = birth;
    if (nextPayment || type) m.subscription = SubscriptionMiniModel{type, nextPayment};
    return m;
}

// Reduces a list to its ids so that order and content are compared in one go; a member without an
// id shows up as "?".
QStringList ids(const std::vector<MemberModel>& members) {
    QStringList out;
    for (const MemberModel& m : members) out << m.id.value_or("?");
    return out;
}

class MembersRules : public ::testing::Test {
protected:
    // The fixed time is global and would otherwise carry over into the next test.
    void TearDown() override { clock::reset(); }
    void at(const QDateTime& now) { clock::setFixed(now); }
    MembersLocalRepositoryImpl repository{std::make_shared<MembersLocalDatasource>()};
};

// Each case: now, the member's next payment (none: absent) and where the member lands.
TEST_F(MembersRules, ActiveExpiredAndExpiringFollowTheNextPayment) {
    const QDate today(2024, 12, 10);
    // Active and expired compare calendar days, so a payment due today still counts as active at
    // 10:00 although its midnight has passed. Expiring measures time from now and needs less than
    // 7 full days: from 10 December 01:00 to 17 December 00:00 is 6 days 23 hours and counts,
    // while from 00:00 it is exactly 7 days and does not. A missing date is both active and
    // expiring.
    struct Case {
        const char* name;
        QDateTime now;
        std::optional<QDate> next;
        bool active, expired, expiring;
    } cases[] = {
        {"no next payment", QDateTime(today, QTime(10, 0)), std::nullopt, true, false, true},
        {"today, earlier than now", QDateTime(today, QTime(10, 0)), today, true, false, true},
        {"yesterday", QDateTime(today, QTime(0, 1)), today.addDays(-1), false, true, false},
        {"6 days 23 hours ahead", QDateTime(today, QTime(1, 0)), today.addDays(7), true, false, true},
        {"exactly 7 days ahead", QDateTime(today, QTime(0, 0)), today.addDays(7), true, false, false},
        {"tomorrow", QDateTime(today, QTime(23, 59)), today.addDays(1), true, false, true},
        {"last year", QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDate(2024, 12, 31), false, true, false},
        {"across the month end", QDateTime(QDate(2024, 1, 28), QTime(12, 0)), QDate(2024, 2, 3), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules read the clock when they are called, so it has to be set before them in each
        // round.
        at(c.now);
        const std::vector<MemberModel> members{member("m", c.next)};
        // The list holds one member, so a size of 1 means the member was picked and 0 that it was
        // not.
        EXPECT_EQ(repository.callGetActiveSubscriptions(members).size() == 1, c.active);
        EXPECT_EQ(repository.callGetExpiredSubscriptions(members).size() == 1, c.expired);
        EXPECT_EQ(repository.callGetExpiringSubscriptions(members).size() == 1, c.expiring);
    }
}

TEST_F(MembersRules, BirthdaysWithinSixtyDaysOfThisYearOnly) {
    // The birthday is moved into the current year and must lie 0 to 60 days ahead. From 1 January
    // 2023, 2 March is day 60 and 3 March day 61. On 15 December a 5 January birthday is three
    // weeks off, but this year's date has passed, so it is left out.
    struct Case {
        const char* name;
        QDate today;
        std::optional<QDate> birth;
        bool listed;
    } cases[] = {
        {"today", QDate(2023, 1, 1), QDate(1990, 1, 1), true},
        {"60 days ahead", QDate(2023, 1, 1), QDate(1990, 3, 2), true},
        {"61 days ahead", QDate(2023, 1, 1), QDate(1990, 3, 3), false},
        {"no wrap into next year", QDate(2023, 12, 15), QDate(1990, 1, 5), false},
        {"passed yesterday", QDate(2023, 6, 10), QDate(1990, 6, 9), false},
        {"29 February counts on 1 March", QDate(2023, 3, 1), QDate(1992, 2, 29), true},
        {"29 February is past on 2 March", QDate(2023, 3, 2), QDate(1992, 2, 29), false},
        {"29 February in a leap year", QDate(2024, 2, 29), QDate(1992, 2, 29), true},
        {"no birth date counts as today", QDate(2023, 7, 1), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The afternoon hour shows that a birthday today is still listed after its midnight.
        at(QDateTime(c.today, QTime(15, 30)));
        EXPECT_EQ(repository.callGetNextBirthdays({member("m", std::nullopt, c.birth)}).size() == 1, c.listed);
    }
    // Pins the date itself: 2023 has no 29 February, so the birthday moves to 1 March, not back to
    // 28 February.
    EXPECT_EQ(MembersLocalDatasource::birthdayThisYear(member("m", {}, QDate(1992, 2, 29)), QDate(2023, 1, 1)), QDate(2023, 3, 1));
}

TEST_F(MembersRules, ListsAreSortedByDateAndEqualDatesKeepTheirOrder) {
    at(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    const QDate today(2024, 5, 1);
    // The input is out of order on purpose, and c and b share both their payment day and their
    // birthday to show that sorting is stable.
    const std::vector<MemberModel> members{member("c", today.addDays(5), QDate(1990, 6, 1)),
                                           member("a", today.addDays(2), QDate(1991, 5, 20)),
                                           member("b", today.addDays(5), QDate(1992, 6, 1)),
                                           member("old2", today.addDays(-3), QDate(1993, 5, 2)),
                                           member("old1", today.addDays(-30), QDate(1994, 5, 1)),
                                           member("none", std::nullopt, QDate(1985, 12, 1))};
    // A member without a date comes first, then a on 3 May, then c and b, both on 6 May, in their
    // input order.
    EXPECT_EQ(ids(repository.callGetActiveSubscriptions(members)), QStringList({"none", "a", "c", "b"}));
    // The dated ones are due in 2 and 5 days, under the limit of 7, so this list equals the active
    // one.
    EXPECT_EQ(ids(repository.callGetExpiringSubscriptions(members)), QStringList({"none", "a", "c", "b"}));
    // The longest overdue leads: 1 April before 28 April.
    EXPECT_EQ(ids(repository.callGetExpiredSubscriptions(members)), QStringList({"old1", "old2"}));
    // Birthdays ignore the payment state, so expired members are included: 1 May, 2 May, 20 May,
    // then twice 1 June. The one on 1 December lies beyond 60 days.
    EXPECT_EQ(ids(repository.callGetNextBirthdays(members)), QStringList({"old1", "old2", "a", "c", "b"}));
    // The input stays as it was.
    EXPECT_EQ(ids(members), QStringList({"c", "a", "b", "old2", "old1", "none"}));
}

TEST_F(MembersRules, SlicesCountTypesLargestShareFirst) {
    // Three Gold, one Silver, and member 4, who has no subscription at all.
    const std::vector<MemberModel> active{member("1", {}, {}, "Gold"), member("2", {}, {}, "Silver"),
                                          member("3", {}, {}, "Gold"), member("4", std::nullopt),
                                          member("5", {}, {}, "Gold")};
    // Yields one summary per member at the same position, so index 3 belongs to member 4, whose
    // missing subscription becomes a default summary.
    const auto summaries = repository.callGetActiveUsersGymModels(active);
    ASSERT_EQ(summaries.size(), 5u);
    EXPECT_EQ(summaries[3], SubscriptionMiniModel{});

    const auto slices = repository.collectActiveMembersStatistics(summaries);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].title, "Gold");
    EXPECT_EQ(slices[0].numberOfAppearances, 3);
    // 3 of 5 members make 60 percent, and one of 5 makes 20.
    EXPECT_DOUBLE_EQ(slices[0].percentage, 60.0);
    // Equal shares keep the order of first appearance.
    EXPECT_EQ(slices[1].title, "Silver");
    // Members without a type get a slice of their own instead of being dropped, so the shares
    // still add up to 100.
    EXPECT_EQ(slices[2].title, "");
    EXPECT_DOUBLE_EQ(slices[1].percentage, 20.0);
    EXPECT_DOUBLE_EQ(slices[2].percentage, 20.0);
    // Only the prefix is checked, so the colours themselves may change.
    for (const auto& slice : slices) EXPECT_TRUE(slice.colorHex.startsWith("0XFF")) << slice.colorHex.toStdString();

    // No members: no slices, and no division by zero.
    EXPECT_TRUE(repository.collectActiveMembersStatistics({}).empty());
}

TEST_F(MembersRules, DeletingRemovesOnlyTheFirstMemberWithTheId) {
    const std::vector<MemberModel> members{member("a", {}), member("b", {}), member("a", {}), member("c", {})};
    // The second "a" stays, because removal stops at the first match.
    EXPECT_EQ(ids(repository.updateMembersListWhenMemberDelete(members, "a")), QStringList({"b", "a", "c"}));
    // An unknown id is no error and gives back the same list.
    EXPECT_EQ(ids(repository.updateMembersListWhenMemberDelete(members, "zzz")), QStringList({"a", "b", "a", "c"}));
    // The result is a new list; the caller's four members are untouched.
    EXPECT_EQ(members.size(), 4u);
}

}  // namespace
}  // namespace palvo::test
