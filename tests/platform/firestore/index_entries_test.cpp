// The index's byte encoding must order values exactly as the database does, or SQL would return
// the wrong documents for ranges and orderBy.
#include "platform/firestore/sqlite/index_entries.h"

#include "platform/firestore/backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::firestore {
namespace {

// Values picked for the places where an encoding goes wrong. 9007199254740993 is 2^53 + 1, which a
// double cannot hold: rounded, it would equal the 9007199254740992.0 beside it. double(big) is
// 2^63, one more than big. "a", "a" with a zero character and "ab" show whether the end of a
// string sorts before whatever may follow it.
std::vector<Value> samples() {
    const double inf = std::numeric_limits<double>::infinity();
    const auto big = std::numeric_limits<std::int64_t>::max(), small = std::numeric_limits<std::int64_t>::min();
    return {Value(), false, true, std::nan(""), -inf, -1e300, double(small) * 2, small, double(small), small + 1,
            -2.5, -2, -1.5, -1, -0.5, -0.0, 0, 1e-300, 0.5, 1, 1.0, 1.5, 2, std::int64_t(9007199254740993), 9007199254740992.0,
            big - 1, big, double(big), 1e300, inf, Timestamp{-5, 0}, Timestamp{0, 0}, Timestamp{0, 1}, Timestamp{1, 0},
            "", QString(QChar(0)), "A", "a", "a" + QString(QChar(0)), "ab", "é", "\xF0\x9F\x98\x80", Value::bytes(""),
            Value::bytes(QByteArray(1, '\0')), Value::bytes("\xff"), GeoPoint{std::nan(""), 0}, GeoPoint{-1, 5},
            GeoPoint{1, 2}, GeoPoint{1, 3}, ValueArray{}, ValueArray{Value()}, ValueArray{1}, ValueArray{1, 2},
            ValueArray{1.5}, ValueArray{"a"}, ValueMap{}, ValueMap{{"a", 1}}, ValueMap{{"a", 1}, {"b", 0}},
            ValueMap{{"a", 2}}, ValueMap{{"b", 0}}, ValueMap{{"a", ValueMap{{"x", ValueArray{}}}}}};
}

TEST(IndexEntries, ByteOrderIsTheDatabasesValueOrderForEveryPair) {
    const auto values = samples();
    // Each pair is taken in both directions, and each value also meets itself, where the encodings
    // must be equal.
    for (const auto& a : values)
        for (const auto& b : values) {
            const int expected = compareValues(a, b);
            const int got = encodeValue(a) < encodeValue(b) ? -1 : (encodeValue(b) < encodeValue(a) ? 1 : 0);
            // compareValues may return any number of the right sign, so it is reduced to -1, 0 or
            // 1 first.
            EXPECT_EQ(got, expected < 0 ? -1 : (expected > 0 ? 1 : 0))
                << toDebugString(a).toStdString() << " vs " << toDebugString(b).toStdString();
        }
}

TEST(IndexEntries, RangeBoundsHoldExactlyTheOperandsType) {
    for (const auto& v : samples()) {
        const QByteArray e = encodeValue(v);
        const bool nan = v.isDouble() && std::isnan(v.toDouble());
        // NaN sorts among the numbers but lies below their lower bound, so a range over numbers
        // does not return it.
        EXPECT_EQ(e >= typeLowerBound(v), !nan) << toDebugString(v).toStdString();
        EXPECT_LT(e, typeUpperBound(v)) << toDebugString(v).toStdString();
        for (const auto& other : samples()) {
            // Integers and doubles share one range, so 1.5 is skipped for 1, and "b" would be for
            // "a". A Timestamp against "a" is checked: neither is a number, but their types
            // differ.
            if (other.isNumber() == v.isNumber() && (v.isNumber() || other.type() == v.type())) continue;
            EXPECT_FALSE(encodeValue(other) >= typeLowerBound(v) && encodeValue(other) < typeUpperBound(v))
                << toDebugString(other).toStdString() << " in the range of " << toDebugString(v).toStdString();
        }
    }
}

TEST(IndexEntries, EveryFieldPathAndEachDistinctArrayElementIsIndexed) {
    // 7 and 7.0 are equal, so the array gives two element entries, not three, besides the one for
    // the whole array.
    const ValueMap doc{{"email", "a@x"}, {"gymIds", ValueArray{7, 7.0, 8}}, {"p", ValueMap{{"city", "Cluj"}}}};
    std::vector<std::pair<QString, bool>> got;
    for (const auto& e : indexEntries(doc)) got.emplace_back(e.field, e.element);
    const std::vector<std::pair<QString, bool>> expected{
        {"email", false}, {"gymIds", false}, {"gymIds", true}, {"gymIds", true}, {"p", false}, {"p.city", false}};
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace palvo::firestore
