/*
 * Checks that the hashes of Value agree with its equality, for std::hash as well as qHash. Equal
 * pairs must hash alike, a set of similar but unequal pairs must hash apart, and the last test
 * uses both hashes through real sets.
 */
#include "platform/value/value.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

using namespace palvo;

namespace {

struct EqualPair {
    const char* name;
    Value a;
    Value b;
};

class HashOfEqualValues : public ::testing::TestWithParam<EqualPair> {};

// The ASSERT guards the table itself: for a pair that is not equal, the hash checks would mean
// nothing. Both qHash calls need the same seed.
TEST_P(HashOfEqualValues, EqualValuesHashAlike) {
    const auto& c = GetParam();
    ASSERT_TRUE(c.a == c.b);
    EXPECT_EQ(std::hash<Value>{}(c.a), std::hash<Value>{}(c.b));
    EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
}

// Maps are equal whatever their key order, at every depth, so entries must be combined without
// regard to order. 0.0 and -0.0 are equal but differ in their bits, so hashing the raw bits would
// fail here.
INSTANTIATE_TEST_SUITE_P(
    Table, HashOfEqualValues,
    ::testing::Values(
        EqualPair{"null", Value(), Value(nullptr)},
        EqualPair{"int", Value(3), Value(std::int64_t(3))},
        EqualPair{"zero_signs", Value(0.0), Value(-0.0)},
        EqualPair{"string", Value("a"), Value(QString("a"))},
        EqualPair{"map_order", Value(ValueMap{{"a", 1}, {"b", ValueMap{{"x", 1}, {"y", 2}}}}),
                  Value(ValueMap{{"b", ValueMap{{"y", 2}, {"x", 1}}}, {"a", 1}})},
        EqualPair{"array_of_maps", Value(ValueArray{ValueMap{{"a", 1}, {"b", 2}}}),
                  Value(ValueArray{ValueMap{{"b", 2}, {"a", 1}}})},
        EqualPair{"geo_zero", Value(GeoPoint{0.0, -0.0}), Value(GeoPoint{-0.0, 0.0})}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnequalPair {
    const char* name;
    Value a;
    Value b;
};

class HashOfDifferentValues : public ::testing::TestWithParam<UnequalPair> {};

// Unequal values may collide under the hash contract, so this holds for the chosen pairs and is no
// general rule.
TEST_P(HashOfDifferentValues, UsuallyDiffer) {
    const auto& c = GetParam();
    ASSERT_FALSE(c.a == c.b);
    EXPECT_NE(std::hash<Value>{}(c.a), std::hash<Value>{}(c.b));
}

// The swapped map has the same keys and the same values, so a key must be hashed together with its
// value. The nested arrays both flatten to 1, 2, so the structure has to count too.
INSTANTIATE_TEST_SUITE_P(
    Table, HashOfDifferentValues,
    ::testing::Values(
        UnequalPair{"int_vs_real", Value(45), Value(45.0)},
        UnequalPair{"null_vs_false", Value(), Value(false)},
        UnequalPair{"string_vs_bytes", Value("a"), Value::bytes("a")},
        UnequalPair{"array_order", Value(ValueArray{1, 2}), Value(ValueArray{2, 1})},
        UnequalPair{"map_values_swapped", Value(ValueMap{{"a", 1}, {"b", 2}}), Value(ValueMap{{"a", 2}, {"b", 1}})},
        UnequalPair{"nested_array", Value(ValueArray{ValueArray{1}, 2}), Value(ValueArray{1, ValueArray{2}})},
        UnequalPair{"timestamp_nanos", Value(Timestamp{1, 1}), Value(Timestamp{1, 2})}),
    [](const auto& info) { return std::string(info.param.name); });

// 1 and 1.0 are different values and both stay in the set. The lookup lists the keys in the other
// order and must still find the map.
TEST(ValueHash, WorksInStdAndQtSets) {
    std::unordered_set<Value> std_set{Value(1), Value(1.0), Value(ValueMap{{"a", 1}, {"b", 2}})};
    EXPECT_EQ(std_set.size(), 3u);
    EXPECT_EQ(std_set.count(Value(ValueMap{{"b", 2}, {"a", 1}})), 1u);
    QSet<Value> qt_set{Value("x"), Value("x"), Value(2)};
    EXPECT_EQ(qt_set.size(), 2);
}

}  // namespace
