/*
 * Checks how dates are turned into ids, month keys, titles and readable text, and how typed dates
 * are recognised. The controller takes its month names from the localised texts and its layout
 * from a language code, and the tests vary the two separately. Tests that depend on the current
 * time fix the clock first, and the fixture releases it after each one. The time zone is set once
 * for the whole program, so that the daylight-saving cases give the same result on any machine.
 */
#include "app/core/common_controllers/date_controller/ordinal_numbers_data_source.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace palvo;

namespace {

// Dates are checked in a zone with daylight-saving time (last Sunday of March and of October).
const bool kFixedTimeZone = [] {
    // Runs during static initialisation, before the first test. tzset makes the C library read the
    // changed variable.
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    return true;
}();

class TransformDate : public ::testing::Test {
protected:
    void TearDown() override { clock::reset(); }

    // Any value of texts other than "ro" selects the English names. The localisations are static
    // so that the objects passed by reference outlive this call, and the lambda holds its own copy
    // of the code for the same reason.
    TransformDateController controller(const char* texts, const char* language) {
        static auto english = AppLocalizations::forLocale(QLocale("en_US"));
        static auto romanian = AppLocalizations::forLocale(QLocale("ro_RO"));
        const QString code = language;
        return TransformDateController(QString(texts) == "ro" ? *romanian : *english, [code] { return code; });
    }
};

TEST_F(TransformDate, CurrentDayIdAndTime) {
    clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
    const auto c = controller("en", "en");
    EXPECT_EQ(c.getCurrentDateTransformed(), "05/03/2024");
    EXPECT_EQ(c.getCurrentDateTransformed(true), "05_03_2024");
    EXPECT_EQ(c.getCurrentDateTransformedTime(), "09:07");
    // Unlike the day id, the month key has no leading zero: March gives 3 and not 03.
    EXPECT_EQ(TransformDateController::monthKey(QDate(2024, 3, 5)), "3_2024");
    EXPECT_EQ(TransformDateController::monthKey(QDate(2023, 12, 31)), "12_2023");
}

TEST_F(TransformDate, WholeDaysAcrossDaylightSavingChanges) {
    // A day counts as 86,400 seconds, not as a step on the calendar. Thirty of them from 5 March
    // 09:07 cross the change on 31 March and therefore end at 10:07, while one day back crosses
    // nothing and keeps 09:07.
    struct Case { QDateTime now; int days; QDateTime expected; };
    const Case cases[] = {
        // Summer time starts on 31 March 2024 at 03:00: a day of 86,400 s ends an hour later on the clock.
        {QDateTime(QDate(2024, 3, 30), QTime(12, 0)), 1, QDateTime(QDate(2024, 3, 31), QTime(13, 0))},
        // It ends on 27 October 2024 at 04:00.
        {QDateTime(QDate(2024, 10, 26), QTime(12, 0)), 1, QDateTime(QDate(2024, 10, 27), QTime(11, 0))},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7)), 30, QDateTime(QDate(2024, 4, 4), QTime(10, 7))},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7)), -1, QDateTime(QDate(2024, 3, 4), QTime(9, 7))},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7)), 0, QDateTime(QDate(2024, 3, 5), QTime(9, 7))},
    };
    for (const Case& c : cases) {
        clock::setFixed(c.now);
        EXPECT_EQ(controller("en", "en").getDateInGivenDays(c.days), c.expected) << c.now.toString().toStdString();
    }
    // On the day of the change the day id is still that day's.
    clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    // 03:30 does not exist that morning, as clocks jump from 03:00 to 04:00, so the time has to be
    // resolved without leaving the 31st.
    EXPECT_EQ(controller("en", "en").getCurrentDateTransformed(true), "31_03_2024");
}

