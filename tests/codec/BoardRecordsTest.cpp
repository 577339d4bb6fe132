/*
 * Checks how boards, lines and ports are written to a configuration file and read back. The
 * round-trip tests fill a whole image, encode it, read it into the same fixture and encode it
 * again, requiring equal bytes and, for the fixed setups, equal fields. The BoardBytes tests build
 * small IP configurations and follow the stored offsets from the slot table to the board record,
 * and from there to the line, port and pattern records, whose bytes they compare. A read
 * overwrites the fixture's image, so whatever is needed for comparison has to be copied first.
 */
#include "codec/Dynaspeicherfkt.h"
#include "model/BoardLayout.h"

#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/codec/ImageRecords.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/RegionReadBack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int IpType = 9;
// The slot table starts here, with 20 bytes for each slot: the address in byte 0, the board type
// in the high half of byte 1 and the board record's offset in the word at byte 2. Slot 4 therefore
// begins at 380.
constexpr std::size_t SlotsAt = 300;

// For slot 2 the offset word is at 300 + 40 + 2 = 342.
unsigned SlotOffset(const ImageRecords& records, int slot) {
    return records.Slot(SlotsAt + 20 * static_cast<std::size_t>(slot) + 2);
}

// The low byte comes first: 0x34, 0x12 gives 0x1234. at() throws when the record is too short, so
// the test fails instead of reading past the end.
unsigned U16(const std::vector<std::uint8_t>& record, std::size_t at) {
    return static_cast<unsigned>(record.at(at) | record.at(at + 1) << 8);
}

// Fills the general regions first and the boards last, with the board values drawn from a
// generator seeded by the caller. The device family is set after FillFullConfiguration so that
// this fill cannot replace it. The thresholds are set separately because they are program settings
// and not part of the image.
void FillEverything(CodecFixture& f, int configType, const BoardSetup& setup, std::uint32_t seed) {
    f.SetAnnouncements(FullAnnouncementTable());
    f.Context.Settings.MiwThresholds = {21, 22, 23};
    FillFullConfiguration(*f.Image, *f.Options, configType);
    f.Options->DeviceFamily = 2; // the LAN, DHCP and VPN records travel
    FillFullPathBlocks(*f.Image);
    FillSmsFormatTexts(*f.Image);
    FillMessagesAndCalls(*f.Image);
    FillTargets(*f.Image, *f.Options, configType);
    FillValues values(seed);
    FillBoards(*f.Image, *f.Options, setup, values);
}

// Each field a line's records carry, given back as it was written.
void ExpectLineReadBack(const ConfigImage& w, const ConfigImage& r, int i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const LineEntry& a = w.LineTable[i];
    const LineEntry& b = r.LineTable[i];
    // Pointers to members let one loop compare the fields that travel whatever the kind of the
    // line. A new field of this sort has to be added to the list to be covered.
    constexpr std::int32_t LineEntry::*always[] = {
        &LineEntry::FlagA,   &LineEntry::FlagB,    &LineEntry::FlagC,     &LineEntry::FlagD,
        &LineEntry::Mode,    &LineEntry::GroupKey, &LineEntry::Address,   &LineEntry::Reference,
        &LineEntry::Value16, &LineEntry::Kind,     &LineEntry::BoardType, &LineEntry::BoardSlot};
    for (const auto field : always) {
        EXPECT_EQ(b.*field, a.*field);
    }
    EXPECT_EQ(TextOf(b.Text), TextOf(a.Text));
    const auto sameOutput = [](const OutputGroup& x, const OutputGroup& y) {
        return x.On == y.On && x.Slot == y.Slot && x.Port == y.Port && x.Time == y.Time;
    };
    EXPECT_TRUE(sameOutput(b.Out1, a.Out1));
    EXPECT_TRUE(sameOutput(b.Out2, a.Out2));
    EXPECT_TRUE(sameOutput(b.Out3, a.Out3));
    EXPECT_TRUE(SameBytes(b.KindMask, a.KindMask));
    // Kind1Value is compared only for a line of kind 1; for other kinds this check makes no demand
    // on it.
    if (a.Kind == 1) {
        EXPECT_EQ(b.Kind1Value, a.Kind1Value);
    }
    // The flag travels only with its own kind, and for the others the reader leaves 1. A line of
    // kind 5 thus returns its Kind5Flag but reads Kind4Flag as 1, whatever was written.
    EXPECT_EQ(b.Kind4Flag, a.Kind == 4 ? a.Kind4Flag : 1);
    EXPECT_EQ(b.Kind5Flag, a.Kind == 5 ? a.Kind5Flag : 1);
    EXPECT_EQ(b.Kind7Value, a.Kind7Value);
    const LineNslEntry& an = w.LineNslTable[i];
    const LineNslEntry& bn = r.LineNslTable[i];
    EXPECT_EQ(bn.Mode, an.Mode);
    EXPECT_EQ(bn.Value, an.Value);
    EXPECT_EQ(bn.FlagB, an.FlagB);
    EXPECT_EQ(bn.NakFlag, an.NakFlag);
    EXPECT_EQ(bn.FlagC, an.FlagC);
    EXPECT_TRUE(SameBytes(bn.Target, an.Target));
    EXPECT_EQ(r.LineSmsTable[i].Mode, w.LineSmsTable[i].Mode);
    EXPECT_EQ(r.LineSmsTable[i].FlagB, w.LineSmsTable[i].FlagB);
    EXPECT_TRUE(SameBytes(r.LineSmsTable[i].Target, w.LineSmsTable[i].Target));
    EXPECT_EQ(TextOf(r.LineSmsTable[i].Text), TextOf(w.LineSmsTable[i].Text));
    const LineVoiceEntry& av = w.LineVoiceTable[i];
    const LineVoiceEntry& bv = r.LineVoiceTable[i];
    EXPECT_EQ(bv.Mode, av.Mode);
    EXPECT_EQ(bv.FlagB, av.FlagB);
    EXPECT_EQ(bv.FlagC, av.FlagC);
    EXPECT_TRUE(SameBytes(bv.Target, av.Target));
    EXPECT_EQ(TextOf(bv.Announcement), TextOf(av.Announcement));
}

