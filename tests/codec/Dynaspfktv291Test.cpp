/*
 * Feeds files of the 2.91 format to the importer and checks what arrives in the image and options
 * of the current program. An OldFormatFile collects header bytes, pool texts and records, and its
 * File call turns them into the bytes that Import hands to a new DynaSpFktV291. Records are built
 * from the inside out, because a parent stores the offset that Record returns for its child. The
 * importer writes through the fixture's context, so Image and Options show the result, and they
 * keep their contents between several imports in one test.
 */
#include "codec/Dynaspfktv291.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/Scrambler.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/OldFormatFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where the blocks of a 2.91 file of each configuration type lie, as the format's type table gives them.
struct TypeCase {
    // SizeWordsAt and the block positions are file offsets. They must fit Type, since the builder
    // is told where the size words go while the importer finds that place from the type.
    int Type;
    std::size_t SizeWordsAt;
    std::size_t IsdnAt; // 0: none
    std::size_t GsmAt;
    std::size_t IpAt;
    std::size_t X31At;
};

// The blocks follow each other from 1352 without gaps: ISDN takes 356 bytes, X.31 52, GSM 184 and
// IP 292. Type 3 has IP before GSM, so GSM starts at 1352 + 292 = 1644 and the size words at 1644
// + 184 = 1828.
constexpr TypeCase TypeCases[] = {
    {0, 1760, 1352, 0, 0, 1708},
    {1, 1892, 1352, 1708, 0, 0},
    {2, 2000, 1352, 0, 1708, 0},
    {3, 1828, 0, 1644, 1352, 0},
};

OldFormatFile Builder291(int type, std::size_t sizeWordsAt) {
    return OldFormatFile(0x0291, type, sizeWordsAt);
}

// Uses a new importer for each call, so nothing kept in the importer carries over. That also means
// its AnnouncementAttention and LastMessage are gone afterwards; tests that need them create the
// importer themselves.
int Import(CodecFixture& fixture, const std::vector<std::uint8_t>& bytes) {
    return DynaSpFktV291(fixture.Context).ReadBytes(bytes, ConfigImporter::ModeDecode);
}

class Import291Test : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are bound to objects it owns, and
    // members are initialised in the order of their declaration.
    CodecFixture Fixture;
    ConfigImage& Image = *Fixture.Image;
    OptionBlock& Options = *Fixture.Options;
};

// The four imports run into the same image, so the zero and empty expectations also show that a
// block from the previous case is cleared. The GSM PIN "4711" of type 1, for example, must be gone
// after type 2.
TEST_F(Import291Test, EachTypeFindsItsBlocksAndRecordArea) {
    for (const TypeCase& c : TypeCases) {
        SCOPED_TRACE(c.Type);
        OldFormatFile file = Builder291(c.Type, c.SizeWordsAt);
        // An offset of 0 means that the type has no such block. Writing there regardless would
        // overwrite the start of the file header.
        if (c.IsdnAt != 0) {
            file.U16(c.IsdnAt, file.Text1("0301234"));
        }
        if (c.GsmAt != 0) {
            file.U16(c.GsmAt + 2, file.Text1("4711"));
            file.U8(c.GsmAt + 5, 3);
            // Bits 0 to 2 are set on purpose, so that the two upper ones would show up if the
            // importer took them over.
            file.U8(c.GsmAt + 6, 0x07);
        }
        if (c.IpAt != 0) {
            file.U8(c.IpAt, 192);
            file.U8(c.IpAt + 3, 7);
            file.U16(c.IpAt + 46, 2001);
        }
        if (c.X31At != 0) {
            file.U8(c.X31At + 2, 0x0B);
        }
        LayoutBytes sms(32);
        // Text1 and Text2 put their text into one of the two pools and return its offset. Here the
        // number comes from the first pool and the name from the second, and a mix-up would give
        // wrong texts. Word 708 then points to the record of the first SMS target.
        sms.U16(0, file.Text2("Handy")).U16(2, file.Text1("01701234")).U8(4, 1);
        file.U16(708, file.Record(sms));

        ASSERT_EQ(Import(Fixture, file.File()), 1);
        EXPECT_EQ(Image.SystemTypeWords.ConfigType, c.Type);
        EXPECT_EQ(TextOf(Image.IsdnPathBlock.WegNr), c.IsdnAt != 0 ? "0301234" : "");
        EXPECT_EQ(TextOf(Image.GsmPathBlock.Pin), c.GsmAt != 0 ? "4711" : "");
        EXPECT_EQ(Image.GsmPathBlock.ModemType, c.GsmAt != 0 ? 3 : 0);
        // Only bit 0 of the modem byte exists in 2.91.
        EXPECT_EQ(Image.GsmPathBlock.Activ, c.GsmAt != 0 ? 1 : 0);
        EXPECT_EQ(Image.GsmPathBlock.OpMode, 0);
        EXPECT_EQ(Image.IpPathBlock.WanAddress1[0], c.IpAt != 0 ? 192 : 0);
        EXPECT_EQ(Image.IpPathBlock.WanAddress1[3], c.IpAt != 0 ? 7 : 0);
        EXPECT_EQ(Image.IpPathBlock.TcpRPort, c.IpAt != 0 ? 2001 : 0);
        EXPECT_EQ(Image.X31PathBlock.X31Activ, c.X31At != 0 ? 1 : 0);
        if (c.X31At != 0) {
            EXPECT_EQ(Image.X31PathBlock.X31Tei, 4);
            EXPECT_EQ(Image.X31PathBlock.ChanExt, 0);
            EXPECT_EQ(Image.X31PathBlock.X31TeiInt, 0);
        }
        EXPECT_EQ(TextOf(Image.SmsTargetTable[0].Name), "Handy");
        EXPECT_EQ(TextOf(Image.SmsTargetTable[0].Number), "01701234");
        EXPECT_EQ(Image.SmsTargetTable[0].Option, 1);
    }
}

