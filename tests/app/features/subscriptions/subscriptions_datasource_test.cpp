// The three writes of a gym's subscription types against the embedded store.
#include "tests/app/features/subscriptions/subscriptions_fixture.h"

using namespace palvo;
using namespace palvo::test;

namespace {

// The tests compare this list with keys() as a whole, so the order here is part of what a stored
// type must keep. The first three keys are the ones a type has even with nothing optional chosen,
// and kKeys.mid(3) depends on them staying in front.
const QStringList kKeys = {"title", "price", "subscriptionCode", "restrictedHour", "restrictedHourStart",
                           "numberOfSessions", "ageRestriction", "ageRestrictionMin", "days", "requirePartner",
                           "requireChild", "disableGeneralAccess", "levelTwoAccessTitle", "levelTwoAccessCode",
                           "classicDiscountValue", "classicRecurringPeriod", "classicRecurringValue",
                           "classicRecurringWEPDiscountValue", "classicRecurringWEPStartPeriod",
                           "classicRecurringWEPEndPeriod", "isSubscriptionOnlyForThisGym", "hasRecurringPayment"};

// Fills the 21 keys of kKeys other than subscriptionCode, which create and edit take as an
// argument of their own. A new key needs a value here as well, or the tests that compare whole
// entries would see it only as unset.
SubscriptionTypeValues everything() {
    SubscriptionTypeValues v;
    v.title = "Premium";
    v.price = "250 RON";
    v.restrictedHour = "22:00";
    v.restrictedHourStart = "06:30";
    v.numberOfSessions = 12;
    // The ages are text, while numberOfSessions and days are integers. The first test checks that
    // both kinds come back from the store unchanged.
    v.ageRestriction = "65";
    v.ageRestrictionMin = "16";
    v.days = 30;
    v.requirePartner = true;
    v.requireChild = true;
    v.disableGeneralAccess = true;
    v.levelTwoAccessTitle = "Sauna Access";
    v.levelTwoAccessCode = "L2A001";
    v.classicDiscountValue = "10 RON";
    v.classicRecurringPeriod = "3 months";
    v.classicRecurringValue = "20 RON";
    v.classicRecurringWEPDiscountValue = "5 RON";
    v.classicRecurringWEPStartPeriod = "1 month";
    v.classicRecurringWEPEndPeriod = "6 months";
    v.isSubscriptionOnlyForThisGym = true;
    v.hasRecurringPayment = true;
    return v;
}

// The result of find is dereferenced unchecked, so the entry must be a map that holds the key. An
// entry stripped of its code cannot be passed in.
QString codeOf(const Value& entry) { return entry.toMap().find("subscriptionCode")->toString(); }

}  // namespace

class SubscriptionsDatasourceTest : public SubscriptionsTest {};

// Goes through the controller, as the other tests here do, and reads the document back directly.
// One type has only a title and a price, the other has every value set, so both the unset and the
// set form of each optional key are seen.
TEST_F(SubscriptionsDatasourceTest, CreateStoresAllKeysInOrderWithTheirKinds) {
    SubscriptionTypeValues bare;
    bare.title = "Basic";
    bare.price = "100 RON";
    EXPECT_TRUE(await(subscriptions().createNewSubscriptionApi(kGym, "c-1", bare)));
    EXPECT_TRUE(await(subscriptions().createNewSubscriptionApi(kGym, "c-2", everything())));

    const ValueArray types = storedTypes();
    ASSERT_EQ(types.size(), 2u);
    const ValueMap& off = types[0].toMap();
    EXPECT_EQ(off.keys(), kKeys);
    // The 19 keys after title, price and subscriptionCode are stored as null instead of being left
    // out. That includes the flags: one that was not chosen is null, not false.
    for (const QString& key : kKeys.mid(3)) EXPECT_TRUE(off.find(key)->isNull()) << key.toStdString();

    const ValueMap& on = types[1].toMap();
    EXPECT_EQ(on.keys(), kKeys);
    EXPECT_EQ(*on.find("numberOfSessions"), Value(12));
    // The kind is checked apart from the value, so the number has to return from the store as an
    // integer.
    EXPECT_TRUE(on.find("numberOfSessions")->isInt());
    EXPECT_TRUE(on.find("days")->isInt());
    EXPECT_EQ(*on.find("ageRestriction"), Value("65"));
    for (const char* flag : {"requirePartner", "requireChild", "disableGeneralAccess", "isSubscriptionOnlyForThisGym",
                             "hasRecurringPayment"})
        EXPECT_EQ(*on.find(flag), Value(true)) << flag;
    // The codes also show the order: the second create went behind the first.
    EXPECT_EQ(codeOf(types[0]), "c-1");
    EXPECT_EQ(codeOf(types[1]), "c-2");
}

