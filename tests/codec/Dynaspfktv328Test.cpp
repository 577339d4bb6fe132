/*
 * Builds configuration files of an older layout byte by byte, runs them through the 3.28 importer
 * and compares the decoded image with expected values. A test starts from Builder328, writes
 * fields at absolute offsets, hangs texts and records on 16-bit reference fields, and passes the
 * finished bytes to Import. The importer writes into the image and options owned by the fixture,
 * which the tests read through references. Tests that loop over cases reuse that one image, so a
 * field left from the previous case would show up as a failure. Several tests read the same bytes
 * under two or more format versions to show which fields a version brings in.
 */
#include "codec/Dynaspfktv328.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/OldFormatFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments change order here: callers give type, position of the size words and version,
// while the OldFormatFile constructor wants the version first. All three are integers, so a
// swapped call would still compile. The position depends on the type, because the size words come
// after the last block of that type, for example 1,760 for type 0 and 1,892 for type 1.
OldFormatFile Builder328(int type, std::size_t sizeWordsAt, std::uint16_t version) {
    return OldFormatFile(version, type, sizeWordsAt);
}

class Import328Test : public ::testing::Test {
protected:
    // A new importer is built for each call, so nothing is carried over between imports except
    // what lives in the fixture. The return value is 1 for an accepted file and 0 for a refused
    // one; the reason for a refusal is found in Fixture.Messages.
    int Import(const std::vector<std::uint8_t>& bytes) {
        return DynaSpFktV328(Fixture.Context).ReadBytes(bytes, ConfigImporter::ModeDecode);
    }

    // Must stay declared before the two references below. Members are initialised in declaration
    // order, and both references are bound by dereferencing members of this object.
    CodecFixture Fixture;
    ConfigImage& Image = *Fixture.Image;
    OptionBlock& Options = *Fixture.Options;
};

// In version mode the return value is the version word itself, not the 1 or 0 of a decode, so
// 0x0317 comes back as a plain number.
TEST_F(Import328Test, VersionProbeReadsTheVersionWord) {
    EXPECT_EQ(DynaSpFktV328(Fixture.Context)
                  .ReadBytes(Builder328(0, 1760, 0x0317).File(), ConfigImporter::ModeVersion),
              0x0317);
}

