#pragma once

#include <string>
#include <string_view>

namespace palvo {

// The stored form of a credential: the text as UTF-16 little-endian code units followed by one
// terminating zero code unit, so an empty text is two zero bytes. Other programs read and write the
// same credential, so this layout is fixed. Free of Qt: the Windows build of the store has no Qt.
std::string credentialBlobFromText(std::u16string_view text);

// Reads a blob back whatever program wrote it: an odd last byte is dropped and every U+0000
// (the terminator and any other) is removed.
std::u16string textFromCredentialBlob(std::string_view blob);

}  // namespace palvo
