/*
 * Checks the conversion between text and a credential blob, which is UTF-16 with the low byte
 * first, ending in a two-byte zero. The first table runs both directions on the same rows, so
 * encoding and decoding must undo each other there. The second runs decoding alone, on blobs with
 * irregular length or zeros.
 */
#include <gtest/gtest.h>

#include "platform/secure_storage/credential_blob.h"

namespace {

// Takes ints so that values above 0x7F, such as 0xD8, can be listed without a narrowing error.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

TEST(CredentialBlob, EncodesUtf16LittleEndianWithTerminator) {
    struct Case {
        const char* name;
        QString text;
        QByteArray blob;
    };
    // U+1F600 less 0x10000 is 0xF600, which splits into the units D83D and DE00, stored as 3D D8
    // 00 DE.
    const Case cases[] = {
        {"empty text is the terminator alone", QString(), bytes({0, 0})},
        {"ascii", QStringLiteral("aZ"), bytes({'a', 0, 'Z', 0, 0, 0})},
        {"outside the BMP as a surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"),
         bytes({0x3D, 0xD8, 0x00, 0xDE, 0, 0})},
        {"high byte", QString(QChar(0x0103)), bytes({0x03, 0x01, 0, 0})},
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
        QByteArray blob;
        QString text;
    };
    // In the last row the twelve bytes are the units 0, a, 0, b, 0, 0, and dropping the zeros
    // leaves "ab".
    const Case cases[] = {
        {"no bytes", QByteArray(), QString()},
        {"odd byte count drops the last byte", bytes({'o', 0, 'k', 0, 0x41}), QStringLiteral("ok")},
        {"single byte", bytes({0x41}), QString()},
        {"no terminator", bytes({'o', 0, 'k', 0}), QStringLiteral("ok")},
        {"every U+0000 removed", bytes({0, 0, 'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}), QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palvo::textFromCredentialBlob(c.blob), c.text);
    }
}

}  // namespace