// The PSTN configurations: block at 1,352 (444 bytes), the second block behind it.
TEST_F(Import328Test, PstnTypesFindTheirBlocks) {
    struct Case {
        int Type;
        std::size_t SizeWordsAt;
        std::size_t SecondAt; // GSM for type 4, IP for type 5
    };
    // The second block starts at 1,352 + 444 = 1,796. The size words follow it: 184 bytes of GSM
    // end at 1,980 and 292 bytes of IP end at 2,088. Type 6 has no second block, so its size words
    // already sit at 1,796.
    const Case cases[] = {{4, 1980, 1796}, {5, 2088, 1796}, {6, 1796, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        OldFormatFile file = Builder328(c.Type, c.SizeWordsAt, 0x0320);
        // Another name for the same object, not a copy. Fields written through head and texts
        // added through file end up in one set of bytes, and the value returned by Text1 is stored
        // as the field's reference to the text.
        OldFormatFile& head = file;
        head.U16(1352, file.Text1("0301234"));
        head.U8(1352 + 20, 1);
        // Remote-access entry 2: bit 3 is always taken, bit 5 does not exist.
        head.U16(1352 + 40 + 40, file.Text1("0309999"));
        head.U8(1352 + 40 + 42, 0x28);
        // SMS server entries are 12 bytes apart from offset 200, so this is entry 1, with its kind
        // byte two bytes further on at 214.
        head.U16(1352 + 200 + 12, file.Text1("SMS-Zentrale"));
        head.U8(1352 + 200 + 14, 3);
        head.U8(1352 + 312, 9);
        // Zero in these two fields stands for a default: the expectations below want 25 for the
        // byte at 313 and 1,000 for the word at 314. The byte at 312 is non-zero and comes through
        // unchanged as 9.
        head.U8(1352 + 313, 0);
        head.U16(1352 + 314, 0);
        // 77,777 does not fit in 16 bits, so a read of half the field would be noticed.
        head.U32(1352 + 328, 77777);
        head.U8(1352 + 340, 0x03);
        head.U8(1352 + 345, 6);
        head.U16(1352 + 358, 4242);
        head.U8(1352 + 376, 5);
        if (c.Type == 4) {
            head.U16(c.SecondAt + 2, file.Text1("1234"));
        } else if (c.Type == 5) {
            head.U8(c.SecondAt, 10);
        }
        ASSERT_EQ(Import(file.File()), 1);
        const PstnPathBlock& pstn = Image.PstnPathBlock;
        EXPECT_EQ(TextOf(pstn.WegNr), "0301234");
        EXPECT_EQ(pstn.PstnActiv, 1);
        EXPECT_EQ(TextOf(Image.PstnRemoteTable[2].Number), "0309999");
        EXPECT_EQ(Image.PstnRemoteTable[2].FlagD, 1);
        EXPECT_EQ(Image.PstnRemoteTable[2].FlagE, 0);
        EXPECT_EQ(TextOf(pstn.SmsServer[1].SmsServZiel), "SMS-Zentrale");
        EXPECT_EQ(pstn.SmsServer[1].SmsServ, 3);
        const std::int32_t* words = Image.PstnLineParams.Word;
        EXPECT_EQ(words[4], 9);
        EXPECT_EQ(words[5], 25);
        EXPECT_EQ(words[6], 1000);
        EXPECT_EQ(words[1], 77777);
        EXPECT_EQ(words[3], 1);
        EXPECT_EQ(words[10], 6);
        EXPECT_EQ(words[12], 4242);
        EXPECT_EQ(words[16], 5);
        // The image is shared by the three passes, so the empty PIN expected for type 5 also shows
        // that the import cleared the one written by type 4. The address byte does the same
        // between types 5 and 6. Reordering the cases would lose this check.
        EXPECT_EQ(TextOf(Image.GsmPathBlock.Pin), c.Type == 4 ? "1234" : "");
        EXPECT_EQ(Image.IpPathBlock.WanAddress1[0], c.Type == 5 ? 10 : 0);
    }
}

TEST_F(Import328Test, BaseBlockAdditions) {
    OldFormatFile file = Builder328(0, 1760, 0x0323);
    // The device family is the nineteenth number, here 2, and the customer name comes after the
    // twenty-third. A reader that stopped at a different count would take the wrong item as the
    // name.
    OldFormatFile& head = file;
    // 23 numbers above version 3.22.
    head.U16(8, file.Text2("0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2;0;0;0;0;Kunde;"));
    head.U16(144, 111);
    head.U16(156, 777);
    head.U8(164, 0xC0);
    head.U8(165, 0x87);
    head.U16(168, 0x8000);
    head.U16(170, 0);
    // RemoteTime is the low half of this byte: 0x1A & 0x0F = 0x0A. The set bit 4 must not leak
    // into the value.
    head.U8(186, 0x1A);
    // ExtLed sits in the top three bits, so 0xE0 >> 5 gives 7.
    head.U8(188, 0xE0);
    head.U8(190, 33);
    head.U8(192, 0xFF);
    head.U8(189, 0x04);
    head.U8(1238, 17);
    // This one byte is copied to many places: the loop at the end of the test expects 44 as
    // MessageCode[5] of every row in SysMsgNslTable.
    head.U8(1239, 44);
    LayoutBytes system(32);
    // 0x10001 has a bit in each 16-bit half, so reading UseGsm as one word would give 1 and fail.
    // The byte 4 at offset 3 is written on purpose with a value that differs from the RetryCnt of
    // 3 expected below.
    system.U8(0, 5).U8(3, 4).U32(12, 0x10001);
    head.U16(160, file.Record(system));

    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.ImageHeader.Version, 0x0323);
    EXPECT_EQ(Options.DeviceFamily, 2);
    EXPECT_EQ(TextOf(Options.CustomerRecord.CustomerName), "Kunde");
    const SystemSettings& settings = Image.SystemSettings;
    EXPECT_EQ(settings.SumDelayWay1, 111);
    EXPECT_EQ(settings.ZielRNrTestValue, 777);
    EXPECT_EQ(settings.SumWeg1u2, 1);
    EXPECT_EQ(settings.Sabo, 1);
    EXPECT_EQ(settings.ZielRNrTest, 1);
    EXPECT_EQ(settings.Lan2, 0);
    EXPECT_EQ(settings.SumRuheLiSt, 1);
    EXPECT_EQ(settings.PQuittRuhe, 1);
    EXPECT_EQ(settings.ZeitBisStoe, 240);
    EXPECT_EQ(Image.SystemWordsB.RemoteTime, 0x0A);
    EXPECT_EQ(settings.ExtLed, 7);
    EXPECT_EQ(settings.AlertIndTime, 33);
    EXPECT_EQ(settings.WaitQueue, 7);
    EXPECT_EQ(settings.RemRCFreig, 0);
    EXPECT_EQ(Image.SystemTypeWords.EvtZielPrioOff, 0);
    EXPECT_EQ(Image.SystemFlagsTail.VdsCode, 17);
    // COM2 from the first pair whatever the family; COM3 fixed.
    EXPECT_EQ(settings.Com2Baud, 1);
    EXPECT_EQ(settings.Com3Baud, 2);
    EXPECT_EQ(settings.Com3Function, 3);
    EXPECT_EQ(settings.DelayStart, 5);
    EXPECT_EQ(settings.RetryCnt, 3);
    EXPECT_EQ(settings.UseGsm, 0x10001);
    for (const SysMsgNsl& message : Image.SysMsgNslTable) {
        EXPECT_EQ(message.MessageCode[5], 44);
    }
}

