/*
 * Checks the members list controller: fetching the current gym's members, searching them by name,
 * and changing the list in memory after a removal or a payment. The fixture stores three members
 * for the first gym and one for the second, and most checks compare the ids left in allMembers and
 * filteredMembers. A repository that answers the first gym late is used to show that an old reply
 * cannot replace the list of the gym chosen since.
 */
#include "tests/app/features/members/members_fixture.h"

#include "app/features/members/domain/get_members_repository.h"

#include <algorithm>

#include <QCoroTimer>
#include <QTimer>

namespace palvo::test {
namespace {

QStringList idsOf(const QList<MemberModel>& members) {
    QStringList ids;
    for (const MemberModel& m : members) ids << m.id.value_or("<none>");
    return ids;
}

class AllMembersTest : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        putGym(kGym, 1);
        putGym(kSecondGym, 2);
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday.addDays(10))}, {1}));
        store("users/m-ioana", memberDoc("m-ioana", "Ioana MARIN", {entryFor(kGym, 1, kToday.addDays(-3))}, {1}));
        ValueMap nameless = memberDoc("m-zed", "", {entryFor(kGym, 1, kToday)}, {1});
        // The name is replaced with null after the document is built. This member has to be
        // fetched like the others, yet no search text other than the empty one finds it.
        nameless.set("name", Value());
        store("users/m-zed", nameless);
        // Belongs to the second gym but has "Ana" in the name, so it would turn up in both the
        // list and the "ANA" search if members were not limited to the gym's code.
        store("users/m-other", memberDoc("m-other", "Ana Other", {entryFor(kSecondGym, 2, kToday)}, {2}));
    }
};

TEST_F(AllMembersTest, FetchesTheGymsMembersAndSearchesTheirNames) {
    signIn();
    await(members().getMembersForGymEvent());
    const AllMembersControllerState& state = members().state();
    EXPECT_FALSE(state.isLoading.value());
    EXPECT_FALSE(state.isLoadFailed.value());
    EXPECT_EQ(idsOf(state.allMembers.value()), QStringList({"m-ana", "m-ioana", "m-zed"}));
    EXPECT_EQ(state.filteredMembers.value(), state.allMembers.value());
    EXPECT_EQ(state.allMembers.value()[0].subscription->next_payment, kToday.addDays(10));
    EXPECT_TRUE(logs.filter("Collected all users [getUsersData() - 3]").size() == 1) << logs.join('\n').toStdString();

    // The text is looked for in the whole name, spaces included: "a m" matches across the gap in
    // "Ioana MARIN" but not in "Ana Pop". The empty text gives the full list, nameless member
    // included.
    const struct {
        QString text;
        QStringList ids;
    } cases[] = {{"POP", {"m-ana"}}, {"ANA", {"m-ana", "m-ioana"}}, {"marin", {"m-ioana"}}, {"a m", {"m-ioana"}}, {"", {"m-ana", "m-ioana", "m-zed"}},
                 {"zzz", {}}};
    for (const auto& c : cases) {
        members().searchMemberEvent(c.text);
        EXPECT_EQ(idsOf(state.filteredMembers.value()), c.ids) << c.text.toStdString();
    }
}

TEST_F(AllMembersTest, AGymWithoutCodeAsksForCodeZeroAndAFailedFetchEndsLoading) {
    putGym(kGym, std::nullopt);
    signIn();
    // None of the stored members has code 0, so the result is an empty list and not the members of
    // code 1.
    await(members().getMembersForGymEvent());
    EXPECT_TRUE(members().state().allMembers.value().isEmpty());

    // The service is gone: the loading state ends and the failure is kept for the page.
    services.reset();
    // The failure reaches the caller as an exception and is also recorded in the state, so whoever
    // awaits this call has to expect a throw.
    EXPECT_THROW(await(members().getMembersForGymEvent()), std::exception);
    EXPECT_FALSE(members().state().isLoading.value());
    EXPECT_TRUE(members().state().isLoadFailed.value());
    EXPECT_EQ(logs.filter("GetMembersDatasource-> getUsersData():\nError: ").size(), 1);
}