// Here a is the written port and b the one read. FeatureBit is not among the compared fields.
// Assigned is checked against 1 and not against a, because the reader sets it for a port that has
// a record.
void ExpectPortReadBack(const PortEntry& a, const PortEntry& b) {
    SCOPED_TRACE("port " + std::to_string(a.PortNumber));
    constexpr std::int32_t PortEntry::*fields[] = {
        &PortEntry::PortNumber, &PortEntry::BoardSlot, &PortEntry::IndexInBoard, &PortEntry::BoardType,
        &PortEntry::FlagA,      &PortEntry::Function,  &PortEntry::Opt1,         &PortEntry::Opt2,
        &PortEntry::Opt3,       &PortEntry::Time,      &PortEntry::Fn7Value,     &PortEntry::Fn7Mode,
        &PortEntry::Fn8Value,   &PortEntry::Fn8Flag};
    for (const auto field : fields) {
        EXPECT_EQ(b.*field, a.*field);
    }
    EXPECT_EQ(TextOf(b.Text), TextOf(a.Text));
    EXPECT_TRUE(SameBytes(b.Mask, a.Mask));
    EXPECT_TRUE(SameBytes(b.Fn6Bits, a.Fn6Bits));
    EXPECT_TRUE(SameBytes(b.Fn6Values, a.Fn6Values));
    EXPECT_EQ(b.Assigned, 1);
}

void ExpectBoardsReadBack(const ConfigImage& w, const ConfigImage& r) {
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        // Only entries that belonged to a board when written are compared; the others are not
        // examined here.
        if (w.LineTable[i].BoardType != 0) {
            ExpectLineReadBack(w, r, i);
        }
    }
    for (std::size_t p = 0; p < PortCount; ++p) {
        if (w.PortTable[p].BoardType != 0) {
            ExpectPortReadBack(w.PortTable[p], r.PortTable[p]);
        }
    }
    for (std::size_t v = 0; v < VirtualLineCount; ++v) {
        EXPECT_EQ(r.VirtualLineTable[v].InUse, w.VirtualLineTable[v].InUse) << "virtual line " << v;
        EXPECT_EQ(TextOf(r.VirtualLineTable[v].Text), TextOf(w.VirtualLineTable[v].Text)) << v;
        // The mode of a virtual line that is not in use is lost and reads as 0.
        EXPECT_EQ(r.VirtualLineTable[v].Mode,
                  w.VirtualLineTable[v].InUse != 0 ? w.VirtualLineTable[v].Mode : 0);
    }
    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const BoardSlotEntry& a = w.BoardSlotTable[k];
        const BoardSlotEntry& b = r.BoardSlotTable[k];
        // The condition looks at the slot as read, so a slot that comes back without a type is
        // passed over here.
        if (b.BoardType != 0) {
            EXPECT_EQ(b.BoardType, a.BoardType) << "slot " << k;
            EXPECT_EQ(b.Address, a.Address) << "slot " << k;
            EXPECT_EQ(b.OptionBit, a.OptionBit) << "slot " << k;
            EXPECT_EQ(b.Option8, a.Option8) << "slot " << k;
        }
        if (a.BoardType == 6) {
            const auto expectItems = [](const auto& written, const auto& read) {
                for (std::size_t i = 0; i < std::size(written); ++i) {
                    const std::string_view text = TextOf(written[i]);
                    // An empty pattern text is written as zero bytes and therefore comes back as
                    // "0000", not as an empty text.
                    EXPECT_EQ(TextOf(read[i]), text.empty() ? "0000" : text) << i;
                }
            };
            expectItems(a.BoardType == 6 ? w.BitPatternTable[k].LineItem : w.BitPatternTable[k].LineItem,
                        r.BitPatternTable[k].LineItem);
            expectItems(w.BitPatternTable[k].PortItem, r.BitPatternTable[k].PortItem);
            expectItems(w.BitPatternTable[k].SetModeItem, r.BitPatternTable[k].SetModeItem);
            expectItems(w.BitPatternTable[k].StateItem, r.BitPatternTable[k].StateItem);
        }
    }
}

// What the file gives back of a written image outside the boards: the time stamp of the writing, the
// text of the entry without password, the panel option only with a panel interface, and without any
// panel neither the right nor the remote-access flags that only a panel carries. The link mode and variant of the targets are
// results of the file.
std::unique_ptr<ConfigImage> AsReadBack(const ConfigImage& w, const ConfigImage& r) {
    auto e = std::make_unique<ConfigImage>(w);
    // Values copied from r into the expected image compare equal by construction, so the region
    // check says nothing about them. That applies to the time stamp, to the text of password entry
    // 0 and to the link fields below.
    e->SystemTypeWords.TimeStamp = r.SystemTypeWords.TimeStamp;
    std::memcpy(e->PasswordTable[0].Password, r.PasswordTable[0].Password, sizeof(r.PasswordTable[0].Password));
    // Any of the three settings counts as a panel. With only a GMA variant, for instance, the
    // panel option is cleared below, but right 10 and the remote-access flags are kept.
    const bool panel = w.SystemFlagsTail.PanelInterface != 0 || w.SystemTypeWords.PanelVariant != 0 ||
                       w.SystemTypeWords.GmaVariant != 0;
    if (w.SystemFlagsTail.PanelInterface == 0) { // carried by the panel-interface records
        e->SystemFlagsTail.PanelOption = 0;
    }
    if (!panel) {
        for (PasswordEntry& entry : e->PasswordTable) {
            entry.Right[10] = 0;
        }
        for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
            e->IsdnRemoteTable[i].FlagD = 0;
            e->GsmRemoteTable[i].FlagD = 0;
            e->PstnRemoteTable[i].FlagD = 0;
            e->IpRemoteTable[i].FlagB = 0;
        }
    }
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        e->NslTargetTable[i].LinkMode = r.NslTargetTable[i].LinkMode;
        e->NslTargetTable[i].LinkVariant = r.NslTargetTable[i].LinkVariant;
    }
    return e;
}

