/*
 * Stores and fetches byte strings as generic credentials through the Windows credential functions.
 * A failed write throws, while a failed read yields no value.
 */
#include "platform/secure_storage/win32_credential_store.h"

#include <windows.h>
#include <wincred.h>

#include <memory>

namespace palvo {
namespace {

// wide() reinterprets char16_t text as wchar_t, which needs units of equal size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

// The std::u16string keeps its terminating zero, which the credential functions need.
LPCWSTR wide(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

struct CredentialFree {
    void operator()(PCREDENTIALW credential) const { CredFree(credential); }
};

}  // namespace

void writeWin32Credential(const std::u16string& target, const std::string& blob) {
    std::string data = blob;  // CredWriteW takes a non-const pointer
    CREDENTIALW credential{};
    credential.Flags = 0;
    // Type and target name together identify a credential, so the read has to ask for this same
    // type.
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<LPWSTR>(wide(target));
    credential.Comment = nullptr;
    // Counted in bytes, without the extra zero that std::string keeps after its data.
    credential.CredentialBlobSize = static_cast<DWORD>(data.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(data.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.AttributeCount = 0;
    credential.Attributes = nullptr;
    credential.TargetAlias = nullptr;
    credential.UserName = nullptr;
    if (!CredWriteW(&credential, 0)) throw std::runtime_error("CredWrite failed: " + std::to_string(GetLastError()));
}

std::optional<std::string> readWin32Credential(const std::u16string& target) {
    PCREDENTIALW raw = nullptr;
    if (!CredReadW(wide(target), CRED_TYPE_GENERIC, 0, &raw)) return std::nullopt;
    // Windows allocated this block; it is released with CredFree once the bytes have been copied
    // into the returned string.
    const std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
    // An empty blob is still a found credential, so it gives an empty string rather than nullopt,
    // and the blob pointer is not touched.
    if (credential->CredentialBlobSize == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
}

}  // namespace palvo