TEST_F(Import291Test, BaseBlockFieldsComeFromTheirOldPlaces) {
    OldFormatFile file = Builder291(1, 1892);
    // 16 numbers and 11 texts; the two texts after them are not read.
    std::string options = "1;1;1;1;0;0;0;0;1;0;0;0;0;0;0;0;";
    // T1 becomes the customer name and T11 the memo. T12 and T13 are there to show that reading
    // stops after the eleventh text: the customer number stays empty.
    for (int t = 1; t <= 13; ++t) {
        options += "T" + std::to_string(t) + ";";
    }
    // Another name for the same object: head marks writes at fixed header offsets, while file adds
    // texts, records and names.
    OldFormatFile& head = file;
    head.U16(8, file.Text2(options));
    head.U16(10, file.Text2("Anlage"));
    head.U16(12, file.Text2("Nutzer"));
    head.U8(20, 2);
    // Password entries take 8 bytes each from offset 36, so this is entry 1: its rights at 44, its
    // text at 46 and its in-use byte at 48. With every rights bit set, the rights that still
    // arrive as 0, such as 11 and 12, are those the importer does not take from the file.
    head.U16(36 + 8, 0xFFFF);
    head.U16(36 + 10, file.Text2("geheim"));
    head.U8(36 + 12, 1);
    head.U16(116, file.Text2("Geraet 1"));
    head.U8(118, 2);
    head.U8(164, 0xFF);
    head.U16(168, 0xFFFF);
    head.U8(172, 0x07);
    head.U8(184, 0x81);
    head.U8(185, 0x03);
    head.U8(188, 0x01);
    head.U8(189, 0x5C);
    // One byte with two values: the low half gives panel interface 1, and the upper half sets the
    // panel option. The interface also decides how far the special lines are shifted.
    head.U8(568, 0x11);
    head.U8(176, 0x08);
    head.U8(177, 3);
    head.U8(180, 0x09);
    head.U8(181, 5);
    file.Names({"Ansage A", "Ansage B"}, 21);

    ASSERT_EQ(Import(Fixture, file.File()), 1);
    // The import does not carry 0x0291 over into the image; the version word stays 0 until an
    // encode writes the current one.
    EXPECT_EQ(Image.ImageHeader.Version, 0);
    EXPECT_EQ(TextOf(Image.SystemName), "Anlage");
    EXPECT_EQ(TextOf(Image.TransferUserText), "Nutzer");
    EXPECT_EQ(Image.SystemTypeWords.ConfigSubType, 2);
    EXPECT_EQ(Image.SystemTypeWords.VariantBits, 1);
    EXPECT_EQ(Options.LockState, 1);
    EXPECT_EQ(Options.OptionWord9, 1);
    EXPECT_EQ(TextOf(Options.CustomerRecord.CustomerName), "T1");
    EXPECT_EQ(TextOf(Options.CustomerRecord.Memo), "T11");
    EXPECT_EQ(TextOf(Options.CustomerRecord.CustomerNumber), "");

    const PasswordEntry& entry = Image.PasswordTable[1];
    EXPECT_EQ(entry.Right[0], 1);
    EXPECT_EQ(entry.Right[11], 0);
    EXPECT_EQ(entry.Right[12], 0);
    EXPECT_EQ(entry.Right[10], 1);
    EXPECT_EQ(entry.InUse, 1);
    EXPECT_EQ(TextOf(entry.Password), "geheim");
    // Nothing in this file sets entry 0. The importer puts the scrambled no-password text there,
    // just as the reader of the current format does.
    EXPECT_EQ(TextOf(Image.PasswordTable[0].Password), ScrambleBytes("ohne"));

    EXPECT_EQ(TextOf(Image.SystemWordsB.SmsDeviceText), "Geraet 1");
    EXPECT_EQ(TextOf(Image.AnnouncementNames[0]), "Ansage B");
    const SystemSettings& settings = Image.SystemSettings;
    EXPECT_EQ(settings.SumTfr, 1);
    EXPECT_EQ(settings.SumWeg1u2, 0);
    EXPECT_EQ(settings.Sabo, 0);
    // 0x3FF is a word of 16 set bits cut to its lowest ten.
    EXPECT_EQ(settings.PQuittSchaltz, 0x3FF);
    EXPECT_EQ(settings.PQuittRuhe, 0);
    EXPECT_EQ(settings.SpgStoer, 3);
    EXPECT_EQ(Image.SystemWordsB.TrennenL_NSL, 1);
    EXPECT_EQ(Image.SystemWordsB.TrennenS_Voice, 1);
    EXPECT_EQ(Image.SystemWordsB.TrennenPPP, 0);
    EXPECT_EQ(settings.WLokal, 1);
    EXPECT_EQ(Options.MaintenanceFunctions, 1);
    EXPECT_EQ(settings.Com2Baud, 3);
    EXPECT_EQ(settings.Com2Function, 5);
    EXPECT_EQ(settings.Com3Baud, 0);
    EXPECT_EQ(settings.AlertIndTime, 20);
    EXPECT_EQ(Image.SystemFlagsTail.VdsCode, 255);
    EXPECT_EQ(Image.SystemFlagsTail.PanelInterface, 1);
    EXPECT_EQ(Image.SystemFlagsTail.AbiStoeOff, 0);
    EXPECT_EQ(Image.SystemFlagsTail.PanelOption, 1);
    // Special lines, shifted by 8 for panel interface 1.
    EXPECT_EQ(Image.LineTable[11].Kind, 2);
    EXPECT_EQ(Image.LineTable[11].BoardType, 1);
    EXPECT_EQ(Image.LineTable[11].IndexInBoard, 3);
    EXPECT_EQ(Image.LineTable[13].Kind, 1);
    EXPECT_EQ(Image.LineTable[13].IndexInBoard, 5);
}

