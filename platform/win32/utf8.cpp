#include "platform/win32/utf8.h"

#include <windows.h>

namespace palvo {

std::string ToUtf8(const wchar_t* utf16) {
    if (!utf16) return {};
    // The length asked for includes the terminator, so an empty input answers 1 and gives the empty text.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(length - 1, '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, utf8.data(), length, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

}  // namespace palvo
