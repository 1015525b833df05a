#pragma once

#include <string>

namespace palvo {

// UTF-16 text of the system's wide functions as UTF-8. A missing input, an empty one or one that is not
// valid UTF-16 (a lone surrogate) gives the empty text: a caller never gets half a conversion.
std::string ToUtf8(const wchar_t* utf16);

}  // namespace palvo