// The checksum is the version probe's business; the importer reads the file all the same.
TEST_F(Import291Test, WrongChecksumIsNotExamined) {
    OldFormatFile file = Builder291(0, 1760);
    file.U16(1352, file.Text1("0301234"));
    std::vector<std::uint8_t> bytes = file.File();
    // Adding 1 changes the byte for any value, since 255 wraps to 0, so the stored checksum no
    // longer fits.
    bytes[0] = static_cast<std::uint8_t>(bytes[0] + 1);
    ASSERT_EQ(Import(Fixture, bytes), 1);
    EXPECT_EQ(TextOf(Image.IsdnPathBlock.WegNr), "0301234");
    // The probe gets the same bytes and returns 0, which proves that the checksum really is wrong
    // and that the import above succeeded in spite of it.
    Dyna_Speicher_Fkt probe(Fixture.Context);
    EXPECT_EQ(probe.ReadKonfigImage(bytes, Dyna_Speicher_Fkt::ModeVersion), 0);
}

TEST_F(Import291Test, SpecialModeGivesVariantBitsZero) {
    // Has to be set before the import, which reads it from the context. Without special mode the
    // base block test gets 1 in the same field.
    Fixture.Context.Settings.SpecialMode = true;
    ASSERT_EQ(Import(Fixture, Builder291(0, 1760).File()), 1);
    EXPECT_EQ(Image.SystemTypeWords.VariantBits, 0);
}

