// The title-bar theme follows the user's "AppsUseLightTheme" value in Wine's registry.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/win32/system_theme.h"

namespace {

// Writes the theme value under the current user's registry key, then checks both what is read back
// and the title-bar choice derived from it. The tests share that one value, so each sets up the
// state it needs and the fixture removes it afterwards.
constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

class SystemTheme : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme"); }

    static void setDword(DWORD value) {
        // A failed assertion here returns only from this helper, and the calling test carries on.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value)),
                  ERROR_SUCCESS);
    }
};

TEST_F(SystemTheme, ReadsTheUsersSettingAndDecidesTheTitleBar) {
    // Removes any value already there, so the first checks see a missing setting.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme");
    EXPECT_EQ(palvo::host::ReadAppsUseLightTheme(), std::nullopt);
    EXPECT_EQ(palvo::host::DarkTitleBarFor(palvo::host::ReadAppsUseLightTheme()), std::nullopt)
        << "a missing setting keeps the system's default";

    setDword(0);
    EXPECT_EQ(palvo::host::ReadAppsUseLightTheme(), 0u);
    EXPECT_EQ(palvo::host::DarkTitleBarFor(palvo::host::ReadAppsUseLightTheme()), true);

    setDword(1);
    EXPECT_EQ(palvo::host::DarkTitleBarFor(palvo::host::ReadAppsUseLightTheme()), false);

    setDword(7);
    EXPECT_EQ(palvo::host::DarkTitleBarFor(palvo::host::ReadAppsUseLightTheme()), false) << "anything but 0 is light";
}

TEST_F(SystemTheme, IgnoresAValueOfAnotherType) {
    const wchar_t text[] = L"0";
    // The text takes 4 bytes with its terminator, as many as a DWORD, so size alone cannot tell
    // the two types apart.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    EXPECT_EQ(palvo::host::ReadAppsUseLightTheme(), std::nullopt);
}

}  // namespace
