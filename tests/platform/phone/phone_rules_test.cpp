#include "platform/phone/phone_rules.h"

#include <gtest/gtest.h>

#include <link.h>

#include <string>

using namespace palvo::phone;

namespace {

bool libphonenumberIsLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::string(info->dlpi_name).find("libphonenumber") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

// One test program: the first call is the one that loads the rules.
TEST(PhoneRules, AreLoadedOnFirstUseAndAnswerForEveryCountry) {
    EXPECT_FALSE(libphonenumberIsLoaded());
    EXPECT_EQ(countryCodeForRegion("RO"), 40);
    EXPECT_TRUE(libphonenumberIsLoaded());

    EXPECT_EQ(countryCodeForRegion("XX"), 0);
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