// An NSL target of an ISDN + IP configuration and its IP sub-record, the message codes it sets and the
// SMS, voice, routine and two-way records.
TEST_F(Import291Test, RecordsOfTheirOwnLayouts) {
    OldFormatFile file = Builder291(2, 2000);
    OldFormatFile& head = file;
    head.U16(8, file.Text2("0;1;1;1;0;0;0;0;1;"));
    // The sub-record is made first because the NSL record stores its offset at byte 24. The NSL
    // record's own offset then goes into the header in the same way.
    LayoutBytes ip;
    ip.U16(0, 11).U16(2, 22).U16(4, 33).U16(6, 44).U8(8, 0xEE);
    LayoutBytes nsl(76);
    // The call numbers are offset words from byte 4 on, so the word at 10 is number (10 - 4) / 2 =
    // 3, counted from zero.
    nsl.U16(0, file.Text2("Leitstelle")).U16(4, file.Text1("0301111")).U16(10, file.Text1("0304444"));
    nsl.U8(20, 0x03).U8(21, 2).U8(22, 3).U16(24, file.Record(ip)).Text(56, "IDENTIFIER-TOO-LONG");
    // The header has one word per target from 660, so 660 + 2 is the second target, entry 1 of the
    // table.
    head.U16(660 + 2, file.Record(nsl));

    LayoutBytes voice(5);
    voice.U16(0, file.Text2("Wache")).U16(2, file.Text1("110")).U8(4, 0x03);
    head.U16(756, file.Record(voice));

    LayoutBytes event(36);
    // Delays are divided by 60 and the remainder is dropped: 120 gives 2, and 0x8078, which is
    // 32888, gives 548. The target bytes count from zero with 255 for none, so 0, 1 and 255 become
    // 1, 2 and 0.
    event.U8(0, 0x7F).U16(4, 120).U16(6, 0x8078).U16(12, 59).U8(28, 0x02).U8(30, 0).U8(31, 1).U8(32, 255);
    LayoutBytes sysNsl(11);
    sysNsl.U16(0, file.Record(event)).U8(4, 7).U8(10, 9);
    head.U16(1076, file.Record(sysNsl));

    LayoutBytes schedule(14);
    // 0x0E sets bits 1 to 3, and three flags arrive as 1. The interval is a count of minutes: 2 *
    // 1440 + 61 = 2941 splits into 2 days, 1 hour and 1 minute. The start bytes 9 and 255 become
    // hour 10 and minute 0, again stored value plus one with 255 giving 0.
    schedule.U8(0, 0x0E).U8(2, 9).U8(3, 255).U32(4, 2 * 1440 + 61).U8(8, 1);
    LayoutBytes routine(5);
    routine.U16(0, file.Record(schedule)).U16(2, 0xBEEF).U8(4, 12);
    head.U16(1156, file.Record(routine));

    LayoutBytes twoWayData(74);
    // These times are in seconds: 18420 becomes 5 hours and 7 minutes, and 600 becomes 10 minutes.
    // The word at 2 is taken over unchanged as 15 minutes. Target bytes 2 and 255 become 3 and 0.
    twoWayData.U8(0, 0x03).U16(2, 15).U32(4, 3600 * 5 + 60 * 7).U32(8, 600).U8(68, 2).U8(69, 255);
    LayoutBytes twoWay(2);
    twoWay.U16(0, file.Record(twoWayData));
    head.U16(1236, file.Record(twoWay));

    ASSERT_EQ(Import(Fixture, file.File()), 1);
    const NslTargetEntry& target = Image.NslTargetTable[1];
    EXPECT_EQ(TextOf(target.Name), "Leitstelle");
    EXPECT_EQ(TextOf(target.CallNumber[0]), "0301111");
    EXPECT_EQ(TextOf(target.CallNumber[3]), "0304444");
    EXPECT_EQ(target.PathSelect, 1);
    EXPECT_EQ(target.LinkMode, 1);
    EXPECT_EQ(target.TargetKind, 0); // override 3
    EXPECT_EQ(target.TransferValue1, 11);
    EXPECT_EQ(target.TransferValue2, 22);
    EXPECT_EQ(target.IpTiming1, 33);
    EXPECT_EQ(target.IpTiming2, 44);
    // The text of 19 characters and its NUL fill the record exactly from byte 56 to its end at 76.
    // The first 13 characters are kept.
    EXPECT_EQ(TextOf(target.Identifier[0]), "IDENTIFIER-TO"); // cut to the field
    EXPECT_EQ(target.LinkOption, 1); // the default, until the Open command derives it
    // A single NSL target is enough to set the codes in each row of the table, not just in the row
    // that has a record.
    for (const SysMsgNsl& message : Image.SysMsgNslTable) {
        EXPECT_EQ(message.MessageCode[0], 58);
        EXPECT_EQ(message.MessageCode[1], 59);
    }

    EXPECT_EQ(TextOf(Image.VoiceTargetTable[0].Name), "Wache");
    EXPECT_EQ(TextOf(Image.VoiceTargetTable[0].Number1), "110");
    EXPECT_EQ(Image.VoiceTargetTable[0].ViaGsm, 1);

    const SysMsgNsl& message = Image.SysMsgNslTable[0];
    EXPECT_EQ(message.EventEnabled[0], 1);
    EXPECT_EQ(message.EventEnabled[8], 1);
    EXPECT_EQ(message.EventDelay[0], 2);
    EXPECT_EQ(message.EventDelay[1], 0x8078 / 60); // no rule for the top bit
    EXPECT_EQ(message.EventDelay[5], 0);
    EXPECT_EQ(message.AllTargets, 1);
    EXPECT_EQ(message.TargetNo[0], 1);
    EXPECT_EQ(message.TargetNo[1], 2);
    EXPECT_EQ(message.TargetNo[2], 0);
    EXPECT_EQ(message.LineNo[0], 7);
    EXPECT_EQ(message.LineNo[8], 9);

    const RoutineNslCall& call = Image.RoutineNslTable[0];
    EXPECT_EQ(call.AllTargets, 1);
    EXPECT_EQ(call.PanelTrigger, 1);
    EXPECT_EQ(call.CallBack, 1);
    EXPECT_EQ(call.StartHour, 10);
    EXPECT_EQ(call.StartMinute, 0);
    EXPECT_EQ(call.IntervalDays, 2);
    EXPECT_EQ(call.IntervalHours, 1);
    EXPECT_EQ(call.IntervalMinutes, 1);
    EXPECT_EQ(call.Targets[0], 2);
    EXPECT_EQ(call.Kwz, 0); // no word 2 in 2.91
    EXPECT_EQ(call.LineNumber, 12);
    for (const std::int32_t day : call.Weekdays) {
        EXPECT_EQ(day, 0);
    }

    const FaultCallRecord& twoWayCall = Image.RoutineTwoWayRecord;
    EXPECT_EQ(twoWayCall.AllTargets, 1);
    EXPECT_EQ(twoWayCall.DecodedFlag, 0);
    EXPECT_EQ(twoWayCall.DelayMin, 15);
    EXPECT_EQ(twoWayCall.Window[0].DurationHours, 5);
    EXPECT_EQ(twoWayCall.Window[0].DurationMinutes, 7);
    EXPECT_EQ(twoWayCall.Window[0].IntervalMin, 10);
    EXPECT_EQ(twoWayCall.Targets[0], 3);
    EXPECT_EQ(twoWayCall.Targets[1], 0);
}

