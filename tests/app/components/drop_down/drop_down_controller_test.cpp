/*
 * Checks the mapping between period texts and day counts in both directions, with an English and a
 * Romanian controller side by side. Each controller knows only the texts of the localization it
 * was built with.
 */
#include <gtest/gtest.h>

#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/localization/app_localizations.h"

using namespace palvo;

TEST(DropDownController, PeriodsMapBothWaysInTheLanguageOfFirstUse) {
    const auto en = AppLocalizations::forLocale(QLocale("en"));
    const auto ro = AppLocalizations::forLocale(QLocale("ro"));
    const DropDownController english(*en), romanian(*ro);

    const QStringList texts = english.getOnlyDropDownTexts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.first(), "1 day");
    EXPECT_EQ(texts.last(), "12 months");
    // "4 weeks" stands for 30 days, not 28, so 28 has no text below. Unknown texts give 0 and
    // unknown day counts give an empty text.
    EXPECT_EQ(english.getNumberOfDays("4 weeks"), 30);
    EXPECT_EQ(english.getTextEntry(365), "12 months");
    EXPECT_EQ(english.getNumberOfDays("5 weeks"), 0);
    EXPECT_EQ(english.getTextEntry(28), "");

    EXPECT_EQ(romanian.getNumberOfDays("2 months"), 0);
    EXPECT_EQ(romanian.getNumberOfDays("2 luni"), 60);
    EXPECT_EQ(romanian.monthEntries.size(), 12);
    EXPECT_EQ(romanian.monthEntries.first(), "1 lună");
    EXPECT_EQ(romanian.monthEntries.last(), "12 luni");
    EXPECT_EQ(english.monthEntries[1], "2 months");
}
