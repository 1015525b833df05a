#ifdef _WIN32

#include <windows.h>
#include <wincred.h>

#include <stdexcept>
#include <string>

#include "app/core/cache_manager/win32_secure_storage.h"
#include "platform/secure_storage/credential_blob.h"

namespace {

struct CredentialFree {
    void operator()(PCREDENTIALW credential) const { CredFree(credential); }
};

}  // namespace

QCoro::Task<void> PalvoWin32SecureStorageImpl::writeCredential(QString key, QString value) {
    const std::wstring target = key.toStdWString();
    QByteArray blob = palvo::credentialBlobFromText(value);

    CREDENTIALW credential{};
    credential.Flags = 0;
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<LPWSTR>(target.c_str());
    credential.Comment = nullptr;
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.AttributeCount = 0;
    credential.Attributes = nullptr;
    credential.TargetAlias = nullptr;
    credential.UserName = nullptr;

    if (!CredWriteW(&credential, 0)) {
        const DWORD code = GetLastError();
        throw std::runtime_error("CredWrite failed: " + std::to_string(code));
    }
    co_return;
}

QCoro::Task<std::optional<QString>> PalvoWin32SecureStorageImpl::readCredential(QString key) {
    const std::wstring target = key.toStdWString();
    PCREDENTIALW raw = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) co_return std::nullopt;
    const std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
    const QByteArray blob(reinterpret_cast<const char*>(credential->CredentialBlob),
                          static_cast<qsizetype>(credential->CredentialBlobSize));
    co_return palvo::textFromCredentialBlob(blob);
}

std::shared_ptr<PalvoWin32SecureStorage> makePlatformSecureStorage() {
    return std::make_shared<PalvoWin32SecureStorageImpl>();
}

#endif