TEST_F(Import291Test, MessageCodesKeepTheirDefaultsWithoutNslTarget) {
    OldFormatFile file = Builder291(0, 1760);
    file.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;"));
    ASSERT_EQ(Import(Fixture, file.File()), 1);
    const std::int32_t defaultCode = Image.SysMsgNslTable[2].MessageCode[0];
    // If the default were already 52, the second half of the test would pass without the importer
    // doing anything.
    ASSERT_NE(defaultCode, 52);

    // The builder can go on after File has been called, so the second import differs from the
    // first by just this target. A record with nothing but a name counts as a target.
    LayoutBytes nsl(76);
    nsl.U16(0, file.Text2("NSL"));
    file.U16(660, file.Record(nsl));
    ASSERT_EQ(Import(Fixture, file.File()), 1);
    EXPECT_EQ(Image.SysMsgNslTable[2].MessageCode[0], 52);
    EXPECT_EQ(Image.SysMsgNslTable[2].MessageCode[1], 52);
}

// A type-2 board: 15 line offsets, then 8 port offsets; a line goes to the entry its byte 4 names.
TEST_F(Import291Test, BoardsLinesAndPorts) {
    OldFormatFile file = Builder291(0, 1760);
    LayoutBytes nslChannel(12);
    // Target bytes start at 4, so byte 9 is target 5. Stored 0 and 2 become 1 and 3. The first
    // byte, 4, arrives as the mode.
    nslChannel.U8(0, 4).U8(1, 0x0C).U8(4, 0).U8(9, 2);
    LayoutBytes smsChannel(12);
    smsChannel.U8(0, 0x06).U8(4, 1).U16(10, file.Text1("Alarm"));
    LayoutBytes line(22);
    // Byte 4 sends the line to entry 40 of the line table, whatever its place on the board. Byte 5
    // is the reference, stored one too low, so 255 becomes 0.
    line.U16(0, file.Text1("Eingang")).U8(2, 0x03).U8(4, 40).U8(5, 255).U16(6, 0x1234);
    line.U16(16, file.Record(nslChannel)).U16(18, file.Record(smsChannel));
    LayoutBytes port(8);
    // 0x05 sets the first and third option and leaves the second at 0. The time is stored in steps
    // of ten: 30 becomes 300. Byte 4 picks entry 7 of the port table.
    port.U16(0, file.Text1("Relais")).U8(2, 0x05).U8(4, 7).U16(6, 30);
    // This port names number 200. Nothing is expected of it in the table, but the import has to
    // succeed with it on the board.
    LayoutBytes farPort(8);
    farPort.U8(4, 200);
    // 15 line words and 8 port words make 23 words of 2 bytes. The line uses the last line word,
    // index 14, and the ports use indexes 1 and 2 of the part that starts at byte 30; IndexInBoard
    // must repeat 14 and 1.
    LayoutBytes board(2 * 23);
    board.U16(2 * 14, file.Record(line))
        .U16(2 * 15 + 2, file.Record(port))
        .U16(2 * 15 + 4, file.Record(farPort));
    // Board slots take 20 bytes each from 248, so slot 3 starts at 308. Its first byte is the
    // address. The upper half of the second byte is the board type and its lowest bit the option:
    // 0x21 gives type 2 with the option set.
    file.U8(248 + 20 * 3, 0x21);
    file.U8(248 + 20 * 3 + 1, 0x21);
    file.U16(248 + 20 * 3 + 2, file.Record(board));
    // A slot with bit 7 keeps its fields but no record is read.
    file.U8(248 + 20 * 4 + 1, 0x91);
    // An offset that must not be followed: byte value 0x91 has bit 7 set, so the slot just reports
    // board type 9.
    file.U16(248 + 20 * 4 + 2, 4);

    ASSERT_EQ(Import(Fixture, file.File()), 1);
    EXPECT_EQ(Image.BoardSlotTable[3].Address, 0x21);
    EXPECT_EQ(Image.BoardSlotTable[3].BoardType, 2);
    EXPECT_EQ(Image.BoardSlotTable[3].OptionBit, 1);
    EXPECT_EQ(Image.BoardSlotTable[4].BoardType, 9);
    const LineEntry& entry = Image.LineTable[40];
    EXPECT_EQ(TextOf(entry.Text), "Eingang");
    EXPECT_EQ(entry.FlagA, 1);
    EXPECT_EQ(entry.Mode, 1);
    EXPECT_EQ(entry.Reference, 0);
    EXPECT_EQ(entry.Value16, 0x1234);
    EXPECT_EQ(entry.BoardSlot, 3);
    EXPECT_EQ(entry.BoardType, 2);
    EXPECT_EQ(entry.IndexInBoard, 14);
    EXPECT_EQ(Image.LineNslTable[40].Mode, 4);
    EXPECT_EQ(Image.LineNslTable[40].FlagB, 0);
    EXPECT_EQ(Image.LineNslTable[40].Target[0], 1);
    EXPECT_EQ(Image.LineNslTable[40].Target[5], 3);
    EXPECT_EQ(Image.LineSmsTable[40].Mode, 2);
    EXPECT_EQ(Image.LineSmsTable[40].FlagA, 1);
    EXPECT_EQ(TextOf(Image.LineSmsTable[40].Text), "Alarm");
    const PortEntry& relay = Image.PortTable[7];
    EXPECT_EQ(TextOf(relay.Text), "Relais");
    EXPECT_EQ(relay.Opt1, 1);
    EXPECT_EQ(relay.Opt2, 0);
    EXPECT_EQ(relay.Opt3, 1);
    EXPECT_EQ(relay.Time, 300);
    EXPECT_EQ(relay.Assigned, 0);
    EXPECT_EQ(relay.BoardSlot, 3);
    EXPECT_EQ(relay.IndexInBoard, 1);
}

