#pragma once

#include <windows.h>

#include <optional>

namespace palvo::host {

// The user's "AppsUseLightTheme" setting, or none when it is missing or not a DWORD.
std::optional<DWORD> ReadAppsUseLightTheme();

// Whether the title bar is to be dark for that setting: dark for 0, light for any other value, and no
// opinion (the system's default stays) when the setting is missing.
std::optional<bool> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme);

// Gives the window's title bar the user's light or dark theme; called again when the colours change.
void ApplySystemTheme(HWND window);

}  // namespace palvo::host