// Every region outside the boards, field for field; the paths those of the type.
void ExpectRegionsReadBack(const ConfigImage& written, const ConfigImage& r) {
    // The comparison uses the adjusted copy and not the written image, which would differ in the
    // values the file does not carry.
    const std::unique_ptr<ConfigImage> expected = AsReadBack(written, r);
    const ConfigImage& e = *expected;
    EXPECT_EQ(TextOf(r.SystemName), TextOf(e.SystemName));
    EXPECT_EQ(TextOf(r.TransferUserText), TextOf(e.TransferUserText));
    EXPECT_SAME_REGION(r, e, SystemTypeWords);
    EXPECT_SAME_REGION(r, e, PasswordTable);
    EXPECT_SAME_REGION(r, e, SystemWordsB);
    EXPECT_SAME_REGION(r, e, SystemSettings);
    EXPECT_SAME_REGION(r, e, SystemFlagsTail);
    ExpectPathsReadBack(e, r, e.SystemTypeWords.ConfigType, true);
    EXPECT_SAME_REGION(r, e, NslTargetTable);
    EXPECT_SAME_REGION(r, e, SmsTargetTable);
    EXPECT_SAME_REGION(r, e, VoiceTargetTable);
    EXPECT_SAME_REGION(r, e, RoutineNslTable);
    EXPECT_SAME_REGION(r, e, RoutineSmsTable);
    EXPECT_SAME_REGION(r, e, RoutineVoiceTable);
    EXPECT_SAME_REGION(r, e, RoutineTwoWayRecord);
    EXPECT_SAME_REGION(r, e, FaultCallTable);
    EXPECT_SAME_REGION(r, e, SysMsgNslTable);
    EXPECT_SAME_REGION(r, e, SysMsgSmsTable);
    EXPECT_SAME_REGION(r, e, SysMsgVoiceTable);
    EXPECT_SAME_REGION(r, e, PppTargetTable);
    EXPECT_SAME_REGION(r, e, SingleDetectorBlock);
    EXPECT_SAME_REGION(r, e, VxrTargetTable);
}

// The file offset of the first byte after the checksum where the two differ; the size of `b` when none.
std::size_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Starts at 2 because the first two bytes hold the checksum, which differs as soon as anything
    // else does and would hide the real position.
    std::size_t at = 2;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    return at == a.size() && at == b.size() ? b.size() : at;
}

// Written, read and written again: the same bytes, and a second read gives the same image.
void ExpectRoundTrip(CodecFixture& f, bool checkFields) {
    // Saved because encoding depends on this setting and the read does not bring it back. It is
    // restored before the second encoding and again before the final comparison.
    const std::int32_t compact = f.Image->SystemSettings.CompactLineFormat;
    const std::vector<std::uint8_t> first = f.EncodeFile();
    ASSERT_FALSE(first.empty()) << (f.Messages.empty() ? "" : f.Messages.back().Text);
    // The copy has to be taken before f.Read, which replaces the image in place.
    const auto written = std::make_unique<ConfigImage>(*f.Image);
    ASSERT_EQ(f.Read(first), 1) << (f.Messages.empty() ? "" : f.Messages.back().Text);
    EXPECT_TRUE(f.Messages.empty());
    if (checkFields) {
        ExpectBoardsReadBack(*written, *f.Image);
        ExpectRegionsReadBack(*written, *f.Image);
    }
    f.Image->SystemSettings.CompactLineFormat = compact; // a program setting, not in the file
    const auto readOnce = std::make_unique<ConfigImage>(*f.Image);
    const std::vector<std::uint8_t> second = f.EncodeFile();
    // The position is checked first so that a failure names the first differing byte. The full
    // comparison after it also covers the checksum.
    EXPECT_EQ(FirstDifference(second, first), first.size());
    EXPECT_EQ(second, first);
    ASSERT_EQ(f.Read(second), 1);
    f.Image->SystemSettings.CompactLineFormat = compact;
    // Compares the complete images byte by byte, so a value that changes with each read and write
    // would show up even if no field check knows it.
    EXPECT_TRUE(SameBytes(*f.Image, *readOnce));
}

class FullRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Every region filled; the panels by type: none, panel interface, GMA, Hager/Daitem.
TEST_P(FullRoundTrip, WritesReadsAndWritesTheSameBytes) {
    // The panel choice is type % 4, so types 0, 4 and 8 have none, 1, 5 and 9 the panel interface,
    // and so on. Adding 1 to the type keeps the seed above 0.
    const auto [type, addressing] = GetParam();
    CodecFixture f;
    FillEverything(f, type, FullBoardSetup(addressing, type % 4), static_cast<std::uint32_t>(type + 1));
    ExpectRoundTrip(f, true);
}

// Range excludes its end, so types 0 to 11 run with both addressings, 24 cases in all.
INSTANTIATE_TEST_SUITE_P(EveryTypeAndAddressing, FullRoundTrip,
                         ::testing::Combine(::testing::Range(0, 12), ::testing::Values(0, 1)));