// The code alone tells types apart. Equal titles, prices and options must not make the second
// create replace the first or be dropped as a duplicate.
TEST_F(SubscriptionsDatasourceTest, SameValuesUnderTwoCodesGiveTwoTypes) {
    await(subscriptions().createNewSubscriptionApi(kGym, "c-1", everything()));
    await(subscriptions().createNewSubscriptionApi(kGym, "c-2", everything()));
    const ValueArray types = storedTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_NE(codeOf(types[0]), codeOf(types[1]));
}

// A create saved again under its code (after an answer that was lost) writes the same type in its place,
// with the values of the last save and the keys it had, whatever else the gym sells.
TEST_F(SubscriptionsDatasourceTest, ACreateSavedAgainUnderItsCodeWritesTheSameType) {
    // A type that is already there puts c-1 at index 1, which the at(1) below relies on.
    setTypes({storedType("c-0", "Other")});
    SubscriptionTypeValues first = everything();
    first.price = "200 RON";
    EXPECT_TRUE(await(subscriptions().createNewSubscriptionApi(kGym, "c-1", first)));
    // Puts c-1 back just as the first create stored it, now with a neighbour on each side. A
    // repeated create that removed the entry and appended it again would move it behind c-2 and
    // fail the comparison at the end.
    setTypes({storedType("c-0", "Other"), storedTypes().at(1), storedType("c-2", "Added elsewhere")});
    // The first repeat changes the price from 200 RON to 250 RON, the second writes values that
    // are already stored. Both must succeed, and neither may add a fourth entry.
    EXPECT_TRUE(await(subscriptions().createNewSubscriptionApi(kGym, "c-1", everything())));
    EXPECT_TRUE(await(subscriptions().createNewSubscriptionApi(kGym, "c-1", everything())));
    EXPECT_EQ(storedTypes(), (ValueArray{storedType("c-0", "Other"), newSubscriptionTypeEntry("c-1", everything()),
                                         storedType("c-2", "Added elsewhere")}));
}

// Put into the path gyms/<name>, the name a/b gives three segments, which in Firestore is a
// collection and not a document. It must end in false just like a gym that is merely absent.
TEST_F(SubscriptionsDatasourceTest, CreateForAMissingGymFailsAndCreatesNoDocument) {
    EXPECT_FALSE(await(subscriptions().createNewSubscriptionApi("Nowhere", "c-1", everything())));
    EXPECT_FALSE(await(subscriptions().createNewSubscriptionApi("a/b", "c-1", everything())));
    // A write that merges would bring the missing document into being, so the answer false is not
    // enough and the document is looked up too.
    EXPECT_FALSE(await(Firestore::instance().doc("gyms/Nowhere").get()).exists());
}

TEST_F(SubscriptionsDatasourceTest, EditChangesTheFirstMatchInPlaceAndKeepsOtherKeys) {
    // legacyNote is not among the keys the form writes. An edit that replaced the entire entry,
    // instead of setting its own keys on the stored map, would lose it.
    ValueMap first = storedType("c-1", "Basic");
    first.set("legacyNote", "kept");
    // Two entries share c-1, with a different one in front, so the test can tell the first match
    // from the first entry and from the last match.
    setTypes({storedType("c-0", "Other"), first, storedType("c-1", "Twin")});

    EXPECT_TRUE(await(subscriptions().editSubscription(kGym, "c-1", everything())));
    const ValueArray types = storedTypes();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], Value(storedType("c-0", "Other")));
    const ValueMap& edited = types[1].toMap();
    EXPECT_EQ(*edited.find("title"), Value("Premium"));
    // The edited values carry no code, so it has to survive from the stored entry.
    EXPECT_EQ(*edited.find("subscriptionCode"), Value("c-1"));
    EXPECT_EQ(*edited.find("legacyNote"), Value("kept"));
    EXPECT_EQ(*edited.find("hasRecurringPayment"), Value(true));
    // Edit stops at the first match and leaves the twin alone, whereas delete takes out each entry
    // with the code.
    EXPECT_EQ(types[2], Value(storedType("c-1", "Twin")));
}

