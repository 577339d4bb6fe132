/*
 * Tests the importer for the 3.30 layout by assembling files in memory and checking what arrives
 * in the shared image and options. Builder330 supplies a file that passes the entry checks, each
 * test adds blocks and linked records at fixed offsets, and Import decodes the result. Linked
 * records are built from the inside out, because a record must already be in the file before its
 * parent can store the reference. Compared with the 3.28 tests, offsets have moved, a type 7 with
 * GPRS exists, and some conditions on versions and intervals are gone. One test also sends an
 * imported image through save and open to show that nothing changes on the way.
 */
#include "codec/Dynaspfktv330.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/OldFormatFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets the two head bytes the importer checks before decoding: byte 4 must not be 1, and byte 20
// must not be 0 for type 2. Tests for refused files start from this valid state and spoil a single
// property. The version defaults to 3.30, but the importer is also tried with numbers outside its
// range.
OldFormatFile Builder330(int type, std::size_t sizeWordsAt, std::uint16_t version = 0x0330) {
    OldFormatFile file(version, type, sizeWordsAt);
    file.U8(4, 2);
    file.U8(20, 1);
    return file;
}

class Import330Test : public ::testing::Test {
protected:
    int Import(const std::vector<std::uint8_t>& bytes) {
        return DynaSpFktV330(Fixture.Context).ReadBytes(bytes, ConfigImporter::ModeDecode);
    }

    // Has to come before the references, which are bound to objects reached through it during
    // construction.
    CodecFixture Fixture;
    ConfigImage& Image = *Fixture.Image;
    OptionBlock& Options = *Fixture.Options;
};

// Where each configuration type keeps its blocks; a field of each block shows it was found.
TEST_F(Import330Test, EachTypeFindsItsBlocks) {
    struct Case {
        int Type;
        std::size_t SizeWordsAt;
        std::size_t IsdnAt, PstnAt, X31At, IpAt, GsmAt, GprsAt;
    };
    // An offset of 0 means the type lacks that block. The blocks follow each other from 1,392 on,
    // with 404 bytes for ISDN, 488 for PSTN, 340 for IP, 256 for GSM and 188 for GPRS. Type 7 is
    // thus 1,392 + 340 = 1,732 for GPRS and 1,732 + 188 = 1,920 for the size words. A wrong length
    // for one block would shift whatever follows it.
    const Case cases[] = {
        {0, 1844, 1392, 0, 1796, 0, 0, 0}, {1, 2052, 1392, 0, 0, 0, 1796, 0},
        {2, 2136, 1392, 0, 0, 1796, 0, 0}, {3, 1988, 0, 0, 0, 1392, 1732, 0},
        {4, 2136, 0, 1392, 0, 0, 1880, 0}, {5, 2220, 0, 1392, 0, 1880, 0, 0},
        {6, 1880, 0, 1392, 0, 0, 0, 0},    {7, 1920, 0, 0, 0, 1392, 0, 1732},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        OldFormatFile file = Builder330(c.Type, c.SizeWordsAt);
        OldFormatFile& head = file;
        if (c.IsdnAt != 0) {
            head.U16(c.IsdnAt + 20, file.Text1("0"));
        }
        if (c.PstnAt != 0) {
            head.U16(c.PstnAt, file.Text1("0301234"));
        }
        if (c.X31At != 0) {
            head.U8(c.X31At + 2, 0x05);
            head.U8(c.X31At + 3, 0x20);
        }
        if (c.IpAt != 0) {
            head.U8(c.IpAt, 172);
            head.U16(c.IpAt + 96, 2001);
            head.U16(c.IpAt + 100, 2002);
        }
        if (c.GsmAt != 0) {
            head.U16(c.GsmAt + 2, file.Text1("1111"));
            // The lowest bit is separate from the operating mode, so the expected mode is 0x0F >>
            // 1 = 7.
            head.U8(c.GsmAt + 6, 0x0F);
        }
        // The GPRS block has its own PIN, modem type and operator code, but they are decoded into
        // the same GsmPathBlock that the GSM block uses. No type in the table has both blocks, so
        // they do not overwrite each other. The access point name has a field of its own,
        // GprsText.
        if (c.GprsAt != 0) {
            head.U16(c.GprsAt, file.Text1("2222"));
            head.U8(c.GprsAt + 3, 4);
            head.U32(c.GprsAt + 8, 26202);
            head.U16(c.GprsAt + 46, file.Text2("internet.apn"));
        }
        ASSERT_EQ(Import(file.File()), 1);
        // Absent blocks are checked too. The image survives from one type to the next, so an empty
        // or zero value here also shows that the import reset what the previous type had filled
        // in.
        EXPECT_EQ(TextOf(Image.IsdnPathBlock.Amtshol), c.IsdnAt != 0 ? "0" : "");
        EXPECT_EQ(TextOf(Image.PstnPathBlock.WegNr), c.PstnAt != 0 ? "0301234" : "");
        EXPECT_EQ(Image.X31PathBlock.X31Tei, c.X31At != 0 ? 1 : 0);
        EXPECT_EQ(Image.X31PathBlock.ChanExt, c.X31At != 0 ? 2 : 0);
        EXPECT_EQ(Image.IpPathBlock.WanAddress1[0], c.IpAt != 0 ? 172 : 0);
        EXPECT_EQ(Image.IpPathBlock.TcpRPort, c.IpAt != 0 ? 2001 : 0);
        EXPECT_EQ(Image.IpPathBlock.TcpSerialRPort, c.IpAt != 0 ? 2002 : 0);
        EXPECT_EQ(TextOf(Image.GsmPathBlock.Pin), c.GsmAt != 0 ? "1111" : (c.GprsAt != 0 ? "2222" : ""));
        EXPECT_EQ(Image.GsmPathBlock.OpMode, c.GsmAt != 0 ? 7 : 0);
        EXPECT_EQ(TextOf(Image.GprsText), c.GprsAt != 0 ? "internet.apn" : "");
        if (c.GprsAt != 0) {
            EXPECT_EQ(Image.GsmPathBlock.ModemType, 4);
            EXPECT_EQ(Image.GsmPathBlock.OpCode, 26202u);
        }
    }
}

