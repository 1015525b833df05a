/*
 * Checks that decodeWithPalvo turns a stored list of numbers back into text when given the key
 * pieces, and hands its input back untouched when it can't. The two helpers work in the opposite
 * direction: text becomes UTF-8 bytes, each byte is XORed with a key byte, and the results are
 * joined as decimal numbers. XOR undoes itself, so decoding with the same pieces must give the
 * starting text.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/palvo_configuration_params/palvo_obfuscator_impl.h"

namespace {

// The stored form of raw bytes under a key, as the build writes it.
QString scrambleBytes(const QByteArray& bytes, const QByteArray& key, const QString& separator = ",") {
    // "abc" under "xyz" gives 97^120, 98^121 and 99^122, stored as "25,27,25".
    QStringList numbers;
    // The key starts over when it runs out and must not be empty, since its size is the divisor.
    // The casts keep bytes above 0x7F from being sign-extended into negative numbers.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        numbers << QString::number(static_cast<uchar>(bytes[i]) ^ static_cast<uchar>(key[i % key.size()]));
    return numbers.join(separator);
}

QString scramble(const QString& text, const QStringList& pieces, const QString& separator = ",") {
    return scrambleBytes(text.toUtf8(), pieces.join(QString()).toUtf8(), separator);
}

TEST(PalvoObfuscator, DecodesWithTheJoinedRepeatingKey) {
    struct Case {
        const char* name;
        QString plain;
        QStringList pieces;
        QString separator;
    };
    const Case cases[] = {
        {"key shorter than the value repeats", QStringLiteral("bearer-token-0123456789"), {"k", "ey"}, ","},
        {"pieces joined in their order", QStringLiteral("abc"), {"x", "", "yz"}, ","},
        {"multi-byte key and value", QString::fromUtf8("\xC8\x99\xF0\x9F\x98\x80 ok"), {QString::fromUtf8("\xC3\xA9")}, ","},
        {"spaces around the numbers", QStringLiteral("spaced"), {"key"}, " , "},
        {"leading byte order mark kept", QString::fromUtf8("\xEF\xBB\xBFv"), {"k"}, ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = scramble(c.plain, c.pieces, c.separator);
        // The added space and tab check that whitespace around the whole value is ignored too.
        EXPECT_EQ(PalvoObfuscator::instance().decodeWithPalvo(" " + stored + "\t", c.pieces), c.plain);
    }
}

TEST(PalvoObfuscator, ReturnsWhatItCannotDecodeUnchanged) {
    const QStringList key{"key"};
    const QByteArray k = "key";
    struct Case {
        const char* name;
        QString stored;
        QStringList pieces;
    };
    // The failures fall into four groups: text that isn't a list of decimal numbers, a key with no
    // bytes, numbers that leave the byte range after the XOR, and bytes that aren't valid UTF-8.
    // For "300" the first key byte is 107, and 300^107 is 327, above 255.
    const Case cases[] = {
        {"stray letter", QStringLiteral("12,3a,40"), key},
        {"empty piece", QStringLiteral("12,,40"), key},
        {"trailing comma", QStringLiteral("12,40,"), key},
        {"hexadecimal", QStringLiteral("0x41"), key},
        {"beyond 64 bits", QStringLiteral("99999999999999999999"), key},
        {"no key pieces", scramble("value", key), {}},
        {"only empty key pieces", scramble("value", key), {"", ""}},
        {"result above a byte", QStringLiteral("300"), key},
        {"negative result", QStringLiteral("-1"), key},
        {"truncated sequence", scrambleBytes("ok\xC3", k), key},
        {"lone continuation byte", scrambleBytes("\x80", k), key},
        {"overlong encoding", scrambleBytes("\xC0\x80", k), key},
        {"encoded surrogate", scrambleBytes("\xED\xA0\x80", k), key},
        {"beyond U+10FFFF", scrambleBytes("\xF4\x90\x80\x80", k), key},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PalvoObfuscator::instance().decodeWithPalvo(c.stored, c.pieces), c.stored);
    }
    // QString compares null and empty as equal, so this accepts either as the answer to a null
    // input.
    EXPECT_EQ(PalvoObfuscator::instance().decodeWithPalvo(QString(), key), QString());
}

}  // namespace
