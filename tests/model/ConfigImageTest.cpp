/*
 * Pins the memory layout of ConfigImage: that it can be copied and cleared as raw bytes, how many
 * elements its tables have and in which order its regions lie. The counts come from the member
 * types alone and the order from offsetof, so neither needs an image object. A change to a listed
 * table size or to the order of the listed regions fails here and has to be made in the tables
 * below as well.
 */
#include "model/ConfigImage.h"

#include "tests/model/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

TEST(ConfigImage, WholeRecordCopyCarriesEveryByte) {
    // Trivially copyable is what allows the record to be copied byte by byte. Standard layout is
    // what makes offsetof well defined for it, which the region test below relies on. A virtual
    // function, a std::string member or a private field among public ones would break one of the
    // two at compile time.
    static_assert(std::is_trivially_copyable_v<ConfigImage> && std::is_standard_layout_v<ConfigImage>);
    EXPECT_TRUE(WholeRecordCopyCarriesEveryByte<ConfigImage>());
}

// Clearing may leave no old byte behind, including the tails of text fields. The data check tests
// build on this: they start from a cleared image and set only the fields they need.
TEST(ConfigImage, ClearZeroesEveryByte) {
    EXPECT_TRUE(ClearZeroesEveryByte<ConfigImage>());
}

// Gives the size of the outermost dimension. For a type that is no array std::extent_v gives 0, so
// a table turned into a single value fails against its expected count instead of passing
// unnoticed.
template <typename Array> constexpr std::size_t CountOf = std::extent_v<Array>;

