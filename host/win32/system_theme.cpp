/*
 * Matches a window's title bar to the user's light or dark setting for apps: the registry value is
 * read, turned into a choice and handed to the window manager. An absent setting travels through
 * as nullopt and leaves the window as it is.
 */
#include "host/win32/system_theme.h"

#include <dwmapi.h>

namespace palvo::host {
namespace {

// Older SDK headers lack the name; the value is the one Windows 10 20H1 and later read.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

}  // namespace

std::optional<DWORD> ReadAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The flag admits only a DWORD; a value of another type fails like a missing one.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::optional<bool> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme) {
    if (!appsUseLightTheme) return std::nullopt;
    // The setting says "light", so the sense flips: 0 gives true, 1 gives false.
    return *appsUseLightTheme == 0;
}

void ApplySystemTheme(HWND window) {
    const auto dark = DarkTitleBarFor(ReadAppsUseLightTheme());
    if (!dark) return;
    // The attribute is read as a four-byte BOOL, not a C++ bool.
    const BOOL enable = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof(enable));
}

}  // namespace palvo::host
