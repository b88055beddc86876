/*
 * Checks the conversions between CP437 bytes, Unicode characters and UTF-8 text in both
 * directions, including what becomes of characters the code page lacks.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all_bytes;
    for (int code = 0; code < 256; ++code) all_bytes += static_cast<char>(code);
    const std::string text = cp437_to_utf8(all_bytes);
    // The count is of characters: glyphs outside ASCII take two or three bytes each in UTF-8, so
    // the text itself is longer than 256 bytes.
    EXPECT_EQ(utf8_length(text), 256u);
    EXPECT_EQ(utf8_to_cp437(text), all_bytes);
}

TEST(Cp437, ControlCodesAreTheConsoleGlyphs) {
    EXPECT_EQ(cp437_to_unicode(1), U'☺');
    EXPECT_EQ(cp437_to_unicode(13), U'♪');
    EXPECT_EQ(cp437_to_unicode(31), U'▼');
    EXPECT_EQ(cp437_to_unicode(127), U'⌂');
    EXPECT_EQ(cp437_to_utf8("\x53\x2B\xE6\xDB\x5C"), "S+µ█\\");
}

TEST(Cp437, CharactersWithoutACodeBecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_cp437("a€b"), "a?b");
    EXPECT_EQ(unicode_to_cp437(U'ä'), 0x84);
}

TEST(Cp437, LengthsAndPrefixesCountCharactersNotBytes) {
    EXPECT_EQ(utf8_length("Sävellä"), 7u);
    EXPECT_EQ(utf8_prefix("äöåxyz", 4), "äöåx");
    EXPECT_EQ(utf8_prefix("ab", 10), "ab");
}

}  // namespace