// The counts are elements, not bytes. Fields inside a table row are checked through the row type,
// for example 10 password rows with 13 rights each.
TEST(ConfigImage, TablesHaveTheirElementCounts) {
    // Region only labels a failure; the compared values are the two numbers.
    struct Case {
        const char* Region;
        std::size_t Count;
        std::size_t Expected;
    };
    // The decltype operands are not evaluated, so naming a member without an object is allowed.
    // AnnouncementNames has two dimensions and appears twice: 3 names, and with extent index 1 the
    // 50 elements of one name. The highest valid index is one below the count, so PortTable ends
    // at 151 and NslTargetTable at 7. Code that uses fixed indexes or numbers of rows depends on
    // these sizes.
    const Case cases[] = {
        {"OptionText", CountOf<decltype(ConfigImage::OptionText)>, 716},
        {"SystemName", CountOf<decltype(ConfigImage::SystemName)>, 71},
        {"TransferUserText", CountOf<decltype(ConfigImage::TransferUserText)>, 21},
        {"PasswordTable", CountOf<decltype(ConfigImage::PasswordTable)>, 10},
        {"PasswordEntry.Right", CountOf<decltype(PasswordEntry::Right)>, 13},
        {"PasswordEntry.Password", CountOf<decltype(PasswordEntry::Password)>, 21},
        {"SmsDeviceText", CountOf<decltype(SystemWordsB::SmsDeviceText)>, 31},
        {"AnnouncementNames", CountOf<decltype(ConfigImage::AnnouncementNames)>, 3},
        {"AnnouncementNames[k]", std::extent_v<decltype(ConfigImage::AnnouncementNames), 1>, 50},
        {"BoardSlotTable", CountOf<decltype(ConfigImage::BoardSlotTable)>, 16},
        {"SmsFormatTable", CountOf<decltype(ConfigImage::SmsFormatTable)>, 12},
        {"SmsFormatEntry.Example", CountOf<decltype(SmsFormatEntry::Example)>, 150},
        {"SmsFormatEntry.Format", CountOf<decltype(SmsFormatEntry::Format)>, 150},
        {"IsdnPathBlock.SmsServer", CountOf<decltype(IsdnPathBlock::SmsServer)>, 8},
        {"IsdnRemoteTable", CountOf<decltype(ConfigImage::IsdnRemoteTable)>, 8},
        {"GsmRemoteTable", CountOf<decltype(ConfigImage::GsmRemoteTable)>, 8},
        {"GprsText", CountOf<decltype(ConfigImage::GprsText)>, 21},
        {"UmtsApn", CountOf<decltype(UmtsPathBlock::UmtsApn)>, 21},
        {"IpRemoteTable", CountOf<decltype(ConfigImage::IpRemoteTable)>, 8},
        {"AlarmBoxBlock.Pair", CountOf<decltype(AlarmBoxBlock::Pair)>, 10},
        {"VpnTable", CountOf<decltype(ConfigImage::VpnTable)>, 2},
        {"PstnPathBlock.SmsServer", CountOf<decltype(PstnPathBlock::SmsServer)>, 8},
        {"PstnRemoteTable", CountOf<decltype(ConfigImage::PstnRemoteTable)>, 8},
        {"PstnLineParams", CountOf<decltype(PstnLineParams::Word)>, 17},
        {"NslTargetTable", CountOf<decltype(ConfigImage::NslTargetTable)>, 8},
        {"SmsTargetTable", CountOf<decltype(ConfigImage::SmsTargetTable)>, 8},
        {"VoiceTargetTable", CountOf<decltype(ConfigImage::VoiceTargetTable)>, 32},
        {"LineTable", CountOf<decltype(ConfigImage::LineTable)>, 256},
        {"LineNslTable", CountOf<decltype(ConfigImage::LineNslTable)>, 256},
        {"LineSmsTable", CountOf<decltype(ConfigImage::LineSmsTable)>, 256},
        {"LineVoiceTable", CountOf<decltype(ConfigImage::LineVoiceTable)>, 256},
        {"PortTable", CountOf<decltype(ConfigImage::PortTable)>, 152},
        {"RoutineNslTable", CountOf<decltype(ConfigImage::RoutineNslTable)>, 4},
        {"RoutineSmsTable", CountOf<decltype(ConfigImage::RoutineSmsTable)>, 4},
        {"RoutineVoiceTable", CountOf<decltype(ConfigImage::RoutineVoiceTable)>, 4},
        {"FaultCallTable", CountOf<decltype(ConfigImage::FaultCallTable)>, 8},
        {"SysMsgNslTable", CountOf<decltype(ConfigImage::SysMsgNslTable)>, 4},
        {"SysMsgSmsTable", CountOf<decltype(ConfigImage::SysMsgSmsTable)>, 4},
        {"SysMsgVoiceTable", CountOf<decltype(ConfigImage::SysMsgVoiceTable)>, 4},
        {"VirtualLineTable", CountOf<decltype(ConfigImage::VirtualLineTable)>, 32},
        {"PppTargetTable", CountOf<decltype(ConfigImage::PppTargetTable)>, 8},
        {"PortForwardTable", CountOf<decltype(ConfigImage::PortForwardTable)>, 10},
        {"DhcpServerBlock.Entry", CountOf<decltype(DhcpServerBlock::Entry)>, 10},
        {"BitPatternTable", CountOf<decltype(ConfigImage::BitPatternTable)>, 16},
        {"VxrTargetTable", CountOf<decltype(ConfigImage::VxrTargetTable)>, 1},
    };
    // EXPECT rather than ASSERT lets one run report all counts that differ.
    for (const Case& c : cases) {
        EXPECT_EQ(c.Count, c.Expected) << c.Region;
    }
}

