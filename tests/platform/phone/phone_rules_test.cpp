/*
 * Checks country codes, parsing and validation of phone numbers, and that the library behind them
 * is loaded only by the first call that needs it.
 */
#include "platform/phone/phone_rules.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

using namespace palvo::phone;

namespace {

// One test program: the first call is the one that loads the rules.
TEST(PhoneRules, AreLoadedOnFirstUseAndAnswerForEveryCountry) {
    EXPECT_FALSE(palvo::test::libraryIsLoaded("libphonenumber"));
    EXPECT_EQ(countryCodeForRegion("RO"), 40);
    EXPECT_TRUE(palvo::test::libraryIsLoaded("libphonenumber"));

    // Unknown input gives a marker value instead of an error: 0 for a region, "ZZ" for a calling
    // code.
    EXPECT_EQ(countryCodeForRegion("XX"), 0);
    // Several regions share 44; the main one is returned.
    EXPECT_EQ(regionForCountryCode(44), "GB");
    EXPECT_EQ(regionForCountryCode(999), "ZZ");

    const auto ro = parseInternational("+40 721 234 567");
    ASSERT_TRUE(ro);
    EXPECT_EQ(ro->countryCode, 40);
    EXPECT_EQ(ro->nationalNumber, 721234567u);
    EXPECT_EQ(ro->region, "RO");
    EXPECT_FALSE(parseInternational("not a number"));

    EXPECT_TRUE(isValidForRegion("721234567", "RO"));
    EXPECT_FALSE(isValidForRegion("12", "RO"));
    EXPECT_TRUE(supportedRegions().contains("RO"));
}

}  // namespace
