#pragma once

#include <string>

namespace palvo {

// The name of the user's locale exactly as Windows gives it ("hu-RO", "ro-MD"), in UTF-8; the empty
// text when Windows has none. Read raw because Qt folds a language and country it has no data for
// into another locale (hu-RO becomes hu_HU), which would lose the country the console decides by.
std::string UserLocaleName();

}  // namespace palvo
