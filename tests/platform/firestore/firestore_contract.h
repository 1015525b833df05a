/*
 * Puts the document database client through one set of parameterised tests for whatever back end a
 * factory makes. The fixture asks the factory for a back end over a temporary folder and wraps it
 * in a Firestore; tests then write through put or a task, block on await, and compare what they
 * read back, while codeOf turns an expected FirestoreError into its code. Listener tests wait with
 * waitUntil for callbacks, and watch tests go below the client to the Backend and gather its
 * events in WatchRecorder. Many tests reuse paths such as a/1, so they depend on make giving an
 * empty store each time.
 */
#pragma once

// The back-end-neutral contract suite of the document database client. A back end joins by
// instantiating it with a factory:
//   INSTANTIATE_TEST_SUITE_P(MyBackend, FirestoreContract, ::testing::Values(BackendFactory{"name", make}));
// Include this header from exactly one test source per program. A case that only an embedded store
// can show (one that keeps the kit's time, say) runs only where the factory says `embedded`.

#include "platform/clock/clock.h"
#include "platform/firestore/backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"
#include "platform/firestore/write_batch.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace palvo::test {

struct BackendFactory {
    std::string name;
    // Makes a fresh, empty back end; `dir` is an empty temporary folder it may use.
    std::function<std::shared_ptr<Backend>(const QString& dir)> make;
    // The store runs in this process on the kit's clock.
    bool embedded = false;
};

// gtest prints a parameter through this operator when a test fails; without it the message would
// show the raw bytes of the struct.
inline std::ostream& operator<<(std::ostream& os, const BackendFactory& f) { return os << f.name; }

class FirestoreContract : public ::testing::TestWithParam<BackendFactory> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto backend = GetParam().make(dir.path());
        // A skip raised inside make marks the test as skipped but does not leave SetUp, so this
        // return has to. db stays null then, and gtest does not run the test body.
        if (IsSkipped()) return;  // a back end whose server is not installed here
        db = std::make_unique<Firestore>(std::move(backend));
    }

    DocumentSnapshot read(const QString& path) { return await(db->doc(path).get()); }
    QuerySnapshot read(const Query& q) { return await(q.get()); }
    QStringList ids(const QuerySnapshot& s) {
        QStringList out;
        for (const auto& d : s.docs()) out << d.id();
        return out;
    }
    // A plain set without merge, so it replaces whatever the path held. An error comes out of
    // await as an exception, which is why tests expecting a refusal wrap put in codeOf.
    void put(const QString& path, WriteData data) { await(db->doc(path).set(std::move(data))); }
    // Lets exceptions of other types through, so they fail the test by themselves. When f throws
    // nothing, the test is marked failed and Internal is returned just to have a value; the
    // caller's comparison with the code it expected then fails too.
    static FirestoreError::Code codeOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const FirestoreError& e) {
            return e.code();
        }
        ADD_FAILURE() << "no FirestoreError";
        return FirestoreError::Code::Internal;
    }

    // Declared before db because members are destroyed in reverse order: the client has to be gone
    // before the folder its back end may be using is deleted.
    QTemporaryDir dir;
    std::unique_ptr<Firestore> db;
};

// Folds a watch's events, which arrive on any thread, into the target as it stands.
struct WatchRecorder {
    std::mutex mutex;
    int events = 0;
    bool firstWasReset = false;
    std::map<QString, StoredDocument> target;
    std::optional<FirestoreError> error;

    // The returned handler holds a plain this, so the recorder must outlive the watch; the tests
    // call unwatch before their recorder goes out of scope.
    WatchHandler handler() {
        return [this](WatchEvent e) {
            std::lock_guard lock(mutex);
            // The increment yields the old count, so just the very first event decides
            // firstWasReset, whatever later events say.
            if (events++ == 0) firstWasReset = e.reset;
            // The latest error stays here even after good events follow, so a test can check at
            // its end that none came at all.
            if (e.error) error = e.error;
            // The order of these three steps matters: clearing first makes a reset event leave
            // exactly its own documents, and erasing before adding keeps a path that one event
            // both removes and brings.
            if (e.reset) target.clear();
            for (const auto& path : std::as_const(e.removed)) target.erase(path);
            // std::move is just a cast here; the document is moved inside the assignment, after
            // d.path has already served as the key.
            for (auto& d : e.documents) target[d.path] = std::move(d);
        };
    }
    // The paths in the target, with the data of each as a text.
    std::map<QString, QString> state() {
        std::lock_guard lock(mutex);
        std::map<QString, QString> out;
        for (const auto& [path, d] : target) out[path] = toDebugString(Value(d.data));
        return out;
    }
    int count() {
        std::lock_guard lock(mutex);
        return events;
    }
};

using Code = FirestoreError::Code;

// ---------------------------------------------------------------- documents

TEST_P(FirestoreContract, SetThenGetKeepsEveryTypeLosslessly) {
    ValueMap data{{"int", 45},
                  {"real", 45.0},
                  {"big", std::numeric_limits<std::int64_t>::max()},
                  {"null", Value()},
                  {"flag", true},
                  {"text", "Grüße"},
                  {"when", Timestamp{1700000000, 123456000}},  // the database keeps microseconds
                  {"blob", Value::bytes(QByteArray("\0\1\2", 3))},
                  {"where", GeoPoint{46.77, 23.59}},
                  {"list", ValueArray{1, "a", ValueMap{{"z", 1}, {"a", 2}}}},
                  {"nested", ValueMap{{"b", 1}, {"a", ValueMap{{"c", Value()}}}}}};
    put("gyms/g1", data);
    const auto snap = read("gyms/g1");
    ASSERT_TRUE(snap.exists());
    EXPECT_EQ(snap.id(), "g1");
    EXPECT_EQ(snap.path(), "gyms/g1");
    EXPECT_TRUE(snap.data() == data) << toDebugString(Value(snap.data())).toStdString();
    // 45 and 45.0 are the same number, so a comparison by value might not tell them apart. These
    // two checks show that each came back with its own type.
    EXPECT_TRUE(snap.get("int").isInt());
    EXPECT_TRUE(snap.get("real").isDouble());
    EXPECT_EQ(snap.get("when").toTimestamp().nanos, 123456000);
    EXPECT_TRUE(snap.get("null").isNull());
    EXPECT_FALSE(snap.contains("absent"));
    // A dot in the name given to get steps into a map: nested.b is the b inside nested.
    EXPECT_EQ(snap.get("nested.b").toInt(), 1);
    // Asking for an absent field throws, whereas contains just answers false and a stored null is
    // returned as a value. Callers can therefore tell a null field from a missing one.
    EXPECT_EQ(codeOf([&] { snap.get("absent"); }), Code::NotFound);
}

TEST_P(FirestoreContract, FieldsReadBackInTheOrderTheyWereWritten) {
    if (!GetParam().embedded) GTEST_SKIP() << "the database returns fields sorted by name";
    // The names z, a, m are in neither rising nor falling order, so a store that sorted them would
    // give a, m, z and fail. The comparison below covers the top-level names.
    const ValueMap data{{"z", 1}, {"a", ValueMap{{"y", 1}}}, {"m", 3}};
    put("gyms/g1", data);
    EXPECT_EQ(read("gyms/g1").data().keys(), data.keys());
}

TEST_P(FirestoreContract, MissingDocumentHasIdPathAndNoData) {
    const auto snap = read("gyms/none");
    EXPECT_FALSE(snap.exists());
    // With no document to read from, id and path have to come from the reference that was asked
    // for.
    EXPECT_EQ(snap.id(), "none");
    EXPECT_EQ(snap.path(), "gyms/none");
    EXPECT_TRUE(snap.data().empty());
}

TEST_P(FirestoreContract, SetReplacesTheWholeDocument) {
    put("a/1", {{"x", 1}, {"y", 2}});
    put("a/1", {{"z", 3}});
    // Both x and y must be gone; a store that merged here would keep them beside z.
    EXPECT_TRUE(read("a/1").data() == ValueMap({{"z", 3}}));
}

TEST_P(FirestoreContract, SetWithMergeDeepMergesMapsAndCreatesMissingDocument) {
    // Merging into a path that holds nothing creates the document, where update would fail with
    // NotFound.
    await(db->doc("a/new").set({{"x", 1}}, SetOptions{true}));
    EXPECT_TRUE(read("a/new").data() == ValueMap({{"x", 1}}));

    put("a/1", {{"keep", 1}, {"m", ValueMap{{"a", 1}, {"b", ValueMap{{"c", 1}, {"d", 2}}}}}, {"s", "old"}});
    // The merge goes down map by map: m.b.c turns from 1 into 9 while its neighbour d keeps 2, e
    // joins m beside a, the text s is replaced, and keep, which is not named, stays.
    await(db->doc("a/1").set({{"m", ValueMap{{"b", ValueMap{{"c", 9}}}, {"e", 5}}}, {"s", "new"}}, SetOptions{true}));
    EXPECT_TRUE(read("a/1").data() ==
                ValueMap({{"keep", 1}, {"m", ValueMap{{"a", 1}, {"b", ValueMap{{"c", 9}, {"d", 2}}}, {"e", 5}}}, {"s", "new"}}));
}

TEST_P(FirestoreContract, UpdateOfMissingDocumentFailsWithNotFoundAndCreatesNothing) {
    EXPECT_EQ(codeOf([&] { await(db->doc("a/none").update({{"x", 1}})); }), Code::NotFound);
    // The refusal alone is not enough: a store that made an empty document before it checked would
    // pass the line above and fail here.
    EXPECT_FALSE(read("a/none").exists());
}

