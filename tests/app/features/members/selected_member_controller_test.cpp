/*
 * Drives the controller behind the member page through its events and checks three things after
 * each: the observable state the page draws from, the documents left in the store, and the notice
 * shown to the user. A test stores its members first, then selects one, and only then switches
 * panels, edits or removes. Removal is also checked against the member list's controller, which
 * has to be loaded beforehand for its counts to mean anything.
 */
#include "tests/app/features/members/members_fixture.h"

#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "tests/support/store_faults.h"

namespace palvo::test {
namespace {

ValueMap subscriptionType(const QString& title, const QString& code) { return ValueMap{{"title", title}, {"code", code}}; }

class SelectedMemberTest : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        // Two types share the title Gold under different codes, so a match by title finds two
        // cards while the choice can hold only one.
        putGym(kGym, 1, groupLocations(),
               {subscriptionType("Gold", "a"), subscriptionType("Silver", "b"), subscriptionType("Gold", "c")});
        putGym(kSecondGym, 2);
        // This gym's locations name only itself, which keeps it outside the group that a removal
        // at kGym covers.
        putGym(kOtherGym, 3, ValueArray{ValueMap{{"name", kOtherGym}, {"isPrincipal", true}}});
        signIn();
    }
    // Waits for the event to finish, so a test can read the state on the next line. An empty uid
    // deselects.
    void select(const QString& uid) { await(selected().onSetSelectedIdEvent(uid)); }
    SelectedMemberState& state() { return selected().state(); }
};

TEST_F(SelectedMemberTest, LoadsTheMembersEntryForTheDashboardGym) {
    ValueMap paid = entryFor(kGym, 1, kToday.addDays(5), 7, "Gold");
    paid.set("payment", ValueArray{ValueMap{{"type", "Cash"}, {"place", kGym}, {"subscriptionCode", "a"}},
                                   ValueMap{{"type", "Card"}, {"place", kGym}, {"subscriptionCode", "c"}}});
    // The entry for the dashboard's gym is stored second, so taking the first entry instead of
    // matching the gym would show kSecondGym's data.
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kSecondGym, 2, kToday), paid}, {1, 2}));
    // Starts on another panel, so the 0 expected below proves that selecting a member turns the
    // page back.
    state().memberPageIndex.set(3);
    select("m-ana");

    EXPECT_FALSE(state().isLoading.value());
    EXPECT_EQ(state().user.value().name, "Ana Pop");
    EXPECT_EQ(state().memberPageIndex.value(), 0);
    EXPECT_EQ(state().gymEntry.value().name, kGym);
    EXPECT_EQ(state().sessions.value(), 7);
    EXPECT_EQ(state().nextPayment.value(), QDateTime(kToday.addDays(5), QTime(0, 0)));
    EXPECT_EQ(state().subscriptionTypeName.value(), "Gold");
    ASSERT_TRUE(state().payments.value());
    EXPECT_EQ(state().payments.value()->first().type, "Card");  // last stored first
    // Both types titled like the member's are drawn as selected; the later one is chosen.
    EXPECT_EQ(state().subscriptionCardColors.value(),
              (QList<QColor>{QColor::fromRgba(0xFFD12026), QColor(Qt::transparent), QColor::fromRgba(0xFFD12026)}));
    EXPECT_EQ(state().selectedSubscription.value(), subscriptionType("Gold", "c"));
    EXPECT_TRUE(state().isSameSubscription.value());

    // The member shown again only returns to the details panel.
    state().memberPageIndex.set(1);
    select("m-ana");
    EXPECT_EQ(state().memberPageIndex.value(), 0);
    select("");
    EXPECT_TRUE(state().selectedId.value().isEmpty());
}

TEST_F(SelectedMemberTest, AMemberWithoutCurrentGymKeepsNothingOfThePreviousMember) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday.addDays(5), 7, "Gold")}, {1}));
    // Bob has no gym entries. Ana is selected first with 7 sessions, a payment date and Gold, so a
    // value that is not cleared shows up as hers; the type name falls back to Standard instead of
    // going empty.
    ValueMap bare = memberDoc("m-bob", "Bob");
    store("users/m-bob", bare);
    select("m-ana");
    select("m-bob");
    EXPECT_EQ(state().user.value().name, "Bob");
    EXPECT_EQ(state().subscriptionTypeName.value(), "Standard");
    EXPECT_EQ(state().gymEntry.value(), GymUserEntryModel());
    EXPECT_FALSE(state().sessions.value());
    EXPECT_FALSE(state().nextPayment.value());
    EXPECT_FALSE(state().payments.value());
}