TEST_F(Import330Test, BaseBlockFieldsOfThisFormat) {
    OldFormatFile file = Builder330(1, 2052);
    OldFormatFile& head = file;
    head.U16(8, file.Text2("0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;3;0;0;0;0;"));
    // Password entries are 8 bytes long from offset 44, which makes this entry 1. Its rights word
    // comes first, with bit 0 as Right[0], and the reference to the password text follows at +2.
    head.U16(44 + 8, 0x0001);
    head.U16(44 + 10, file.Text2("pw"));
    head.U16(124, file.Text2("Text"));
    head.U8(127, 1);
    head.U16(172 + 12, 99);
    // The top three bits give ExtLed, 0x28 >> 5 = 1; the set bit 3 must not influence it.
    head.U8(212, 0x28);
    head.U8(213, 0x04);
    head.U8(218, 0x28);
    head.U8(219, 0x14);
    head.U8(214, 30);
    head.U8(604, 0x02);
    head.U8(200, 0x08);
    head.U8(201, 1);
    head.U8(204, 0x01);
    head.U8(1278, 12);
    head.U8(1279, 3);
    // The first name of the list lands at index 1 of AnnouncementNames, which agrees with records
    // that use 1 to pick the first announcement.
    file.Names({"Erste"}, 50);

    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.ImageHeader.Version, 0x0330);
    EXPECT_EQ(Options.DeviceFamily, 3);
    EXPECT_EQ(Image.PasswordTable[1].Right[0], 1);
    EXPECT_EQ(TextOf(Image.PasswordTable[1].Password), "pw");
    EXPECT_EQ(TextOf(Image.SystemWordsB.SmsDeviceText), "Text");
    EXPECT_EQ(TextOf(Image.AnnouncementNames[1]), "Erste");
    const SystemSettings& settings = Image.SystemSettings;
    EXPECT_EQ(settings.ZielRNrTestValue, 99);
    EXPECT_EQ(settings.MeldgartLock, 1);
    EXPECT_EQ(settings.ExtLed, 1);
    EXPECT_EQ(settings.AlertIndTime, 30);
    // The pairs go to COM2, COM3 and COM4 whatever the device family.
    EXPECT_EQ(settings.Com2Baud, 1);
    EXPECT_EQ(settings.Com3Baud, 2);
    EXPECT_EQ(settings.Com3Function, 2);
    EXPECT_EQ(settings.Com4Baud, 1);
    EXPECT_EQ(settings.Com4Function, 1);
    EXPECT_EQ(Image.SystemFlagsTail.PanelInterface, 2);
    EXPECT_EQ(Image.SystemFlagsTail.PanelOption, 1);
    EXPECT_EQ(Image.SystemFlagsTail.VdsCode, 12);
    EXPECT_EQ(Image.LineTable[17].Kind, 2);
    // Row 3 stands for the whole table here; its MessageCode[5] comes from the single byte at
    // 1,279.
    EXPECT_EQ(Image.SysMsgNslTable[3].MessageCode[5], 3);
    EXPECT_EQ(Image.SystemTypeWords.VariantBits, 1);
}