TEST_P(FirestoreContract, UpdateSetsDottedFieldPathsAndReplacesMapValues) {
    put("a/1", {{"m", ValueMap{{"a", 1}, {"b", 2}}}, {"n", ValueMap{{"x", 1}, {"y", 2}}}, {"s", "x"}});
    // Here keys are field paths. m.a changes 1 to 10 and leaves b, m.new.deep makes the missing
    // map new, n has no dot and so loses x and y to the new map, and s.t turns the text s into a
    // map.
    await(db->doc("a/1").update({{"m.a", 10}, {"m.new.deep", true}, {"n", ValueMap{{"z", 3}}}, {"s.t", 1}}));
    EXPECT_TRUE(read("a/1").data() == ValueMap({{"m", ValueMap{{"a", 10}, {"b", 2}, {"new", ValueMap{{"deep", true}}}}},
                                                {"n", ValueMap{{"z", 3}}},
                                                {"s", ValueMap{{"t", 1}}}}));
}

TEST_P(FirestoreContract, DeleteRemovesTheDocumentAndAMissingOneIsFine) {
    put("a/1", {{"x", 1}});
    await(db->doc("a/1").remove());
    EXPECT_FALSE(read("a/1").exists());
    // No check is needed: an exception from a second delete would fail the test.
    await(db->doc("a/1").remove());
}

TEST_P(FirestoreContract, AddCreatesADocumentWithAGeneratedId) {
    const auto ref = await(db->collection("news").add({{"t", "hi"}}));
    EXPECT_EQ(ref.id().size(), 20);
    EXPECT_EQ(ref.path(), "news/" + ref.id());
    EXPECT_EQ(read(ref.path()).get("t").toString(), "hi");
    // A second add to the same collection shows that ids are made anew for each document and not
    // derived from the collection's name.
    const auto other = await(db->collection("news").add({{"t", "again"}}));
    EXPECT_NE(other.id(), ref.id());
}

// Nothing is stored or read here: references are built from their path alone, whether or not the
// documents exist.
TEST_P(FirestoreContract, NestedReferencesBuildPaths) {
    auto entries = db->collection("gyms").doc("g").collection("check_in").doc("2024-01-02").collection("gym_access_entries");
    EXPECT_EQ(entries.path(), "gyms/g/check_in/2024-01-02/gym_access_entries");
    EXPECT_EQ(entries.id(), "gym_access_entries");
    EXPECT_EQ(entries.parent()->path(), "gyms/g/check_in/2024-01-02");
    EXPECT_EQ(entries.doc("e1").parent().path(), entries.path());
    // A top-level collection has no document above it, so parent is an empty optional. That is why
    // the nested case above needs an arrow to reach its path.
    EXPECT_FALSE(db->collection("gyms").parent().has_value());
    EXPECT_EQ(db->doc("gyms/g/check_in/d").path(), "gyms/g/check_in/d");
}

// ---------------------------------------------------------------- collections and queries

TEST_P(FirestoreContract, CollectionReadGivesOnlyExistingDocumentsInIdOrderEvenWithoutParent) {
    const QString c = "gyms/ghost/check_in/d1/gym_access_entries";
    put(c + "/b", {{"n", 2}});
    put(c + "/a", {{"n", 1}});
    put(c + "/C", {{"n", 3}});
    put(c + "/gone", {{"n", 4}});
    await(db->doc(c + "/gone").remove());
    put(c + "/a/sub/x", {{"n", 5}});  // a sub-collection document is not in the collection
    EXPECT_FALSE(read("gyms/ghost").exists());
    // Ids are compared by character code and not alphabetically: the capital C (0x43) comes before
    // a (0x61) and b. The deleted document and the one below a are both missing from the list.
    EXPECT_EQ(ids(read(db->collection(c))), QStringList({"C", "a", "b"}));
    // Documents below gyms/ghost do not bring gyms/ghost into being, so listing gyms finds
    // nothing.
    EXPECT_TRUE(read(db->collection("gyms")).empty());
}

TEST_P(FirestoreContract, EqualityFilterMatchesIntAndRealAlikeAndSkipsMissingFields) {
    put("u/1", {{"n", 1}});
    put("u/2", {{"n", 1.0}});
    put("u/3", {{"n", 2}});
    put("u/4", {{"other", 1}});
    put("u/5", {{"n", "1"}});
    // Numbers match by value across the two number types, so 1 finds 1 and 1.0. The text "1" in
    // u/5 is another type, and u/4 has no n to compare.
    EXPECT_EQ(ids(read(db->collection("u").where("n", 1))), QStringList({"1", "2"}));
    EXPECT_EQ(ids(read(db->collection("u").where("n", 1.0))), QStringList({"1", "2"}));
}

TEST_P(FirestoreContract, FiltersCombineAndReachNestedFields) {
    put("u/1", {{"email", "a@x"}, {"p", ValueMap{{"city", "Cluj"}}}});
    put("u/2", {{"email", "a@x"}, {"p", ValueMap{{"city", "Iasi"}}}});
    put("u/3", {{"email", "A@x"}, {"p", ValueMap{{"city", "Cluj"}}}});
    // Both filters must hold, and text is compared with its case: u/2 has the wrong city and u/3
    // has A@x, which leaves u/1.
    EXPECT_EQ(ids(read(db->collection("u").where("email", "a@x").where("p.city", "Cluj"))), QStringList({"1"}));
    // A map operand is compared with the whole map, unlike the dotted p.city, which reaches one
    // field inside it.
    EXPECT_EQ(ids(read(db->collection("u").where("p", ValueMap{{"city", "Iasi"}}))), QStringList({"2"}));
    // None of the documents has a field v. A missing field is not a null, so a filter for null
    // finds nothing.
    EXPECT_EQ(ids(read(db->collection("u").where("v", Value()))), QStringList());
}

TEST_P(FirestoreContract, TextFiltersMatchOnlyTextValues) {
    put("u/1", {{"f", ValueMap{{"a", 1}}}});
    put("u/2", {{"f", "{\"a\":1}"}});
    put("u/3", {{"f", ValueArray{"x"}}});
    put("u/4", {{"f", "Grüße \"quoted\" \\ ✓"}});
    put("u/5", {{"f", 7}});
    put("u/6", {{"f", "7"}});
    // u/1 holds a map whose JSON text is the same as the string in u/2. A store that keeps values
    // as JSON must still compare types, or it would return both.
    EXPECT_EQ(ids(read(db->collection("u").where("f", "{\"a\":1}"))), QStringList({"2"}));
    EXPECT_EQ(ids(read(db->collection("u").where("f", "[\"x\"]"))), QStringList());
    EXPECT_EQ(ids(read(db->collection("u").where("f", "Grüße \"quoted\" \\ ✓"))), QStringList({"4"}));
    // The pair u/5 and u/6 shows the same for numbers: the text "7" finds one of them and the
    // number 7 the other.
    EXPECT_EQ(ids(read(db->collection("u").where("f", "7"))), QStringList({"6"}));
    EXPECT_EQ(ids(read(db->collection("u").where("f", 7))), QStringList({"5"}));
}

TEST_P(FirestoreContract, OrderByLeavesOutDocumentsWithoutTheFieldAndOrdersBothWays) {
    put("c/a", {{"t", 3}});
    put("c/b", {{"t", 1}});
    put("c/c", {{"x", 0}});
    put("c/d", {{"t", 2.5}});
    put("c/e", {{"t", 1}});
    // b and e both have t = 1, so their ids decide, in rising order. c has no t and drops out.
    EXPECT_EQ(ids(read(db->collection("c").orderBy("t"))), QStringList({"b", "e", "d", "a"}));
    // Falling order turns the tie round as well: e now comes before b, which makes the list the
    // exact mirror of the rising one.
    EXPECT_EQ(ids(read(db->collection("c").orderBy("t", true))), QStringList({"a", "d", "e", "b"}));
    EXPECT_EQ(ids(read(db->collection("c").orderBy("t", true).limit(2))), QStringList({"a", "d"}));
    // Without orderBy the result is in id order and c, which lacks t, is back in; the limit then
    // takes a and b.
    EXPECT_EQ(ids(read(db->collection("c").limit(2))), QStringList({"a", "b"}));
    EXPECT_EQ(ids(read(db->collection("c").where("t", 1).orderBy("t"))), QStringList({"b", "e"}));
    // A limit of zero means no documents, not that there is no limit.
    EXPECT_TRUE(read(db->collection("c").limit(0)).empty());
}

TEST_P(FirestoreContract, ValuesOfDifferentTypesOrderAsTheDatabaseOrdersThem) {
    // From lowest to highest: null, false, true, NaN, numbers of either type, timestamps, text,
    // bytes, geo points, arrays, maps. The two digits in front of each id repeat that rank, so a
    // failing list of ids shows at a glance which value is out of place.
    const std::vector<std::pair<QString, Value>> inOrder{
        {"00null", Value()},
        {"01false", false},
        {"02true", true},
        {"03nan", std::nan("")},
        {"04minus", -5},
        {"05one", 1},
        {"06onehalf", 1.5},
        {"07two", 2},
        {"08ts", Timestamp{1, 0}},
        {"09ts", Timestamp{1, 5}},
        {"10str", "A"},
        {"11str", "a"},
        {"12str", "é"},
        {"13bytes", Value::bytes("a")},
        {"14geo", GeoPoint{1, 2}},
        {"15geo", GeoPoint{1, 3}},
        {"16arr", ValueArray{1}},
        {"17arr", ValueArray{1, 2}},
        {"18map", ValueMap{{"a", 1}}},
        {"19map", ValueMap{{"b", 0}}},
    };
    // Written in reverse so that id order cannot pass for value order.
    for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it) put("v/" + it->first, {{"f", it->second}});
    QStringList expected;
    for (const auto& [id, v] : inOrder) expected << id;
    const auto names = ids(read(db->collection("v").orderBy("f")));
    EXPECT_EQ(names, expected);
    // The values are all different, so falling order must be the exact reverse and no tie plays a
    // part.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(ids(read(db->collection("v").orderBy("f", true))), expected);
}