TEST_F(Import291Test, VirtualLinesFromLineRecords) {
    OldFormatFile file = Builder291(0, 1760);
    file.U8(188, 0x08);
    LayoutBytes channel(12);
    channel.U8(0, 6).U8(4, 3);
    // Both lines point to this one channel record, so a difference between their results comes
    // from the line bytes alone.
    const std::uint16_t channelAt = file.Record(channel);
    LayoutBytes line(22);
    line.U8(4, 10).U8(5, 4).U16(16, channelAt);
    LayoutBytes outside(22);
    outside.U8(4, 11).U8(5, 40).U16(16, channelAt);
    LayoutBytes board(2 * 10);
    board.U16(0, file.Record(line)).U16(2, file.Record(outside));
    file.U8(248 + 1, 0x10);
    file.U16(248 + 2, file.Record(board));

    ASSERT_EQ(Import(Fixture, file.File()), 1);
    EXPECT_EQ(Image.VirtualLineTable[4].InUse, 1);
    EXPECT_EQ(TextOf(Image.VirtualLineTable[4].Text), "Virt. Linie5");
    EXPECT_EQ(Image.LineNslTable[4].Mode, 6);
    EXPECT_EQ(Image.LineNslTable[4].Target[0], 4);
    EXPECT_NE(Image.LineNslTable[10].Mode, 6);
    EXPECT_EQ(Image.LineTable[10].BoardSlot, 0);
    EXPECT_EQ(Image.LineTable[10].BoardType, 1);
    // A virtual-line number outside 1-32 makes no virtual line.
    EXPECT_EQ(Image.LineTable[11].Reference, 41);
    EXPECT_NE(Image.LineNslTable[11].Mode, 6);
    // Looks at the whole table, so that a virtual line made in a wrong place by number 40 would be
    // found.
    for (std::size_t v = 0; v < VirtualLineCount; ++v) {
        EXPECT_EQ(Image.VirtualLineTable[v].InUse, v == 4 ? 1 : 0);
    }
}

