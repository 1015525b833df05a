/*
 * Checks parseIsoDateTime, which turns a date text into a local time, a UTC time or nothing.
 * Expected values are built from plain fields by local() and utc(), and the support header pins
 * the zone to Bucharest so that local results are the same on every machine. Later tests look at
 * the printed form and at wall times around the clock changes.
 */
#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/iso_date_parser.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

using namespace palvo;

namespace {

// The last argument is the whole fraction in microseconds, so .5 is 500000. The zero defaults make
// a bare date mean midnight.
std::optional<DateTime> local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return DateTime::fromFields(y, mo, d, h, mi, s, us);
}
// The trailing true marks the fields as UTC instead of local time.
std::optional<DateTime> utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return DateTime::fromFields(y, mo, d, h, mi, s, us, true);
}

TEST(IsoDateParser, Table) {
    struct Case { const char* text; std::optional<DateTime> expected; };
    // Offsets are subtracted to reach UTC: 10:30+02:00 gives 8:30, and 10:30 -0130 gives 12:00.
    // Overflowing fields carry on: February 2024 has 29 days, so the 30th is 1 March, and 24:00
    // moves that to 2 March. Fraction digits after the sixth are cut, not rounded.
    const Case cases[] = {
        {"2024-03-05", local(2024, 3, 5)},
        {"20240305", local(2024, 3, 5)},
        {"2024-0305", local(2024, 3, 5)},
        {"+2024-03-05", local(2024, 3, 5)},
        {"-0001-01-01", local(-1, 1, 1)},
        {"012024-03-05", local(12024, 3, 5)},
        {"2024-03-05T10:00:00Z", utc(2024, 3, 5, 10)},
        {"2024-03-05 10:00:00z", utc(2024, 3, 5, 10)},
        {"2024-03-05T10", local(2024, 3, 5, 10)},
        {"2024-03-05T1030", local(2024, 3, 5, 10, 30)},
        {"2024-03-05T10:30:15.5", local(2024, 3, 5, 10, 30, 15, 500000)},
        {"2024-03-05T10:30:15,1234567", local(2024, 3, 5, 10, 30, 15, 123456)},
        {"2024-03-05T10:30:15.123456789Z", utc(2024, 3, 5, 10, 30, 15, 123456)},
        {"2024-03-05T10:30+02:00", utc(2024, 3, 5, 8, 30)},
        {"2024-03-05T10:30 -0130", utc(2024, 3, 5, 12, 0)},
        {"2024-03-05T10+01", utc(2024, 3, 5, 9)},
        {"2024-03-05 Z", std::nullopt},  // a zone only after a time
        {"2024-13-01", local(2025, 1, 1)},  // fields roll over
        {"2024-02-30T24:00", local(2024, 3, 2)},
        {"2024-3-5", std::nullopt},
        {"05.03.2024", std::nullopt},
        {"2024-03-05T", std::nullopt},
        {"2024-03-05T10:", std::nullopt},
        {"2024-03-05T10:30:15.", std::nullopt},
        {"2024-03-05T10:30+1", std::nullopt},
        {"2024-03-05T10:30+01:", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {" 2024-03-05", std::nullopt},
        {"２０２４-03-05", std::nullopt},  // only ASCII digits
        {"", std::nullopt},
        {"999999-12-31", std::nullopt},  // beyond the range of an instant
    };
    for (const Case& c : cases) {
        // Decoding as UTF-8 matters for the row with full-width digits. Comparing optionals lets
        // one check cover both parsed and refused texts.
        EXPECT_EQ(parseIsoDateTime(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(IsoDateParser, LocalAndUtcTextsOfTheRegistrationDates) {
    EXPECT_EQ(parseIsoDateTime("2024-03-05")->toIso8601(), "2024-03-05T00:00:00.000");
    EXPECT_EQ(parseIsoDateTime("2024-03-05T10:00:00Z")->toIso8601(), "2024-03-05T10:00:00.000Z");
    // 10:00 UTC is noon in Bucharest (winter time).
    EXPECT_EQ(parseIsoDateTime("2024-03-05T10:00:00Z")->toQDateTime().toLocalTime().time().hour(), 12);
    // Both read 00:00, but local midnight in Bucharest falls two hours before midnight UTC.
    EXPECT_NE(parseIsoDateTime("2024-03-05T00:00:00Z"), parseIsoDateTime("2024-03-05T00:00:00"));
}

TEST(IsoDateParser, AWallTimeTheClocksSkippedMovesPastTheGap) {
    // On 31 March 2024 Bucharest went from 03:00 straight to 04:00.
    const struct {
        const char* text;
        const char* read;
    } cases[] = {{"2024-03-31T03:30:00", "2024-03-31T04:30:00.000"},
                 {"2024-03-31T03:00", "2024-03-31T04:00:00.000"},
                 {"2024-03-31T02:59:59.5", "2024-03-31T02:59:59.500"},
                 {"2024-03-31T04:00", "2024-03-31T04:00:00.000"},
                 {"2024-10-27T03:30", "2024-10-27T03:30:00.000"}};  // the hour that comes twice: the first
    // Only the times inside the gap move, each by the missing hour: 03:30 becomes 04:30, while
    // 02:59:59.5 stays as written.
    for (const auto& c : cases) {
        const std::optional<DateTime> read = parseIsoDateTime(c.text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(read->toIso8601(), c.read) << c.text;
    }
    // The skipped time is counted with the winter offset: 03:30 less two hours is 01:30 UTC, which
    // the clocks show as 04:30 in summer time.
    EXPECT_EQ(parseIsoDateTime("2024-03-31T03:30")->toTimestamp().seconds,
              QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toSecsSinceEpoch());

    // An administrator registered in that hour can be read, so can sign in.
    ValueMap admin{{"email", "a@palvo.test"}, {"name", "Ana"}, {"user_ID", "uid-1"}, {"date_of_birth", Value()},
                   {"phone_number", Value()}, {"city", Value()}, {"job_description", Value()}, {"deviceToken", Value()},
                   {"localeCode", Value()}, {"date_of_registration", "2024-03-31T03:30:00"}, {"is_admin", true},
                   {"onboarded", true}, {"is_approved", true}, {"isSuperAdmin", Value()}, {"current_gym", Value()},
                   {"image_source", Value()}, {"imagePath", Value()}, {"gym_subscriptions", Value()}};
    EXPECT_NO_THROW(AdminModel::fromDocument(admin, "admins/uid-1"));
}

}  // namespace