TEST_P(FirestoreContract, RangeFiltersMatchOnlyTheirOperandsTypeAndOrderByTheirField) {
    put("r/a", {{"n", 5}});
    put("r/b", {{"n", 1.5}});
    put("r/c", {{"n", "7"}});
    put("r/d", {{"n", std::nan("")}});
    put("r/e", {{"n", 10}});
    put("r/f", {{"n", Value()}});
    put("r/g", {{"n", Timestamp{3, 0}}});
    put("r/h", {{"other", 1}});
    auto r = db->collection("r");
    struct Case {
        FilterOp op;
        Value operand;
        QStringList expected;
    };
    // Expected ids stand in result order, which is by n and not by id: n > 1 gives b (1.5), a (5),
    // e (10). Text, NaN, null and timestamps never match a number operand, 5.0 as operand still
    // finds the integer 5, and a NaN or null operand matches nothing.
    const std::vector<Case> cases{
        {FilterOp::GreaterThan, 1, {"b", "a", "e"}},
        {FilterOp::GreaterThanOrEqual, 5.0, {"a", "e"}},
        {FilterOp::LessThan, 10, {"b", "a"}},
        {FilterOp::LessThanOrEqual, 10, {"b", "a", "e"}},
        {FilterOp::GreaterThan, "", {"c"}},
        {FilterOp::LessThan, Timestamp{4, 0}, {"g"}},
        {FilterOp::GreaterThan, std::nan(""), {}},
        {FilterOp::GreaterThan, Value(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(read(r.where("n", c.op, c.operand))), c.expected) << toDebugString(c.operand).toStdString();
    // Two ranges are allowed when they are on the same field. With 1 < n < 10 the value 10 is out,
    // leaving 1.5 and 5.
    EXPECT_EQ(ids(read(r.where("n", FilterOp::GreaterThan, 1).where("n", FilterOp::LessThan, 10))), QStringList({"b", "a"}));
    // The limit applies after the ordering: falling, n runs 10, 5, 1.5, and the first two are e
    // and a.
    EXPECT_EQ(ids(read(r.where("n", FilterOp::GreaterThan, 1).orderBy("n", true).limit(2))), QStringList({"e", "a"}));
    // Equality does find a stored NaN, unlike == on doubles in C++, where NaN equals nothing.
    EXPECT_EQ(ids(read(r.where("n", std::nan("")))), QStringList({"d"}));
}

TEST_P(FirestoreContract, InAndArrayContainsMatchWholeValuesAndElements) {
    put("m/1", {{"gymIds", ValueArray{1, 2}}, {"email", "a@x"}, {"tier", "gold"}});
    put("m/2", {{"gymIds", ValueArray{2.0}}, {"email", "b@x"}, {"tier", "silver"}});
    put("m/3", {{"gymIds", ValueArray{ValueMap{{"id", 2}}}}, {"email", "c@x"}, {"tier", "gold"}});
    put("m/4", {{"gymIds", 2}, {"email", "d@x"}});
    auto m = db->collection("m");
    // Elements are compared as whole values: 2.0 in m/2 counts as 2, the map in m/3 that merely
    // holds a 2 does not, and the bare 2 in m/4 is not an array.
    EXPECT_EQ(ids(read(m.where("gymIds", FilterOp::ArrayContains, 2))), QStringList({"1", "2"}));
    EXPECT_EQ(ids(read(m.where("gymIds", FilterOp::ArrayContains, ValueMap{{"id", 2}}))), QStringList({"3"}));
    EXPECT_EQ(ids(read(m.where("gymIds", FilterOp::ArrayContains, 2).where("tier", "gold"))), QStringList({"1"}));
    // The order of the candidates has no effect on the result, which stays in id order, and z@x,
    // which no document has, is simply ignored.
    EXPECT_EQ(ids(read(m.where("email", FilterOp::In, ValueArray{"d@x", "b@x", "z@x"}))), QStringList({"2", "4"}));
    // In compares the entire field with each candidate: the array of 1 and 2 matches m/1 and the
    // bare 2 matches m/4. The array holding 2.0 in m/2 equals neither.
    EXPECT_EQ(ids(read(m.where("gymIds", FilterOp::In, ValueArray{ValueArray{1, 2}, 2}))), QStringList({"1", "4"}));
    // m/4 has no tier. The other three, by falling email, are 3 (c@x), 2 (b@x) and 1 (a@x), and
    // the limit cuts off the last.
    EXPECT_EQ(ids(read(m.where("tier", FilterOp::In, ValueArray{"gold", "silver"}).orderBy("email", true).limit(2))),
              QStringList({"3", "2"}));
    EXPECT_EQ(ids(read(m.where("gymIds", FilterOp::ArrayContains, 2).orderBy("email", true))), QStringList({"2", "1"}));
}

TEST_P(FirestoreContract, EqualityWithOrderingsOnOtherFieldsSortsItsMatches) {
    put("c/1", {{"g", 1}, {"a", 2}, {"b", 1}});
    put("c/2", {{"g", 1}, {"a", 1}, {"b", 5}});
    put("c/3", {{"g", 1}, {"a", 2}, {"b", 3}});
    put("c/4", {{"g", 2}, {"a", 0}, {"b", 0}});
    put("c/5", {{"g", 1}, {"b", 9}});
    put("c/6", {{"g", 1}, {"a", 1}, {"b", 5}});
    auto c = db->collection("c");
    // c/2 and c/6 tie on both a = 1 and b = 5. The id then breaks the tie in the direction of the
    // last ordering, here falling, so 6 comes before 2. After them come the documents with a = 2,
    // by falling b: 3, then 1. c/5 has no a and is left out.
    EXPECT_EQ(ids(read(c.where("g", 1).orderBy("a").orderBy("b", true))), QStringList({"6", "2", "3", "1"}));
    EXPECT_EQ(ids(read(c.where("g", 1).orderBy("a").orderBy("b", true).limit(3))), QStringList({"6", "2", "3"}));
    // c/3 and c/1 share the highest a, 2, and the tie follows the falling order of a, which puts 3
    // first. c/4, let in by the second candidate, has a = 0 and falls behind the limit.
    EXPECT_EQ(ids(read(c.where("g", FilterOp::In, ValueArray{1, 2}).orderBy("a", true).limit(2))), QStringList({"3", "1"}));
    EXPECT_EQ(ids(read(c.where("g", 1).where("b", 5).orderBy("a"))), QStringList({"2", "6"}));
}

TEST_P(FirestoreContract, QueriesBreakingTheDatabasesRulesAreRefusedAtOnce) {
    auto c = db->collection("c");
    ValueArray thirtyOne;
    for (int i = 0; i < 31; ++i) thirtyOne.push_back(i);
    // The first thirty of the thirty-one values, so that the two lists differ by just the one
    // element that crosses the limit.
    ValueArray thirty(thirtyOne.begin(), thirtyOne.end() - 1);
    // No query is run in these lambdas: where and orderBy themselves must throw, while the query
    // is being built.
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::GreaterThan, 1).orderBy("b"); }), Code::InvalidArgument);
    // The same conflict with the calls swapped, so the check has to look at the filters and
    // orderings together in whichever of the two calls comes last.
    EXPECT_EQ(codeOf([&] { c.orderBy("b").where("a", FilterOp::LessThan, 1); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::GreaterThan, 1).where("b", FilterOp::LessThan, 1); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::In, thirtyOne); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::In, ValueArray{}); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::In, 1); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { c.where("a", FilterOp::ArrayContains, 1).where("b", FilterOp::ArrayContains, 1); }),
              Code::InvalidArgument);
    // The allowed counterpart: thirty candidates, and a range whose field comes first in the
    // ordering, after which b may follow.
    EXPECT_NO_THROW(c.where("a", FilterOp::In, thirty).where("a", FilterOp::GreaterThan, 1).orderBy("a").orderBy("b"));
    EXPECT_TRUE(read(c.where("a", FilterOp::In, thirty)).empty());
}

// ---------------------------------------------------------------- transforms

TEST_P(FirestoreContract, ArrayUnionAppendsOnlyElementsNotPresentWithDeepEquality) {
    put("a/1", {{"l", ValueArray{1, "x", ValueMap{{"a", 1}, {"b", 2}}}}});
    // Of the five elements one is added. The map equals the stored one although its keys are in
    // another order, 1.0 equals 1, "x" is there already, and the second "y" equals the one just
    // appended.
    await(db->doc("a/1").update({{"l", FieldValue::arrayUnion({ValueMap{{"b", 2}, {"a", 1}}, "y", 1.0, "x", "y"})}}));
    EXPECT_TRUE(read("a/1").get("l") == Value(ValueArray{1, "x", ValueMap{{"a", 1}, {"b", 2}}, "y"}));
    // A missing field counts as an empty array, so the two equal elements leave a single 2. The
    // path m.l also creates the map m that holds it.
    await(db->doc("a/1").update({{"missing", FieldValue::arrayUnion({2, 2})}, {"m.l", FieldValue::arrayUnion({3})}}));
    EXPECT_TRUE(read("a/1").get("missing") == Value(ValueArray{2}));
    EXPECT_TRUE(read("a/1").get("m.l") == Value(ValueArray{3}));
}

TEST_P(FirestoreContract, ArrayRemoveRemovesEveryEqualElement) {
    put("a/1", {{"l", ValueArray{1, "x", 1, ValueMap{{"a", 1}, {"b", 2}}, 2, 1.0}}, {"s", "text"}});
    // Both 1s and the 1.0 go, and the map goes although its keys are in another order, leaving "x"
    // and 2. An operand that is not found is no error. Because s is not an array, it becomes an
    // empty one.
    await(db->doc("a/1").update({{"l", FieldValue::arrayRemove({1, ValueMap{{"b", 2}, {"a", 1}}, "absent"})},
                                 {"s", FieldValue::arrayRemove({1})}}));
    EXPECT_TRUE(read("a/1").get("l") == Value(ValueArray{"x", 2}));
    EXPECT_TRUE(read("a/1").get("s") == Value(ValueArray{}));
}