// The later fields are physically present in this 3.12 file with non-default contents. The
// importer has to ignore them because of the version number, so AlertIndTime stays 20 although 33
// is stored, and VdsCode stays 255 although 17 is stored.
TEST_F(Import328Test, OlderVersionsKeepTheDefaultsOfLaterFields) {
    OldFormatFile file = Builder328(0, 1760, 0x0312);
    file.U16(8, file.Text2("0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2;"));
    file.U8(190, 33);
    file.U8(1238, 17);
    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.SystemSettings.AlertIndTime, 20);
    EXPECT_EQ(Image.SystemFlagsTail.VdsCode, 255);
    EXPECT_EQ(Options.DeviceFamily, 0); // 16 numbers up to 3.22
}

// The same GSM block read as versions 3.11, 3.12, 3.25 and 3.26.
TEST_F(Import328Test, GsmFieldsByVersion) {
    struct Case {
        unsigned Version;
        std::int32_t OpMode;
        std::uint32_t OpCode;
        std::int32_t Kind;
        std::int32_t FlagD;
    };
    // The versions come in neighbouring pairs so that each limit is pinned from both sides. Kind
    // and FlagD appear between 3.11 and 3.12, OpMode and OpCode between 3.25 and 3.26. The bytes
    // are identical in the four passes.
    const Case cases[] = {
        {0x0311, 0, 0, 0, 0}, {0x0312, 0, 0, 2, 1}, {0x0325, 0, 0, 2, 1}, {0x0326, 3, 26201, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        OldFormatFile file = Builder328(1, 1892, c.Version);
        file.Names({"Ansage"}, 21);
        OldFormatFile& head = file;
        // Bit 0 is the active flag, which each version reads. The operating mode lies above it and
        // is taken from 3.26 on: 0x07 >> 1 = 3.
        head.U8(1708 + 6, 0x07);
        head.U32(1708 + 12, 26201);
        head.U16(1708 + 24 + 20, file.Text1("0171"));
        head.U8(1708 + 24 + 22, 0x0B);
        head.U8(1708 + 24 + 25, 2);
        // Announcement numbers start at 1, so this picks the first name of the list. The text is
        // expected only with kind 2, which is why it stays empty for 3.11, where the kind is not
        // read.
        head.U8(1708 + 24 + 26, 1);
        ASSERT_EQ(Import(file.File()), 1);
        EXPECT_EQ(Image.GsmPathBlock.Activ, 1);
        EXPECT_EQ(Image.GsmPathBlock.OpMode, c.OpMode);
        EXPECT_EQ(Image.GsmPathBlock.OpCode, c.OpCode);
        const GsmRemoteEntry& entry = Image.GsmRemoteTable[1];
        EXPECT_EQ(TextOf(entry.Number), "0171");
        EXPECT_EQ(entry.FlagA, 1);
        EXPECT_EQ(entry.FlagB, c.Kind != 0 ? 1 : 0);
        EXPECT_EQ(entry.Kind, c.Kind);
        EXPECT_EQ(entry.FlagD, c.FlagD);
        EXPECT_EQ(TextOf(entry.Announcement), c.Kind == 2 ? "Ansage" : "");
    }
}

// One NSL record read as version 3.14 (override at 22, no link variant) and as 3.15.
TEST_F(Import328Test, NslLayoutByVersion) {
    for (const unsigned version : {0x0314u, 0x0315u}) {
        SCOPED_TRACE(version);
        OldFormatFile file = Builder328(0, 1760, version);
        LayoutBytes nsl(76);
        // 0x42 packs two values: link mode 1 in bit 1, and link variant 2 from bit 5 upwards (0x42
        // >> 5 = 2). Byte 21 holds protocol 2. With 3.14 the override in byte 22 turns the target
        // kind into 3 and the variant is not read; with 3.15 the protocol stays 2.
        nsl.U16(0, file.Text2("NSL")).U8(20, 0x42).U8(21, 2).U8(22, 1).U16(42, 90).U16(72, 5);
        file.U16(660, file.Record(nsl));
        ASSERT_EQ(Import(file.File()), 1);
        const NslTargetEntry& target = Image.NslTargetTable[0];
        EXPECT_EQ(target.TargetKind, version == 0x0314 ? 3 : 2);
        EXPECT_EQ(target.LinkVariant, version == 0x0314 ? 0 : 2);
        EXPECT_EQ(target.LinkMode, 1);
        EXPECT_EQ(target.IpRetryMinutes, 90);
        EXPECT_EQ(target.KindValue, 5);
        EXPECT_EQ(target.SubstituteTarget, 0);
    }
}

// ISDN + IP, path bit set: the long form with trust centres and timing (3.28) or the older form with
// trust centres taken straight from their slots (3.14).
TEST_F(Import328Test, NslTargetOverIp) {
    for (const unsigned version : {0x0314u, 0x0328u}) {
        SCOPED_TRACE(version);
        OldFormatFile file = Builder328(2, 2000, version);
        file.U8(20, 1);
        LayoutBytes centre(12);
        centre.U16(2, file.Text1("TC-1")).U16(8, 8).U16(10, 10);
        // The same trust centre goes into slot 3 (884 + 6 = 890) and slot 0. The long form gets
        // there through the reference record, whose byte 12 names slot 3, while the older form
        // reads the slots directly. Both passes can therefore expect TC-1 in the first position.
        file.U16(884 + 2 * 3, file.Record(centre));
        file.U16(884, file.Record(centre));
        LayoutBytes reference(13);
        reference.U8(12, 3);
        LayoutBytes ip(8);
        ip.U16(0, 1).U16(2, 2).U16(4, 3).U16(6, 4);
        LayoutBytes timing(6);
        // The first word is in seconds and is decoded to minutes, 600 / 60 = 10. The 3.14 pass
        // stores the same record but must leave the timing fields at 0.
        timing.U16(0, 600).U16(2, 7).U8(4, 8).U8(5, 9);
        LayoutBytes nsl(76);
        nsl.U16(0, file.Text2("IP-NSL")).U16(2, file.Record(timing)).U8(20, 0x01).U8(21, 4);
        nsl.U16(24, file.Record(ip)).U16(26, file.Record(reference));
        file.U16(660, file.Record(nsl));
        ASSERT_EQ(Import(file.File()), 1);
        const NslTargetEntry& target = Image.NslTargetTable[0];
        EXPECT_EQ(target.TargetKind, version == 0x0314 ? 4 : 0); // protocol 4 rule from 3.15 on
        EXPECT_EQ(target.TransferValue1, 1);
        EXPECT_EQ(target.IpTiming2, 4);
        EXPECT_EQ(TextOf(target.TrustCentre[0].TcId), "TC-1");
        EXPECT_EQ(target.TrustCentre[0].TcValue2, 10);
        EXPECT_EQ(target.TimingMinutes, version == 0x0314 ? 0 : 10);
        EXPECT_EQ(target.TimingByte2, version == 0x0314 ? 0 : 9);
    }
}

TEST_F(Import328Test, ShortIpFormCarriesTheLinkModeTwoTimings) {
    OldFormatFile file = Builder328(5, 2088, 0x0328);
    LayoutBytes ip(8);
    // Here the words after the two transfer values feed IpTiming3 and IpTiming4, not the first
    // pair, so IpTiming1 has to remain 0. The value 300 needs two bytes, whereas IpTiming4 is
    // written as a single byte at offset 6.
    ip.U16(0, 1).U16(2, 2).U16(4, 300).U8(6, 6);
    LayoutBytes nsl(76);
    nsl.U16(0, file.Text2("NSL")).U8(21, 3).U16(24, file.Record(ip));
    file.U16(660, file.Record(nsl));
    ASSERT_EQ(Import(file.File()), 1);
    const NslTargetEntry& target = Image.NslTargetTable[0];
    EXPECT_EQ(target.TransferValue2, 2);
    EXPECT_EQ(target.IpTiming3, 300);
    EXPECT_EQ(target.IpTiming4, 6);
    EXPECT_EQ(target.IpTiming1, 0);
}

TEST_F(Import328Test, LeadTimeOfTheRoutineScheduleByVersion) {
    for (const unsigned version : {0x0320u, 0x0326u}) {
        SCOPED_TRACE(version);
        OldFormatFile file = Builder328(0, 1760, version);
        LayoutBytes schedule(16);
        // Bit 6 is the switch-off flag and the word at 14 the lead time. Both are dropped for 3.20
        // and kept for 3.26, while the feature bit 0x02 is expected either way because a routine
        // record exists.
        schedule.U8(0, 0x40).U16(14, 45);
        LayoutBytes routine(4);
        routine.U16(0, file.Record(schedule));
        file.U16(1164, file.Record(routine));
        ASSERT_EQ(Import(file.File()), 1);
        EXPECT_EQ(Options.FeatureBits & 0x02, 0x02);
        EXPECT_EQ(Image.RoutineSmsTable[0].LeadTime, version == 0x0320 ? 0 : 45);
        EXPECT_EQ(Image.RoutineSmsTable[0].SwitchOff, version == 0x0320 ? 0 : 1);
    }
}

TEST_F(Import328Test, TwoWayRecordKeepsItsDirectoryFieldsAndUnusedWindows) {
    OldFormatFile file = Builder328(0, 1760, 0x0328);
    LayoutBytes data(74);
    // The windows are 16 bytes apart and their durations are in seconds. All bits set marks an
    // unused window and decodes to 99 hours and 99 minutes; 7,200 seconds in the next one gives 2
    // hours.
    data.U8(0, 0x02).U32(4, 0xFFFFFFFF).U32(20, 7200);
    LayoutBytes directory(5);
    directory.U16(0, file.Record(data)).U16(2, 321).U8(4, 6);
    file.U16(1236, file.Record(directory));
    ASSERT_EQ(Import(file.File()), 1);
    const FaultCallRecord& call = Image.RoutineTwoWayRecord;
    EXPECT_EQ(call.Kwz, 321);
    EXPECT_EQ(call.LineNumber, 6);
    EXPECT_EQ(call.DecodedFlag, 1);
    EXPECT_EQ(call.Window[0].DurationHours, 99);
    EXPECT_EQ(call.Window[0].DurationMinutes, 99);
    EXPECT_EQ(call.Window[1].DurationHours, 2);
}

TEST_F(Import328Test, LinesPortsAndBoardsOfTheLaterLayout) {
    OldFormatFile file = Builder328(0, 1760, 0x0328);
    LayoutBytes nslChannel(12);
    nslChannel.U8(0, 1).U8(1, 0x58).U16(2, 500);
    LayoutBytes line(22);
    // Byte 4 is the line number and decides the table row, so the line lands in row 20 although it
    // sits in slot 15 of the board. 0x5E holds the group key 5 in its high half and the mode 7 in
    // bits 1 to 3.
    line.U8(2, 0x5E).U8(4, 20).U16(16, file.Record(nslChannel));
    LayoutBytes port(8);
    port.U8(4, 151).U16(6, 30);
    LayoutBytes board(2 * 24);
    // With this board type the slots from 16 on belong to ports. Slot 16 is therefore port 0 of
    // the board, while the line in slot 15 keeps its slot number as index.
    board.U16(2 * 15, file.Record(line)).U16(2 * 16, file.Record(port));
    file.U8(248 + 1, 0x20);
    file.U16(248 + 2, file.Record(board));
    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.LineTable[20].Mode, 7);
    EXPECT_EQ(Image.LineTable[20].GroupKey, 5);
    EXPECT_EQ(Image.LineTable[20].IndexInBoard, 15);
    EXPECT_EQ(Image.LineNslTable[20].FlagB, 1);
    EXPECT_EQ(Image.LineNslTable[20].NakFlag, 1);
    EXPECT_EQ(Image.LineNslTable[20].FlagC, 1);
    EXPECT_EQ(Image.LineNslTable[20].Value, 500);
    EXPECT_EQ(Image.PortTable[151].Time, 30);
    EXPECT_EQ(Image.PortTable[151].IndexInBoard, 0);
}

