/*
 * Gives the process a console for its output streams and its command-line arguments as UTF-8.
 */
#include "host/win32/utils.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "platform/win32/utf8.h"

namespace palvo::host {

void AttachDebugConsole() {
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

std::vector<std::string> SplitCommandLineArgs(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** items = CommandLineToArgvW(commandLine, &count);
    if (!items) return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(items[i]));
    // The pointer array and the strings it points to are one allocation, so this single call frees
    // both, and it must come after the loop has converted each item.
    LocalFree(items);
    return arguments;
}

std::vector<std::string> GetCommandLineArgs() { return SplitCommandLineArgs(GetCommandLineW()); }

}  // namespace palvo::host