TEST_P(FirestoreContract, IncrementFollowsTheDatabaseRules) {
    put("a/1", {{"i", 5}, {"d", 1.5}, {"s", "text"}});
    // 5 + 2 stays an integer and 1.5 + 1 is a real. A field that is not a number, such as the text
    // s, or one that is missing takes the operand itself as its new value, here 3, 4 and 0.5.
    await(db->doc("a/1").update({{"i", FieldValue::increment(2)},
                                 {"d", FieldValue::increment(1)},
                                 {"s", FieldValue::increment(3)},
                                 {"missing", FieldValue::increment(4)},
                                 {"ir", FieldValue::increment(0.5)}}));
    const auto s = read("a/1");
    EXPECT_TRUE(s.get("i") == Value(7));
    EXPECT_TRUE(s.get("d") == Value(2.5));
    EXPECT_TRUE(s.get("s") == Value(3));
    EXPECT_TRUE(s.get("missing") == Value(4));
    EXPECT_TRUE(s.get("ir") == Value(0.5));
    // Adding a real to an integer changes the type of the field: 7 + 0.5 becomes the real 7.5.
    await(db->doc("a/1").update({{"i", FieldValue::increment(0.5)}}));
    EXPECT_TRUE(read("a/1").get("i") == Value(7.5));
}

TEST_P(FirestoreContract, TransformsWorkInsideSetWithMergeAndCreateTheDocument) {
    auto day = db->doc("gyms/g/check_in/2024-05-01");
    // The first round finds no document, so the increment creates it with 1; the next two raise it
    // to 3. This is the way to count without first checking that the document is there.
    for (int i = 0; i < 3; ++i)
        await(day.set({{"date_key", "2024-05-01"}, {"numberOfAccess", FieldValue::increment(1)}}, SetOptions{true}));
    EXPECT_TRUE(read(day.path()).data() == ValueMap({{"date_key", "2024-05-01"}, {"numberOfAccess", 3}}));
    // A transform may sit inside nested WriteData in a merge, and deleteField is accepted here
    // too, though a set without merge refuses it.
    await(day.set({{"nested", WriteData{{"codes", FieldValue::arrayUnion({"A"})}}}, {"date_key", FieldValue::deleteField()}},
                  SetOptions{true}));
    EXPECT_TRUE(read(day.path()).data() == ValueMap({{"numberOfAccess", 3}, {"nested", ValueMap{{"codes", ValueArray{"A"}}}}}));
}

TEST_P(FirestoreContract, DeleteFieldRemovesFieldsInUpdate) {
    put("a/1", {{"x", 1}, {"m", ValueMap{{"a", 1}, {"b", 2}}}});
    // Deleting m.a leaves its neighbour b. For nothing.here there is nothing to delete, and the
    // map nothing must not be created on the way to it.
    await(db->doc("a/1").update({{"x", FieldValue::deleteField()}, {"m.a", FieldValue::deleteField()},
                                 {"nothing.here", FieldValue::deleteField()}}));
    EXPECT_TRUE(read("a/1").data() == ValueMap({{"m", ValueMap{{"b", 2}}}}));
}

TEST_P(FirestoreContract, ServerTimestampIsTheCommitTime) {
    const auto before = firestore::currentTimestamp();
    put("a/1", {{"at", FieldValue::serverTimestamp()}});
    const auto at = read("a/1").get("at").toTimestamp();
    EXPECT_GE(at.seconds, before.seconds);
    // Whole seconds are compared, so a commit in the same second as before passes whatever its
    // nanos, and the commit has about five seconds to land.
    EXPECT_LE(at.seconds, before.seconds + 5);
}

TEST_P(FirestoreContract, ServerTimestampReadsTheKitsClock) {
    if (!GetParam().embedded) GTEST_SKIP() << "the database takes its own time";
    // 1700000000123 ms are 1700000000 s and 123 ms, which is the 123000000 ns expected below. The
    // fixed time stays in force until reset, so it has to be undone or later tests would run on
    // it.
    clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000123));
    put("a/1", {{"at", FieldValue::serverTimestamp()}});
    clock::reset();
    EXPECT_TRUE(read("a/1").get("at") == Value(Timestamp{1700000000, 123000000}));
}

// As the database documents them; each of these once kept or lost the wrong data.
TEST_P(FirestoreContract, MapsInMergesAndUpdatesFollowTheDatabase) {
    put("a/1", {{"profile", ValueMap{{"name", "Ana"}, {"tmp", 1}}}, {"keep", ValueMap{{"old", 1}}}});
    // A deleteField inside a map value of an update is refused: the map would replace the field.
    WriteData nestedDelete{{"profile", WriteData{{"tmp", FieldValue::deleteField()}}}};
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").update(nestedDelete)); }), Code::InvalidArgument);
    // An update that names no field is refused as well, even though the document exists.
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").update({})); }), Code::InvalidArgument);
    // An empty map in a merge is a value: it replaces the old contents.
    await(db->doc("a/1").set({{"keep", ValueMap{}}}, SetOptions::mergeAll()));
    EXPECT_TRUE(read("a/1").get("keep") == Value(ValueMap{}));
    // Deleting inside a map the document lacks creates nothing.
    await(db->doc("a/1").set({{"z", WriteData{{"q", FieldValue::deleteField()}}}}, SetOptions::mergeAll()));
    EXPECT_FALSE(read("a/1").contains("z"));
    // In a merge the same nested deleteField that update refused above is fine, because the merge
    // goes into profile: tmp goes and name stays.
    await(db->doc("a/1").set({{"profile", WriteData{{"tmp", FieldValue::deleteField()}}}}, SetOptions::mergeAll()));
    EXPECT_TRUE(read("a/1").get("profile") == Value(ValueMap{{"name", "Ana"}}));
}

TEST_P(FirestoreContract, DocumentsAndIdsOverTheDatabasesLimitsAreRefused) {
    // The last id is 1501 times the letter i (0x69), one more than the longest allowed. A failing
    // case prints the first ten characters, to keep the message short.
    for (const QString& id : QStringList{".", "..", "__x__", QString(1501, QChar(0x69))})
        EXPECT_EQ(codeOf([&] { db->collection("a").doc(id); }), Code::InvalidArgument) << id.left(10).toStdString();
    // The rule for names with two underscores at both ends covers collections as well as document
    // ids.
    EXPECT_EQ(codeOf([&] { db->doc("__c__/x"); }), Code::InvalidArgument);
    EXPECT_NO_THROW(db->collection("a").doc(QString(1500, 'i')));
    // Two underscores at the front alone do not make a name reserved.
    EXPECT_NO_THROW(db->collection("a").doc("__x"));
    // The text by itself is 1048576 characters, a full MiB, so with its field name the document
    // goes over the limit.
    EXPECT_EQ(codeOf([&] { put("a/big", {{"s", QString(1048576, 'x')}}); }), Code::InvalidArgument);
    EXPECT_FALSE(read("a/big").exists());
    put("a/fits", {{"s", QString(1000000, 'x')}});
    // Neither write is too large by itself, but 1000000 and 100000 characters together are. The
    // size has to be checked on the document as it would be after the update.
    EXPECT_EQ(codeOf([&] { await(db->doc("a/fits").update({{"t", QString(100000, 'y')}})); }), Code::InvalidArgument);
    // One field means the refused update left no trace of t.
    EXPECT_EQ(read("a/fits").data().size(), 1u);
    // No array directly inside another, in data or in an array transform; inside a map is fine.
    EXPECT_EQ(codeOf([&] { put("a/nested", {{"l", ValueArray{1, ValueArray{2}}}}); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { put("a/nested", {{"l", FieldValue::arrayUnion({ValueArray{2}})}}); }), Code::InvalidArgument);
    EXPECT_FALSE(read("a/nested").exists());
    put("a/nested", {{"l", ValueArray{ValueMap{{"m", ValueArray{2}}}}}});
    EXPECT_TRUE(read("a/nested").get("l") == Value(ValueArray{ValueMap{{"m", ValueArray{2}}}}));
}

// Maps and arrays nest at most 20 levels in a field (every map, an empty one too, and every array
// holding an element is a level) and names of the form __...__ are the database's: such data would be
// stored, then fail to read and take its collection's queries with it.
TEST_P(FirestoreContract, DeepNestingAndReservedFieldNamesAreRefusedBeforeAnythingIsStored) {
    // Wraps leaf from the inside outwards, one map for each level: nested(2, 1) is {a: {a: 1}}.
    const auto nested = [](int levels, Value leaf, const QString& key = "a") {
        for (int i = 0; i < levels; ++i) leaf = Value(ValueMap{{key, leaf}});
        return leaf;
    };
    // Gives a field path of that many segments: pathOf(3) is a.a.a.
    const auto pathOf = [](int segments) { return QStringList(segments, "a").join('.'); };
    put("base/1", {{"x", 1}});
    // Levels add up across all the forms a write can take. An array around nested(20, 1) makes 1 +
    // 20 = 21, and so does a WriteData map around it. The path f.a gives the same sum, since f
    // becomes a map that holds a. In a merge, f and the 20 keys below it name a path of 21
    // segments.
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"21 maps", [&] { put("deep/1", {{"f", nested(21, 1)}}); }},
        {"300 maps", [&] { put("deep/2", {{"f", nested(300, 1)}}); }},
        {"130 fields named __map__", [&] { put("deep/3", {{"m", nested(130, 1, "__map__")}}); }},
        {"an empty map at level 21", [&] { put("deep/4", {{"f", nested(20, Value(ValueMap{}))}}); }},
        {"an array element at level 21", [&] { put("deep/5", {{"f", nested(20, Value(ValueArray{1}))}}); }},
        {"map data around 20 maps", [&] { put("deep/6", {{"f", WriteData{{"a", nested(20, 1)}}}}); }},
        {"a merge", [&] { await(db->doc("deep/7").set({{"f", nested(21, 1)}}, SetOptions::mergeAll())); }},
        {"a merge naming 21 segments", [&] { await(db->doc("deep/7").set({{"f", nested(20, 1)}}, SetOptions::mergeAll())); }},
        {"__x__", [&] { put("deep/8", {{"__x__", 1}}); }},
        {"__map__ in a map", [&] { put("deep/9", {{"m", ValueMap{{"__map__", 1}}}}); }},
        {"__bytes__ in an array", [&] { put("deep/10", {{"l", ValueArray{ValueMap{{"__bytes__", "x"}}}}}); }},
        {"a reserved segment", [&] { await(db->doc("base/1").update({{"m.__x__", 1}})); }},
        {"a reserved field deleted", [&] { await(db->doc("base/1").update({{"__x__", FieldValue::deleteField()}})); }},
        {"21 segments", [&] { await(db->doc("base/1").update({{pathOf(21), 1}})); }},
        {"20 maps under a path", [&] { await(db->doc("base/1").update({{"f.a", nested(20, 1)}})); }},
        {"20 maps in an array", [&] { await(db->doc("base/1").update({{"l", FieldValue::arrayUnion({nested(20, 1)})}})); }},
        {"__x__ in an array", [&] { await(db->doc("base/1").update({{"l", FieldValue::arrayUnion({ValueMap{{"__x__", 1}}})}})); }},
    };
    for (const auto& [name, write] : refused) EXPECT_EQ(codeOf(write), Code::InvalidArgument) << name;
    // The refusals must come before anything is stored: one bad document left behind here would
    // show up in this query or break it.
    EXPECT_TRUE(read(db->collection("deep")).empty());
    EXPECT_TRUE(read("base/1").data() == ValueMap({{"x", 1}}));

    // Exactly at the limit: f is 20 maps, g is 19 maps around an empty map that counts as the
    // twentieth, and h is 20 maps around an empty array that counts as none. The last two names
    // only look reserved.
    const ValueMap deepest{{"f", nested(20, 1)},
                           {"g", nested(19, Value(ValueMap{}))},
                           {"h", nested(20, Value(ValueArray{}))},
                           {"____", 1},
                           {"__x", 1}};
    put("ok/1", deepest);
    // The merge spells out the path m and 19 keys below it, which is 20 segments. The same value
    // with one more map is refused above.
    await(db->doc("ok/1").set({{"m", nested(19, 1)}}, SetOptions::mergeAll()));
    // Both fields again reach exactly 20: a path of 20 segments, and an array (1) around 19 maps.
    await(db->doc("ok/1").update({{pathOf(20), 1}, {"l", FieldValue::arrayUnion({nested(19, 1)})}}));
    const auto stored = read("ok/1");
    for (const auto& [key, value] : deepest) EXPECT_TRUE(stored.get(key) == value) << key.toStdString();
    EXPECT_TRUE(stored.get(pathOf(20)) == Value(1));
    EXPECT_TRUE(stored.get("m") == nested(19, 1));
    EXPECT_TRUE(stored.get("l") == Value(ValueArray{nested(19, 1)}));
    EXPECT_EQ(ids(read(db->collection("ok"))), QStringList({"1"}));
}

