/*
 * Pins the text, nibble and byte conversions with tables of inputs and exact results, malformed
 * input included. The scrambler is tested by applying it twice, since the same function also
 * restores the text.
 */
#include "common/Conversions.h"
#include "common/Scrambler.h"

#include <gtest/gtest.h>

#include <array>

using Bytes = std::vector<std::uint8_t>;

TEST(Conversions, HexTextBothWays) {
    struct ToText {
        std::uint32_t value;
        const char* text;
    };
    for (const ToText& c : {ToText{0, "00"}, {5, "05"}, {0xAB, "AB"}, {0xFF, "FF"}, {0x1AB, "1AB"}}) {
        EXPECT_EQ(HexByteToText(c.value), c.text) << c.value;
    }
    struct ToByte {
        const char* text;
        std::uint8_t value;
    };
    // At most two characters count: "1A2" gives 0x1A, and "  7" gives 0 because the 7 comes third.
    // A leading space is tolerated, while a bad second character leaves the first digit's value.
    const ToByte toByte[] = {
        {"FF", 0xFF}, {"a5", 0xA5}, {"7", 7},  {" 7", 7}, {"  7", 0}, {"1A2", 0x1A},
        {"F ", 15},   {"FG", 15},   {"GF", 0}, {"", 0},   {"-1", 0},  {"0x12", 0},
    };
    for (const ToByte& c : toByte) {
        EXPECT_EQ(HexTextToByte(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Conversions, NibbleDigits) {
    EXPECT_EQ(DigitsToNibbles("1234"), 0x1234u);
    EXPECT_EQ(DigitsToNibbles(""), 0u);
    EXPECT_EQ(DigitsToNibbles("A"), 1u) << "'A' is 0x41";
    EXPECT_EQ(DigitsToNibbles("123456789"), 0x23456789u) << "the oldest nibble leaves a 32-bit value";
    EXPECT_EQ(NumberToNibbleDigits(0x123456), "123456");
    EXPECT_EQ(NumberToNibbleDigits(0xFF0ABCDE), "0:;<=>") << "only the low 24 bits; 10-15 give ':'-'?'";
    EXPECT_EQ(NumberToNibbleDigits(0), "000000");
}

TEST(Conversions, DialStringToBcd) {
    struct Case {
        const char* dial;
        Bytes bytes;
    };
    // Digits fill the high nibble first and F ends the number: an odd count takes it in the last
    // low nibble, an even count needs an extra 0xFF. Separators are skipped, so "1-2 3" equals
    // "123".
    const Case cases[] = {
        {"", {0xFF}},
        {"1", {0x1F}},
        {"12", {0x12, 0xFF}},
        {"123", {0x12, 0x3F}},
        {"0891", {0x08, 0x91, 0xFF}},
        {"aB0f", {0xAB, 0x0F, 0xFF}},
        {"1-2 3", {0x12, 0x3F}},
        {"12G", {0x12, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialStringToBcd(c.dial), c.bytes) << '"' << c.dial << '"';
    }
}

TEST(Conversions, ByteSum16DropsTheCarry) {
    EXPECT_EQ(ByteSum16({}), 0);
    const std::array<std::uint8_t, 3> few = {1, 2, 0xFF};
    EXPECT_EQ(ByteSum16(few), 0x102);
    const Bytes many(258, 0xFF); // 258 * 255 = 65,790
    EXPECT_EQ(ByteSum16(many), 65790 - 65536);
}

TEST(Scrambler, KeepsTheLengthAndUndoesItself) {
    // The literal is split after \x1f because a hex escape would otherwise swallow the following b
    // as another digit.
    const std::string texts[] = {"", "geheim", "Pa\xdf w\xf6rt 123",
                                 std::string("a\x1f"
                                             "b"),
                                 "\x1f"};
    for (const std::string& text : texts) {
        const std::string scrambled = ScrambleBytes(text);
        EXPECT_EQ(scrambled.size(), text.size()) << text;
        EXPECT_EQ(ScrambleBytes(scrambled), text) << text;
    }
    EXPECT_NE(ScrambleBytes("geheim"), "geheim");
    // The expected string is built with an explicit length, as a plain "\0" literal would convert
    // to an empty string.
    EXPECT_EQ(ScrambleBytes("\x1f"), std::string(1, '\0')) << "a NUL inside the result does not end it";
    // XOR gives 0 only for equal bytes, so this keeps the scramble byte out of 0x20 to 0xFF.
    for (int c = 0x20; c < 0x100; ++c) {
        EXPECT_NE(static_cast<std::uint8_t>(c) ^ PasswordScrambleByte, 0) << "printable " << c;
    }
}