TEST_F(Import328Test, IpAddressTextIsChecked) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {{"192.168.1.1", "192.168.1.1"}, {"kein Server", "0.0.0.0"}, {"", "0.0.0.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        OldFormatFile file = Builder328(2, 2000, 0x0328);
        file.U8(20, 1);
        // Kept non-zero in each case so that the expected address depends on the text alone. A
        // text that is no address falls back to the zero address without making the import fail.
        file.U16(1708 + 40, 60);
        file.U16(1708 + 42, file.Text2(c.Text));
        file.U16(1708 + 44, 4000);
        file.U8(1708 + 100 + 4, 0x02);
        ASSERT_EQ(Import(file.File()), 1);
        EXPECT_EQ(TextOf(Image.IpPathBlock.NtpServer), c.Expected);
        EXPECT_EQ(Image.IpPathBlock.TcpGmaRPort, 4000);
        EXPECT_EQ(Image.IpRemoteTable[0].FlagB, 1);
    }
}

TEST_F(Import328Test, ImportSaveAndOpenGiveTheSameImage) {
    OldFormatFile file = Builder328(4, 1980, 0x0328);
    file.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;0;0;0;0;Kunde;"));
    file.U16(1352, file.Text1("0301234"));
    file.U16(1352 + 40, file.Text1("0309999"));
    file.U8(1352 + 42, 0x09);
    file.U8(1352 + 313, 30);
    file.U16(1796 + 2, file.Text1("1234"));
    LayoutBytes voice(24);
    voice.U16(0, file.Text2("Wache")).U16(2, file.Text1("110")).U8(8, 3);
    file.U16(756 + 2 * 20, file.Record(voice));
    ASSERT_EQ(Import(file.File()), 1);
    // Kept as a copy for the final comparison. Reading it back overwrites the image, so the name
    // and number checks that follow look at what went through the saved file, not at the result of
    // the import.
    const std::vector<std::uint8_t> saved = Fixture.EncodeFile();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(Fixture.Read(saved), 1) << (Fixture.Messages.empty() ? "" : Fixture.Messages.back().Key);
    EXPECT_EQ(TextOf(Image.PstnRemoteTable[0].Number), "0309999");
    EXPECT_EQ(TextOf(Image.VoiceTargetTable[20].Name), "Wache");
    EXPECT_EQ(Image.VoiceTargetTable[20].Repeat, 3);
    EXPECT_EQ(Fixture.EncodeFile(), saved);
}

