#pragma once

#include <string>
#include <string_view>

namespace palvo {

// The credential blob codec of credential_blob.h on UTF-16 text and bytes, free of Qt: the Windows
// build of the credential store has no Qt.
std::string credentialBlobFromUtf16(std::u16string_view text);
std::u16string utf16FromCredentialBlob(std::string_view blob);

}  // namespace palvo