TEST_F(Import291Test, AnnouncementReferenceSetsAttentionAndRetryCount) {
    OldFormatFile file = Builder291(0, 1760);
    file.Names({"Eins", "Zwei"}, 21);
    LayoutBytes reference(10);
    // The word at 8 is the announcement's index counted from zero, so 1 picks "Zwei". The routine
    // record points here from its word at 2.
    reference.U8(0, 2).U8(6, 4).U16(8, 1);
    LayoutBytes routine(4);
    routine.U16(2, file.Record(reference));
    file.U16(1172, file.Record(routine));

    // Kept in a variable instead of going through Import, because the attention flag is asked of
    // the importer after the read.
    DynaSpFktV291 importer(Fixture.Context);
    ASSERT_EQ(importer.ReadBytes(file.File(), ConfigImporter::ModeDecode), 1);
    EXPECT_TRUE(importer.AnnouncementAttention());
    EXPECT_EQ(TextOf(Image.RoutineVoiceTable[0].AnnouncementName), "Zwei");
    EXPECT_EQ(Image.SystemSettings.RetryCnt, 3);
    EXPECT_EQ(Fixture.DeviceNames[1], "Zwei");

    // A file without an announcement reference must leave the flag false. A second importer is
    // used, so the first one's flag has no influence.
    DynaSpFktV291 quiet(Fixture.Context);
    ASSERT_EQ(quiet.ReadBytes(Builder291(0, 1760).File(), ConfigImporter::ModeDecode), 1);
    EXPECT_FALSE(quiet.AnnouncementAttention());
}

