#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace palvo {

// The Windows Credential Manager: one generic credential per target name, kept on the local machine
// across log-ons. Windows only, and free of Qt so that it builds and is tested with mingw-w64.

// Creates or replaces the credential `target` holding `blob`; throws std::runtime_error with
// "CredWrite failed: " and the Windows error code in decimal when Windows refuses it.
void writeWin32Credential(const std::u16string& target, const std::string& blob);

// The blob of credential `target`, or none when there is none or it cannot be read.
std::optional<std::string> readWin32Credential(const std::u16string& target);

}  // namespace palvo