// Answers code 1 late and every other code at once.
class SlowFirstGymRepository : public GetMembersRepository {
public:
    // The id carries the requested code, for example "of-gym-2", so the list shows which request
    // filled it. The timer lives in the coroutine and stays alive across the wait.
    QCoro::Task<QList<MemberModel>> getUsersData(std::int64_t gymCode) override {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(gymCode == 1 ? 150 : 1);
        co_await qCoro(timer).waitForTimeout();
        MemberModel member;
        member.id = QStringLiteral("of-gym-%1").arg(gymCode);
        co_return QList<MemberModel>{member};
    }
    QList<MemberModel> updateMembersListWithMember(const QList<MemberModel>& members, const QDate&, const QString&,
                                                   const ValueMap&) override {
        return members;
    }
};

TEST_F(AllMembersTest, AReplyOvertakenByAGymSwitchIsDropped) {
    signIn();
    // Built by hand so that it gets the slow repository; members() would use the registered one.
    AllMembersController controller(std::make_shared<AllMembersControllerState>(),
                                    std::make_shared<MembersLocalRepositoryImpl>(std::make_shared<MembersLocalDatasource>()),
                                    std::make_shared<SlowFirstGymRepository>());
    // QCoro tasks start running when called, so the request for the first gym is already under way
    // before the switch. Awaiting it last lets its 150 ms reply arrive after the second gym's,
    // when it would overwrite the list if it were accepted.
    auto first = controller.getMembersForGymEvent();
    signIn(kSecondGym);
    await(controller.getMembersForGymEvent());
    await(std::move(first));
    EXPECT_EQ(idsOf(controller.state().allMembers.value()), QStringList({"of-gym-2"}));
    EXPECT_FALSE(controller.state().isLoading.value());
}

TEST_F(AllMembersTest, RemovalAndPaymentUpdateChangeTheListInMemoryAndDropTheSearch) {
    signIn();
    await(members().getMembersForGymEvent());
    // Narrows the list first, so that the next check proves the removal put filteredMembers back
    // to the full list.
    members().searchMemberEvent("ana");
    members().onUpdateMembersAfterDeleteEvent("m-ioana");
    EXPECT_EQ(idsOf(members().state().allMembers.value()), QStringList({"m-ana", "m-zed"}));
    EXPECT_EQ(members().state().filteredMembers.value(), members().state().allMembers.value());

    members().searchMemberEvent("ana");
    // The keys of the map name the members who paid. The updated member moves to the end, turning
    // m-ana, m-zed into m-zed, m-ana, and keeps its other data such as the name.
    members().loadMembersAfterUpdatePaymentEvent(QDate(2024, 4, 13), "Gold", ValueMap{{"m-ana", ValueMap{}}});
    // A copy, not a reference: the last check compares the list with what it was at this point.
    const QList<MemberModel> after = members().state().allMembers.value();
    EXPECT_EQ(idsOf(after), QStringList({"m-zed", "m-ana"}));
    EXPECT_EQ(after.last().subscription, (SubscriptionMiniModel{"Gold", QDate(2024, 4, 13)}));
    EXPECT_EQ(after.last().name, "Ana Pop");
    EXPECT_EQ(members().state().filteredMembers.value(), after);
    // The statistics follow the payment: the member is active under the new title.
    const auto& active = members().state().activeMembers.value();
    EXPECT_TRUE(std::ranges::any_of(active, [](const MemberModel& m) { return m.id == "m-ana"; }));
    const auto& slices = members().state().pieChartStatistics.value();
    EXPECT_TRUE(std::ranges::any_of(slices, [](const PieChartStatisticsModel& s) { return s.title == "Gold"; }));

    // A reply naming no listed member leaves the list as it was.
    members().loadMembersAfterUpdatePaymentEvent(QDate(2024, 5, 1), "Silver", ValueMap{{"nobody", ValueMap{}}});
    EXPECT_EQ(members().state().allMembers.value(), after);
}

}  // namespace
}  // namespace palvo::test
