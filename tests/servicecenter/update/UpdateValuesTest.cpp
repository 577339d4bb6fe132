/*
 * Pins down how text is turned into usable values: dotted addresses into four bytes, decimal text
 * into an optional 32-bit number, and a file name into a path below the Update folder. The address
 * parser is lenient and writes into the caller's array, while the other two return an empty
 * optional for input they refuse.
 */
#include "servicecenter/update/UpdateValues.h"
#include "servicecenter/update/UpdateFileName.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(ParseDottedIp, SplitsAtTheFirstThreeDotsAndKeepsTheLowByte) {
    struct Case {
        const char* Text;
        std::array<unsigned, 4> Want;
    };
    // A part that is no number counts as 0, and a number keeps its low byte: 300 is 256 + 44 and
    // gives 44, -1 gives 255.
    const Case cases[] = {
        {"192.168.0.10", {192, 168, 0, 10}},
        {"10.1.2", {10, 1, 0, 2}},    // the third octet has no dot: empty, the rest is the fourth
        {"1.2.3.4.5", {1, 2, 3, 0}},  // "4.5" is no number
        {"300.1.1.1", {44, 1, 1, 1}}, // low 8 bits
        {"77", {0, 0, 0, 77}},        // no dot
        {"abc", {0, 0, 0, 0}},
        {"-1.x.3.4", {255, 0, 3, 4}},
        {"1..3.4", {1, 0, 3, 4}},
        {"$10.0x10.1.1", {0, 0, 1, 1}}, // decimal only
    };
    for (const Case& c : cases) {
        // No expected octet is 9, so an octet left unwritten shows up even where 0 is wanted.
        std::uint8_t target[4] = {9, 9, 9, 9};
        ParseDottedIp(target, c.Text);
        EXPECT_EQ((std::array<unsigned, 4>{target[0], target[1], target[2], target[3]}), c.Want) << c.Text;
    }
    // These two texts leave the target untouched, unlike "abc", which writes four zeros.
    for (const char* absent : {"", "**"}) {
        std::uint8_t target[4] = {9, 8, 7, 6};
        ParseDottedIp(target, absent);
        EXPECT_EQ((std::array<unsigned, 4>{target[0], target[1], target[2], target[3]}),
                  (std::array<unsigned, 4>{9, 8, 7, 6}))
            << '"' << absent << '"';
    }
}

TEST(ParseDecimal, TakesASignAndDigitsThatFit32Bits) {
    struct Case {
        const char* Text;
        std::optional<std::int32_t> Want;
    };
    // The limits are tried from both sides. The lowest value is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"ja", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDecimal(c.Text), c.Want) << '"' << c.Text << '"';
    }
}

TEST(UpdateFilePath, OpensOnlyAPlainNameInsideTheUpdateFolder) {
    const std::filesystem::path folder = "/opt/korvel";
    EXPECT_EQ(UpdateFilePath(folder, "Wartung.ini"), folder / "Update" / "Wartung.ini");
    EXPECT_EQ(UpdateFilePath(folder, "Prüfung 2.ini"), folder / "Update" / "Prüfung 2.ini");
    EXPECT_EQ(UpdateFilePath(folder, "ohne Endung"), folder / "Update" / "ohne Endung");
    // Backslashes are refused like slashes, and two dots in a row even inside a plain name such as
    // "a..ini".
    for (const char* name : {"", ".", "..", "../KorvelNG.ini", "../../etc/passwd", "/etc/passwd",
                             "Daten/a.ini", "Daten\\a.ini", "..\\a.ini", "a..ini", "a/../b.ini"}) {
        EXPECT_EQ(UpdateFilePath(folder, name), std::nullopt) << name;
    }
    // The explicit length keeps the zero byte in the string; the bare literal would end after "a".
    EXPECT_EQ(UpdateFilePath(folder, std::string("a\0b.ini", 7)), std::nullopt);
}

} // namespace