TEST(BoardRecords, RandomisedRoundTrips) {
    // Codes 7, 9 and 10 are not drawn. They are the codes that slots receive from the panel
    // settings chosen below.
    constexpr int Types[] = {1, 2, 3, 4, 5, 6, 8, 11, 12};
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FillValues pick(seed * 7919u);
        BoardSetup setup;
        setup.Addressing = pick.Next(2);
        setup.LineFunctionOption = pick.Flag() != 0;
        // Of the eight possible draws three choose a panel interface, two a GMA variant and one a
        // panel variant. The remaining two, 0 and 7, leave the configuration without a panel.
        switch (pick.Next(8)) {
        case 1:
        case 2:
        case 3:
            setup.PanelInterface = 1 + pick.Next(3);
            break;
        case 4:
        case 5:
            setup.GmaVariant = 1 + pick.Next(2);
            break;
        case 6:
            setup.PanelVariant = 1 + pick.Next(2);
            break;
        default:
            break;
        }
        // Slot 0 holds a code-1 board in every run. Slots 1 to 4 are not filled here because a
        // panel interface can occupy them; slots 5 to 15 get a board in about two of three draws.
        setup.Boards = {{0, 1}};
        for (int slot = 5; slot < 16; ++slot) {
            if (pick.Next(3) != 0) {
                setup.Boards.push_back({slot, Types[pick.Next(9)]});
            }
        }
        CodecFixture f;
        FillEverything(f, pick.Next(12), setup, seed);
        // The options are drawn after FillEverything, which would otherwise be free to overwrite
        // them.
        f.Options->GroupOption = pick.Flag();
        if (f.Options->GroupOption == 0) { // the area keys travel only with the area option
            for (LineEntry& line : f.Image->LineTable) {
                line.GroupKey = 0;
            }
        }
        f.Options->NakPort = pick.Flag();
        f.Options->FeatureBits |= pick.Flag() * 0x08;
        if (pick.Next(4) == 0) { // compact lines carry no channel records: only the virtual lines' travel
            f.Image->SystemSettings.CompactLineFormat = 1;
            for (int i = 0; i < static_cast<int>(LineCount); ++i) {
                if (i >= static_cast<int>(VirtualLineCount) || f.Image->VirtualLineTable[i].InUse == 0) {
                    // ResetLineAsRead clears the line together with its channel entries. The line
                    // itself is saved and put back, so only the channel entries are left in the
                    // state a reader would give them.
                    const LineEntry line = f.Image->LineTable[i];
                    ResetLineAsRead(*f.Image, i);
                    f.Image->LineTable[i] = line;
                }
            }
        }
        // Fields are not compared for the random setups; equal bytes and an equal second read are
        // what counts here.
        ExpectRoundTrip(f, false);
    }
}

// A small IP configuration whose records are checked byte by byte against the tables.
class BoardBytes : public ::testing::Test {
protected:
    // The common start of these tests is an IP configuration with the NSL channel on and a code-1
    // board with address 3 in slot 0.
    void SetUp() override {
        f.Image->SystemTypeWords.ConfigType = IpType;
        f.Options->DeviceFamily = 1;
        f.Options->NslChannelOn = 1;
        f.Image->BoardSlotTable[0].BoardType = 1;
        f.Image->BoardSlotTable[0].Address = 3;
        f.Options->RunningNumbering = 1;
    }
    std::vector<std::uint8_t> Encode() { return f.EncodeFile(); }

    CodecFixture f;
};

TEST_F(BoardBytes, LineRecordAndKindThreeChain) {
    // The line is third on its board, so its offset is the word at 2 * 2 = 4 of the board record.
    // From the line record the test goes on to the kind record through word 10 and to the NSL
    // record through word 20.
    LineEntry& line = f.Image->LineTable[2];
    line.BoardType = 1;
    line.IndexInBoard = 2;
    line.Address = 2;
    line.Kind = 3;
    line.Value16 = 0x1234;
    line.Out1 = {1, 5, 7, 12};
    line.Out2 = {0, 6, 8, 13};
    line.Out3 = {1, 9, 10, 14};
    f.Image->LineNslTable[2].Target[9] = 4; // only a target the record does not carry
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 0), 36);
    ASSERT_EQ(board.size(), 36u);
    EXPECT_EQ(file[SlotsAt], 3);        // slot 0: address
    EXPECT_EQ(file[SlotsAt + 1], 0x10); // type 1, option bit never set
    const auto record = records.Record(U16(board, 4), 44);
    ASSERT_EQ(record.size(), 44u);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[1], 0xFF); // no reference
    EXPECT_EQ(U16(record, 2), 0x1234u);
    EXPECT_EQ(record[9], 3);
    const auto kind = records.Record(U16(record, 10), 16);
    ASSERT_EQ(kind.size(), 16u);
    // Bit 3 says that the output is on, and the board slot stands in the high half: 0x08 | 5 << 4
    // = 0x58.
    EXPECT_EQ(kind[0], 0x08 | 5 << 4);
    EXPECT_EQ(kind[1], 7);
    // Times are stored tenfold: 12 becomes 120, and the reader divides it back to 12. Out3's 14
    // becomes 140 in the same way.
    EXPECT_EQ(U16(kind, 4), 120u);
    EXPECT_EQ(U16(kind, 6), 0u); // Out2 is off: its record is not written, Out3 unreachable
    // The Out3 record was appended just before the kind record.
    const auto out3 = records.Record(U16(record, 10) - 8, 8);
    EXPECT_EQ(out3[0], 0x08 | 9 << 4);
    EXPECT_EQ(U16(out3, 4), 140u);
    // The NSL record: targets 9-12 are never carried.
    const auto nsl = records.Record(U16(record, 20), 36);
    ASSERT_EQ(nsl.size(), 36u);
    EXPECT_EQ(nsl[1], 0x07 | 0x10 | 0x20); // Nak column off: bit 4 set
    EXPECT_EQ(nsl[6], 2);
    for (std::size_t t = 8; t < 20; ++t) {
        EXPECT_EQ(nsl[t], 0xFF) << t;
    }

    ASSERT_EQ(f.Read(file), 1);
    const LineEntry& read = f.Image->LineTable[2];
    EXPECT_EQ(read.Out1.Time, 12);
    // Out3 is reached only through Out2's record. As that one is absent, Out3 reads as off
    // although its own bytes are in the file.
    EXPECT_EQ(read.Out3.On, 0);
    EXPECT_EQ(read.Reference, 0);
    EXPECT_EQ(f.Image->LineNslTable[2].Target[9], 0);
    // Out1 marks the port of its board slot and number.
    EXPECT_EQ(f.Image->PortTable[7].Assigned, 1); // slot 5 has no board: first port 0
    EXPECT_EQ(f.Image->PortTable[7].LineKind, 3);
    EXPECT_EQ(f.Image->PortTable[7].LineCode, 4);
}

