/*
 * Checks that the version, the build number and their joined "version+build" form match the
 * build's macros, with three dot-separated version parts.
 */
#include <gtest/gtest.h>

#include "platform/package_info/package_info.h"

TEST(PackageInfo, VersionAndBuildNumberComeFromTheBuild) {
    EXPECT_EQ(palvo::package_info::version(), QString(PALVO_VERSION));
    EXPECT_EQ(palvo::package_info::buildNumber(), QString(PALVO_BUILD_NUMBER));
    EXPECT_EQ(palvo::package_info::fullVersion(), QString(PALVO_VERSION) + "+" + PALVO_BUILD_NUMBER);
    EXPECT_TRUE(palvo::package_info::version().count('.') == 2);
}