// Stored timestamps keep microseconds; an operand with finer digits is cut the same way, so that it
// still finds the value it was written as.
TEST_P(FirestoreContract, OperandsOfTransformsAndFiltersAreCutToMicrosecondsLikeStoredValues) {
    // Both have 123456 whole microseconds and differ in the digits below, so both are cut to
    // 123456000.
    const Timestamp fine{1700000000, 123456789}, finer{1700000000, 123456999};
    put("t/1", {{"at", fine}, {"l", ValueArray{fine, Timestamp{8, 0}}}});
    // One microsecond later than t/1. If operands were rounded instead of cut, finer would become
    // 123457000 and find this document in place of t/1.
    put("t/2", {{"at", Timestamp{1700000000, 123457000}}});
    auto t = db->collection("t");
    EXPECT_EQ(ids(read(t.where("at", finer))), QStringList({"1"}));
    EXPECT_EQ(ids(read(t.where("at", FilterOp::In, ValueArray{finer}))), QStringList({"1"}));
    EXPECT_EQ(ids(read(t.where("l", FilterOp::ArrayContains, finer))), QStringList({"1"}));
    EXPECT_EQ(ids(read(t.where("at", FilterOp::GreaterThanOrEqual, finer))), QStringList({"1", "2"}));
    // Once cut, the operand equals the value in t/1 and is not above it. Left with its full digits
    // it would be larger, and t/1 would match by mistake.
    EXPECT_EQ(ids(read(t.where("at", FilterOp::LessThan, finer))), QStringList());
    await(db->doc("t/1").update({{"l", FieldValue::arrayRemove({finer})}}));
    EXPECT_TRUE(read("t/1").get("l") == Value(ValueArray{Timestamp{8, 0}}));
    // {8, 999} is cut to {8, 0}, which is already there. finer and fine become the same value, so
    // one of them is appended.
    await(db->doc("t/1").update({{"l", FieldValue::arrayUnion({Timestamp{8, 999}, finer, fine})}}));
    EXPECT_TRUE(read("t/1").get("l") == Value(ValueArray{Timestamp{8, 0}, Timestamp{1700000000, 123456000}}));
}

// ---------------------------------------------------------------- bad input

TEST_P(FirestoreContract, TimestampsKeepMicrosecondsAndArraysInArraysAreRefused) {
    // Nanos are cut downwards in each place a timestamp can stand: at the top, in an array and in
    // a map. 999 ns fall below one microsecond and become 0, and before 1970 the seconds stay -1
    // while just the nanos are cut.
    put("a/1", {{"t", Timestamp{1500, 123456789}},
                {"l", ValueArray{Timestamp{-1, 999999999}}},
                {"m", ValueMap{{"t", Timestamp{0, 999}}}}});
    const auto s = read("a/1");
    EXPECT_TRUE(s.get("t") == Value(Timestamp{1500, 123456000}));
    EXPECT_TRUE(s.get("l") == Value(ValueArray{Timestamp{-1, 999999000}}));
    EXPECT_TRUE(s.get("m.t") == Value(Timestamp{0, 0}));
    await(db->doc("a/1").update({{"u", Timestamp{7, 1001}}, {"l", FieldValue::arrayUnion({Timestamp{8, 2002}})}}));
    EXPECT_TRUE(read("a/1").get("u") == Value(Timestamp{7, 1000}));
    EXPECT_TRUE(read("a/1").get("l") == Value(ValueArray{Timestamp{-1, 999999000}, Timestamp{8, 2000}}));

    // Unlike codeOf, this also checks the message, since InvalidArgument alone would not tell this
    // refusal from another one.
    auto refused = [&](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "an array in an array was stored";
        } catch (const FirestoreError& e) {
            EXPECT_EQ(e.code(), Code::InvalidArgument);
            EXPECT_NE(std::string(e.what()).find("an array cannot contain another array value"), std::string::npos) << e.what();
        }
    };
    refused([&] { put("a/2", {{"l", ValueArray{1, ValueArray{2}}}}); });
    // An empty inner array is refused too, although it adds no level to the nesting count.
    refused([&] { put("a/2", {{"m", ValueMap{{"l", ValueArray{ValueMap{{"x", 1}}, ValueArray{}}}}}}); });
    refused([&] { await(db->doc("a/1").update({{"l", FieldValue::arrayUnion({ValueArray{1}})}})); });
    // The batch is never committed: set has to check its data when it is called.
    refused([&] { db->batch().set(db->doc("a/2"), {{"l", ValueArray{ValueArray{}}}}); });
    EXPECT_FALSE(read("a/2").exists());
    EXPECT_NO_THROW(put("a/3", {{"l", ValueArray{ValueMap{{"inner", ValueArray{1, 2}}}}}}));  // an array in a map in an array
}

TEST_P(FirestoreContract, BadPathsAreRejectedWithInvalidArgument) {
    // References are checked when they are built, with no request to the store. A path with an odd
    // number of segments names a collection, one with an even number a document, and empty
    // segments are refused.
    EXPECT_EQ(codeOf([&] { db->collection(""); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("gyms//check_in"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("/gyms"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("gyms/"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("gyms/g"); }), Code::InvalidArgument);  // even: a document
    EXPECT_EQ(codeOf([&] { db->doc("gyms"); }), Code::InvalidArgument);           // odd: a collection
    EXPECT_EQ(codeOf([&] { db->doc("gyms/g/check_in"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("gyms").doc(""); }), Code::InvalidArgument);
    // A slash in an id would silently turn it into a path of several segments, so doc and
    // collection on a reference take one segment each.
    EXPECT_EQ(codeOf([&] { db->collection("gyms").doc("a/b"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->doc("gyms/g").collection("x/y"); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->doc("gyms/g").collection(""); }), Code::InvalidArgument);
    // Makes the same call again to see that the message names the bad id. No failure is needed for
    // the case that nothing is thrown, because the check on this call above already covers it.
    try {
        db->collection("gyms").doc("a/b");
    } catch (const FirestoreError& e) {
        EXPECT_NE(std::string(e.what()).find("a/b"), std::string::npos) << e.what();
    }
}

TEST_P(FirestoreContract, BadFieldPathsAreRejectedAndChangeNothing) {
    put("a/1", {{"x", 1}});
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").update({{"", 2}})); }), Code::InvalidArgument);
    // One bad path spoils the whole update: x = 2 is valid by itself but must not be applied. The
    // last line of the test shows that x is still 1.
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").update({{"x", 2}, {"a..b", 2}})); }), Code::InvalidArgument);
    // x and x.y overlap: one asks for a number and the other for a map in the same place, and
    // their order must not decide the outcome.
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").update({{"x", 2}, {"x.y", 2}})); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").set({{"", 2}})); }), Code::InvalidArgument);
    // Without merge the document is replaced as a whole, so there is no old field to delete and
    // the marker is refused.
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").set({{"x", FieldValue::deleteField()}})); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { await(db->doc("a/1").set({{"m", ValueMap{{"", 1}}}})); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("a").where("", 1); }), Code::InvalidArgument);
    EXPECT_EQ(codeOf([&] { db->collection("a").orderBy(".x"); }), Code::InvalidArgument);
    // Zero is a valid limit, a negative one is not.
    EXPECT_EQ(codeOf([&] { db->collection("a").limit(-1); }), Code::InvalidArgument);
    EXPECT_TRUE(read("a/1").data() == ValueMap({{"x", 1}}));
}