TEST_F(SubscriptionsDatasourceTest, EditOrDeleteThatMatchesNothingWritesNothingAndSaysSo) {
    // storedType writes a code into its entry, so the key is removed afterwards to get an entry
    // that lacks it altogether.
    ValueMap noCode = storedType("x", "No code");
    noCode.remove("subscriptionCode");
    const ValueArray before = {storedType("c-1", "Basic"), noCode};
    setTypes(before);
    struct Case {
        const char* name;
        QString code;
    };
    // The empty code is the subtle case: if a missing code were read as an empty string, it would
    // match the second entry, and that type would be edited or deleted.
    for (const Case& c : {Case{"unknown code", "c-404"}, Case{"entry without a code", ""}}) {
        EXPECT_FALSE(await(subscriptions().editSubscription(kGym, c.code, everything()))) << c.name;
        EXPECT_FALSE(await(subscriptions().removeSubscriptionFromGym(kGym, c.code))) << c.name;
        // Compares the whole array after both calls, so a write that changed anything is caught
        // even when the answer was false.
        EXPECT_EQ(storedTypes(), before) << c.name;
    }
    // A gym without the array and a gym that does not exist.
    await(Firestore::instance().doc("gyms/" + kGym).update(WriteData{{"subscriptionTypes", FieldValue::deleteField()}}));
    // The gym document still exists here and only its array is gone. The next call covers the
    // missing document.
    EXPECT_FALSE(await(subscriptions().editSubscription(kGym, "c-1", everything())));
    EXPECT_FALSE(await(subscriptions().removeSubscriptionFromGym("Nowhere", "c-1")));
    EXPECT_FALSE(await(Firestore::instance().doc("gyms/Nowhere").get()).exists());
}

TEST_F(SubscriptionsDatasourceTest, DeleteRemovesEveryEntryWithTheCode) {
    // The twins stand on both sides of c-2, so removing only the first match, or only neighbouring
    // ones, would leave a c-1 behind.
    setTypes({storedType("c-1", "Basic"), storedType("c-2", "Keep"), storedType("c-1", "Twin")});
    EXPECT_TRUE(await(subscriptions().removeSubscriptionFromGym(kGym, "c-1")));
    EXPECT_EQ(storedTypes(), ValueArray{storedType("c-2", "Keep")});
}

// The dashboard's copy of the gym may lag behind the store: a type another console added after the
// last delivery survives an edit and a delete made from the older copy.
TEST_F(SubscriptionsDatasourceTest, WritesKeepChangesTheDashboardHasNotSeen) {
    setTypes({storedType("c-1", "Basic"), storedType("c-2", "Gone")});
    GymFullModel seen;
    seen.subscriptionTypes = QList<ValueMap>{storedType("c-1", "Basic"), storedType("c-2", "Gone")};
    // The dashboard's copy knows c-1 and c-2 only. The store gets c-3 next, without this copy
    // being set again.
    state().gym.set(seen);
    ValueArray meanwhile = {storedType("c-1", "Basic"), storedType("c-2", "Gone"), storedType("c-3", "Added elsewhere")};
    setTypes(meanwhile);

    // Writing back the array of the older copy would drop c-3. Both writes therefore have to start
    // from what the store holds at that moment, which leaves the edited c-1 followed by c-3.
    EXPECT_TRUE(await(subscriptions().editSubscription(kGym, "c-1", everything())));
    EXPECT_TRUE(await(subscriptions().removeSubscriptionFromGym(kGym, "c-2")));
    const ValueArray types = storedTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(*types[0].toMap().find("title"), Value("Premium"));
    EXPECT_EQ(types[1], Value(storedType("c-3", "Added elsewhere")));
}

// A failed write comes back to the caller as false, never as an error.
TEST_F(SubscriptionsDatasourceTest, NoFailureReachesTheCallerAsAnError) {
    // An empty gym name leaves the path gyms/ without a document. The inner check wants the answer
    // false, and the outer one fails if the call or await throws instead.
    EXPECT_NO_THROW(EXPECT_FALSE(await(subscriptions().editSubscription("", "c-1", everything()))));
    EXPECT_NO_THROW(EXPECT_FALSE(await(subscriptions().removeSubscriptionFromGym("", "c-1"))));
    EXPECT_NO_THROW(EXPECT_FALSE(await(subscriptions().createNewSubscriptionApi("", "c-1", everything()))));
}