TEST_F(Import330Test, VariantBitsAreOneAlsoInSpecialMode) {
    // The fourteenth number below is 1, a value that the 3.28 importer accepts in special mode
    // only. The point of the test is that VariantBits still ends up as 1 and does not follow the
    // mode.
    Fixture.Context.Settings.SpecialMode = true;
    OldFormatFile file = Builder330(0, 1844);
    file.U16(8, file.Text2("0;0;0;0;0;0;0;0;0;0;0;0;0;1;"));
    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.SystemTypeWords.VariantBits, 1);
}

TEST_F(Import330Test, RefusedBeforeAnythingChanges) {
    SetText(Fixture.Image->SystemName, "Vorher");
    OldFormatFile formatOne = Builder330(0, 1844);
    formatOne.U8(4, 1);
    OldFormatFile subTypeZero = Builder330(2, 2136);
    subTypeZero.U8(20, 0);
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Key;
    };
    // Each entry differs from an importable file in one property, so the message key can be tied
    // to one check. A format byte, version or sub-type that does not belong to this importer
    // shares one key, while a version that is too new and an unknown type have their own. Type 7
    // is valid here, which makes 8 the first unknown number.
    const Case cases[] = {
        {"format byte 1", formatOne.File(), "MsgCfgError"},
        {"version below 3.18", Builder330(0, 1844, 0x0317).File(), "MsgCfgError"},
        {"type 2 with sub-type 0", subTypeZero.File(), "MsgCfgError"},
        {"version above 6.10", Builder330(0, 1844, 0x0700).File(), "MsgKorvError"},
        {"type 8", Builder330(8, 1844).File(), "MsgUnKnownTypError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, messages of the previous case would be counted and the size check would
        // fail from the second case on.
        Fixture.Messages.clear();
        EXPECT_EQ(Import(c.Bytes), 0);
        ASSERT_EQ(Fixture.Messages.size(), 1u);
        EXPECT_EQ(Fixture.Messages[0].Key, c.Key);
        EXPECT_EQ(TextOf(Image.SystemName), "Vorher");
    }
    // Counterpart to the sub-type case: the same type and size position with sub-type 1 is
    // accepted, so byte 20 alone caused that refusal.
    EXPECT_EQ(Import(Builder330(2, 2136).File()), 1);
}

