/*
 * Converts text between UTF-8 and Windows-1252 and compares the results byte for byte, then checks
 * the comparison that ignores case. The Windows-1252 side is written in hex escapes because the
 * source itself is UTF-8. The tests share no state.
 */
#include "common/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, ConvertsBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"Ger\xe4t", "Gerät"},
        {"\xc4\xd6\xdc\xe4\xf6\xfc\xdf", "ÄÖÜäöüß"},
        {"\x80 \x84\x93", "€ „“"},
        {"\x8a\x9a\x9f", "ŠšŸ"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 1, so a zero byte is not covered. The range includes 0x81, 0x8d, 0x8f, 0x90 and
    // 0x9d, which Windows-1252 leaves unassigned and which must come back unchanged as well.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnknownCharactersAndBrokenUtf8) {
    // The literal is split because a hex escape swallows all hex digits after it, and b is one.
    EXPECT_EQ(Utf8ToCp1252("a\xe2\x82\xbf" "b"), "a?b"); // bitcoin sign
    EXPECT_EQ(Utf8ToCp1252("\xf0\x9f\x98\x80"), "?");
    EXPECT_EQ(Utf8ToCp1252("\xe4x"), "\xe4x"); // a lone Windows-1252 byte stays
    EXPECT_EQ(Utf8ToCp1252("\xc3"), "\xc3");
}

// The converter skips plain text eight bytes at a time: a letter at any place of a long text.
TEST(Cp1252, LetterAtEveryPlaceOfALongText) {
    // Twenty letters give two blocks of eight and a rest of four, so the umlaut falls on block
    // edges and into the rest.
    const std::string plain(20, 'x');
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        const std::string utf8 = plain.substr(0, at) + "ä" + plain.substr(at) + "Ü";
        const std::string cp1252 = plain.substr(0, at) + "\xe4" + plain.substr(at) + "\xdc";
        EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << "at " << at;
    }
    std::string appended = "Ger\xe4t: ";
    AppendUtf8ToCp1252(appended, "Länge");
    EXPECT_EQ(appended, "Ger\xe4t: L\xe4nge");
}

TEST(Cp1252, CaseInsensitiveComparison) {
    EXPECT_TRUE(Cp1252EqualsNoCase("Ger\xe4tE", "GER\xc4TE"));
    // These pairs do not lie 0x20 apart as the ASCII letters do, so clearing one bit would not
    // match them.
    EXPECT_TRUE(Cp1252EqualsNoCase("\x9a\xff", "\x8a\x9f"));
    EXPECT_FALSE(Cp1252EqualsNoCase("\xdf", "SS"));
    EXPECT_FALSE(Cp1252EqualsNoCase("\xf7", "\xd7")); // division and multiplication signs differ
    EXPECT_FALSE(Cp1252EqualsNoCase("abc", "abcd"));
}
