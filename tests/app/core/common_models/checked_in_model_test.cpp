/*
 * Checks the reading and writing of a check-in entry and the two converters for stored dates. The
 * entry is asymmetric: reading fills nine text fields, while writing gives eleven keys. The
 * timestamp converter works to the microsecond and the date converter takes the first ten
 * characters of a text, and both turn null into an empty value and throw on a value of the wrong
 * kind.
 */
#include "app/core/common_models/checked_in_model.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/timestamp_generic.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace palvo;

namespace {

// Holds all eleven keys, including the two that the reader ignores. The unused access-level fields
// are null and not left out, because a missing key makes the read fail.
ValueMap entryDocument() {
    return ValueMap{{"name", "Mara"}, {"email", "mara@palvo.test"}, {"time_in", "09:07"}, {"time_out", Value()},
                    {"image_path", "img"}, {"time_in_access_level_two", Value()},
                    {"time_out_access_level_two", Value()}, {"access_level_two_title", Value()},
                    {"access_level_two_description", Value()}, {"dateUpdated", Timestamp{1709629620, 0}},
                    {"gymAccessUid", "AbC_Mara"}};
}

TEST(CheckedInModel, ReadsTheNineTextKeysOnly) {
    const auto entry = CheckedInModel::fromQueryDocument(entryDocument(), "gyms/g/check_in/05_03_2024/gym_access_entries/x");
    EXPECT_EQ(entry.time_in, "09:07");
    EXPECT_FALSE(entry.time_out.has_value());
    // The document does contain dateUpdated and gymAccessUid. Both stay empty because
    // fromQueryDocument does not take them over, so code that needs them has to set them itself.
    EXPECT_FALSE(entry.dateUpdated.has_value());
    EXPECT_FALSE(entry.gymAccessUid.has_value());

    // The value under this key was null and readable. Removing the key altogether is what makes
    // the read throw.
    ValueMap missing = entryDocument();
    missing.remove("access_level_two_description");
    EXPECT_THROW(CheckedInModel::fromQueryDocument(missing, "x"), ModelReadError);
    ValueMap number = entryDocument();
    number.set("time_in", 907);
    EXPECT_THROW(CheckedInModel::fromQueryDocument(number, "x"), ModelReadError);
}

TEST(CheckedInModel, MapFormHoldsAllElevenKeys) {
    CheckedInModel entry = CheckedInModel::fromQueryDocument(entryDocument(), "x");
    // Set by hand, since reading leaves the field empty; otherwise the check of the written
    // timestamp would have nothing to compare.
    entry.dateUpdated = DateTime::fromTimestamp({1709629620, 0});
    const ValueMap json = entry.toJson();
    // The lists are compared in order, so moving a key in toJson fails here even if the content
    // stays the same. The last key is present although its value is null.
    EXPECT_EQ(json.keys(), (QStringList{"name", "email", "time_in", "time_out", "image_path", "time_in_access_level_two",
                                        "time_out_access_level_two", "access_level_two_title",
                                        "access_level_two_description", "dateUpdated", "gymAccessUid"}));
    EXPECT_EQ(json.find("dateUpdated")->toTimestamp(), (Timestamp{1709629620, 0}));
    EXPECT_TRUE(json.find("gymAccessUid")->isNull());
}

TEST(TimestampOrNullConverter, KeepsMicrosecondsAndDropsNanoseconds) {
    EXPECT_FALSE(TimestampOrNullConverter::fromJson(Value()).has_value());
    EXPECT_TRUE(TimestampOrNullConverter::toJson(std::nullopt).isNull());
    struct Case { Timestamp stored; std::int64_t micros; Timestamp written; };
    // The nanoseconds are cut to whole microseconds: 123456789 becomes 123456 and is written back
    // as 123456000, and 999 becomes 0. Before 1970 the seconds are negative but the nanoseconds
    // still count upwards, so -1 s plus 500000000 ns is -500000 microseconds. The last row is the
    // final second of the year 9999.
    const Case cases[] = {
        {{1709629620, 123456789}, 1709629620123456, {1709629620, 123456000}},
        {{0, 999}, 0, {0, 0}},
        {{-1, 500000000}, -500000, {-1, 500000000}},  // before 1970
        {{253402300799, 999999999}, 253402300799999999, {253402300799, 999999000}},
    };
    for (const Case& c : cases) {
        const auto read = TimestampOrNullConverter::fromJson(c.stored);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->microsecondsSinceEpoch(), c.micros);
        EXPECT_FALSE(read->isUtc());
        EXPECT_EQ(TimestampOrNullConverter::toJson(read).toTimestamp(), c.written);
        // Once the nanoseconds have been dropped, writing and reading again changes nothing
        // further.
        EXPECT_EQ(TimestampOrNullConverter::fromJson(TimestampOrNullConverter::toJson(read)), read);
    }
    EXPECT_THROW(TimestampOrNullConverter::fromJson("2024-03-05"), ValueTypeError);
    // A full second in the nanosecond part is out of range, as the largest valid value is
    // 999999999. It is refused and not carried over into the seconds.
    EXPECT_THROW(TimestampOrNullConverter::fromJson(Timestamp{0, 1000000000}), ValueTypeError);
}

TEST(DateOnlyConverter, PrefixMatchAndRollOver) {
    struct Case { const char* text; std::optional<QDate> expected; };
    // The text must begin with four, two and two digits joined by hyphens; what follows is ignored
    // and anything else gives an empty value. Numbers out of range roll over: 30 February 1990 is
    // two days past the 28th and becomes 2 March, month 13 becomes January of the next year, month
    // 0 the December before, and day 0 the last day of the previous month.
    const Case cases[] = {
        {"1990-03-05T00:00:00Z", QDate(1990, 3, 5)}, {"1990-03-05", QDate(1990, 3, 5)},
        {"1990-03-05 whatever", QDate(1990, 3, 5)},  {"1990-3-5", std::nullopt},
        {"1990-02-30", QDate(1990, 3, 2)},           {"1990-13-01", QDate(1991, 1, 1)},
        {"1990-00-10", QDate(1989, 12, 10)},         {"1990-01-00", QDate(1989, 12, 31)},
        {"2024-02-29", QDate(2024, 2, 29)},          {"2023-02-29", QDate(2023, 3, 1)},
        {"01.01.1990", std::nullopt},                {"1990-01-0", std::nullopt},
        {"", std::nullopt},                          {"+990-01-01", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DateOnlyConverter::fromJson(QString(c.text)), c.expected) << c.text;
    EXPECT_FALSE(DateOnlyConverter::fromJson(Value()).has_value());
    // Text that does not match gives an empty value, but a number is the wrong kind and throws,
    // even when its digits look like a date.
    EXPECT_THROW(DateOnlyConverter::fromJson(19900305), ValueTypeError);

    EXPECT_EQ(DateOnlyConverter::toJson(QDate(2024, 3, 5)).toString(), "2024-03-05");
    // The year is padded to four digits, so the written text matches the pattern that fromJson
    // expects.
    EXPECT_EQ(DateOnlyConverter::toJson(QDate(33, 1, 9)).toString(), "0033-01-09");
    EXPECT_TRUE(DateOnlyConverter::toJson(std::nullopt).isNull());
}

}  // namespace