TEST_F(Import330Test, AddressTextWithoutLengthCutOrIntervalCondition) {
    struct Case {
        bool WithText;
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {{false, "", "0.0.0.0"}, {true, "10.0.0.1", "10.0.0.1"}, {true, "x", "0.0.0.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        OldFormatFile file = Builder330(3, 1988);
        // The interval is 0 in the cases that carry a text, and a valid address must still be
        // taken. This is the difference from the 3.28 test, which keeps the interval at 60.
        file.U16(1392 + 40, 0);
        // A reference of 0 means that no text is attached at all, which is a different case from a
        // reference to a text that is no address. Both end in the zero address.
        file.U16(1392 + 42, c.WithText ? file.Text2(c.Text) : 0);
        if (!c.WithText) {
            // Reverses the first situation: the interval is set but no text exists, so the
            // interval by itself must not produce an address.
            file.U16(1392 + 40, 60);
        }
        ASSERT_EQ(Import(file.File()), 1);
        EXPECT_EQ(TextOf(Image.IpPathBlock.NtpServer), c.Expected);
    }
}

// The name is stored in the file passed in, so the record must later be added to that same file or
// its reference would point into the wrong bytes. Path byte and protocol are at 28 and 29 here,
// eight bytes later than in the 3.28 records. Callers fill in the remaining fields before handing
// the record to file.Record.
LayoutBytes NslRecord330(OldFormatFile& file, const std::string& name, unsigned pathByte, unsigned protocol) {
    LayoutBytes nsl(120);
    nsl.U16(0, file.Text2(name)).U8(28, pathByte).U8(29, protocol);
    return nsl;
}

TEST_F(Import330Test, SubstituteTargetOfLinkModeTwo) {
    for (const unsigned stored : {0u, 3u}) {
        SCOPED_TRACE(stored);
        OldFormatFile file = Builder330(2, 2136);
        LayoutBytes nsl = NslRecord330(file, "NSL", 0x04, 2);
        // Link mode 2 (0x04 >> 1) reads bytes 68 to 71 as substitute target, IpTiming4 and a
        // 16-bit IpTiming3. Link mode 1 reads the same four bytes as two words for IpTiming1 and
        // IpTiming2, as the NslTargetRecord test shows. A change to one reading must leave the
        // other alone.
        nsl.U8(68, stored).U8(69, 9).U16(70, 700).U16(72, 15);
        file.U16(700, file.Record(nsl));
        ASSERT_EQ(Import(file.File()), 1);
        const NslTargetEntry& target = Image.NslTargetTable[0];
        EXPECT_EQ(target.LinkMode, 2);
        // A stored 0 becomes 1, so a target of link mode 2 does not end up without a substitute; 3
        // is kept as it is.
        EXPECT_EQ(target.SubstituteTarget, stored == 0 ? 1 : 3);
        EXPECT_EQ(target.IpTiming4, 9);
        EXPECT_EQ(target.IpTiming3, 700);
        EXPECT_EQ(target.IpRetryMinutes, 15);
    }
}

// With type 7 the substitute target counts only the other named targets.
TEST_F(Import330Test, SubstituteTargetsRenumberedForIpGprs) {
    OldFormatFile file = Builder330(7, 1920);
    LayoutBytes first = NslRecord330(file, "A", 0x04, 0);
    // The stored 3 is a slot index counted from 0 and means D. Slot 1 is left empty and A itself
    // does not count, so the others are numbered C = 1 and D = 2, and the result is 2.
    first.U8(68, 3);
    file.U16(700, file.Record(first));
    file.U16(704, file.Record(NslRecord330(file, "C", 0, 0)));
    file.U16(706, file.Record(NslRecord330(file, "D", 0, 0)));
    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(Image.NslTargetTable[0].SubstituteTarget, 2);
}

TEST_F(Import330Test, NslTargetRecord) {
    OldFormatFile file = Builder330(3, 1988);
    LayoutBytes centre(12);
    centre.U16(2, file.Text1("TC")).U16(8, 1).U16(10, 2);
    // Slot 5 of the trust centre table, at 924 + 10 = 934. The reference record below names it in
    // byte 12, and the centre then appears as the first one of the target. If the importer ignored
    // the reference, it would find slot 0 empty.
    file.U16(924 + 2 * 5, file.Record(centre));
    LayoutBytes reference(13);
    reference.U8(12, 5);
    LayoutBytes ip(8);
    ip.U16(0, 31).U16(2, 32).U16(4, 33);
    LayoutBytes timing(6);
    // Seconds again become minutes: 120 / 60 = 2. The second word is not converted and stays 5.
    timing.U16(0, 120).U16(2, 5);
    // The path byte combines link mode 1 (bit 1) with link variant 1 (0x20 >> 5).
    LayoutBytes nsl = NslRecord330(file, "NSL", 0x02 | 0x20, 4);
    nsl.U16(2, file.Record(timing)).U16(4, file.Text1("10.1.1.1")).U16(32, file.Record(ip));
    nsl.U16(34, file.Record(reference)).U16(68, 11).U16(70, 12).U16(72, 13).Text(100, "KENNUNG").U16(116, 7);
    file.U16(700, file.Record(nsl));
    ASSERT_EQ(Import(file.File()), 1);
    const NslTargetEntry& target = Image.NslTargetTable[0];
    EXPECT_EQ(target.LinkMode, 1);
    EXPECT_EQ(target.LinkVariant, 1);
    EXPECT_EQ(target.TargetKind, 4); // a link variant keeps protocol 4
    EXPECT_EQ(TextOf(target.CallNumber[0]), "10.1.1.1");
    EXPECT_EQ(target.TimingMinutes, 2);
    EXPECT_EQ(target.TimingValue, 5);
    EXPECT_EQ(target.TransferValue1, 31);
    EXPECT_EQ(target.TransferValue2, 32);
    EXPECT_EQ(target.IpTiming1, 11);
    EXPECT_EQ(target.IpTiming2, 12);
    EXPECT_EQ(target.IpRetryMinutes, 13);
    EXPECT_EQ(TextOf(target.TrustCentre[0].TcId), "TC");
    EXPECT_EQ(TextOf(target.Identifier[0]), "KENNUNG");
    EXPECT_EQ(target.KindValue, 7);
}

TEST_F(Import330Test, ProtocolOneIdentifiers) {
    OldFormatFile file = Builder330(0, 1844);
    LayoutBytes nsl = NslRecord330(file, "NSL", 0, 1);
    // Protocol 1 treats the area from 102 on as flags and three 32-bit numbers at 104, 108 and
    // 112, where protocol 4 has a plain text at 100. The numbers are shown as hexadecimal digits,
    // so 0x123456 becomes "123456" and 0x42 is padded to "000042". The middle one is not written,
    // and its zero gives an empty identifier rather than six zeros.
    nsl.U8(102, 0x03).U32(104, 0x123456).U32(112, 0x000042);
    file.U16(700, file.Record(nsl));
    ASSERT_EQ(Import(file.File()), 1);
    const NslTargetEntry& target = Image.NslTargetTable[0];
    EXPECT_EQ(target.KindOneFlags[0], 1);
    EXPECT_EQ(target.KindOneFlags[1], 1);
    EXPECT_EQ(TextOf(target.Identifier[0]), "123456");
    EXPECT_EQ(TextOf(target.Identifier[1]), "");
    EXPECT_EQ(TextOf(target.Identifier[2]), "000042");
}

TEST_F(Import330Test, MessageAndRoutineRecordsAtTheCurrentOffsets) {
    OldFormatFile file = Builder330(0, 1844);
    LayoutBytes event(56);
    // Delays are stored in seconds and expected in minutes: 600 gives 10 and 180 gives 3. The word
    // at 20 belongs to event 5, although plain counting in words from 12 would make it event 4.
    // The twelve target bytes run from 44 to 55 and hold numbers from 0, so 4 becomes 5 and 6
    // becomes 7.
    event.U8(0, 0x01).U16(12, 600).U16(20, 180).U8(40, 0x02).U8(44, 4).U8(55, 6);
    LayoutBytes sms(16);
    sms.U16(0, file.Record(event)).U16(2, file.Text2("Ereignis"));
    file.U16(1124, file.Record(sms));
    LayoutBytes schedule(24);
    // Start hour and minute are raised by one, 8:30 to 9 and 31, like the target numbers. The
    // interval is in minutes, so 90 splits into 1 hour and 30 minutes. Of 0xD2, bit 1 gives
    // AllTargets and bit 6 SwitchOff. Bits 4 and 7 and both weekday bytes are set as well, yet
    // LoA, Alternating, AreaNumber and the weekdays must stay 0.
    schedule.U8(0, 0xD2).U8(2, 0x7F).U8(3, 0x7F).U16(4, 9).U8(6, 8).U8(7, 30).U32(8, 90).U8(23, 1);
    LayoutBytes routine(5);
    routine.U16(0, file.Record(schedule)).U16(2, 77).U8(4, 3);
    file.U16(1196, file.Record(routine));
    LayoutBytes data(96);
    // Targets of the two-way record occupy bytes 84 to 95. A stored 0 is a real target and becomes
    // 1, not an empty entry.
    data.U8(84, 0).U8(95, 7);
    LayoutBytes directory(5);
    directory.U16(0, file.Record(data));
    file.U16(1276, file.Record(directory));

    ASSERT_EQ(Import(file.File()), 1);
    const SysMsgSms& message = Image.SysMsgSmsTable[0];
    EXPECT_EQ(message.EventEnabled[0], 1);
    EXPECT_EQ(message.EventDelay[0], 10);
    EXPECT_EQ(message.EventDelay[5], 3);
    EXPECT_EQ(message.AllTargets, 1);
    EXPECT_EQ(message.TargetNo[0], 5);
    EXPECT_EQ(message.TargetNo[11], 7);
    EXPECT_EQ(TextOf(message.EventText[0]), "Ereignis");
    const RoutineNslCall& call = Image.RoutineNslTable[0];
    EXPECT_EQ(call.AllTargets, 1);
    EXPECT_EQ(call.SwitchOff, 1);
    EXPECT_EQ(call.LoA, 0);
    EXPECT_EQ(call.Alternating, 0);
    EXPECT_EQ(call.AreaNumber, 0);
    EXPECT_EQ(call.LeadTime, 9);
    EXPECT_EQ(call.StartHour, 9);
    EXPECT_EQ(call.StartMinute, 31);
    EXPECT_EQ(call.IntervalHours, 1);
    EXPECT_EQ(call.IntervalMinutes, 30);
    EXPECT_EQ(call.Targets[11], 2);
    EXPECT_EQ(call.Kwz, 77);
    for (const std::int32_t day : call.Weekdays) {
        EXPECT_EQ(day, 0);
    }
    EXPECT_EQ(Options.FeatureBits & 0x02, 0x02);
    EXPECT_EQ(Image.RoutineTwoWayRecord.Targets[0], 1);
    EXPECT_EQ(Image.RoutineTwoWayRecord.Targets[11], 8);
}

TEST_F(Import330Test, LinesAndPortsOfThisFormat) {
    OldFormatFile file = Builder330(0, 1844);
    file.Names({"Sirene"}, 50);
    LayoutBytes reference(1);
    reference.U8(0, 1);
    LayoutBytes voice(20);
    // 0x1B contains the mode 3 in its low bits and one flag each in bits 3 and 4. The announcement
    // is reached through a one-byte record holding its number, not stored in the voice record
    // directly.
    voice.U8(0, 0x1B).U16(4, file.Record(reference)).U8(8, 0).U8(19, 3);
    LayoutBytes nsl(20);
    // Byte 6 is a decoy: 99 must not turn up as the address of the line, which is checked below.
    // Bit 4 of the second byte is the NakFlag.
    nsl.U8(0, 2).U8(1, 0x10).U16(4, 321).U8(6, 99).U8(8, 1);
    LayoutBytes line(26);
    line.U16(0, file.Text1("Linie")).U8(4, 3).U16(20, file.Record(nsl)).U16(24, file.Record(voice));
    LayoutBytes port(12);
    port.U16(0, file.Text1("Ausgang")).U8(2, 0x02).U8(8, 4).U16(10, 12);
    LayoutBytes board(2 * 10);
    // The board has type 4 (0x40 >> 4) with eight line slots, so slot 9 is port 1 of the board.
    // Table rows come from the number bytes inside the records instead, which puts the line in row
    // 3 and the port in row 4.
    board.U16(2 * 3, file.Record(line)).U16(2 * 9, file.Record(port));
    // Board entries are 20 bytes apart from 284, so this is board slot 2.
    file.U8(284 + 20 * 2 + 1, 0x40);
    file.U16(284 + 20 * 2 + 2, file.Record(board));

    ASSERT_EQ(Import(file.File()), 1);
    EXPECT_EQ(TextOf(Image.LineTable[3].Text), "Linie");
    EXPECT_EQ(Image.LineTable[3].BoardSlot, 2);
    EXPECT_EQ(Image.LineTable[3].BoardType, 4);
    EXPECT_EQ(Image.LineTable[3].IndexInBoard, 3);
    EXPECT_EQ(Image.LineNslTable[3].Mode, 2);
    EXPECT_EQ(Image.LineNslTable[3].NakFlag, 1);
    EXPECT_EQ(Image.LineNslTable[3].Value, 321);
    EXPECT_EQ(Image.LineNslTable[3].Target[0], 2);
    EXPECT_NE(Image.LineTable[3].Address, 99);
    EXPECT_EQ(Image.LineVoiceTable[3].Mode, 3);
    EXPECT_EQ(Image.LineVoiceTable[3].FlagB, 1);
    EXPECT_EQ(Image.LineVoiceTable[3].FlagC, 1);
    EXPECT_EQ(TextOf(Image.LineVoiceTable[3].Announcement), "Sirene");
    EXPECT_EQ(Image.LineVoiceTable[3].Target[11], 4);
    EXPECT_EQ(TextOf(Image.PortTable[4].Text), "Ausgang");
    EXPECT_EQ(Image.PortTable[4].Opt2, 1);
    // The stored 12 is expected as 120, ten times the raw value; the 3.28 test expects its stored
    // time unchanged.
    EXPECT_EQ(Image.PortTable[4].Time, 120);
    EXPECT_EQ(Image.PortTable[4].IndexInBoard, 1);
}

TEST_F(Import330Test, ImportSaveAndOpenGiveTheSameImage) {
    OldFormatFile file = Builder330(7, 1920);
    file.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2;0;0;0;0;"));
    file.U8(1392, 10);
    file.U16(1732 + 46, file.Text2("apn"));
    LayoutBytes nsl = NslRecord330(file, "NSL", 0x02, 0);
    // Path byte 0x02 means link mode 1, so the word at 68 is a timing value here and not a
    // substitute target. That also keeps the renumbering for type 7 out of this test.
    nsl.U16(4, file.Text1("10.0.0.9:9000")).U16(68, 5).U16(72, 20);
    file.U16(700, file.Record(nsl));
    ASSERT_EQ(Import(file.File()), 1);
    // The open command's step after every import: the link option from the link mode.
    for (NslTargetEntry& target : Image.NslTargetTable) {
        target.LinkOption = target.LinkMode == 1 ? 1 : 0;
    }
    // Taken after the link option is set, so that both encodings start from a complete image.
    const std::vector<std::uint8_t> saved = Fixture.EncodeFile();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(Fixture.Read(saved), 1) << (Fixture.Messages.empty() ? "" : Fixture.Messages.back().Key);
    EXPECT_EQ(TextOf(Image.GprsText), "apn");
    EXPECT_EQ(TextOf(Image.NslTargetTable[0].Name), "NSL");
    // Byte equality covers fields that have no check of their own: a value that changed while
    // being read back and is part of the file would show up here.
    EXPECT_EQ(Fixture.EncodeFile(), saved);
}

} // namespace
