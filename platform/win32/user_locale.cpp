/*
 * Asks Windows for the user's default locale name and returns it in UTF-8, or empty text on
 * failure.
 */
#include "platform/win32/user_locale.h"

#include <windows.h>

#include "platform/win32/utf8.h"

namespace palvo {

std::string UserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
    return ToUtf8(name);
}

}  // namespace palvo
