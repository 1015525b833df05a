/*
 * Pins down the JSON form of Value: what toJson writes, what fromJson accepts, and which errors it
 * raises. Kinds that JSON lacks travel as an object with a single tag key such as __bytes__, and a
 * map that would look like such a tag is wrapped in __map__. One table checks both directions and
 * another checks error messages. The single tests cover what a table comparison cannot show, such
 * as the sign of zero, the place of repeated keys and very large or deep input.
 */
#include "platform/value/json_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace palvo;

namespace {

// Text taken as it stands: QString::fromUtf8 drops a leading U+FEFF.
QString utf16(const char16_t* text) { return QStringView(text).toString(); }

// One row: writing the value must give exactly this JSON, and reading that JSON must give the
// value back.
struct RoundTrip {
    const char* name;
    Value value;
    const char* json;  // the compact form toJson writes
};

class JsonRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(JsonRoundTrip, WritesTheDocumentedFormAndReadsBackEqualOfTheSameKind) {
    const auto& c = GetParam();
    EXPECT_EQ(toJson(c.value).toStdString(), c.json);
    const Value back = fromJson(c.json);
    EXPECT_EQ(back.type(), c.value.type());
    EXPECT_TRUE(back == c.value) << toDebugString(back).toStdString();
    // Map equality ignores the order of keys, so only this second writing shows that reading kept
    // it.
    EXPECT_EQ(toJson(back).toStdString(), c.json);
    // Indented output reads back the same too.
    EXPECT_TRUE(fromJson(toJson(c.value, true)) == c.value);
}

// A map is wrapped only when a tag is its sole key: {"__bytes__":"not base64!"} gains a __map__
// level, but with "b" beside it the map is written as it stands. The rule applies at each level,
// so two nested maps with the sole key __map__ come out as four levels. Whole reals keep ".0", or
// 45.0 would read back as an int. In the byte order mark row the literal is split before the a,
// because \xBF followed by a would be taken as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonRoundTrip,
    ::testing::Values(
        RoundTrip{"null", Value(), "null"},
        RoundTrip{"true", Value(true), "true"},
        RoundTrip{"false", Value(false), "false"},
        RoundTrip{"int", Value(45), "45"},
        RoundTrip{"negative_int", Value(std::int64_t(-7)), "-7"},
        RoundTrip{"int64_max", Value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        RoundTrip{"int64_min", Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        RoundTrip{"whole_real", Value(45.0), "45.0"},
        RoundTrip{"real", Value(0.1), "0.1"},
        RoundTrip{"big_real", Value(1e300), "1e+300"},
        RoundTrip{"nan", Value(std::numeric_limits<double>::infinity()), "{\"__double__\":\"Infinity\"}"},
        RoundTrip{"minus_inf", Value(-std::numeric_limits<double>::infinity()), "{\"__double__\":\"-Infinity\"}"},
        RoundTrip{"string", Value("Grüße \"q\" \n"), "\"Grüße \\\"q\\\" \\n\""},
        RoundTrip{"empty_string", Value(""), "\"\""},
        RoundTrip{"bytes", Value::bytes(QByteArray("\x00\xff\x10", 3)), "{\"__bytes__\":\"AP8Q\"}"},
        RoundTrip{"timestamp", Value(Timestamp{1700000000, 123456789}),
                  "{\"__timestamp__\":{\"seconds\":1700000000,\"nanos\":123456789}}"},
        RoundTrip{"negative_timestamp", Value(Timestamp{-5, 1}), "{\"__timestamp__\":{\"seconds\":-5,\"nanos\":1}}"},
        RoundTrip{"geopoint", Value(GeoPoint{52.5, 13.25}),
                  "{\"__geopoint__\":{\"latitude\":52.5,\"longitude\":13.25}}"},
        RoundTrip{"array", Value(ValueArray{1, 1.0, "x", Value()}), "[1,1.0,\"x\",null]"},
        RoundTrip{"empty_array", Value(ValueArray{}), "[]"},
        RoundTrip{"empty_map", Value(ValueMap{}), "{}"},
        RoundTrip{"map_keeps_order", Value(ValueMap{{"z", 1}, {"a", 2}, {"m", ValueMap{{"y", 1}, {"b", 2}}}}),
                  "{\"z\":1,\"a\":2,\"m\":{\"y\":1,\"b\":2}}"},
        RoundTrip{"map_looking_like_a_tag", Value(ValueMap{{"__bytes__", "not base64!"}}),
                  "{\"__map__\":{\"__bytes__\":\"not base64!\"}}"},
        RoundTrip{"map_looking_like_map_tag", Value(ValueMap{{"__map__", 1}}), "{\"__map__\":{\"__map__\":1}}"},
        RoundTrip{"tag_key_among_others", Value(ValueMap{{"__bytes__", 1}, {"b", 2}}), "{\"__bytes__\":1,\"b\":2}"},
        RoundTrip{"map_tag_key_among_others", Value(ValueMap{{"__map__", Value::bytes(QByteArray("\x00\xff\x10", 3))}, {"b", 1}}),
                  "{\"__map__\":{\"__bytes__\":\"AP8Q\"},\"b\":1}"},
        RoundTrip{"escapes", Value("\x01/\\\t\r\b\f\U0001F600"), "\"\\u0001/\\\\\\t\\r\\b\\f\U0001F600\""},
        RoundTrip{"maps_looking_like_map_tags", Value(ValueMap{{"__map__", ValueMap{{"__map__", 1}}}}),
                  "{\"__map__\":{\"__map__\":{\"__map__\":{\"__map__\":1}}}}"},
        RoundTrip{"map_tag_body_among_others", Value(ValueMap{{"__map__", ValueMap{{"__bytes__", "x"}}}, {"b", 1}}),
                  "{\"__map__\":{\"__map__\":{\"__bytes__\":\"x\"}},\"b\":1}"},
        RoundTrip{"byte_order_mark_in_text", Value(utf16(u"\uFEFF\n\uFEFFa\uFEFF")), "\"\xEF\xBB\xBF\\n\xEF\xBB\xBF" "a\xEF\xBB\xBF\""},
        RoundTrip{"byte_order_mark_in_key", Value(ValueMap{{utf16(u"\uFEFFk"), ValueMap{{utf16(u"\uFEFF"), 1}}}}),
                  "{\"\xEF\xBB\xBFk\":{\"\xEF\xBB\xBF\":1}}"}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN is unequal to itself, so isnan takes the place of the table's equality check.
TEST(JsonCodec, NanRoundTripsAsNan) {
    EXPECT_EQ(toJson(Value(std::nan(""))).toStdString(), "{\"__double__\":\"NaN\"}");
    const Value back = fromJson("{\"__double__\":\"NaN\"}");
    ASSERT_TRUE(back.isDouble());
    EXPECT_TRUE(std::isnan(back.toDouble()));
}

// 0.0 and -0.0 compare equal, so a lost sign shows only through signbit.
TEST(JsonCodec, NegativeZeroStaysAReal) {
    const Value back = fromJson(toJson(Value(-0.0)));
    ASSERT_TRUE(back.isDouble());
    EXPECT_TRUE(std::signbit(back.toDouble()));
}

// The list includes the smallest positive double, 5e-324, and the largest finite one, where a
// digit too few in the text would already change the value.
TEST(JsonCodec, RealsRoundTripExactly) {
    for (double d : {0.1, 1.0 / 3.0, 123456789.123456789, 5e-324, 1.7976931348623157e308, -2.5}) {
        const Value back = fromJson(toJson(Value(d)));
        ASSERT_TRUE(back.isDouble());
        EXPECT_EQ(back.toDouble(), d);
    }
}

TEST(JsonCodec, TheLastOfRepeatedKeysHoldsInTheFirstPlace) {
    const Value read = fromJson(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(read.toMap().keys(), QStringList({"a", "b"}));
    EXPECT_EQ(read.toMap().find("a")->toInt(), 3);
}

// The key check is by hash above a few keys; the last of repeated keys still holds in the first place.
TEST(JsonCodec, ReadsAnObjectOfManyKeysInOnePass) {
    // The loop leaves a comma after its last entry, and the two repeats follow it. They overwrite
    // the values at index 7 and at the end, so the size stays 100000. Comparing each key with all
    // earlier ones would take about five billion steps.
    QByteArray json = "{";
    for (int i = 0; i < 100000; ++i) json += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
    json += "\"k7\":-1,\"k99999\":-2}";
    const ValueMap read = fromJson(json).toMap();
    ASSERT_EQ(read.size(), 100000u);
    EXPECT_EQ(read.begin()->first, "k0");
    EXPECT_EQ((read.begin() + 7)->first, "k7");
    EXPECT_EQ((read.begin() + 7)->second.toInt(), -1);
    EXPECT_EQ((read.end() - 1)->second.toInt(), -2);
    EXPECT_EQ((read.end() - 2)->second.toInt(), 99998);
}

// Whether a map tag's body is a plain map shows only after it; each level is still read once.
TEST(JsonCodec, ReadsNestedMapTagsOnce) {
    // In plain, the "x" after the body shows that __map__ was an ordinary key. In single, each
    // round adds a tag around a map whose sole key is __map__, so 120 maps take 240 levels of
    // text. Reading each body twice would double the work per level, up to 2^120, and the test
    // would not finish. The nesting limit must also leave room for these 240 levels.
    QByteArray plain = "{\"a\":1}", single = "1";
    Value expectedPlain(ValueMap{{"a", 1}}), expectedSingle(1);
    for (int i = 0; i < 120; ++i) {
        plain = "{\"__map__\":" + plain + ",\"x\":1}";
        expectedPlain = Value(ValueMap{{"__map__", expectedPlain}, {"x", 1}});
        single = "{\"__map__\":{\"__map__\":" + single + "}}";
        expectedSingle = Value(ValueMap{{"__map__", expectedSingle}});
    }
    EXPECT_TRUE(fromJson(plain) == expectedPlain);
    EXPECT_TRUE(fromJson(single) == expectedSingle);
}

// Neither the exponent nor the digits alone decide the size. 400 zeros after the point, then
// 1e+10, make 1e-391, and 1 with 400 zeros and e-800 makes 1e-400. Both lie below the smallest
// double. The sign survives, so -1e-400 reads as -0.0.
TEST(JsonCodec, ARealTooSmallForADoubleReadsAsZeroWhateverItsSpelling) {
    const std::string zeros(400, '0');
    for (const std::string& json : {std::string("1e-400"), "0." + zeros + "1e+10", "1" + zeros + "e-800", std::string("-1e-400")}) {
        const Value read = fromJson(QByteArray::fromStdString(json));
        ASSERT_TRUE(read.isDouble()) << json;
        EXPECT_EQ(read.toDouble(), 0.0) << json;
        EXPECT_EQ(std::signbit(read.toDouble()), json[0] == '-') << json;
    }
}

TEST(JsonCodec, ReadsEscapesAndSurrogatePairs) {
    EXPECT_EQ(fromJson(R"("\u00e9\ud83d\ude00\/")").toString(), QString::fromUtf8("\u00e9\U0001F600/"));
}

// The spelling decides the kind, not the value: 4.5e1 equals 45 but has a point and an exponent,
// so it is a double. "-0" has neither and becomes an int.
TEST(JsonCodec, ReadsIntegersAsIntAndRealsAsDouble) {
    EXPECT_TRUE(fromJson("45").isInt());
    EXPECT_TRUE(fromJson("45.0").isDouble());
    EXPECT_TRUE(fromJson("4.5e1").isDouble());
    EXPECT_TRUE(fromJson("-0").isInt());
}

// messagePart needs to occur only somewhere in the error text, so the rest of the wording may
// change.
struct Malformed {
    const char* name;
    const char* json;
    const char* messagePart;
};

// 1 and 400 zeros, then e-1: 1e399.
const char* tooBigByItsDigits() {
    // Static, because the table stores only the pointer and the characters must still exist when
    // the tests run.
    static const std::string json = "1" + std::string(400, '0') + "e-1";
    return json.c_str();
}

class JsonMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(JsonMalformed, ThrowsJsonErrorWithAClearMessage) {
    const auto& c = GetParam();
    try {
        fromJson(c.json);
        FAIL() << "no error for " << c.json;
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
    }
}

// 18446744073709551615 would fit 64 bits unsigned, but integers here are signed. -0.0000001e320 is
// -1e313, beyond the largest double of about 1.8e308. Nanos may go up to 999999999, so 1000000000
// is the first value refused. The last rows check the path in the message: $ is the root, .name a
// key and [1] an array index, and tag keys count as steps, which gives $.a[1].__bytes__.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonMalformed,
    ::testing::Values(
        Malformed{"empty", "", "malformed JSON"},
        Malformed{"truncated", "{\"a\":", "malformed JSON"},
        Malformed{"trailing_garbage", "1 2", "malformed JSON"},
        Malformed{"single_quotes", "{'a':1}", "malformed JSON"},
        Malformed{"bad_utf8", "\"\xff\"", "malformed JSON"},
        Malformed{"integer_too_big", "18446744073709551615", "integer within 64 bits"},
        Malformed{"integer_beyond_unsigned", "18446744073709551616", "integer within 64 bits"},
        Malformed{"real_too_big", "1e400", "number out of range"},
        Malformed{"real_too_big_by_its_digits", tooBigByItsDigits(), "number out of range"},
        Malformed{"real_too_big_after_its_point", "-0.0000001e320", "number out of range"},
        Malformed{"lone_surrogate", "\"\\ud800\"", "malformed JSON"},
        Malformed{"encoded_surrogate", "\"\xed\xa0\x80\"", "malformed JSON"},
        Malformed{"control_character", "\"a\tb\"", "malformed JSON"},
        Malformed{"trailing_comma", "[1,]", "malformed JSON"},
        Malformed{"leading_zero", "01", "malformed JSON"},
        Malformed{"bad_base64", "{\"__bytes__\":\"@@@\"}", "invalid base64"},
        Malformed{"bytes_not_string", "{\"__bytes__\":1}", "base64 string"},
        Malformed{"timestamp_missing_nanos", "{\"__timestamp__\":{\"seconds\":1,\"x\":2}}", "nanos"},
        Malformed{"timestamp_nanos_range", "{\"__timestamp__\":{\"seconds\":1,\"nanos\":1000000000}}", "out of range"},
        Malformed{"timestamp_real_seconds", "{\"__timestamp__\":{\"seconds\":1.5,\"nanos\":0}}", "integer"},
        Malformed{"geopoint_not_number", "{\"__geopoint__\":{\"latitude\":\"a\",\"longitude\":1}}", "number"},
        Malformed{"double_tag_word", "{\"__double__\":\"nan\"}", "NaN"},
        Malformed{"map_tag_not_object", "{\"__map__\":[1]}", "expected an object"},
        Malformed{"nested_error_path", "{\"a\":[0,{\"__bytes__\":2}]}", "$.a[1].__bytes__"},
        Malformed{"tag_in_map_tag_among_others", "{\"__map__\":{\"__bytes__\":2},\"b\":1}", "$.__map__.__bytes__"},
        Malformed{"tag_in_nested_map_tag", "{\"__map__\":{\"__map__\":{\"__bytes__\":2}}}", "$.__map__.__map__.__bytes__"}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth has to end in a JsonError and not in an exhausted stack. The first text is well formed, so
// only its 1000 levels can be the reason. The second goes through the map tag, which must count
// towards the limit as well.
TEST(JsonCodec, RejectsExcessiveNesting) {
    QByteArray deep = QByteArray(1000, '[') + QByteArray(1000, ']');
    EXPECT_THROW(fromJson(deep), JsonError);
    EXPECT_THROW(fromJson(QByteArray("{\"__map__\":").repeated(100000)), JsonError);
}

TEST(JsonCodec, JsonErrorIsARuntimeError) {
    EXPECT_THROW(fromJson("{"), std::runtime_error);
}

}  // namespace