// The first load is still pending when the second begins. Its late result must be dropped, or Ana
// would replace Bob or flash up before him.
TEST_F(SelectedMemberTest, TwoQuickTapsShowOnlyTheLastMember) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    store("users/m-bob", memberDoc("m-bob", "Bob", {entryFor(kGym, 1, kToday)}, {1}));
    QStringList shownAfterSecondTap;
    bool secondTapped = false;
    // Records only what is published after the second tap, so anything the first event sets
    // synchronously does not count. A leaked first result would make the list hold Ana Pop beside
    // Bob.
    Subscription watch = state().user.subscribe([&](const RegularUserModel& user) {
        if (secondTapped) shownAfterSecondTap << user.name.value_or("");
    });
    auto first = selected().onSetSelectedIdEvent("m-ana");
    secondTapped = true;
    auto second = selected().onSetSelectedIdEvent("m-bob");
    await(std::move(second));
    // The overtaken event is awaited too, so the checks run after its last chance to write to the
    // state.
    await(std::move(first));
    EXPECT_EQ(shownAfterSecondTap, QStringList({"Bob"}));
    EXPECT_EQ(state().user.value().name, "Bob");
    EXPECT_EQ(state().selectedId.value(), "m-bob");
    EXPECT_FALSE(state().isLoading.value());
}

TEST_F(SelectedMemberTest, AnEditedFieldOfTheMemberShownReplacesTheMember) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    select("m-ana");
    // The edit goes through the shared data source and not through the selected member's
    // controller, which must pick up the change by itself.
    await(ChangeProfileDataApi::shared().updateProfileDataApi("dan@example.test", "partnerEmail", true, "m-ana", {}));
    EXPECT_EQ(state().user.value().partnerEmail, "dan@example.test");
    EXPECT_EQ(read("users/m-ana").find("partnerEmail")->toString(), "dan@example.test");
}

TEST_F(SelectedMemberTest, PanelsOpenOnceAndTheSameIndexChangesNothing) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday, Value(), "Silver")}, {1}));
    select("m-ana");
    await(selected().onSwitchSelectedMemberPageEvent(1));
    await(selected().onSwitchSelectedMemberPageEvent(1));
    EXPECT_EQ(state().memberPageIndex.value(), 1);
    // Set to 0 so that the 1 expected below can only come from opening the payment panel.
    state().paymentPageController.page.set(0);
    await(selected().onSwitchSelectedMemberPageEvent(2));
    EXPECT_EQ(state().paymentPageController.page.value(), 1);  // one subscription choice: straight to the period

    // A type that matches no card leaves nothing chosen: the cards come first.
    store("users/m-bob", memberDoc("m-bob", "Bob", {entryFor(kGym, 1, kToday)}, {1}));
    // Selecting Bob also returns the member panel to 0; without that, asking for 2 again would be
    // the same index and change nothing. The payment page was left at 1 by Ana, so the 0 below
    // shows it was turned back.
    select("m-bob");
    await(selected().onSwitchSelectedMemberPageEvent(2));
    EXPECT_EQ(state().paymentPageController.page.value(), 0);
}

TEST_F(SelectedMemberTest, RemovalTakesOutEveryGymOfTheGroupAndKeepsTheOthers) {
    const ValueMap central = entryFor(kGym, 1, kToday), riverside = entryFor(kSecondGym, 2, kToday),
                   elsewhere = entryFor(kOtherGym, 3, kToday);
    // The entry that must survive lies between the two that go, so codes 1, 3, 2 have to become 3
    // alone, and current_gym has to move to the gym that is left.
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {central, elsewhere, riverside}, {1, 3, 2}));
    store("users/m-bob", memberDoc("m-bob", "Bob", {riverside, central}, {2, 1}));
    // The list is loaded once, so its later sizes of 1 and 0 come from the removals themselves and
    // not from a reload.
    await(members().getMembersForGymEvent());
    ASSERT_EQ(members().state().allMembers.value().size(), 2);
    const ValueMap gymBefore = read("gyms/" + kGym);

    select("m-ana");
    await(selected().onDeleteMemberEvent());
    ValueMap ana = read("users/m-ana");
    EXPECT_EQ(ana.find("gym_subscriptions")->toArray(), ValueArray({elsewhere}));
    EXPECT_EQ(ana.find("gymIds")->toArray(), ValueArray({3}));
    EXPECT_EQ(*ana.find("current_gym"), Value(kOtherGym));
    EXPECT_TRUE(state().selectedId.value().isEmpty());
    EXPECT_EQ(members().state().allMembers.value().size(), 1);
    EXPECT_EQ(shownNotice(), "");

    select("m-bob");
    await(selected().onDeleteMemberEvent());
    const ValueMap bob = read("users/m-bob");
    EXPECT_TRUE(bob.find("gym_subscriptions")->toArray().empty());
    EXPECT_TRUE(bob.find("gymIds")->toArray().empty());
    // Both of Bob's gyms belong to the group, so no gym remains to become the current one and the
    // field is set to null.
    EXPECT_TRUE(bob.find("current_gym")->isNull());
    EXPECT_EQ(read("gyms/" + kGym), gymBefore);
    EXPECT_TRUE(members().state().allMembers.value().isEmpty());
}

