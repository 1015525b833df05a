// Manual check-ins and session adjustments against the embedded store with a fixed clock, and the
// dashboard's live count that reads the check-in records.
#include "app/features/members/data/datasource/member_check_in_writes.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

namespace palvo::test {
namespace {

// The code is 1 whatever the gym, so in these tests only the name tells one gym's entry from
// another's. A null session count stands for a member without counted sessions.
ValueMap entryFor(const QString& gym, const Value& sessions, const Value& lastCheckIn = Value()) {
    return ValueMap{{"code", 1}, {"name", gym}, {"numberOfSessions", sessions}, {"last_check_in", lastCheckIn},
                    {"next_payment", Value()}, {"payment", ValueArray{}}};
}

class MemberCheckInTest : public DashboardTest {
protected:
    void putMember(const QString& uid, const Value& name, ValueArray entries) {
        await(Firestore::instance().doc("users/" + uid).set(ValueMap{
            {"email", uid + "@gym.test"}, {"name", name}, {"user_ID", uid}, {"imagePath", "https://img.test/a.png"},
            {"gym_subscriptions", std::move(entries)}}));
    }
    // Builds the model from the stored document, so putMember() must have run for this id. A null
    // name leaves the model's name unset, which is what leads to the "_null" entry id.
    RegularUserModel member(const QString& uid) {
        const DocumentSnapshot snapshot = await(Firestore::instance().doc("users/" + uid).get());
        RegularUserModel user;
        user.user_ID = snapshot.data().find("user_ID")->toString();
        const Value* name = snapshot.data().find("name");
        if (name->isString()) user.name = name->toString();
        user.email = snapshot.data().find("email")->toString();
        user.imagePath = snapshot.data().find("imagePath")->toString();
        return user;
    }
    // Reads the store again on each call, so the checks see what was written and not a list held
    // in memory.
    ValueArray entriesOf(const QString& uid) {
        return await(Firestore::instance().doc("users/" + uid).get()).data().find("gym_subscriptions")->toArray();
    }
    std::vector<DocumentSnapshot> accessEntries(const QString& gym) {
        return await(Firestore::instance().collection("gyms/" + gym + "/check_in/" + kDayId + "/gym_access_entries").get()).docs();
    }
    MemberCheckInWrites writes;
};

TEST_F(MemberCheckInTest, ACheckInWritesTheDayTheEntryAndTheMemberAndTheLiveCountGoesUp) {
    putMember("m-1", "Ana Pop", ValueArray{entryFor("Alpha", 0), entryFor("Beta", 4)});
    signIn("Alpha");
    // The streams are opened before the check-in, so the count has to rise through a live update
    // and not through the first read.
    await(dashboard().initStreams());
    clock::advance(10000);  // past the first tick, so a change shows at once
    ASSERT_EQ(state().activeMembers.value(), 0);

    ASSERT_TRUE(await(writes.callCheckInUser(member("m-1"), "Alpha")));
    // The change reaches the dashboard asynchronously, so the count is polled for; comparing it
    // right after the write could come too early.
    ASSERT_TRUE(waitUntil([&] { return state().activeMembers.value() == 1; }));
    EXPECT_EQ(today().size(), 1u);
    EXPECT_EQ(today()[0].name, "Ana Pop");

    EXPECT_EQ(await(Firestore::instance().doc("gyms/Alpha/check_in/" + kDayId).get()).data(),
              (ValueMap{{"date_key", kDayId}, {"numberOfAccess", 1}}));
    const std::vector<DocumentSnapshot> entries = accessEntries("Alpha");
    ASSERT_EQ(entries.size(), 1u);
    const ValueMap& access = entries[0].data();
    // Compares the order of the keys as well as their names, so adding, dropping or moving a field
    // in the access entry has to be matched here.
    EXPECT_EQ(access.keys(), QStringList({"name", "email", "time_in", "time_out", "image_path", "time_in_access_level_two",
                                          "time_out_access_level_two", "access_level_two_title",
                                          "access_level_two_description", "dateUpdated", "gymAccessUid"}));
    EXPECT_EQ(*access.find("time_in"), Value("09:00"));
    EXPECT_EQ(*access.find("time_out"), Value());
    EXPECT_EQ(*access.find("image_path"), Value("https://img.test/a.png"));
    EXPECT_EQ(*access.find("gymAccessUid"), Value(entries[0].id()));
    EXPECT_TRUE(entries[0].id().endsWith("_Ana Pop"));
    // A ten-character prefix, the underscore and the seven characters of "Ana Pop", 18 in all.
    EXPECT_EQ(entries[0].id().size(), 10 + 1 + 7);

    // The gym's entry: last check-in today at midnight, one session used, 0 becoming -1; the other
    // gym's entry is left alone.
    const ValueArray stored = entriesOf("m-1");
    EXPECT_EQ(*stored[0].toMap().find("last_check_in"), Value(Timestamp{QDateTime(kToday, QTime(0, 0)).toSecsSinceEpoch(), 0}));
    EXPECT_EQ(*stored[0].toMap().find("numberOfSessions"), Value(-1));
    EXPECT_EQ(stored[1], Value(entryFor("Beta", 4)));

    // A second check-in the same day adds to the day's counter.
    putMember("m-2", Value(), ValueArray{entryFor("Alpha", Value())});
    ASSERT_TRUE(await(writes.callCheckInUser(member("m-2"), "Alpha")));
    // Both members share the one day document, whose counter goes from 1 to 2; a check-in that
    // rewrote the document would leave it at 1.
    EXPECT_EQ(*await(Firestore::instance().doc("gyms/Alpha/check_in/" + kDayId).get()).data().find("numberOfAccess"), Value(2));
    ASSERT_TRUE(waitUntil([&] { return state().activeMembers.value() == 2; }));
    // Null must not be treated as 0, or this member would end up at -1 like the first one.
    EXPECT_EQ(*entriesOf("m-2")[0].toMap().find("numberOfSessions"), Value()) << "no sessions stay no sessions";
}

TEST_F(MemberCheckInTest, EntryIdsAndGymIdsNeverLeaveTheirPlace) {
    struct Case {
        const char* what;
        Value name;
        QString gym;
        // The gym whose day should receive the entry. It differs from the gym passed in when that
        // one ends in "-check-out", a suffix that is cut off before the path is made.
        QString expectedGym;
        QString suffix;
    } cases[] = {
        {"no name", Value(), "Alpha", "Alpha", "_null"},
        {"a slash in the name", "Ana/../../admins/x", "Alpha", "Alpha", "_Ana_.._.._admins_x"},
        {"a check-out gym", "Bob", "Alpha-check-out", "Alpha", "_Bob"},
    };
    // Each case gets its own member, m-1 to m-3. All three entries land in the same day of Alpha,
    // so the loop below looks for the one with both the right ending and the right address.
    int uid = 0;
    for (const Case& c : cases) {
        const QString id = "m-" + QString::number(++uid);
        putMember(id, c.name, ValueArray{entryFor(c.gym, 2)});
        ASSERT_TRUE(await(writes.callCheckInUser(member(id), c.gym))) << c.what;
        bool found = false;
        for (const DocumentSnapshot& entry : accessEntries(c.expectedGym))
            found = found || (entry.id().endsWith(c.suffix) && *entry.data().find("email") == Value(id + "@gym.test"));
        EXPECT_TRUE(found) << c.what;
    }
    // The suffix is removed as often as it occurs at the end, not just once.
    EXPECT_EQ(checkInGymId("Alpha-check-out-check-out"), "Alpha");
    // A slash would add segments to the document path, so each becomes an underscore and the id
    // stays one segment.
    EXPECT_EQ(gymAccessUidFor("abcdefghij", QString("a/b")), "abcdefghij_a_b");
}

TEST_F(MemberCheckInTest, AMemberWithoutAnIdIsRefusedAndNothingIsWritten) {
    RegularUserModel nobody;
    nobody.name = "Ghost";
    EXPECT_FALSE(await(writes.callCheckInUser(nobody, "Alpha")));
    EXPECT_TRUE(accessEntries("Alpha").empty());
    // The day document is checked too: a refused check-in must not leave a counter behind for a
    // visit that has no entry.
    EXPECT_FALSE(await(Firestore::instance().doc("gyms/Alpha/check_in/" + kDayId).get()).exists());

    // A member whose document is gone: refused the same way, nothing half-written.
    RegularUserModel gone;
    // This one has an id, so the refusal comes from the missing document. The write must not
    // create that document either.
    gone.user_ID = "m-gone";
    EXPECT_FALSE(await(writes.callCheckInUser(gone, "Alpha")));
    EXPECT_TRUE(accessEntries("Alpha").empty());
    EXPECT_FALSE(await(Firestore::instance().doc("users/m-gone").get()).exists());
}

TEST_F(MemberCheckInTest, SessionChangesApplyToTheStoredCount) {
    // Beta comes first and Alpha appears twice, so the entry has to be found by name; the change
    // is expected in the first Alpha entry, at index 1.
    putMember("m-1", "Ana", ValueArray{entryFor("Beta", 9), entryFor("Alpha", 5), entryFor("Alpha", 7)});
    // What the page would have loaded before the check-in. It is deliberately not refreshed, so it
    // still shows 5 when the store has 4.
    const QList<ValueMap> loaded{entryFor("Beta", 9), entryFor("Alpha", 5), entryFor("Alpha", 7)};

    // A check-in after the page was loaded used a session: removing two of the five shown leaves two.
    ASSERT_TRUE(await(writes.callCheckInUser(member("m-1"), "Alpha")));
    // The check-in took the stored count from 5 to 4, and removing 2 gives 2. Working from the 5
    // passed in would give 3. The flag `true` means remove, `false` add.
    auto [count, entries] = await(writes.changeUserSessions(2, "Alpha", loaded, 5, true, "m-1"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(*entries[1].find("numberOfSessions"), Value(2));
    EXPECT_EQ(*entriesOf("m-1")[1].toMap().find("numberOfSessions"), Value(2));
    EXPECT_TRUE(entriesOf("m-1")[1].toMap().find("last_check_in")->isTimestamp()) << "the check-in is kept";
    EXPECT_EQ(*entriesOf("m-1")[0].toMap().find("numberOfSessions"), Value(9));

    // Adding, and a counter of 0, which is applied too.
    EXPECT_EQ(await(writes.changeUserSessions(3, "Alpha", loaded, 5, false, "m-1")).first, 5);
    // Adding 3 to the stored 2 has just given 5, where the stale 5 would have given 8; adding 0
    // leaves it at 5.
    EXPECT_EQ(await(writes.changeUserSessions(0, "Alpha", loaded, 5, false, "m-1")).first, 5);

    // Failures give back the shown count and list unchanged.
    const struct {
        const char* what;
        QString gym;
        QString uid;
    } failures[] = {{"no entry for the gym", "Gamma", "m-1"}, {"no id", "Alpha", ""}, {"no document", "Alpha", "m-9"}};
    for (const auto& f : failures) {
        // An applied change would give 6, so getting 5 back with the same list shows that the
        // caller can keep displaying what it had.
        auto [kept, list] = await(writes.changeUserSessions(1, f.gym, loaded, 5, false, f.uid));
        EXPECT_EQ(kept, 5) << f.what;
        EXPECT_EQ(list, loaded) << f.what;
    }
    // The failed change for m-9 must not bring a user document into being.
    EXPECT_FALSE(await(Firestore::instance().doc("users/m-9").get()).exists());
}

}  // namespace
}  // namespace palvo::test