TEST_P(FirestoreContract, TextThatLooksLikeSqlIsStoredLiterally) {
    // The quote would end a string literal if the id were pasted into a statement. The text is
    // used as an id, as a field value and as a filter operand in turn.
    const QString id = "x'; DROP TABLE documents; --";
    put("a/" + id, {{"q", "' OR 1=1 --"}});
    EXPECT_EQ(read("a/" + id).get("q").toString(), "' OR 1=1 --");
    EXPECT_EQ(ids(read(db->collection("a"))), QStringList({id}));
    EXPECT_TRUE(read(db->collection("a").where("q", "x' OR '1'='1")).empty());
}

// ---------------------------------------------------------------- batches and transactions

TEST_P(FirestoreContract, ABatchLandsWholeOrNotAtAll) {
    put("a/2", {{"n", 1}});
    auto batch = db->batch();
    // Setting a/1 creates it, the increment takes a/2 from 1 to 2, and deleting a/3, which does
    // not exist, must not make the batch fail.
    batch.set(db->doc("a/1"), {{"n", 1}}).update(db->doc("a/2"), {{"n", FieldValue::increment(1)}}).remove(db->doc("a/3"));
    await(batch.commit());
    EXPECT_EQ(read("a/1").get("n").toInt(), 1);
    EXPECT_EQ(read("a/2").get("n").toInt(), 2);
    // A batch can be committed once; a second commit is refused, or the increment would be applied
    // twice.
    EXPECT_EQ(codeOf([&] { await(batch.commit()); }), Code::FailedPrecondition);

    auto failing = db->batch();
    // The valid set comes first, so a store that applied writes one by one would leave a/4 behind
    // when the update fails.
    failing.set(db->doc("a/4"), {{"n", 4}}).update(db->doc("a/missing"), {{"n", 1}});
    EXPECT_EQ(codeOf([&] { await(failing.commit()); }), Code::NotFound);
    EXPECT_FALSE(read("a/4").exists());
    // A bad field path is reported by update itself, before any commit.
    EXPECT_EQ(codeOf([&] { db->batch().update(db->doc("a/1"), {{"x..y", 1}}); }), Code::InvalidArgument);
}

// Written data is built before each co_await: g++ 12 cannot compile a braced list inside one.
TEST_P(FirestoreContract, ATransactionRetriesWhenADocumentItReadChangedAndLosesNoUpdate) {
    put("a/1", {{"n", 1}});
    put("b/1", {{"watched", 1}});
    const auto a1 = db->doc("a/1"), b1 = db->doc("b/1");
    const QString n = QStringLiteral("n"), watched = QStringLiteral("watched");
    int runs = 0;
    // The body may run several times, so whatever it changes outside t has to bear repetition. Its
    // coroutine reaches the captures through the lambda object, which lives until the end of this
    // statement; await must therefore stay in the same statement.
    await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        auto a = co_await t.get(a1);
        co_await t.get(b1);  // read only: it must still hold at commit
        // In the first run, and after both reads, the two documents are changed outside the
        // transaction, so the commit finds its reads out of date.
        if (++runs == 1) {
            WriteData plusTen{{n, FieldValue::increment(10)}}, watchedTwice{{watched, 2}};
            co_await a1.update(plusTen);
            co_await b1.update(watchedTwice);
        }
        // Written without increment, so that a lost update would show: run one has read 1 and
        // would write 2. Run two reads 11, after the 10 added from outside, and writes 12.
        t.update(a1, WriteData{{n, a.get(n).toInt() + 1}});
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(read("a/1").get("n").toInt(), 12);
}

TEST_P(FirestoreContract, ATransactionGivesUpAfterItsAttemptsAndWritesNothing) {
    put("a/1", {{"n", 1}});
    const auto a1 = db->doc("a/1"), a2 = db->doc("a/2");
    const QString n = QStringLiteral("n"), x = QStringLiteral("x");
    int runs = 0;
    const auto code = codeOf([&] {
        await(db->runTransaction(
            [&](Transaction& t) -> QCoro::Task<void> {
                co_await t.get(a1);
                ++runs;
                // Each run spoils its own read before the commit, so no attempt can succeed. The 3
                // passed below is the number of attempts, after which the conflict comes out as
                // Aborted and the write to a/2 is dropped.
                WriteData plusOne{{n, FieldValue::increment(1)}};
                co_await a1.update(plusOne);
                t.set(a2, WriteData{{x, 1}});
            },
            3));
    });
    EXPECT_EQ(code, Code::Aborted);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(read("a/2").exists());
}

TEST_P(FirestoreContract, ATransactionSeesAbsenceAndAnErrorInItsBodyEndsIt) {
    // A document read as absent and created meanwhile by someone else is a conflict too.
    const auto a1 = db->doc("a/1");
    const QString n = QStringLiteral("n");
    int runs = 0;
    await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        auto a = co_await t.get(a1);
        WriteData five{{n, 5}};
        // Run one has read a/1 as absent and would write 0. The document created here makes that
        // commit fail, and run two reads 5 and writes 6.
        if (++runs == 1) co_await a1.set(five);
        t.set(a1, WriteData{{n, a.exists() ? a.get(n).toInt() + 1 : 0}});
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(read("a/1").get("n").toInt(), 6);

    runs = 0;
    EXPECT_THROW(await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
                     ++runs;
                     t.set(a1, WriteData{{n, 100}});
                     // An exception from the body is not a conflict: it ends the transaction after
                     // one run, reaches the caller with its own type, and drops the set made
                     // before it.
                     throw std::runtime_error("no");
                     // Not reached, but a co_ keyword is what makes the lambda a coroutine.
                     // Without one the throw would leave the call itself and not the task.
                     co_return;
                 })),
                 std::runtime_error);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(read("a/1").get("n").toInt(), 6);

    EXPECT_EQ(codeOf([&] {
                  await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
                      t.set(a1, WriteData{{n, 1}});
                      // Reads must come before the first write in a transaction. A read after a
                      // write is refused as InvalidArgument.
                      co_await t.get(a1);
                  }));
              }),
              Code::InvalidArgument);
}

// Transactions that conflicted and ran again at once would meet again: each new attempt waits a
// while, longer for later attempts, and spread at random.
TEST_P(FirestoreContract, ATransactionWaitsAGrowingPauseBeforeEachNewAttempt) {
    put("a/1", {{"n", 1}});
    const auto a1 = db->doc("a/1");
    const QString n = QStringLiteral("n");
    std::vector<std::chrono::steady_clock::time_point> starts;
    await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        starts.push_back(std::chrono::steady_clock::now());
        auto a = co_await t.get(a1);
        WriteData plusOne{{n, FieldValue::increment(1)}};
        // Runs one and two make their own conflict and run three does not. The two outside
        // increments bring n from 1 to 3, and the run that commits adds 10, giving 13.
        if (starts.size() < 3) co_await a1.update(plusOne);
        t.update(a1, WriteData{{n, a.get(n).toInt() + 10}});
    }));
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(read("a/1").get("n").toInt(), 13);
    // The lower bound doubles: at least 250 ms between the starts of attempts one and two, and 500
    // ms between two and three. No upper bound is checked, so a slow machine does not fail the
    // test.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], std::chrono::milliseconds(250 << (i - 1))) << "before attempt " << i + 1;

    std::set<std::int64_t> pauses;
    for (int attempt = 2; attempt <= 5; ++attempt) {
        // The base is 500 ms before attempt two and then 1000, 2000 and 4000. Each pause may lie
        // between half and one and a half times its base, so attempt two waits 250 to 750 ms.
        const auto base = std::chrono::milliseconds(500 << (attempt - 2));
        for (int i = 0; i < 20; ++i) {
            const auto pause = firestore::pauseBeforeAttempt(attempt);
            EXPECT_GE(pause, base / 2);
            EXPECT_LE(pause, base * 3 / 2);
            pauses.insert(pause.count());
        }
    }
    // A fixed pause for each attempt would give just 4 different values among these 80.
    EXPECT_GT(pauses.size(), 20u) << "the pauses are spread at random";
}

TEST_P(FirestoreContract, AnUpdateOfADocumentReadAsAbsentFailsWithNotFoundAndCreatesNothing) {
    const auto a1 = db->doc("a/1");
    const QString n = QStringLiteral("n"), other = QStringLiteral("other");
    int runs = 0;
    EXPECT_EQ(codeOf([&] {
                  await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
                      ++runs;
                      co_await t.get(a1);
                      // The update needs a document, and the read showed that there is none.
                      // Running again would not help, so the error is NotFound after one run and
                      // not Aborted after several.
                      t.update(a1, WriteData{{n, 1}});
                  }));
              }),
              Code::NotFound);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(read("a/1").exists());

    // Deleted by someone else between the read and the commit: the next run reads it as absent.
    put("a/1", {{n, 1}, {other, 2}});
    runs = 0;
    EXPECT_EQ(codeOf([&] {
                  await(db->runTransaction([&](Transaction& t) -> QCoro::Task<void> {
                      auto a = co_await t.get(a1);
                      // The removal after the first read causes a conflict, which leads to a
                      // second run. That run reads the document as absent, and its update then
                      // ends in NotFound.
                      if (++runs == 1) co_await a1.remove();
                      t.update(a1, WriteData{{n, a.exists() ? a.get(n).toInt() + 1 : 0}});
                  }));
              }),
              Code::NotFound);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(read("a/1").exists()) << "no fragment of the document is created";
}