// Byte 0 of a line record is the line's number, the address travels in byte 6 of its NSL record: two
// lines whose addresses differ from their numbers keep both.
TEST_F(BoardBytes, LineNumberAndAddressHaveTheirOwnBytes) {
    struct Placed {
        int Index;
        int Address;
        int Target;
    };
    // The addresses 77 and 42 differ from the line numbers 0 and 1, so a mix-up of the two bytes
    // cannot go unnoticed.
    constexpr Placed placed[] = {{0, 77, 3}, {1, 42, 8}};
    for (const Placed& p : placed) {
        LineEntry& line = f.Image->LineTable[p.Index];
        line.BoardType = 1;
        line.IndexInBoard = p.Index;
        line.Address = p.Address;
        f.Image->LineNslTable[p.Index].Mode = 4;
        f.Image->LineNslTable[p.Index].Value = 0x0102;
        f.Image->LineNslTable[p.Index].Target[0] = p.Target;
    }
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 0), 36);
    ASSERT_EQ(board.size(), 36u);
    for (const Placed& p : placed) {
        SCOPED_TRACE("line " + std::to_string(p.Index));
        const auto record = records.Record(U16(board, 2 * static_cast<std::size_t>(p.Index)), 44);
        ASSERT_EQ(record.size(), 44u);
        const unsigned nslAt = U16(record, 20);
        // The whole record is compared, so bytes that are not named must match the builder's
        // initial content. The offsets in words 4 and 20 are taken from the record itself because
        // their values depend on where the writer placed the other records.
        const std::vector<std::uint8_t> expectedLine = LayoutBytes(44)
                                                            .U8(0, static_cast<unsigned>(p.Index))
                                                            .U8(1, 0xFF)
                                                            .U16(4, U16(record, 4))
                                                            .U16(20, nslAt)
                                                            .Bytes();
        EXPECT_EQ(record, expectedLine);
        LayoutBytes expectedNsl(36);
        expectedNsl.U8(0, 4).U8(1, 0x07 | 0x10 | 0x20).U16(4, 0x0102).U8(6, static_cast<unsigned>(p.Address));
        for (std::size_t t = 0; t < 12; ++t) {
            // Targets are stored one lower, 3 as 2 and 8 as 7. That leaves 0 a valid stored
            // number, and an unused target is written as 0xFF.
            expectedNsl.U8(8 + t, t == 0 ? static_cast<unsigned>(p.Target - 1) : 0xFF);
        }
        EXPECT_EQ(records.Record(nslAt, 36), expectedNsl.Bytes());
    }

    ASSERT_EQ(f.Read(file), 1);
    for (const Placed& p : placed) {
        EXPECT_EQ(f.Image->LineTable[p.Index].Address, p.Address) << p.Index;
        EXPECT_EQ(f.Image->LineNslTable[p.Index].Target[0], p.Target) << p.Index;
    }
}

TEST_F(BoardBytes, LinesWithoutChannelsAreWrittenByKindOrBoard) {
    // With no channel on, a line has to earn its record by other means: its kind is not 0, or the
    // compact format is selected. Only kind 0 in the normal format goes unwritten.
    f.Options->NslChannelOn = 0;
    struct Case {
        int Kind;
        int Compact;
        bool Written;
    };
    const Case cases[] = {{6, 0, true}, {6, 1, true}, {0, 0, false}, {0, 1, true}, {9, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + "/" + std::to_string(c.Compact));
        f.Image->SystemSettings.CompactLineFormat = c.Compact;
        f.Image->LineTable[0].BoardType = 1;
        f.Image->LineTable[0].Kind = c.Kind;
        const std::vector<std::uint8_t> file = Encode();
        const ImageRecords records(file, IpType);
        // Word 0 of the board record is the offset of its first line, and 0 means that no record
        // was written.
        EXPECT_EQ(U16(records.Record(SlotOffset(records, 0), 36), 0) != 0, c.Written);
    }
}

TEST_F(BoardBytes, PortRecordsAndTheirFunctionRecords) {
    PortEntry& port = f.Image->PortTable[1];
    port.PortNumber = 1;
    port.BoardType = 1;
    port.IndexInBoard = 1;
    port.Function = 3;
    port.FlagA = 1;
    port.FeatureBit = 1;
    // Area 4 is marked but the area option is not switched on here. The writer therefore stores
    // mask 1, and after reading area 0 is set and area 4 is clear.
    port.Mask[4] = 1;
    SetText(port.Text, "Sirene");
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 0), 36);
    // In a code-1 board record eight line words fill bytes 0 to 15 and the port words follow, so
    // port 1 is found at 16 + 2 = 18.
    const auto record = records.Record(U16(board, 16 + 2), 28);
    ASSERT_EQ(record.size(), 28u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(records.String2(U16(record, 2)), "Sirene");
    EXPECT_EQ(record[4], 0x10); // feature bit 0x08 clear: bit 5 stays 0
    EXPECT_EQ(record[9], 3);
    EXPECT_EQ(U16(records.Record(U16(record, 10), 16), 0), 1u); // no areas: mask 1

    ASSERT_EQ(f.Read(file), 1);
    const PortEntry& read = f.Image->PortTable[1];
    // The feature bit set above is not written without option bit 0x08, so it comes back as 0.
    EXPECT_EQ(read.FeatureBit, 0);
    EXPECT_EQ(read.Mask[0], 1);
    EXPECT_EQ(read.Mask[4], 0);
    EXPECT_EQ(read.Assigned, 1);
}

