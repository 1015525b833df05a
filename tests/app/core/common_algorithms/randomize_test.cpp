/*
 * Samples the random text and colour generators a thousand times each and checks properties that
 * every result must have, since single values cannot be predicted.
 */
#include "app/core/common_algorithms/color_randomize.h"
#include "app/core/common_algorithms/string_randomize.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace palvo;

namespace {

TEST(StringRandomize, TenAlphabetCharacters) {
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString s = StringRandomize::instance().getRandomString();
        ASSERT_EQ(s.size(), 10);
        for (QChar c : s) ASSERT_TRUE(c.isDigit() || (c.isLetter() && c.unicode() < 128)) << s.toStdString();
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(ColorRandomize, LightOpaqueColours) {
    for (int i = 0; i < 1000; ++i) {
        const QString hex = ColorRandomize::instance().randomColorHex();
        // Ten characters are the prefix 0X and eight hex digits: two for opacity, then two each
        // for red, green and blue.
        ASSERT_EQ(hex.size(), 10);
        ASSERT_TRUE(hex.startsWith("0XFF")) << hex.toStdString();
        ASSERT_EQ(hex, hex.toUpper());
        bool ok = false;
        const uint argb = hex.toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        EXPECT_GE(std::min({r, g, b}), 150);
        // The weights add up to 1, so the result lies between 0 and 1. The darkest grey allowed
        // above, 150, gives 150 / 255 = 0.59, and the upper limit of 0.7 is reached near grey 178.
        const double luma = (0.299 * r + 0.587 * g + 0.114 * b) / 255;
        EXPECT_GE(luma, 0.4);
        EXPECT_LE(luma, 0.7);
    }
}

}  // namespace