TEST_F(Import328Test, RefusedFiles) {
    // Both copies of the name get a marker before the refused imports. If the importer changed the
    // image before it had finished checking, the marker would be gone.
    SetText(Fixture.Saved->SystemName, "Vorher");
    SetText(Fixture.Image->SystemName, "Vorher");
    OldFormatFile special = Builder328(0, 1760, 0x0320);
    // The fourteenth number is 1, which the importer refuses in normal mode.
    special.U16(8, special.Text2("0;0;0;0;0;0;0;0;0;0;0;0;0;1;"));

    // Cleared before each attempt so that the size check counts the messages of one import. The
    // size is asserted first because indexing an empty list would be undefined.
    Fixture.Messages.clear();
    EXPECT_EQ(Import(Builder328(0, 1760, 0x0611).File()), 0);
    ASSERT_EQ(Fixture.Messages.size(), 1u);
    EXPECT_EQ(Fixture.Messages[0].Key, "MsgKorvError");
    EXPECT_EQ(Fixture.Messages[0].Text, "Version zu neu:611");
    EXPECT_EQ(TextOf(Image.SystemName), "Vorher");

    Fixture.Messages.clear();
    EXPECT_EQ(Import(Builder328(7, 1760, 0x0320).File()), 0);
    ASSERT_EQ(Fixture.Messages.size(), 1u);
    EXPECT_EQ(Fixture.Messages[0].Key, "MsgUnKnownTypError");

    Fixture.Messages.clear();
    EXPECT_EQ(Import(special.File()), 0);
    ASSERT_EQ(Fixture.Messages.size(), 1u);
    EXPECT_EQ(Fixture.Messages[0].Key, "MsgCfgSoFktError");
    EXPECT_EQ(TextOf(Image.SystemName), "Vorher");

    // The bytes are the same as in the refused attempt above. The setting alone turns the result
    // into 1, which shows that the refusal came from the mode and not from a damaged file.
    Fixture.Context.Settings.SpecialMode = true;
    EXPECT_EQ(Import(special.File()), 1);
}

} // namespace