TEST_F(BoardBytes, PortNumbersBeyondTheTableAreIgnored) {
    f.Image->PortTable[0].PortNumber = 200;
    f.Image->PortTable[0].BoardType = 1;
    // The text makes a misplaced record visible: after a successful read no port in the table may
    // carry it.
    SetText(f.Image->PortTable[0].Text, "weit");
    const std::vector<std::uint8_t> file = Encode();
    ASSERT_EQ(f.Read(file), 1);
    for (const PortEntry& port : f.Image->PortTable) {
        EXPECT_EQ(TextOf(port.Text), "");
    }
}

// A board of code 2 with its sixteenth line (line-function option on) and the bit pattern it computes.
TEST_F(BoardBytes, SixteenthLineOfACodeTwoBoardSetsOption8) {
    f.Options->LineFunctionOption = 1;
    f.Image->BoardSlotTable[1].BoardType = 2;
    for (const int position : {0, 15}) {
        LineEntry& line = f.Image->LineTable[8 + position];
        line.BoardSlot = 1;
        line.BoardType = 2;
        line.IndexInBoard = position;
        line.Kind = 6;
    }
    for (const int position : {0, 8}) { // ports 3 and 11 of the running numbering
        PortEntry& port = f.Image->PortTable[2 + position];
        port.PortNumber = 2 + position;
        port.BoardSlot = 1;
        port.BoardType = 2;
        port.IndexInBoard = position;
    }
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 1), 72);
    ASSERT_EQ(board.size(), 72u);
    EXPECT_NE(U16(board, 30), 0u);
    const auto pattern = records.Record(U16(board, 52), 68);
    ASSERT_EQ(pattern.size(), 68u);
    EXPECT_EQ(pattern[0], 0x24 | 0xC0); // a used line of mode 0
    EXPECT_EQ(pattern[1], 0x01);
    EXPECT_EQ(pattern[30], 0x24 | 0xC0); // Option8 not yet set: the 16th line counts as a used line
    EXPECT_EQ(pattern[32], 0x40);        // ports 0-8 always
    EXPECT_EQ(pattern[32 + 2 * 8], 0x40);
    EXPECT_EQ(pattern[64], 0);

    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(f.Image->BoardSlotTable[1].Option8, 1);
    EXPECT_EQ(f.Image->LineTable[23].IndexInBoard, 15);
    const std::vector<std::uint8_t> again = f.EncodeFile();
    const ImageRecords reread(again, IpType);
    const auto kept = reread.Record(U16(reread.Record(SlotOffset(reread, 1), 72), 52), 68);
    ASSERT_EQ(kept.size(), 68u);
    EXPECT_EQ(kept[30], 0xA4);
    EXPECT_EQ(kept[31], 0x01);
    EXPECT_EQ(kept[32 + 2 * 8], 0); // the ninth port is the board's own
    EXPECT_EQ(kept[64], 0x6F);
    EXPECT_EQ(kept[65], 0x03);
}

// The reader numbers the lines of the slots with a record one after the other by the board counts.
TEST_F(BoardBytes, LineNumberingAcrossBoards) {
    struct Case {
        int LineFunction;
        int SecondType;
        int ThirdFirstLine;
        int ThirdFirstPort;
    };
    // Slot 0 code 1 (8 lines, 2 ports), slot 2 the second board, slot 4 a code-3 board.
    const Case cases[] = {{0, 3, 10, 5}, {0, 2, 23, 10}, {1, 2, 24, 12}, {1, 6, 23, 10}};
    // The third board starts after the sums of the first two. The code-1 board gives 8 lines and 2
    // ports. A code-3 board adds 2 and 3, giving 10 and 5; code 2 adds 15 and 8, giving 23 and 10,
    // or 16 and 10 with the line-function option, giving 24 and 12. Code 6 stays at 15 and 8 even
    // with that option.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.LineFunction) + "/" + std::to_string(c.SecondType));
        // Each case gets its own fixture, so no lines or ports of an earlier layout remain.
        CodecFixture g;
        g.Image->SystemTypeWords.ConfigType = IpType;
        g.Options->DeviceFamily = 1;
        g.Options->LineFunctionOption = c.LineFunction;
        g.Image->SystemSettings.ZeitBisStoe = 240; // what a reader makes of 0
        g.Image->BoardSlotTable[0].BoardType = 1;
        g.Image->BoardSlotTable[2].BoardType = c.SecondType;
        g.Image->BoardSlotTable[4].BoardType = 3;
        const struct {
            int Line;
            int Port;
            int Slot;
            int Type;
        } placed[] = {
            {7, 1, 0, 1}, {8, 2, 2, c.SecondType}, {c.ThirdFirstLine + 1, c.ThirdFirstPort + 2, 4, 3}};
        for (const auto& p : placed) {
            LineEntry& line = g.Image->LineTable[p.Line];
            line.BoardSlot = p.Slot;
            line.BoardType = p.Type;
            // The chosen positions are the last line of the first board, the first of the second
            // and the second of the third, so both edges between the boards are tested.
            line.IndexInBoard = p.Slot == 4 ? 1 : (p.Slot == 0 ? 7 : 0);
            line.Kind = 6;
            line.Address = p.Line;
            PortEntry& port = g.Image->PortTable[p.Port];
            port.PortNumber = p.Port;
            port.BoardSlot = p.Slot;
            port.BoardType = p.Type;
            port.IndexInBoard = p.Slot == 4 ? 2 : (p.Slot == 0 ? 1 : 0);
            line.Out1 = {};
        }
        g.Image->LineTable[c.ThirdFirstLine + 1].Kind = 1;
        // The output is on and names slot 4, port 2. The reader can resolve it only if it has
        // counted the ports of the earlier boards correctly.
        g.Image->LineTable[c.ThirdFirstLine + 1].Out1 = {1, 4, 2, 0};
        const std::vector<std::uint8_t> file = g.EncodeFile();
        const auto written = std::make_unique<ConfigImage>(*g.Image);
        ASSERT_EQ(g.Read(file), 1);
        for (const auto& p : placed) {
            EXPECT_EQ(g.Image->LineTable[p.Line].BoardSlot, p.Slot) << p.Line;
            EXPECT_EQ(g.Image->LineTable[p.Line].IndexInBoard, written->LineTable[p.Line].IndexInBoard);
            EXPECT_EQ(g.Image->PortTable[p.Port].BoardSlot, p.Slot) << p.Port;
        }
        // The code-1 line's output names port 2 of slot 4.
        EXPECT_EQ(g.Image->PortTable[c.ThirdFirstPort + 2].LineCode, 3);
        // Encoding the image just read must repeat the file, which would fail if a line or port
        // had been numbered differently.
        const std::vector<std::uint8_t> again = g.EncodeFile();
        EXPECT_EQ(FirstDifference(again, file), file.size());
    }
}

