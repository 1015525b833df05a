#include <gtest/gtest.h>

#include "platform/secure_storage/credential_blob.h"

namespace {

using namespace std::string_literals;

TEST(CredentialBlob, EncodesUtf16LittleEndianWithTerminator) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string blob;
    };
    const Case cases[] = {
        {"empty text is the terminator alone", u"", "\0\0"s},
        {"ascii", u"aZ", "a\0Z\0\0\0"s},
        {"outside the BMP as a surrogate pair", u"\U0001F600", "\x3D\xD8\x00\xDE\0\0"s},
        {"high byte", u"\u0103", "\x03\x01\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palvo::credentialBlobFromText(c.text), c.blob);
        EXPECT_EQ(palvo::textFromCredentialBlob(c.blob), c.text);
    }
}

TEST(CredentialBlob, ReadsBlobsOtherProgramsWrote) {
    struct Case {
        const char* name;
        std::string blob;
        std::u16string text;
    };
    const Case cases[] = {
        {"no bytes", "", u""},
        {"odd byte count drops the last byte", "o\0k\0\x41"s, u"ok"},
        {"single byte", "\x41", u""},
        {"no terminator", "o\0k\0"s, u"ok"},
        {"every U+0000 removed", "\0\0a\0\0\0b\0\0\0\0\0"s, u"ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palvo::textFromCredentialBlob(c.blob), c.text);
    }
}

}  // namespace