TEST_F(TransformDate, MonthKeysAndTitles) {
    struct Case { std::int64_t month; const char* key; };
    // Months outside 1 to 12 wrap around: 13 and 25 give January, 0 and -12 December, -1 November.
    // The remainder operator of C++ keeps the sign of a negative number, so it would not be enough
    // alone.
    const Case cases[] = {{1, "Jan"}, {12, "Dec"}, {0, "Dec"}, {13, "Jan"}, {-1, "Nov"}, {-12, "Dec"}, {25, "Jan"}};
    for (const Case& c : cases) EXPECT_EQ(TransformDateController::getMonthKey(c.month), c.key) << c.month;

    EXPECT_EQ(controller("en", "en").transformGivenSaleDate("12_2023"), "December 2023");
    EXPECT_EQ(controller("ro", "ro").transformGivenSaleDate("3_2024"), "Martie 2024");
    // The month wraps to December but the year is not carried back: it stays 2024, not 2023.
    EXPECT_EQ(controller("en", "en").transformGivenSaleDate("0_2024"), "December 2024");
    // A month that is not a number and a key without a year are both refused with the same
    // exception type.
    EXPECT_THROW(controller("en", "en").transformGivenSaleDate("March_2024"), std::invalid_argument);
    EXPECT_THROW(controller("en", "en").transformGivenSaleDate("3"), std::invalid_argument);
}

TEST_F(TransformDate, PrettyDates) {
    const QDateTime march22(QDate(2024, 3, 22), QTime(18, 30));
    struct Case { const char* texts; const char* language; bool withoutYear; const char* expected; };
    // The language code sets the order and the texts set the month name, so Hungarian order can
    // hold a Romanian month. Without the year, the Hungarian form keeps its leading space. German,
    // with no layout of its own here, gets day then month.
    const Case cases[] = {
        {"en", "en", false, "March 22nd, 2024"}, {"en", "en", true, "March 22nd"},
        {"ro", "ro", false, "22 Martie, 2024"},  {"ro", "ro", true, "22 Martie"},
        {"en", "hu", false, "2024 March 22"},    {"en", "hu", true, " March 22"},
        {"ro", "hu", false, "2024 Martie 22"},   {"en", "de", true, "22 March"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller(c.texts, c.language).prettyDate(march22, c.withoutYear), c.expected) << c.language;
}

TEST_F(TransformDate, EnglishOrdinals) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3; 21, 22 and 23 follow their last
    // digit again.
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                                                 {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"},
                                                 {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    for (const auto& [day, text] : cases)
        EXPECT_EQ(OrdinalNumbersDataSource::instance().ordinalNumbersEnglish(QDate(2024, 1, day)), text);
    EXPECT_EQ(OrdinalNumbersDataSource::instance().getOrdinalNumber(QDate(2024, 1, 22), "ro"), "22");
}

TEST_F(TransformDate, TypedDates) {
    EXPECT_EQ(TransformDateController::formatDate("05.03.2024"), "2024-03-05");
    // Unpadded text with slashes ends in an exception, not in a wrongly ordered date.
    EXPECT_THROW(TransformDateController::formatDate("5/3/2024"), std::out_of_range);
    EXPECT_EQ(TransformDateController::getRefactoredDate(QDateTime(QDate(2024, 3, 5), QTime(1, 0))), "05-03-2024");

    const auto c = controller("en", "en");
    for (const char* ok : {"31/12/1999", "01-01-2000", "15.06.2099"})
        EXPECT_TRUE(c.dateCheckPattern().match(ok).hasMatch()) << ok;
    // Each entry breaks one rule: the two separators must be the same, day and month must be in
    // range, the year must not pass 2099, and no space may come before the date.
    for (const char* bad : {"31/12-1999", "32/01/2000", "01/01/2100", "00/01/2000", "01/13/2000", " 01/01/2000"})
        EXPECT_FALSE(c.dateCheckPattern().match(bad).hasMatch()) << bad;

    EXPECT_TRUE(TransformDateController::checkIfDateIsToday(QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                                            QDateTime(QDate(2024, 3, 5), QTime(23, 59))));
    // The same day and month a year apart must not count as today, so the year is compared too.
    EXPECT_FALSE(TransformDateController::checkIfDateIsToday(QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                                             QDateTime(QDate(2023, 3, 5), QTime(0, 0))));
}

}  // namespace
