// The credential store against Wine's real CredWriteW/CredReadW/CredFree.
#include <windows.h>
#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/secure_storage/credential_blob_utf16.h"
#include "platform/secure_storage/win32_credential_store.h"

namespace {

using namespace std::string_literals;

// Each test uses targets of its own, so runs never see each other's credentials.
std::u16string target(const char16_t* name) { return u"_palvo.test." + std::u16string(name); }

void writeText(const std::u16string& name, const std::u16string& text) {
    palvo::writeWin32Credential(name, palvo::credentialBlobFromUtf16(text));
}

// Keeps a missing credential, which gives nullopt, apart from one that holds the empty text, which
// gives an empty string.
std::optional<std::u16string> readText(const std::u16string& name) {
    const auto blob = palvo::readWin32Credential(name);
    if (!blob) return std::nullopt;
    return palvo::utf16FromCredentialBlob(*blob);
}

// The cases share one target, so each write after the first replaces what the case before it
// stored.
TEST(Win32CredentialStore, StoresTextsAndReadsThemBackUnchanged) {
    const auto name = target(u"round.trip");
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain token", u"rt-Plain-8f3a9c-token"},
        {"outside the BMP, as surrogate pairs", u"rt-\U0001F600-\u0219-astral"},
        {"the empty text stays the empty text, not none", u""},
        {"a replacement of a longer one", u"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(name, c.text);
        // The raw bytes are compared before the decoded text, so a failure shows whether the
        // storing or the decoding changed them.
        const auto blob = palvo::readWin32Credential(name);
        ASSERT_TRUE(blob.has_value());
        EXPECT_EQ(*blob, palvo::credentialBlobFromUtf16(c.text));
        EXPECT_EQ(readText(name), c.text);
    }
}

TEST(Win32CredentialStore, WritesAGenericLocalMachineCredentialOfTheTextAndOneTerminator) {
    const auto name = target(u"layout");
    writeText(name, u"ab");
    PCREDENTIALW credential = nullptr;
    // Reads through the system call instead of the project's reader, so the stored layout is
    // checked independently of it. The cast works because wide characters on Windows are 16-bit
    // units too.
    ASSERT_TRUE(CredReadW(reinterpret_cast<LPCWSTR>(name.c_str()), CRED_TYPE_GENERIC, 0, &credential));
    EXPECT_EQ(credential->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_EQ(credential->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    // Two letters and one terminator make three UTF-16 units of two bytes each, low byte first: 6
    // bytes.
    EXPECT_EQ(credential->CredentialBlobSize, 6u);
    // The s suffix keeps the zeros inside the literal; without it the string would end after the
    // first letter.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(credential->CredentialBlob), 6), "a\0b\0\0\0"s);
    EXPECT_EQ(credential->AttributeCount, 0u);
    EXPECT_EQ(credential->UserName, nullptr);
    CredFree(credential);
}

TEST(Win32CredentialStore, ReadsABlobAnotherProgramWroteWithAnOddByteCountWithoutItsLastByte) {
    const auto name = target(u"odd");
    // Five bytes: the whole units for 'o' and 'k', then half a unit. There is no terminator
    // either, so the decoder must cope without one.
    std::string odd = "o\0k\0\x41"s;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.c_str()));
    credential.CredentialBlobSize = static_cast<DWORD>(odd.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(odd.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    ASSERT_TRUE(CredWriteW(&credential, 0));
    // The reader hands back all five bytes; the odd one is dropped only when the blob is decoded
    // to text.
    EXPECT_EQ(palvo::readWin32Credential(name), odd);
    EXPECT_EQ(readText(name), u"ok");
}

TEST(Win32CredentialStore, GivesNoneForACredentialNeverWritten) {
    EXPECT_EQ(palvo::readWin32Credential(target(u"never.written")), std::nullopt);
}

}  // namespace
