#include "diagnostics/text_cuts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using diagnostics::cutEscapedText;
using diagnostics::firstCharacters;
using diagnostics::jsonEscape;
using diagnostics::lastCharacters;

TEST(JsonEscape, EscapesQuotesBackslashesAndLineEndsAndDropsWhatJsonCannotCarry) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text 0-9 ~", "plain text 0-9 ~"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\path\\x", "C:\\\\path\\\\x"},
        {"one\r\ntwo\nthree\r", "one\\ntwo\\nthree"},
        {"a\tb", "a  b"},
        {"caf\xC3\xA9 \xE2\x9C\x93!", "caf !"},  // UTF-8 bytes go, the ASCII around them stays
        {std::string("nul\0bel\x07" "del\x7F", 12), "nulbeldel"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonEscape(c.in), c.out) << c.in;
}

TEST(TextCuts, CountCharactersNotBytesSoNoCharacterIsSplit) {
    const std::string text = "ab\xC3\xA9" "cd\xE2\x9C\x93";  // a b é c d ✓
    EXPECT_EQ(lastCharacters(text, 2), "d\xE2\x9C\x93");
    EXPECT_EQ(lastCharacters(text, 4), "\xC3\xA9" "cd\xE2\x9C\x93");
    EXPECT_EQ(lastCharacters(text, 6), text);
    EXPECT_EQ(lastCharacters(text, 100), text);
    EXPECT_EQ(firstCharacters(text, 3), "ab\xC3\xA9");
    EXPECT_EQ(firstCharacters(text, 6), text);
    EXPECT_EQ(firstCharacters("", 5), "");
    EXPECT_EQ(lastCharacters("", 5), "");
}

TEST(TextCuts, AnEscapeCutInHalfIsDroppedWhole) {
    EXPECT_EQ(cutEscapedText("abcdef", 4), "abcd");
    EXPECT_EQ(cutEscapedText("abc\\\"", 4), "abc") << "the cut falls inside \\\"";
    EXPECT_EQ(cutEscapedText("ab\\\\c", 4), "ab\\\\") << "a whole pair ends at the cut";
    EXPECT_EQ(cutEscapedText("a\\\\\\ne", 4), "a\\\\") << "pairs are counted from the start";
    EXPECT_EQ(cutEscapedText("short", 900), "short");
}

}  // namespace
