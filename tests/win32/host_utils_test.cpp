// The host's small utilities: UTF-8 conversion, command-line splitting and DPI arithmetic, on Wine's
// implementation of the system calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dpi_scale.h"
#include "host/win32/utils.h"
#include "platform/win32/utf8.h"

namespace {

using Args = std::vector<std::string>;

TEST(ToUtf8, ConvertsValidTextAndGivesTheEmptyTextForAnythingElse) {
    const wchar_t loneSurrogate[] = {L'a', 0xD800, L'b', 0};
    struct Case {
        const char* name;
        const wchar_t* input;
        std::string utf8;
    };
    // Expected texts are spelled as bytes, so they do not depend on the encoding of the source:
    // U+0219 is C8 99, and the surrogate pair becomes one four-byte sequence, not two of three
    // bytes.
    const Case cases[] = {
        {"missing input", nullptr, ""},
        {"empty text", L"", ""},
        {"ascii", L"palvo", "palvo"},
        {"latin letters with marks", L"\u0219\u021B\u0103 \u00E9", "\xC8\x99\xC8\x9B\xC4\x83 \xC3\xA9"},
        {"a surrogate pair", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a lone surrogate fails the whole text", loneSurrogate, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palvo::ToUtf8(c.input), c.utf8);
    }
}

TEST(SplitCommandLineArgs, FollowsWindowsRulesAndDropsTheProgramPath) {
    struct Case {
        const char* name;
        const wchar_t* line;
        Args args;
    };
    const Case cases[] = {
        {"program alone", L"C:\\palvo\\palvo_web.exe", {}},
        {"quoted program path with blanks", L"\"C:\\Program Files\\palvo_web.exe\" one", {"one"}},
        {"two arguments in order", L"palvo_web.exe first second", {"first", "second"}},
        {"quoted argument keeps its blanks", L"palvo_web.exe \"two words\" x", {"two words", "x"}},
        {"escaped quote", L"palvo_web.exe a\\\"b", {"a\"b"}},
        {"backslashes before a quote halve", L"palvo_web.exe \"c:\\\\\" d", {"c:\\", "d"}},
        {"empty quoted argument", L"palvo_web.exe \"\" z", {"", "z"}},
        {"non-ascii argument in UTF-8", L"palvo_web.exe \u0219ala", {"\xC8\x99" "ala"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palvo::host::SplitCommandLineArgs(c.line), c.args);
    }
}

// CTest starts this program with exactly these two arguments (in a UTF-8 locale).
TEST(GetCommandLineArgs, GivesTheArgumentsAfterTheProgramPathAsGiven) {
    // Started by hand without those arguments, this test fails.
    EXPECT_EQ(palvo::host::GetCommandLineArgs(), (Args{"--first-argument", "two words \xC8\x99"}));
}

// Only the origin shows the truncation: at 120 DPI the factor is 1.25, so 10 gives 12.5 and then
// 12, while 1280 and 720 give exactly 1600 and 900.
TEST(DpiScale, ScalesOriginAndSizeTruncatingTowardZero) {
    struct Case {
        unsigned dpi;
        int origin;
        int width;
        int height;
    };
    // The main window's origin (10, 10) and size 1280 by 720 on common monitor settings.
    const Case cases[] = {
        {96, 10, 1280, 720},
        {120, 12, 1600, 900},
        {144, 15, 1920, 1080},
        {168, 17, 2240, 1260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const double factor = palvo::host::ScaleFactorForDpi(c.dpi);
        EXPECT_EQ(palvo::host::ScaleToPhysical(10, factor), c.origin);
        EXPECT_EQ(palvo::host::ScaleToPhysical(1280, factor), c.width);
        EXPECT_EQ(palvo::host::ScaleToPhysical(720, factor), c.height);
    }
}

}  // namespace