// ---------------------------------------------------------------- listeners

TEST_P(FirestoreContract, FirstSnapshotArrivesLaterOnTheEventLoop) {
    put("a/1", {{"x", 1}});
    int docCalls = 0, queryCalls = 0;
    DocumentSnapshot doc;
    auto r1 = db->doc("a/1").onSnapshot([&](const DocumentSnapshot& s, const auto& e) {
        EXPECT_FALSE(e.has_value());
        doc = s;
        ++docCalls;
    });
    auto r2 = db->collection("a").onSnapshot([&](const QuerySnapshot& s, const auto&) {
        EXPECT_EQ(s.size(), 1u);
        // ASSERT leaves just this lambda. queryCalls is then not raised, so the wait below fails
        // as well.
        ASSERT_EQ(s.docChanges().size(), 1u);
        EXPECT_EQ(s.docChanges()[0].type, DocumentChange::Type::Added);
        ++queryCalls;
    });
    // onSnapshot must return before the first callback runs, so a caller can store the
    // registration and finish its own setup first.
    EXPECT_EQ(docCalls, 0);
    EXPECT_EQ(queryCalls, 0);
    ASSERT_TRUE(waitUntil([&] { return docCalls == 1 && queryCalls == 1; }));
    EXPECT_TRUE(doc.exists());
    EXPECT_EQ(doc.get("x").toInt(), 1);
    r1.remove();
    r2.remove();
}

TEST_P(FirestoreContract, MissingDocumentListenerGetsANonExistingSnapshot) {
    std::optional<DocumentSnapshot> got;
    auto r = db->doc("a/none").onSnapshot([&](const DocumentSnapshot& s, const auto&) { got = s; });
    // Absence is an answer of its own: a snapshot with exists false still arrives, so a listener
    // can tell missing from still loading.
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->exists());
    EXPECT_EQ(got->id(), "none");
    r.remove();
}

TEST_P(FirestoreContract, EveryCommittedChangeDeliversASnapshot) {
    std::vector<DocumentSnapshot> seen;
    auto r = db->doc("a/1").onSnapshot([&](const DocumentSnapshot& s, const auto&) { seen.push_back(s); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    put("a/1", {{"x", 1}});
    await(db->doc("a/1").update({{"x", FieldValue::increment(1)}}));
    await(db->doc("a/1").remove());
    put("a/2", {{"x", 1}});  // another document: no snapshot
    // One snapshot for the initial state and one each for the set, the update and the delete. Each
    // write is awaited before the next, and none of them may be merged into another.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    // The condition never holds, so this lets the loop run for the full time. A snapshot wrongly
    // sent for a/2 would arrive in it and make the count 5.
    waitUntil([] { return false; }, 100);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].exists());
    EXPECT_TRUE(seen[1].get("x") == Value(1));
    EXPECT_TRUE(seen[2].get("x") == Value(2));
    EXPECT_FALSE(seen[3].exists());
    r.remove();
}