// A removal that found nothing to remove, failed or may have been saved is told, and the member stays
// in the list and its statistics: the member is still stored, or may be.
TEST_F(SelectedMemberTest, ARemovalThatDidNotLandIsReportedAndKeepsTheMemberListed) {
    const ValueArray central = {entryFor(kGym, 1, kToday.addDays(5))}, elsewhere = {entryFor(kOtherGym, 3, kToday)};
    struct Case {
        std::string name;
        ValueArray entries;
        std::optional<FirestoreError> error;
        // Whether the write reaches the store although an error is reported. When it does, the
        // stored document is not compared with its earlier content.
        bool landed;
        QString notice;
    };
    std::vector<Case> cases = {
        {"not enrolled", elsewhere, std::nullopt, false, "Warning / This member is not enrolled in this gym"},
        {"answer lost", central, FirestoreError(FirestoreError::Code::MaybeSaved, "no answer"), true,
         "Warning / The database did not confirm the change in time: it may have been saved. Check before making it "
         "again."},
        {"store unreachable", central, FirestoreError(FirestoreError::Code::Unavailable, "no answer"), false,
         "Error / The service cannot be reached. Check your connection and try again."},
    };
    // Both disk faults expect an error notice whose words come from the same helper family as the
    // fault, so the text is not repeated here.
    for (const auto& [fault, name] :
         {std::pair{StoreFault::diskFull, "disk full"}, std::pair{StoreFault::readOnly, "read-only"}})
        cases.push_back(
            {std::string("store ") + name, central, storeFaultError(fault), false, "Error / " + storeFaultWords(fault)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 20 && (!shownNotice().isEmpty() || waitingNotices() > 0); ++i) {  // the last notice goes
            clock::advance(1000);
            settle();
        }
        // gymIds is 1 in each case, even where the only entry is for kOtherGym: that member is
        // still listed, yet has no entry here to remove.
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", c.entries, {1}));
        await(members().getMembersForGymEvent());
        ASSERT_EQ(members().state().allMembers.value().size(), 1);
        members().loadMembersStatisticsEvent();
        const std::size_t active = members().state().activeMembers.size();
        select("m-ana");
        const ValueMap before = read("users/m-ana");
        // Armed only now, so storing, loading and selecting the member succeed and the fault meets
        // the removal alone. heal() follows at once, because the next case has to store its
        // member.
        if (c.error) commits->failWith(*c.error, c.landed);
        await(selected().onDeleteMemberEvent());
        commits->heal();
        EXPECT_EQ(shownNotice(), c.notice);
        EXPECT_EQ(members().state().allMembers.value().size(), 1);
        EXPECT_EQ(members().state().activeMembers.size(), active);
        if (!c.landed) {
            EXPECT_EQ(read("users/m-ana"), before);
        }
    }
}

TEST_F(SelectedMemberTest, ARemovalOfAMemberWhoseDocumentIsGoneShowsAccountNotFound) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {entryFor(kGym, 1, kToday)}, {1}));
    select("m-ana");
    // Deletes the document directly while the controller still has Ana selected, as if she had
    // been removed elsewhere.
    await(Firestore::instance().doc("users/m-ana").remove());
    await(selected().onDeleteMemberEvent());
    EXPECT_EQ(shownNotice(), "Error / This account can't be found");
    // The failed removal must not bring the document back by writing to it.
    EXPECT_FALSE(await(Firestore::instance().doc("users/m-ana").get()).exists());
    EXPECT_EQ(errorCount(), 1);
}

}  // namespace
}  // namespace palvo::test
