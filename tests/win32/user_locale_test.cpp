// The user's locale name as Windows has it. CTest runs this program in Wine with LC_ALL=ro_RO.UTF-8,
// which Wine turns into the Windows locale ro-RO. (Wine knows no hu-RO; how such a name resolves is
// tested with the localisation on Linux.)
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/user_locale.h"

namespace {

TEST(UserLocaleName, IsTheUsersLocaleInWindowsSpelling) { EXPECT_EQ(palvo::UserLocaleName(), "ro-RO"); }

}  // namespace