TEST_P(FirestoreContract, QueryListenerReportsDocumentChanges) {
    std::vector<QuerySnapshot> seen;
    auto q = db->collection("c").where("gym", "g").orderBy("t", true);
    auto r = q.onSnapshot([&](const QuerySnapshot& s, const auto&) { seen.push_back(s); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen[0].empty());
    put("c/a", {{"gym", "g"}, {"t", 1}});
    // Waiting after each write ties each snapshot to one change, so the indices checked below are
    // known.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    put("c/b", {{"gym", "g"}, {"t", 2}});
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(ids(seen[2]), QStringList({"b", "a"}));
    ASSERT_EQ(seen[2].docChanges().size(), 1u);  // b added at 0; a only moved and is not reported
    EXPECT_EQ(seen[2].docChanges()[0].type, DocumentChange::Type::Added);
    EXPECT_EQ(seen[2].docChanges()[0].newIndex, 0);
    put("c/x", {{"gym", "other"}, {"t", 3}});  // outside the result: no snapshot
    // t goes from 1 to 5 and passes the 2 of b, so a moves to the front. The write to c/x before
    // it adds no snapshot, which is why this one is the fourth.
    await(db->doc("c/a").update({{"t", 5}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(ids(seen[3]), QStringList({"a", "b"}));
    await(db->doc("c/b").remove());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 5; }));
    ASSERT_EQ(seen[4].docChanges().size(), 1u);
    EXPECT_EQ(seen[4].docChanges()[0].type, DocumentChange::Type::Removed);
    EXPECT_EQ(seen[4].docChanges()[0].document.id(), "b");
    // The index in the list before the removal, where a stood at 0 and b at 1.
    EXPECT_EQ(seen[4].docChanges()[0].oldIndex, 1);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(seen.size(), 5u);
    r.remove();
}

// Indices count step by step: each change's index is in the list the changes before it left.
TEST_P(FirestoreContract, DocChangesAreStepByStepAndALimitedResultIsRefilled) {
    for (int i = 1; i <= 5; ++i) put(QString("s/%1").arg(i), {{"rank", i}});
    std::vector<QuerySnapshot> seen;
    auto r = db->collection("s").orderBy("rank").limit(3).onSnapshot([&](const QuerySnapshot& s, const auto&) { seen.push_back(s); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(ids(seen[0]), QStringList({"1", "2", "3"}));
    auto batch = db->batch();
    // One commit with two changes must give one snapshot that reports both, and not an
    // intermediate result for each.
    batch.remove(db->doc("s/1")).set(db->doc("s/3"), {{"rank", 0}});
    await(batch.commit());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(ids(seen[1]), QStringList({"3", "2", "4"}));  // 4 came in from beyond the limit
    struct Step {
        DocumentChange::Type type;
        QString id;
        int oldIndex, newIndex;
    };
    // Starting from 1, 2, 3: taking out 1 at index 0 leaves 2, 3. Then 3 moves from index 1 to 0,
    // giving 3, 2, and 4 is added at index 2. In the first list 3 stood at index 2, so counting
    // from there would be wrong. An index of -1 means the document has no place on that side.
    const std::vector<Step> expected{{DocumentChange::Type::Removed, "1", 0, -1},
                                     {DocumentChange::Type::Modified, "3", 1, 0},
                                     {DocumentChange::Type::Added, "4", -1, 2}};
    ASSERT_EQ(seen[1].docChanges().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& c = seen[1].docChanges()[i];
        EXPECT_EQ(c.type, expected[i].type) << i;
        EXPECT_EQ(c.document.id(), expected[i].id) << i;
        EXPECT_EQ(c.oldIndex, expected[i].oldIndex) << i;
        EXPECT_EQ(c.newIndex, expected[i].newIndex) << i;
    }
    await(db->doc("s/2").update({{"rank", 9}}));  // moves beyond the limit: 5 takes its place
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(ids(seen[2]), QStringList({"3", "4", "5"}));
    r.remove();
}

TEST_P(FirestoreContract, AReadAfterAWriteSeesTheWrite) {
    // A read served from an older state might be right now and then; twenty rounds make it far
    // more likely to show, for both a single document and a query.
    for (int i = 0; i < 20; ++i) {
        await(db->doc("a/1").set({{"n", FieldValue::increment(1)}}, SetOptions{true}));
        EXPECT_EQ(read("a/1").get("n").toInt(), i + 1);
        EXPECT_EQ(read(db->collection("a").where("n", i + 1)).size(), 1u);
    }
}

TEST_P(FirestoreContract, WritesStartedWithoutAwaitingAreAllApplied) {
    auto doc = db->doc("a/1");
    // All three writes are under way before the first is awaited. Increments give 3 in whatever
    // order they land, while a lost one would leave a smaller number.
    auto t1 = doc.set({{"n", FieldValue::increment(1)}}, SetOptions{true});
    auto t2 = doc.set({{"n", FieldValue::increment(1)}}, SetOptions{true});
    auto t3 = doc.set({{"n", FieldValue::increment(1)}}, SetOptions{true});
    await(std::move(t1));
    await(std::move(t2));
    await(std::move(t3));
    EXPECT_EQ(read("a/1").get("n").toInt(), 3);
}

// Writes waiting together may share one durable commit, but each lands or fails on its own.
TEST_P(FirestoreContract, WritesStartedTogetherFailOnlyOnTheirOwn) {
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 20; ++i) {
        // Updates of missing documents are spread among the valid writes, at i = 2, 7, 12 and 17,
        // so they can fall into the same commit as their neighbours.
        if (i % 5 == 2) tasks.push_back(db->doc(QString("g/missing%1").arg(i)).update({{"n", i}}));
        else tasks.push_back(db->doc(QString("g/%1").arg(i)).set({{"n", i}}));
    }
    for (int i = 0; i < 20; ++i) {
        // Tasks can be moved but not copied, so each is moved out of the vector and awaited once.
        if (i % 5 == 2) EXPECT_EQ(codeOf([&] { await(std::move(tasks[std::size_t(i)])); }), Code::NotFound) << i;
        else EXPECT_NO_THROW(await(std::move(tasks[std::size_t(i)]))) << i;
    }
    // 20 writes less the 4 that failed.
    EXPECT_EQ(read(db->collection("g")).size(), 16u);
    EXPECT_FALSE(read("g/missing2").exists());
}

TEST_P(FirestoreContract, AThrowingListenerDoesNotStopOthers) {
    int thrower = 0, other = 0;
    auto r1 = db->doc("a/1").onSnapshot([&](const DocumentSnapshot&, const auto&) {
        ++thrower;
        // The exception must not drop this listener either: its count goes on rising with each of
        // the two writes below, together with the other's.
        throw std::runtime_error("listener failure");
    });
    auto r2 = db->doc("a/1").onSnapshot([&](const DocumentSnapshot&, const auto&) { ++other; });
    ASSERT_TRUE(waitUntil([&] { return thrower == 1 && other == 1; }));
    put("a/1", {{"x", 1}});
    ASSERT_TRUE(waitUntil([&] { return thrower == 2 && other == 2; }));
    put("a/1", {{"x", 2}});
    ASSERT_TRUE(waitUntil([&] { return thrower == 3 && other == 3; }));
    r1.remove();
    r2.remove();
}

TEST_P(FirestoreContract, RemoveStopsTheListenerAndIsIdempotent) {
    int calls = 0;
    auto r = db->doc("a/1").onSnapshot([&](const DocumentSnapshot&, const auto&) { ++calls; });
    EXPECT_TRUE(r.isActive());
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    r.remove();
    // A second remove must do nothing.
    r.remove();
    EXPECT_FALSE(r.isActive());
    put("a/1", {{"x", 1}});
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(calls, 1);

    // Removed before the first snapshot: none arrives.
    int early = 0;
    auto r2 = db->collection("a").onSnapshot([&](const QuerySnapshot&, const auto&) { ++early; });
    r2.remove();
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(early, 0);
    // A registration made by default belongs to no listener, and removing it must be harmless.
    ListenerRegistration never;
    never.remove();
}

TEST_P(FirestoreContract, ListenerRemovingItselfInsideItsCallbackIsSafe) {
    int calls = 0;
    // Declared before the call so that the callback can name it. The first snapshot arrives later,
    // so r has been assigned by the time the callback uses it.
    ListenerRegistration r;
    r = db->doc("a/1").onSnapshot([&](const DocumentSnapshot&, const auto&) {
        ++calls;
        r.remove();
    });
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    put("a/1", {{"x", 1}});
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- update times and watches

// Writes in one clock tick (the kit's clock stands still) still get strictly later update times, and a
// write guarded by an update time lands only while the document still has it.
TEST_P(FirestoreContract, UpdateTimesGrowWithEveryWriteAndGuardCommits) {
    // Goes below the client: these calls return their results directly, without a task to await.
    Backend& store = db->backend();
    auto timeOf = [&](const QString& path) {
        const auto docs = store.getDocuments({path});
        EXPECT_EQ(docs.size(), 1u);
        // getDocuments gives an empty entry for a missing document, which becomes an empty time
        // here.
        return docs.at(0) ? std::optional<Timestamp>(docs.at(0)->updateTime) : std::nullopt;
    };
    clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000123));
    put("a/1", {{"n", 1}});
    const auto t1 = timeOf("a/1");
    put("a/1", {{"n", 2}});
    const auto t2 = timeOf("a/1");
    put("a/2", {{"n", 1}});
    clock::reset();
    ASSERT_TRUE(t1 && t2);
    EXPECT_LT(*t1, *t2);
    // Times grow across documents as well: a/2 was written after a/1 and must be later, though the
    // fixed clock showed the same time.
    EXPECT_LT(*t2, *timeOf("a/2"));
    EXPECT_FALSE(timeOf("a/none"));
    // Results stand in the order of the request, not in id order, with an empty entry in the place
    // of the missing document.
    const auto both = store.getDocuments({"a/2", "a/none", "a/1"});
    ASSERT_EQ(both.size(), 3u);
    EXPECT_TRUE(both[0] && !both[1] && both[2]);
    EXPECT_EQ(both[2]->updateTime, *t2);
    EXPECT_TRUE(both[2]->data == ValueMap({{"n", 2}}));
    QuerySpec all;
    all.collectionPath = "a";
    EXPECT_EQ(store.runQuery(all).at(0).updateTime, *t2);

    // The guard has two meanings: with a time, the document must still have that update time, and
    // with none, it must not exist.
    auto guarded = [](Write::Kind kind, const QString& path, WriteData data, std::optional<Timestamp> time) {
        return Write{kind, path, std::move(data), Precondition{time}};
    };
    // Stale, then current: the first fails alone and changes nothing.
    EXPECT_EQ(codeOf([&] { store.commit({guarded(Write::Kind::Update, "a/1", {{"n", 9}}, t1)}); }), Code::Aborted);
    EXPECT_EQ(codeOf([&] { store.commit({guarded(Write::Kind::Set, "a/1", {{"n", 9}}, std::nullopt)}); }), Code::Aborted);
    EXPECT_EQ(codeOf([&] {
                  // Verify changes nothing itself, but its failed check must stop the whole
                  // commit, including the unguarded set of a/3 listed before it.
                  store.commit({Write{Write::Kind::Set, "a/3", {{"n", 3}}}, guarded(Write::Kind::Verify, "a/1", {}, t1)});
              }),
              Code::Aborted);
    EXPECT_FALSE(timeOf("a/3"));
    EXPECT_EQ(timeOf("a/1"), t2);
    store.commit({guarded(Write::Kind::Update, "a/1", {{"n", 3}}, t2)});
    // The guard without a time, refused above for the existing a/1, lets this write through
    // because a/3 is absent.
    store.commit({guarded(Write::Kind::Set, "a/3", {{"n", 3}}, std::nullopt)});
    EXPECT_LT(*t2, *timeOf("a/1"));
    EXPECT_EQ(read("a/1").get("n").toInt(), 3);
    EXPECT_EQ(read("a/3").get("n").toInt(), 3);
    // The update time the write left is the one a later write is checked against.
    EXPECT_EQ(codeOf([&] { store.commit({guarded(Write::Kind::Delete, "a/1", {}, t2)}); }), Code::Aborted);
    // The time is read again because the update moved it on from t2.
    store.commit({guarded(Write::Kind::Delete, "a/1", {}, timeOf("a/1"))});
    EXPECT_FALSE(read("a/1").exists());
}

TEST_P(FirestoreContract, ADocumentWatchStartsWithItsStateAndFollowsEveryWrite) {
    Backend& store = db->backend();
    put("w/1", {{"n", 1}});
    WatchRecorder rec;
    // A watch names its target in one of two ways: a path with no query, as here, or an empty path
    // with a query.
    const auto id = store.watch(WatchTarget{"w/1", std::nullopt}, rec.handler());
    using State = std::map<QString, QString>;
    // Events may arrive on another thread at any moment, so the state is polled until it matches
    // and not looked at once.
    auto is = [&](const State& expected) { return waitUntil([&] { return rec.state() == expected; }); };
    ASSERT_TRUE(is({{"w/1", toDebugString(Value(ValueMap{{"n", 1}}))}}));
    EXPECT_TRUE(rec.firstWasReset);
    put("w/1", {{"n", 2}});
    ASSERT_TRUE(is({{"w/1", toDebugString(Value(ValueMap{{"n", 2}}))}}));
    {
        // target is read directly here, without the locking that state does. The block ends the
        // lock before the next state or count call, which would otherwise wait for ever on the
        // same mutex.
        std::lock_guard lock(rec.mutex);
        EXPECT_EQ(rec.target.at("w/1").updateTime, store.getDocuments({"w/1"}).at(0)->updateTime);
    }
    put("w/2", {{"n", 1}});
    await(db->doc("w/1").remove());
    ASSERT_TRUE(is({}));
    EXPECT_FALSE(rec.error);
    store.unwatch(id);
    // Counted after unwatch, so events that came before it are included and any later one would
    // make the counts differ.
    const int seen = rec.count();
    put("w/1", {{"n", 3}});
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(rec.count(), seen);

    WatchRecorder absent;
    const auto other = store.watch(WatchTarget{"w/none", std::nullopt}, absent.handler());
    // Even with no document to report, one event has to arrive; it is the sign that the state is
    // known and empty.
    ASSERT_TRUE(waitUntil([&] { return absent.count() > 0; }));
    EXPECT_TRUE(absent.firstWasReset);
    EXPECT_TRUE(absent.state().empty());
    store.unwatch(other);
}

TEST_P(FirestoreContract, AQueryWatchFollowsDocumentsEnteringAndLeavingItsResult) {
    Backend& store = db->backend();
    // i % 2 gives g = 1 to documents 1 and 3, which are the two that fill the limit at the start.
    for (int i = 1; i <= 4; ++i) put(QString("q/%1").arg(i), {{"g", i % 2}, {"rank", i}});
    QuerySpec spec;
    spec.collectionPath = "q";
    spec.filters.push_back({{"g"}, 1, FilterOp::Equal});
    spec.orders.push_back({{"rank"}, false});
    spec.limit = 2;
    WatchRecorder rec;
    const auto id = store.watch(WatchTarget{QString(), spec}, rec.handler());
    // The recorder keeps a map, so these paths are sorted by name and not by rank. The test checks
    // which documents are in the result, not their order.
    auto paths = [&] {
        QStringList out;
        for (const auto& [path, text] : rec.state()) out << path;
        return out;
    };
    auto is = [&](const QStringList& expected) { return waitUntil([&] { return paths() == expected; }); };
    ASSERT_TRUE(is({"q/1", "q/3"}));
    EXPECT_TRUE(rec.firstWasReset);
    put("q/0", {{"g", 1}, {"rank", 0}});  // enters and pushes q/3 out
    ASSERT_TRUE(is({"q/0", "q/1"}));
    await(db->doc("q/1").update({{"g", 0}}));  // leaves: q/3 comes back from beyond the limit
    ASSERT_TRUE(is({"q/0", "q/3"}));
    await(db->doc("q/3").update({{"note", "x"}}));  // changes in place
    // state returns a copy, so looking up q/3 with [] cannot add an entry to the recorder itself.
    ASSERT_TRUE(waitUntil([&] { return rec.state()["q/3"].contains("note"); }));
    put("q/9", {{"g", 1}, {"rank", 9}});  // beyond the limit: the result stays
    await(db->doc("q/0").remove());
    // With q/0 gone and q/1 no longer matching since its g became 0, q/9 moves up from beyond the
    // limit to fill the second place.
    ASSERT_TRUE(is({"q/3", "q/9"}));
    EXPECT_FALSE(rec.error);
    store.unwatch(id);
}

}  // namespace palvo::test
