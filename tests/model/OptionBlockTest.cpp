/*
 * Checks the layout of the option block and the two tables that describe it. One table gives each
 * numbered text option its field as a member pointer, and the other gives each customer text its
 * offset and width. The tests compare both with the real record layout, so adding, moving or
 * resizing a member without updating its table is noticed here.
 */
#include "model/OptionBlock.h"

#include "tests/model/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

namespace {

TEST(OptionBlock, WholeRecordCopyCarriesEveryByte) {
    EXPECT_TRUE(WholeRecordCopyCarriesEveryByte<OptionBlock>());
}

TEST(OptionBlock, ClearZeroesEveryByte) {
    EXPECT_TRUE(ClearZeroesEveryByte<OptionBlock>());
}

// offsetof needs a member's name and cannot take a member pointer, so the distance is measured on
// a real block. It is static because only its addresses matter.
std::size_t OffsetOf(std::int32_t OptionBlock::*field) {
    static const OptionBlock block{};
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(block.*field)) -
                                    reinterpret_cast<const char*>(&block));
}

TEST(OptionTextNumbers, CoverOneToTwentyThreeInTextOrder) {
    for (std::size_t i = 0; i < OptionTextNumbers.size(); ++i) {
        // Entry i must have number i + 1, since a later test finds number n directly at index n -
        // 1.
        EXPECT_EQ(OptionTextNumbers[i].Number, static_cast<int>(i) + 1);
    }
}

// Every word of the block except the two program settings is carried, each by one number.
TEST(OptionTextNumbers, CarryEveryWordButTheProgramSettingsOnce) {
    // A multiset keeps duplicates, so a field carried by two numbers makes the comparison fail; a
    // plain set would hide it.
    std::multiset<std::size_t> carried;
    for (const OptionTextNumber& entry : OptionTextNumbers) {
        carried.insert(OffsetOf(entry.Field));
    }
    std::multiset<std::size_t> expected;
    // The walk assumes that everything before CustomerRecord is a 32-bit word. With 23 numbers and
    // the two excluded settings, that makes 25 words, or 100 bytes.
    for (std::size_t offset = 0; offset < offsetof(OptionBlock, CustomerRecord);
         offset += sizeof(std::int32_t)) {
        if (offset != offsetof(OptionBlock, ConfigNumberOption) &&
            offset != offsetof(OptionBlock, ListenPort)) {
            expected.insert(offset);
        }
    }
    EXPECT_EQ(carried, expected);
}

TEST(OptionTextNumbers, MapTheNamedNumbersToTheirFields) {
    struct Case {
        int Number;
        std::int32_t OptionBlock::*Field;
        const char* Name;
    };
    // Numbers 7, 9, 10, 12, 20 and 21 are not listed by name. The previous test still requires
    // each of them to carry a word of its own.
    const Case cases[] = {
        {1, &OptionBlock::LockState, "LockState"},
        {2, &OptionBlock::NslChannelOn, "NslChannelOn"},
        {3, &OptionBlock::VoiceChannelOn, "VoiceChannelOn"},
        {4, &OptionBlock::SmsChannelOn, "SmsChannelOn"},
        {5, &OptionBlock::RunningNumbering, "RunningNumbering"},
        {6, &OptionBlock::RemoteAccessRecordsOn, "RemoteAccessRecordsOn"},
        {8, &OptionBlock::TwoWayRoutineOn, "TwoWayRoutineOn"},
        {11, &OptionBlock::MaintenanceFunctions, "MaintenanceFunctions"},
        {13, &OptionBlock::NakPort, "NakPort"},
        {14, &OptionBlock::ConfigVariant, "ConfigVariant"},
        {15, &OptionBlock::GroupOption, "GroupOption"},
        {16, &OptionBlock::ExternalLed, "ExternalLed"},
        {17, &OptionBlock::X31Options, "X31Options"},
        {18, &OptionBlock::LineFunctionOption, "LineFunctionOption"},
        {19, &OptionBlock::DeviceFamily, "DeviceFamily"},
        {22, &OptionBlock::LineBlocking, "LineBlocking"},
        {23, &OptionBlock::FeatureBits, "FeatureBits"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(OptionTextNumbers[static_cast<std::size_t>(c.Number - 1)].Field == c.Field) << c.Name;
    }
}

TEST(CustomerTexts, AreTheFourteenFieldsInOrderWithTheirWidths) {
    const std::size_t widths[CustomerTextCount] = {71, 71, 71, 6, 51, 21, 21, 21, 21, 71, 141, 21, 21, 8};
    // Each text must begin where the one before it ends, so a gap or overlap fails at the first
    // wrong entry. The widths add up to 616, which must be the size of the whole record.
    std::size_t next = 0;
    for (std::size_t i = 0; i < CustomerTextCount; ++i) {
        EXPECT_EQ(CustomerTexts[i].Offset, next) << "text " << i + 1;
        EXPECT_EQ(CustomerTexts[i].Size, widths[i]) << "text " << i + 1;
        next = CustomerTexts[i].Offset + CustomerTexts[i].Size;
    }
    EXPECT_EQ(next, sizeof(CustomerRecord));
}

TEST(CustomerTexts, ViewTheFieldOfTheRecord) {
    CustomerRecord record{};
    std::span<char> memo = CustomerText(record, 10);
    // The text has 24 characters, so 25 bytes include the terminating null that the string
    // comparison needs.
    std::memcpy(memo.data(), "Schluessel beim Nachbarn", 25);
    EXPECT_STREQ(record.Memo, "Schluessel beim Nachbarn");
    EXPECT_EQ(memo.size(), sizeof record.Memo);
    const CustomerRecord& view = record;
    // This compares addresses, not contents: the view must point into the record itself, also when
    // the record is const.
    EXPECT_EQ(CustomerText(view, 13).data(), record.SerialNumber);
}

} // namespace