// Damaged files are refused with their message and leave the previous configuration in place.
TEST_F(Import291Test, DamagedFilesAreRefused) {
    // The saved copy and the working image get the same name. After a refused import the image
    // must still show it, whereas an image cleared or partly filled by the damaged file would not.
    SetText(Fixture.Saved->SystemName, "Vorher");
    SetText(Fixture.Image->SystemName, "Vorher");

    OldFormatFile outsideRecord = Builder291(0, 1760);
    outsideRecord.U16(708, 0x7000);
    OldFormatFile unknownType = Builder291(4, 1760);
    // The size words are changed in the finished bytes: 1762 is the low byte of the second one and
    // 1760 of the first. The checksum no longer fits either, but the importer does not examine it,
    // so the refusal comes from the sizes.
    std::vector<std::uint8_t> poolsBeyondLength = Builder291(0, 1760).File();
    poolsBeyondLength[1762] = 0xFF;
    std::vector<std::uint8_t> areaBeyondPools = Builder291(0, 1760).File();
    areaBeyondPools[1760] = 0x10;

    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Key;
    };
    const Case cases[] = {
        {"record outside the area", outsideRecord.File(), "MsgCfgError"},
        {"unknown configuration type", unknownType.File(), "MsgUnKnownTypError"},
        {"pools beyond the image", poolsBeyondLength, "MsgCfgError"},
        {"record area beyond the pools", areaBeyondPools, "MsgCfgError"},
        {"empty file", {}, "MsgCfgError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so that the count of one below belongs to this case alone.
        Fixture.Messages.clear();
        EXPECT_EQ(Import(Fixture, c.Bytes), 0);
        ASSERT_EQ(Fixture.Messages.size(), 1u);
        EXPECT_EQ(Fixture.Messages[0].Key, c.Key);
        EXPECT_EQ(TextOf(Image.SystemName), "Vorher");
    }
}

TEST_F(Import291Test, OutOfRangeNumbersAreSkipped) {
    OldFormatFile file = Builder291(0, 1760);
    // Panel interface 2 shifts the special line by 16: 16 + 250 lies outside the line table.
    file.U8(568, 2);
    file.U8(176, 0x08);
    file.U8(177, 250);
    ASSERT_EQ(Import(Fixture, file.File()), 1);
    for (const LineEntry& line : Image.LineTable) {
        EXPECT_NE(line.Kind, 2);
    }
}

TEST_F(Import291Test, FileThatCannotBeOpenedChangesNothing) {
    // Here just the working image gets the name and the saved copy does not, so a file that cannot
    // be opened has to leave the image untouched; bringing back the saved copy would lose the
    // name.
    SetText(Fixture.Image->SystemName, "Vorher");
    DynaSpFktV291 importer(Fixture.Context);
    EXPECT_EQ(importer.ReadFile(Fixture.Dir / "fehlt.ISDN", ConfigImporter::ModeDecode), 0);
    ASSERT_TRUE(importer.LastMessage().has_value());
    EXPECT_EQ(importer.LastMessage()->Key, "MsgNoFile");
    EXPECT_EQ(TextOf(Image.SystemName), "Vorher");
}

// What an import brought in survives a save in the current format and a new open.
TEST_F(Import291Test, ImportSaveAndOpenGiveTheSameImage) {
    OldFormatFile file = Builder291(2, 2000);
    OldFormatFile& head = file;
    head.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;Kunde;"));
    head.U8(20, 1);
    head.U16(1352, file.Text1("0301234"));
    head.U8(1708, 10);
    head.U16(1708 + 46, 2001);
    head.U8(164, 0x15);
    head.U8(188, 0x0F);
    LayoutBytes sms(32);
    sms.U16(0, file.Text2("Handy")).U16(2, file.Text1("0170"));
    head.U16(708, file.Record(sms));
    LayoutBytes nsl(76);
    nsl.U16(0, file.Text2("Leitstelle")).U16(4, file.Text1("0301111")).U8(21, 2);
    head.U16(660, file.Record(nsl));

    ASSERT_EQ(Import(Fixture, file.File()), 1);
    // Set after the import, so that the encoder finds 1 here whatever the import has put into the
    // options.
    Options.DeviceFamily = 1;
    const std::vector<std::uint8_t> saved = Fixture.EncodeFile();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(Fixture.Read(saved), 1) << (Fixture.Messages.empty() ? "" : Fixture.Messages.back().Key);
    // Copied before the last encode, since encoding writes into the image.
    const ConfigImage reopened = Image;
    EXPECT_EQ(TextOf(reopened.NslTargetTable[0].Name), "Leitstelle");
    EXPECT_EQ(TextOf(reopened.IsdnPathBlock.WegNr), "0301234");
    // Encoding the reopened image must give the saved bytes again. This covers whatever the file
    // stores, beyond the two texts checked above.
    EXPECT_EQ(Fixture.EncodeFile(), saved);
}

} // namespace