// The regions follow each other in this order.
TEST(ConfigImage, RegionsLieInTheirOrder) {
    // Name is printed on failure, Offset is the distance in bytes from the start of the image.
    struct Region {
        const char* Name;
        std::size_t Offset;
    };
    // The order of this list is the expected order, so a new region has to be entered at its place
    // between its neighbours. Only the order is compared: padding between two regions is allowed,
    // and their sizes are not checked here.
    const Region regions[] = {
        {"ImageHeader", offsetof(ConfigImage, ImageHeader)},
        {"OptionText", offsetof(ConfigImage, OptionText)},
        {"SystemName", offsetof(ConfigImage, SystemName)},
        {"TransferUserText", offsetof(ConfigImage, TransferUserText)},
        {"SystemTypeWords", offsetof(ConfigImage, SystemTypeWords)},
        {"PasswordTable", offsetof(ConfigImage, PasswordTable)},
        {"SystemWordsB", offsetof(ConfigImage, SystemWordsB)},
        {"AnnouncementNames", offsetof(ConfigImage, AnnouncementNames)},
        {"SystemSettings", offsetof(ConfigImage, SystemSettings)},
        {"BoardSlotTable", offsetof(ConfigImage, BoardSlotTable)},
        {"SystemFlagsTail", offsetof(ConfigImage, SystemFlagsTail)},
        {"SmsFormatTable", offsetof(ConfigImage, SmsFormatTable)},
        {"IsdnPathBlock", offsetof(ConfigImage, IsdnPathBlock)},
        {"IsdnRemoteTable", offsetof(ConfigImage, IsdnRemoteTable)},
        {"GsmPathBlock", offsetof(ConfigImage, GsmPathBlock)},
        {"GsmRemoteTable", offsetof(ConfigImage, GsmRemoteTable)},
        {"GprsText", offsetof(ConfigImage, GprsText)},
        {"UmtsPathBlock", offsetof(ConfigImage, UmtsPathBlock)},
        {"X31PathBlock", offsetof(ConfigImage, X31PathBlock)},
        {"IpPathBlock", offsetof(ConfigImage, IpPathBlock)},
        {"IpRemoteTable", offsetof(ConfigImage, IpRemoteTable)},
        {"AlarmBoxBlock", offsetof(ConfigImage, AlarmBoxBlock)},
        {"IpLanBlock", offsetof(ConfigImage, IpLanBlock)},
        {"VpnTable", offsetof(ConfigImage, VpnTable)},
        {"PstnPathBlock", offsetof(ConfigImage, PstnPathBlock)},
        {"PstnRemoteTable", offsetof(ConfigImage, PstnRemoteTable)},
        {"PstnLineParams", offsetof(ConfigImage, PstnLineParams)},
        {"NslTargetTable", offsetof(ConfigImage, NslTargetTable)},
        {"SmsTargetTable", offsetof(ConfigImage, SmsTargetTable)},
        {"VoiceTargetTable", offsetof(ConfigImage, VoiceTargetTable)},
        {"LineTable", offsetof(ConfigImage, LineTable)},
        {"LineNslTable", offsetof(ConfigImage, LineNslTable)},
        {"LineSmsTable", offsetof(ConfigImage, LineSmsTable)},
        {"LineVoiceTable", offsetof(ConfigImage, LineVoiceTable)},
        {"PortTable", offsetof(ConfigImage, PortTable)},
        {"RoutineNslTable", offsetof(ConfigImage, RoutineNslTable)},
        {"RoutineSmsTable", offsetof(ConfigImage, RoutineSmsTable)},
        {"RoutineVoiceTable", offsetof(ConfigImage, RoutineVoiceTable)},
        {"RoutineTwoWayRecord", offsetof(ConfigImage, RoutineTwoWayRecord)},
        {"FaultCallTable", offsetof(ConfigImage, FaultCallTable)},
        {"SysMsgNslTable", offsetof(ConfigImage, SysMsgNslTable)},
        {"SysMsgSmsTable", offsetof(ConfigImage, SysMsgSmsTable)},
        {"SysMsgVoiceTable", offsetof(ConfigImage, SysMsgVoiceTable)},
        {"VirtualLineTable", offsetof(ConfigImage, VirtualLineTable)},
        {"PppTargetTable", offsetof(ConfigImage, PppTargetTable)},
        {"SingleDetectorBlock", offsetof(ConfigImage, SingleDetectorBlock)},
        {"PortForwardTable", offsetof(ConfigImage, PortForwardTable)},
        {"DhcpServerBlock", offsetof(ConfigImage, DhcpServerBlock)},
        {"BitPatternTable", offsetof(ConfigImage, BitPatternTable)},
        {"VxrTargetTable", offsetof(ConfigImage, VxrTargetTable)},
    };
    // Nothing may lie in front of the header. Together with the last check, which wants the final
    // table to end exactly at sizeof(ConfigImage), this fixes both ends of the image and rules out
    // padding after the last table.
    EXPECT_EQ(regions[0].Offset, 0u);
    // Starts at 1 because each entry is compared with the one before it. The comparison is strict,
    // so two regions at the same offset fail too. The name shown is that of the later region of
    // the pair.
    for (std::size_t i = 1; i < std::size(regions); ++i) {
        EXPECT_LT(regions[i - 1].Offset, regions[i].Offset) << regions[i].Name;
    }
    // The relay server row holds the last bytes of the image.
    EXPECT_EQ(offsetof(ConfigImage, VxrTargetTable) + sizeof(ConfigImage::VxrTargetTable),
              sizeof(ConfigImage));
}

} // namespace