TEST_F(BoardBytes, PanelRecordsTakeTheirSlots) {
    struct Case {
        int PanelInterface;
        int Gma;
        int Variant;
        std::uint8_t Slot1Type;
        int Slot4Type;
    };
    const Case cases[] = {
        {3, 0, 0, 0x70, 0x70}, {3, 1, 0, 0xA0, 0x70}, {1, 2, 1, 0x90, 0}, {0, 0, 2, 0x90, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.PanelInterface) + "/" + std::to_string(c.Gma) + "/" +
                     std::to_string(c.Variant));
        // The fixture is shared by the cases, so all three settings are assigned in every turn and
        // none carries over.
        f.Image->SystemFlagsTail.PanelInterface = c.PanelInterface;
        f.Image->SystemTypeWords.GmaVariant = c.Gma;
        f.Image->SystemTypeWords.PanelVariant = c.Variant;
        f.Image->BoardSlotTable[1].Address = 44;
        const std::vector<std::uint8_t> file = Encode();
        const ImageRecords records(file, IpType);
        // The code in the high half of slot 1's type byte follows a precedence: a panel variant
        // gives 9 even with a GMA variant present, a GMA variant gives 10 even with interface 3,
        // and interface 3 alone gives 7.
        EXPECT_EQ(file[SlotsAt + 20 + 1], c.Slot1Type);
        EXPECT_NE(SlotOffset(records, 1), 0u);
        EXPECT_EQ(file[SlotsAt + 80 + 1], c.Slot4Type);
        // Interface 3 occupies slots 1 to 4, and all four carry the address set for slot 1. This
        // holds even when a GMA variant has changed slot 1's type.
        if (c.PanelInterface == 3) {
            for (int unit = 1; unit <= 4; ++unit) {
                EXPECT_EQ(file[SlotsAt + 20 * static_cast<std::size_t>(unit)], 44) << unit;
            }
        }
    }
}

TEST_F(BoardBytes, UnknownBoardTypesAreReportedAndTheFileRefused) {
    std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const unsigned board = SlotOffset(records, 0);
    for (const std::size_t slot : {3u, 9u}) {
        // The high halves give the codes 14 and 13, which the reader does not know. The low half
        // of 0xD1 is set as well and must not affect this.
        file[SlotsAt + 20 * slot + 1] = slot == 3 ? 0xE0 : 0xD1;
        // Both slots borrow the record offset of slot 0, so they count as occupied slots with a
        // record.
        PutWord(file, SlotsAt + 20 * slot + 2, board);
    }
    SetLengthAndChecksum(file, StoredLength(file));
    // The reader does not stop at the first unknown type: both slots are reported before the file
    // is refused with 0.
    EXPECT_EQ(f.Read(file), 0);
    ASSERT_EQ(f.Messages.size(), 2u);
    for (const CodecMessage& message : f.Messages) {
        EXPECT_EQ(message.Text, "Ungültiger Erweiterungstyp vorhanden");
    }
}

TEST_F(BoardBytes, BitPatternsOfACodeSixBoard) {
    f.Image->BoardSlotTable[2].BoardType = 6;
    SetText(f.Image->BitPatternTable[2].LineItem[0], "12ab");
    SetText(f.Image->BitPatternTable[2].LineItem[15], "FFFF"); // not written
    SetText(f.Image->BitPatternTable[2].StateItem[2], "0102");
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 2), 72);
    const auto pattern = records.Record(U16(board, 52), 68);
    ASSERT_EQ(pattern.size(), 68u);
    const std::vector<std::uint8_t> expected = [] {
        std::vector<std::uint8_t> bytes(68, 0);
        // Pattern texts are hexadecimal digits packed two to a byte, so "12ab" becomes 0x12, 0xAB.
        // Reading produces upper case, which is why the text returns as "12AB".
        bytes[0] = 0x12;
        bytes[1] = 0xAB;
        bytes[64] = 0x01;
        bytes[65] = 0x02;
        return bytes;
    }();
    EXPECT_EQ(pattern, expected);
    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(TextOf(f.Image->BitPatternTable[2].LineItem[0]), "12AB");
    EXPECT_EQ(TextOf(f.Image->BitPatternTable[2].LineItem[15]), "0000");
    EXPECT_EQ(TextOf(f.Image->BitPatternTable[2].StateItem[2]), "0102");
}

