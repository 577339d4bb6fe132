/*
 * Checks both directions between an OptionBlock and its text form, in which every item ends with a
 * semicolon: 23 numbers first, then 14 customer texts. BuildOptionText turns a block into text,
 * and ParseOptionText writes a text into an existing block, so what the block held before matters.
 * An empty item leaves its field alone, while an item behind the end of the text clears its field.
 * The version passed to the parser decides how many numbers and texts it expects.
 */
#include "codec/OptionText.h"

#include "model/FieldText.h"
#include "tests/codec/FullConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string Built(const OptionBlock& options) {
    char text[716];
    BuildOptionText(options, text);
    return std::string(TextOf(text));
}

// The block comes in by value, so the caller's `start` stays unchanged and the parsed copy is
// returned.
OptionBlock Parsed(const std::string& text, std::uint16_t version, OptionBlock start = {}) {
    char field[716]{};
    SetText(field, text);
    ParseOptionText(field, version, start);
    return start;
}

TEST(OptionText, NumbersInTextOrderThenTheCustomerTexts) {
    OptionBlock options{};
    options.LockState = 1;
    options.NslChannelOn = 2;
    options.SmsChannelOn = 4;
    options.VoiceChannelOn = 3;
    options.ConfigNumberOption = 99; // not carried
    options.OptionWord9 = -9;
    options.FeatureBits = 23;
    SetText(options.CustomerRecord.CustomerName, "Name");
    SetText(options.CustomerRecord.SerialNumber, "SN");
    // The third number is VoiceChannelOn and the fourth SmsChannelOn, the reverse of the
    // assignments above. Twelve empty texts lie between the name and the serial number.
    EXPECT_EQ(Built(options), "1;2;3;4;0;0;0;0;-9;0;0;0;0;0;0;0;0;0;0;0;0;0;23;Name;;;;;;;;;;;;;SN;");
}

TEST(OptionText, FullBlockComesBackFromItsText) {
    const auto image = std::make_unique<ConfigImage>();
    OptionBlock options{};
    FillFullConfiguration(*image, options, 0);
    char text[716];
    BuildOptionText(options, text);
    OptionBlock read{};
    ParseOptionText(text, 0x0610, read);
    // Compares the whole block, so a field that the text does not carry, such as
    // ConfigNumberOption, fails here once the full configuration sets it.
    EXPECT_EQ(std::memcmp(&read, &options, sizeof options), 0);
}

TEST(OptionText, ShortTextLeavesTheRestZeroAndEmpty) {
    OptionBlock start{};
    start.RunningNumbering = 5;
    SetText(start.CustomerRecord.City, "Alt");
    // Only four items are present; RunningNumbering and City were set beforehand to show that
    // missing items overwrite old values.
    const OptionBlock read = Parsed("1;0;0;1;", 0x0610, start);
    EXPECT_EQ(read.LockState, 1);
    EXPECT_EQ(read.NslChannelOn, 0);
    EXPECT_EQ(read.VoiceChannelOn, 0);
    EXPECT_EQ(read.SmsChannelOn, 1);
    EXPECT_EQ(read.RunningNumbering, 0);
    EXPECT_EQ(read.FeatureBits, 0);
    EXPECT_EQ(TextOf(read.CustomerRecord.City), "");
}

TEST(OptionText, EmptyItemKeepsItsFieldAndOtherItemsReadAsZero) {
    OptionBlock start{};
    start.NslChannelOn = 7;
    SetText(start.CustomerRecord.Company, "bleibt");
    // Item 1 is no plain number and reads as 0, item 2 is empty and keeps the 7. Name is item 24,
    // the first text; the empty item 25 keeps Company.
    const OptionBlock read = Parsed("x1;;-12;+4;1 ;;;;;;;;;;;;;;;;;;;Name;;", 0x0610, start);
    EXPECT_EQ(read.LockState, 0);
    EXPECT_EQ(read.NslChannelOn, 7);
    EXPECT_EQ(read.VoiceChannelOn, -12);
    EXPECT_EQ(read.SmsChannelOn, 4);
    EXPECT_EQ(read.RunningNumbering, 0);
    EXPECT_EQ(TextOf(read.CustomerRecord.CustomerName), "Name");
    EXPECT_EQ(TextOf(read.CustomerRecord.Company), "bleibt");
    EXPECT_EQ(TextOf(read.CustomerRecord.Street), "");
}

TEST(OptionText, OldVersionsCarryFewerItems) {
    const std::string numbers16 = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;";
    // Version 0x0322 takes 16 numbers and 13 texts, so A is item 17 and N is left over.
    const OptionBlock old = Parsed(numbers16 + "A;B;C;D;E;F;G;H;I;J;K;L;M;N;", 0x0322);
    EXPECT_EQ(old.ExternalLed, 16); // number 16
    EXPECT_EQ(old.X31Options, 0);   // number 17 is not carried
    EXPECT_EQ(TextOf(old.CustomerRecord.CustomerName), "A");
    EXPECT_EQ(TextOf(old.CustomerRecord.RemoteAccessNumber2), "M");
    EXPECT_EQ(TextOf(old.CustomerRecord.SerialNumber), ""); // text 14 is not carried

    // From 0x0323 the same place holds number 17, and the texts start at item 24.
    const OptionBlock newer = Parsed(numbers16 + "17;18;19;20;21;22;23;A;", 0x0323);
    EXPECT_EQ(newer.FeatureBits, 23);
    EXPECT_EQ(TextOf(newer.CustomerRecord.CustomerName), "A");
}

TEST(OptionText, OverlongTextIsCutToItsField) {
    const OptionBlock read = Parsed(std::string(23, ';') + "123456789;", 0x0610);
    EXPECT_EQ(TextOf(read.CustomerRecord.CustomerName), "123456789");
    // Three more empty texts make the zip code the fourth text; its field keeps five characters.
    const OptionBlock zip = Parsed(std::string(23, ';') + ";;;123456789;", 0x0610);
    EXPECT_EQ(TextOf(zip.CustomerRecord.ZipCode), "12345");
}

} // namespace

// The serial number is the 14th text and fills its 8-byte field without an end mark.
TEST(OptionText, SerialNumberKeepsAllEightCharacters) {
    std::string text;
    for (int i = 0; i < 23; ++i) {
        text += "0;";
    }
    text += "Kunde;";
    for (int i = 0; i < 12; ++i) {
        text += ";";
    }
    const struct {
        const char* item;
        const char* stored; // the eight bytes of the field
    } cases[] = {
        {"87654321", "87654321"},
        {"123456789", "12345678"},
        {"----", "----\0\0\0\0"},
    };
    for (const auto& c : cases) {
        const OptionBlock read = Parsed(text + c.item + ";", 0x0610);
        // Compares raw bytes because a full field has no end mark; the short item must be padded
        // with zeros up to eight.
        EXPECT_EQ(std::memcmp(read.CustomerRecord.SerialNumber, c.stored, 8), 0) << c.item;
        EXPECT_EQ(TextOf(read.CustomerRecord.CustomerName), "Kunde");
    }
    OptionBlock options{};
    SetText(options.CustomerRecord.CustomerName, "Kunde");
    std::memcpy(options.CustomerRecord.SerialNumber, "87654321", 8);
    // The builder has to stop after eight bytes by itself, as no zero ends the field.
    EXPECT_EQ(Built(options), text + "87654321;");
}