TEST_F(BoardBytes, MiwBytesFromSelectorsAndThresholds) {
    f.Context.Settings.MiwThresholds = {21, 22, 23};
    f.Image->BoardSlotTable[1].BoardType = 11;
    f.Image->BoardSlotTable[2].BoardType = 12;
    const struct {
        int Line;
        int Slot;
        int Type;
        int Index;
        int Select;
        int Input;
        int Alt;
        int Off;
    } lines[] = {{8, 1, 11, 0, 2, 0, 0, 0},
                 {9, 1, 11, 1, 6, 2, 0, 0},
                 {11, 2, 12, 0, 4, 0, 0, 0},
                 {14, 2, 12, 3, 7, 1, 0, 0}};
    for (const auto& l : lines) {
        LineEntry& line = f.Image->LineTable[l.Line];
        line.BoardSlot = l.Slot;
        line.BoardType = l.Type;
        line.IndexInBoard = l.Index;
        line.LineSelect = l.Select;
        line.MiwInput = l.Input;
        line.MiwAlt = l.Alt;
        line.MiwOff = l.Off;
        line.Kind = 6;
    }
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto miw1 = records.Record(SlotOffset(records, 1), 60);
    const auto miw3 = records.Record(SlotOffset(records, 2), 60);
    ASSERT_EQ(miw1.size(), 60u);
    ASSERT_EQ(miw3.size(), 60u);
    // Type 11: selector 2 puts code 5 (not off) on input 1; selector 6 puts code 1 on input 2.
    const std::vector<std::uint8_t> miw1Bytes{0, 5, 1, 0, 2, 6, 0, 21, 23};
    const std::vector<std::uint8_t> miw3Bytes{3, 2, 0, 4, 7, 0, 21, 22, 23};
    // The type-11 record has its codes in bytes 1 and 2, the selectors 2 and 6 in bytes 4 and 5,
    // and only the thresholds 21 and 23. The type-12 record starts with the codes 3 and 2, has the
    // selectors 4 and 7 in bytes 3 and 4, and carries all three thresholds.
    EXPECT_EQ(std::vector<std::uint8_t>(miw1.begin(), miw1.begin() + 9), miw1Bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(miw3.begin(), miw3.begin() + 9), miw3Bytes);

    ASSERT_EQ(f.Read(file), 1);
    const LineEntry& first = f.Image->LineTable[8];
    EXPECT_EQ(first.MiwInput, 2); // the last input whose code is 1 after the conversion
    EXPECT_EQ(first.MiwOff, 1);
    EXPECT_EQ(first.LineSelect, 6);
    EXPECT_EQ(first.MiwThreshold, 23);
    const LineEntry& miw3First = f.Image->LineTable[11];
    EXPECT_EQ(miw3First.MiwInput, 0);
    EXPECT_EQ(miw3First.LineSelect, 4);
    EXPECT_EQ(miw3First.MiwAlt, 1); // code 2 (selector 7) reads as the alternative input
    EXPECT_EQ(f.Image->LineTable[14].MiwInput, 1);
    EXPECT_EQ(f.Image->LineTable[14].LineSelect, 7); // the first line of input 1: its selector byte
}

// The fire-panel parameters of a ZAJ board stand in bytes 12-15 of its board record (selector, alarm
// and idle threshold, resistance code ORed with 0x04 polarity, 0x08 pulse, 0x20 option 1 off) also
// when its first line sends no message and so has no line record and no board fields.
TEST_F(BoardBytes, ZajParametersOfAFirstLineWithoutMessages) {
    f.Image->BoardSlotTable[1].BoardType = 5;
    // The line is taken from the computed layout and not from a fixed number. FirstLine counts
    // from 1, hence the subtraction, and the assertion keeps a board without lines from giving a
    // negative index.
    const int first = BuildBoardLayout(*f.Image, *f.Options).Ranges[1].FirstLine - 1;
    ASSERT_GE(first, 0);
    LineEntry& line = f.Image->LineTable[first];
    line.LineSelect = 1;
    line.ZajA = 20;
    line.ZajB = 8;
    line.ZajMode = 3;
    line.ZajFlag1 = 1;
    line.ZajFlag2 = 1;
    line.ZajFlag3 = 1;
    const std::vector<std::uint8_t> file = Encode();
    const ImageRecords records(file, IpType);
    const auto board = records.Record(SlotOffset(records, 1), 38);
    ASSERT_EQ(board.size(), 38u);
    EXPECT_EQ(U16(board, 0), 0u) << "the line has no record";
    // The last byte combines resistance code 3 with its three flags: 0x03 | 0x04 | 0x08 | 0x20 =
    // 0x2F.
    const std::vector<std::uint8_t> expected{1, 20, 8, 0x03 | 0x04 | 0x08 | 0x20};
    EXPECT_EQ(std::vector<std::uint8_t>(board.begin() + 12, board.begin() + 16), expected);

    ASSERT_EQ(f.Read(file), 1);
    const LineEntry& read = f.Image->LineTable[first];
    EXPECT_EQ(read.LineSelect, 1);
    EXPECT_EQ(read.ZajA, 20);
    EXPECT_EQ(read.ZajB, 8);
    EXPECT_EQ(read.ZajMode, 3);
    EXPECT_EQ(read.ZajFlag1, 1);
    EXPECT_EQ(read.ZajFlag2, 1);
    EXPECT_EQ(read.ZajFlag3, 1);
    // The board type stays 0 because no line record was read, which shows that the values above
    // came from the board record alone.
    EXPECT_EQ(read.BoardType, 0);
}

} // namespace
