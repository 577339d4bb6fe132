/*
 * Builds files of the formats 3.31 to 4.30 and 4.25 in memory, runs them through the matching
 * importer and checks the image, options, messages and device names it leaves in the fixture. A
 * test usually starts from File430, appends texts and records, and stores the returned offsets in
 * the slots or records that point to them, so inner records are appended before the outer ones.
 * Fields that a format lacks are often filled on purpose, and the test then expects the default.
 * The last suite carries imports on through saving and reopening in the current format.
 */
#include "codec/Dynaspfktv425.h"
#include "codec/Dynaspfktv430.h"

#include "common/Scrambler.h"
#include "model/ImageDefaults.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/OldFormatFile.h"
#include "tests/codec/V430File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Files of the formats 3.31 to 4.30 and 4.25, built from the formats' layout tables.

namespace {

// A 72-byte SysMsgEventRecord with one target.
std::vector<std::uint8_t> EventRecord() {
    auto event = OldFormatFile::Blank(72);
    // Target slots hold the target number less one: the 0 in byte 44 reads back as TargetNo 1. The
    // eleven slots from 45 to 55 get 0xFF, because a zero there would name target 1 again.
    event[40] = 1;
    event[44] = 0; // target 1
    for (std::size_t k = 45; k < 56; ++k) {
        event[k] = 0xFF;
    }
    return event;
}

template <typename T> bool SameBytes(const T& a, const T& b) {
    // Compares the raw bytes of the whole object, so a field added to a struct is covered without
    // touching the tests. Padding counts as well, and a pointer member would be compared by its
    // address.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The offsets of the 4-byte words in which two records differ, for the failure message.
template <typename T> std::string Differences(const T& a, const T& b) {
    std::string text;
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    // Steps through the object in 4-byte words. The last word may be shorter, so the compared
    // length is cut to what is left: for a 10-byte type the words start at 0, 4 and 8 and the last
    // one covers 2 bytes.
    for (std::size_t i = 0; i < sizeof(T); i += 4) {
        if (std::memcmp(x + i, y + i, std::min<std::size_t>(4, sizeof(T) - i)) != 0) {
            // Each entry reads offset:first/second, where the two numbers are the first byte of
            // the word in each object. The offset is what leads to the field.
            text += std::to_string(i) + ":" + std::to_string(x[i]) + "/" + std::to_string(y[i]) + " ";
        }
    }
    return text;
}

// Fixture for both old readers. gtest builds a new one for each test, so nothing carries over
// between tests, but loops inside a test go on using the same image, options and message list.
class ImportV430 : public ::testing::Test {
protected:
    // Makes a new importer for each call, so repeated imports in one test share just the state in
    // f. The result is 1 for an accepted file and 0 for a refused one.
    int Import(const OldFormatFile& file) {
        DynaSpFktV430 importer(f.Context);
        return importer.ReadBytes(file.File(), ConfigImporter::ModeDecode);
    }
    int Import425(const OldFormatFile& file) {
        DynaSpFktV425 importer(f.Context);
        return importer.ReadBytes(file.File(), ConfigImporter::ModeDecode);
    }
    // Gives an empty string when no message was recorded, as back() must not be called on an empty
    // list. That lets the assertions stream it even if an import fails silently.
    std::string LastKey() const { return f.Messages.empty() ? std::string() : f.Messages.back().Key; }
    // The image as the reader's defaults leave it.
    const ConfigImage& Defaults() {
        // Built on the first call and kept for the rest of the test. The image and the option
        // block used here are separate from those in f, so asking for the defaults does not
        // disturb the import under test.
        if (!defaults_) {
            defaults_ = std::make_unique<ConfigImage>();
            auto options = std::make_unique<OptionBlock>();
            SetLineDefaults(*defaults_, false);
            ResetLinesFrom(*defaults_, *options, {}, 0, 0);
            SetTargetParameterDefaults(*defaults_);
            SetSystemMessageDefaults(*defaults_, *options, AllChannels);
            SetTargetDefaults(*defaults_, *options);
        }
        return *defaults_;
    }
    std::unique_ptr<ConfigImage> defaults_;

    CodecFixture f;
};

TEST_F(ImportV430, BaseBlockFieldsComeFromTheirOldOffsets) {
    OldFormatFile file = File430(0x0430, 6);
    file.U16(10, file.Text2("Anlage"));
    file.U16(12, file.Text2("Benutzer"));
    file.U16(124, file.Text2("Geraet"));
    file.U8(1286, 17);                                // VdsCode
    // Password entries are 8 bytes long from offset 44, so entry 1 starts at 52 with its rights
    // word, and the offset of its password text follows at 54. Of the word 0x9001, bit 0 gives
    // Right[0] and bit 15 gives Right[10], while bit 12 must not show up as Right[12].
    file.U16(44 + 8, 0x1000 | 0x8000 | 0x0001);        // password entry 1: Right12 does not exist
    file.U16(44 + 8 + 2, file.Text2("geheim"));
    file.U8(44 + 8 + 4, 1);
    file.U16(172, 11);                                 // SumDelayWay1
    file.U16(184, 77);                                 // ZielRNrTestValue
    file.U8(188, 0x81);                                // SumWeg1, Sabo
    file.U8(189, 0x87);                                // ZielRNrTest, SumRuheLiSt; Lan2, Key not read
    file.U16(194, 0);                                  // ZeitBisStoe 0 reads as 240
    // Three bits are set but two are taken: 7 becomes 3. A reader using a wider field would return
    // 7.
    file.U8(196, 0x07);                                // SpgStoer two bits wide
    file.U8(217, 0x03);                                // TrennenS_Voice; TrennenPPP not read
    // 0xFA is 1111 1010 in binary and its low three bits are 2. The set bits above them show that
    // nothing beyond bit 2 leaks into WaitQueue.
    file.U8(224, 0xFA);                                // WaitQueue bits 0-2 only
    file.U8(612, 0x12);                                // PanelInterface 2, AbiStoeOff
    file.U32(16 - 2, 0x0430);                          // (the version word again; the time stamp is not read)
    auto system = OldFormatFile::Blank(32);
    system[0] = 5;
    // The test expects RetryCnt 3 for this 4, one below the stored byte, whereas byte 0 arrives
    // unchanged as DelayStart 5.
    system[3] = 4;
    // The value needs more than 16 bits, so a reader that took a 16-bit word here would return 2
    // and fail the check.
    OldFormatFile::Put(system, 12, 0x00010002, 4); // UseGsm as a 32-bit word
    file.U16(136, file.Record(system));

    ASSERT_EQ(Import(file), 1) << LastKey();
    const ConfigImage& image = *f.Image;
    EXPECT_EQ(TextOf(image.SystemName), "Anlage");
    EXPECT_EQ(TextOf(image.TransferUserText), "Benutzer");
    EXPECT_EQ(TextOf(image.SystemWordsB.SmsDeviceText), "Geraet");
    EXPECT_EQ(image.ImageHeader.Version, 0x0430);
    EXPECT_EQ(image.SystemTypeWords.ConfigType, 6);
    EXPECT_EQ(image.SystemTypeWords.TimeStamp, 0);
    EXPECT_EQ(image.SystemFlagsTail.VdsCode, 17);
    EXPECT_EQ(image.PasswordTable[1].Right[0], 1);
    EXPECT_EQ(image.PasswordTable[1].Right[10], 1); // always from 0x8000
    EXPECT_EQ(image.PasswordTable[1].Right[12], 0);
    EXPECT_EQ(image.PasswordTable[1].InUse, 1);
    EXPECT_EQ(TextOf(image.PasswordTable[1].Password), "geheim");
    // This test stores no password for entry 0, and the image is then expected to hold "ohne" in
    // scrambled form. The text of entry 1 is expected exactly as the file has it.
    EXPECT_EQ(TextOf(image.PasswordTable[0].Password), ScrambleBytes("ohne"));
    EXPECT_EQ(image.SystemSettings.SumDelayWay1, 11);
    EXPECT_EQ(image.SystemSettings.ZielRNrTestValue, 77);
    EXPECT_EQ(image.SystemSettings.SumWeg1, 1);
    EXPECT_EQ(image.SystemSettings.Sabo, 1);
    EXPECT_EQ(image.SystemSettings.ZielRNrTest, 1);
    EXPECT_EQ(image.SystemSettings.SumRuheLiSt, 1);
    EXPECT_EQ(image.SystemSettings.Lan2, 0);
    EXPECT_EQ(image.SystemSettings.Key, 0);
    EXPECT_EQ(image.SystemSettings.ZeitBisStoe, 240);
    EXPECT_EQ(image.SystemSettings.SpgStoer, 3);
    EXPECT_EQ(image.SystemWordsB.TrennenS_Voice, 1);
    EXPECT_EQ(image.SystemWordsB.TrennenPPP, 0);
    EXPECT_EQ(image.SystemSettings.WaitQueue, 2);
    EXPECT_EQ(image.SystemSettings.RemRCFreig, 0);
    EXPECT_EQ(image.SystemTypeWords.EvtZielPrioOff, 0);
    EXPECT_EQ(image.SystemFlagsTail.PanelInterface, 2);
    EXPECT_EQ(image.SystemFlagsTail.AbiStoeOff, 1);
    EXPECT_EQ(image.SystemSettings.DelayStart, 5);
    EXPECT_EQ(image.SystemSettings.RetryCnt, 3);
    EXPECT_EQ(image.SystemSettings.UseGsm, 0x00010002);
    EXPECT_EQ(TextOf(f.Options->CustomerRecord.CustomerName), "Kunde Alt");
    EXPECT_EQ(f.Options->DeviceFamily, 0); // the old formats carry none
}

TEST_F(ImportV430, Com2AndCom3AreExchangedForFamilyTwoOnly) {
    // Option 19 carries the device family. The two bytes below must hold different values, or an
    // exchange would not be visible.
    for (const int family : {2, 3}) {
        SCOPED_TRACE(family);
        OldFormatFile file = File430(0x0430, 6, {{19, family}});
        // The baud code starts at bit 2 and the function at bit 4, so 0x14 is 1 and 1, and 0x28 in
        // byte 226 is 2 and 2. For family 3 byte 221 belongs to Com2 and byte 226 to Com3; for
        // family 2 they change places, which makes Com2Baud 2 and Com3Baud 1.
        file.U8(221, 0x04 | 0x10); // baud 1, function 1
        file.U8(226, 0x08 | 0x20); // baud 2, function 2
        ASSERT_EQ(Import(file), 1) << LastKey();
        const SystemSettings& s = f.Image->SystemSettings;
        EXPECT_EQ(s.Com2Baud, family == 2 ? 2 : 1);
        EXPECT_EQ(s.Com3Baud, family == 2 ? 1 : 2);
        EXPECT_EQ(s.Com2Function, family == 2 ? 2 : 1);
    }
}

TEST_F(ImportV430, AnnouncementNamesAre21BytesWideBelow405And50FromThenOn) {
    // 0x0404 and 0x0405 are the two sides of the change in entry size; the outer versions show
    // that the size holds away from that edge.
    for (const std::uint16_t version : {0x0340, 0x0404, 0x0405, 0x0430}) {
        for (int type = 0; type < 8; ++type) {
            SCOPED_TRACE(std::to_string(version) + " type " + std::to_string(type));
            const std::size_t entry = version < 0x0405 ? 21 : 50;
            OldFormatFile file = File430(version, type);
            file.Names({"Ansage1", "Ansage2", "Ansage3"}, entry);
            // The bytes from 126 on hold one name number per announcement, counted from 1: 2 in
            // byte 126 puts "Ansage2" in slot 0, and 3 in byte 128 puts "Ansage3" in slot 2. The
            // second name starts 21 or 50 bytes into the table, so a wrong entry size would miss
            // it.
            file.U8(126, 2); // announcement index 0 -> the second name
            file.U8(128, 3);
            ASSERT_EQ(Import(file), 1) << LastKey();
            EXPECT_EQ(TextOf(f.Image->AnnouncementNames[0]), "Ansage2");
            EXPECT_EQ(TextOf(f.Image->AnnouncementNames[2]), "Ansage3");
            // The list of device names has 256 entries even though the file brings just three.
            ASSERT_EQ(f.DeviceNames.size(), 256U);
            EXPECT_EQ(f.DeviceNames[0], "Ansage1");
            EXPECT_EQ(f.DeviceNames[2], "Ansage3");
        }
    }
}

TEST_F(ImportV430, NameTableBeyondTheBytesReadIsEmpty) {
    OldFormatFile file = File430(0x0430, 6);
    file.Text2(std::string(34000, 'x')); // L + 2 lies beyond the 35,000 bytes read
    file.Names({"Weg"}, 50);
    ASSERT_EQ(Import(file), 1) << LastKey();
    // A name table out of reach is no reason to refuse the file: the import has returned 1, and
    // the first device name is empty instead of "Weg".
    EXPECT_EQ(f.DeviceNames[0], "");
}

TEST_F(ImportV430, EventRecordExtrasAreReadAbove425Only) {
    // One version below 4.25 and one above it, so the same record is read once without and once
    // with its extra event.
    for (const std::uint16_t version : {0x0420, 0x0426}) {
        SCOPED_TRACE(version);
        OldFormatFile file = File430(version, 6);
        auto event = EventRecord();
        event[0] = 0x81; // W0 and W6
        event[1] = 0x01; // W2: never read
        // The 120 seconds in word 22 become a delay of 2 minutes for event 6 once the version is
        // above 4.25. The 180 seconds in word 24 would show up as 3 minutes if they were read, but
        // event 2 has to keep its default.
        OldFormatFile::Put(event, 22, 120, 2);
        OldFormatFile::Put(event, 24, 180, 2);
        auto message = OldFormatFile::Blank(56);
        // There are two steps to the event data: slot 1124 holds the offset of the message record,
        // whose first word holds the offset of the event record. The event record is therefore
        // appended first.
        OldFormatFile::Put(message, 0, file.Record(event), 2);
        file.U16(1124, file.Record(message));
        ASSERT_EQ(Import(file), 1) << LastKey();
        const SysMsgNsl& read = f.Image->SysMsgNslTable[0];
        // What is not read keeps the default of the reader and is not simply zero, so the
        // comparison is made with a default image.
        const SysMsgNsl& defaults = Defaults().SysMsgNslTable[0];
        EXPECT_EQ(read.EventEnabled[0], 1);
        EXPECT_EQ(read.EventEnabled[6], version > 0x0425 ? 1 : defaults.EventEnabled[6]);
        EXPECT_EQ(read.EventDelay[6], version > 0x0425 ? 2 : defaults.EventDelay[6]);
        EXPECT_EQ(read.EventEnabled[2], defaults.EventEnabled[2]);
        EXPECT_EQ(read.EventDelay[2], defaults.EventDelay[2]);
        EXPECT_EQ(read.TargetNo[0], 1);
    }
}

TEST_F(ImportV430, EventTimesAreSecondsWithoutAMinutesForm) {
    // Seconds are cut down to whole minutes: 59 gives 0 and 60 gives 1. 0x821D has its top bit set
    // and is still plain seconds, 33309 / 60 = 555; taking bit 15 as a marker for minutes would
    // give 0x021D, which is 541.
    const struct {
        std::uint16_t stored;
        std::int32_t minutes;
    } cases[] = {{59, 0}, {60, 1}, {0x821D, 555}, {32400, 540}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        OldFormatFile file = File430(0x0430, 6);
        auto event = EventRecord();
        // The five words from 12 to 20 serve the delays 0, 1, 3, 4 and 5. Delay 2 has no word
        // among them, so it is left out of the check below as well.
        for (const std::size_t word : {12, 14, 16, 18, 20}) {
            OldFormatFile::Put(event, word, c.stored, 2);
        }
        auto message = OldFormatFile::Blank(36);
        OldFormatFile::Put(message, 0, file.Record(event), 2);
        file.U16(1132, file.Record(message)); // the SMS system message 0
        ASSERT_EQ(Import(file), 1) << LastKey();
        const SysMsgSms& read = f.Image->SysMsgSmsTable[0];
        for (const std::size_t t : {0, 1, 3, 4, 5}) {
            EXPECT_EQ(read.EventDelay[t], c.minutes) << t;
        }
    }
}

TEST_F(ImportV430, SystemMessageFieldsTheFormatLacksAndThoseItFillsOtherwise) {
    for (const int option9 : {0, 1}) {
        SCOPED_TRACE(option9);
        OldFormatFile file = File430(0x0430, 6, {{9, option9}});
        auto message = OldFormatFile::Blank(56);
        OldFormatFile::Put(message, 0, file.Record(EventRecord()), 2);
        // Bit 0 arrives as ResetKind 1. Bit 1 is set too, but BlockStatus must stay 0.
        message[2] = 0x03; // W9 read, W10 not
        message[4] = 9;    // W34
        message[12] = 7;   // W36: not read
        message[20] = 99;  // W43-W52: not read
        file.U16(1124, file.Record(message));
        auto sms = OldFormatFile::Blank(36);
        OldFormatFile::Put(sms, 0, file.Record(EventRecord()), 2);
        OldFormatFile::Put(sms, 2, file.Text2("T0"), 2);
        // The words 2 and 16 lead to the texts 0 and 5. The word after them points to "T8" just to
        // show that it is ignored, as EventText[8] must stay empty.
        OldFormatFile::Put(sms, 16, file.Text2("T5"), 2);
        OldFormatFile::Put(sms, 18, file.Text2("T8"), 2);
        file.U16(1132, file.Record(sms));
        // A single byte in the base block serves the whole table: each NSL system message gets 66
        // as MessageCode[5], whether or not it has a record of its own.
        file.U8(1287, 66); // W48
        // The codes checked below depend on an NSL target being present. Without this named target
        // MessageCode[0] would keep its default, as the next test shows.
        auto target = OldFormatFile::Blank(120);
        OldFormatFile::Put(target, 0, file.Text2("Leitstelle"), 2);
        file.U16(708, file.Record(target));
        ASSERT_EQ(Import(file), 1) << LastKey();
        for (const SysMsgNsl& read : f.Image->SysMsgNslTable) {
            EXPECT_EQ(read.MessageCode[5], 66);
            // The first two codes follow option 9 and not the record: 58 and 59 with the option,
            // 52 for both without it. The 99 stored in byte 20 has no influence.
            EXPECT_EQ(read.MessageCode[0], option9 != 0 ? 58 : 52);
            EXPECT_EQ(read.MessageCode[1], option9 != 0 ? 59 : 52);
        }
        const SysMsgNsl& read = f.Image->SysMsgNslTable[0];
        EXPECT_EQ(read.ResetKind, 1);
        EXPECT_EQ(read.BlockStatus, 0);
        EXPECT_EQ(read.LineNo[0], 9);
        EXPECT_EQ(read.LineNo[2], 0);
        EXPECT_EQ(read.MessageCode[2], 0);
        EXPECT_EQ(TextOf(f.Image->SysMsgSmsTable[0].EventText[0]), "T0");
        EXPECT_EQ(TextOf(f.Image->SysMsgSmsTable[0].EventText[5]), "T5");
        EXPECT_EQ(TextOf(f.Image->SysMsgSmsTable[0].EventText[8]), "");
    }
}

TEST_F(ImportV430, WithoutNslTargetsW43AndW44KeepTheirDefaults) {
    // Option 9 is on, so a code that stays at its default shows that the absence of a target
    // decides and not the option.
    OldFormatFile file = File430(0x0430, 6, {{9, 1}});
    ASSERT_EQ(Import(file), 1) << LastKey();
    auto defaults = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    // A fresh image with just the system message defaults is enough here, since nothing else is
    // compared.
    SetSystemMessageDefaults(*defaults, *options, AllChannels);
    EXPECT_EQ(f.Image->SysMsgNslTable[0].MessageCode[0], defaults->SysMsgNslTable[0].MessageCode[0]);
}

TEST_F(ImportV430, VariantBitsAreReadFrom409On) {
    for (const bool special : {false, true}) {
        for (const std::uint16_t version : {0x0408, 0x0409}) {
            SCOPED_TRACE(std::to_string(version) + (special ? " special" : ""));
            f.Context.Settings.SpecialMode = special;
            // Option 14 has to agree with the SpecialMode setting, or the import is refused before
            // the variant bits can be checked.
            OldFormatFile file = File430(version, 6, {{14, special ? 1 : 0}});
            // The field starts at bit 1: 0x0A shifted right by one is 5. Below 4.09 the byte is
            // ignored and the value follows the mode instead, 0 for special and 1 otherwise.
            file.U8(22, 0x0A); // variant bits 5
            ASSERT_EQ(Import(file), 1) << LastKey();
            const int expected = version >= 0x0409 ? 5 : (special ? 0 : 1);
            EXPECT_EQ(f.Image->SystemTypeWords.VariantBits, expected);
        }
    }
}

TEST_F(ImportV430, SpecialModeMismatchRestoresThePreviousConfiguration) {
    // The marker goes into the saved image and is later looked for in the open one, which shows
    // that a refused import copies the saved configuration back.
    SetText(f.Saved->SystemName, "Vorher");
    f.Context.Settings.SpecialMode = true;
    bool reselected = false;
    // The callback raises a flag, so the test can tell that the import asked for the tree
    // selection to be renewed along with the restored configuration.
    f.Context.ReselectTree = [&] { reselected = true; };
    OldFormatFile file = File430(0x0430, 6, {{14, 0}});
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(LastKey(), "MsgCfgSoFktError");
    EXPECT_EQ(TextOf(f.Image->SystemName), "Vorher");
    EXPECT_TRUE(reselected);
}

TEST_F(ImportV430, UnknownTypesAreRefused) {
    SetText(f.Saved->SystemName, "Vorher");
    // Type 8 is on this list although the 4.25 reader accepts it: the set of known types belongs
    // to the reader.
    for (const int type : {8, 9, 11, 255}) {
        SCOPED_TRACE(type);
        // The position of the size words is given by hand here; 1888 is the one used by type 6.
        OldFormatFile file(0x0430, type, 1888);
        EXPECT_EQ(Import(file), 0);
        EXPECT_EQ(LastKey(), "MsgUnKnownTypError");
        EXPECT_EQ(TextOf(f.Image->SystemName), "Vorher");
    }
}

TEST_F(ImportV430, VersionChecksComeFirst) {
    // One case for each early refusal: a version below the range, a sub type of 0 in byte 20 for
    // type 2, and a version newer than the program knows, which has a message key of its own.
    const struct {
        std::uint16_t version;
        int type;
        int subType;
        const char* key;
    } cases[] = {{0x0317, 6, 1, "MsgCfgError"}, {0x0430, 2, 0, "MsgCfgError"}, {0x0611, 6, 1, "MsgKorvError"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        f.Messages.clear();
        OldFormatFile file(c.version, c.type, SizeWordsAt[c.type]);
        file.U8(20, static_cast<std::uint32_t>(c.subType));
        // These checks run before the open document is touched, so the marker is put in f.Image
        // itself. Later failures bring back f.Saved instead, and the tests for them mark that one.
        SetText(f.Image->SystemName, "Offen");
        EXPECT_EQ(Import(file), 0);
        EXPECT_EQ(LastKey(), c.key);
        EXPECT_EQ(TextOf(f.Image->SystemName), "Offen"); // the document is unchanged
    }
    // Messages are cleared at the start of each case, so this is the text for 0x0611. The version
    // is shown in hexadecimal digits, 611, and not as the decimal 1553.
    EXPECT_EQ(f.Messages.back().Text, "Version zu neu:611");
}

TEST_F(ImportV430, DamagedFilesAreRefusedWithoutReadingPastTheirBuffer) {
    // Expects a damaged file to be turned down with the previous configuration back in place. The
    // messages are cleared first, so that a key left by an earlier block cannot satisfy the check.
    const auto refused = [this](OldFormatFile& file, const char* what) {
        SCOPED_TRACE(what);
        f.Messages.clear();
        SetText(f.Saved->SystemName, "Vorher");
        EXPECT_EQ(Import(file), 0);
        EXPECT_EQ(LastKey(), "MsgCfgError");
        EXPECT_EQ(TextOf(f.Image->SystemName), "Vorher");
    };
    {
        OldFormatFile file = File430(0x0430, 6);
        // 0xFFF0 is 65520, far past the end of the record area of this small file. An offset has
        // to be checked against its area before it is followed.
        file.U16(708, 0xFFF0); // NSL target record beyond the area
        refused(file, "record offset");
    }
    {
        OldFormatFile file = File430(0x0430, 6);
        file.U16(10, 0xFFF0); // system name beyond pool 2
        refused(file, "pool offset");
    }
    {
        OldFormatFile file = File430(0x0430, 6);
        auto bytes = file.File();
        // S1 is changed in the finished bytes, which is why this block calls the importer itself
        // and does not use the lambda above. With S1 at 40000 the text pools would start beyond
        // the 35,000 bytes that are read.
        OldFormatFile::Put(bytes, 1888, 40000, 2); // S1 beyond the bytes read
        DynaSpFktV430 importer(f.Context);
        f.Messages.clear();
        EXPECT_EQ(importer.ReadBytes(bytes, ConfigImporter::ModeDecode), 0);
        EXPECT_EQ(LastKey(), "MsgCfgError");
    }
}

TEST_F(ImportV430, IpBlockFieldsAndTheAddressTextRules) {
    const struct {
        const char* text;
        std::uint16_t gate;
        const char* expected;
    } cases[] = {{"", 5, "0.0.0.0"}, {"kein.ip", 5, "0.0.0.0"}, {"10.1.2.3", 0, "0.0.0.0"}, {"10.1.2.3", 5, "10.1.2.3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OldFormatFile file = File430(0x0430, 2);
        const std::size_t ip = 1804;
        // The length is passed because the address contains zero bytes; without it the string
        // would end after the first byte.
        file.Bytes(ip + 0, std::string("\x0A\x00\x00\x01", 4));
        file.U16(ip + 40, c.gate);
        if (*c.text != 0) {
            file.U16(ip + 42, file.Text2(c.text));
        }
        file.U8(ip + 44, 0x1D);           // flags 0, 2, 3, 4
        file.U16(ip + 96, 4711);          // TcpRPort
        file.U16(ip + 98, 4712);          // always read
        file.U16(ip + 100, 4713);
        // The remote entries start at block offset 116. Bit 1 of byte 4 in entry 0 arrives as
        // FlagB.
        file.U8(ip + 116 + 4, 0x02);      // remote entry 0 flag of bit 1, always taken
        auto lan = OldFormatFile::Blank(48);
        lan[0] = 192;
        lan[1] = 168;
        lan[4] = 255;
        // The low three bits are the flags checked below as TcpActiv, FireWall and Ping. All three
        // are set together, so the test does not tell which bit belongs to which flag.
        lan[24] = 0x07;
        lan[44] = 9;
        // The LAN data lies in a record of its own in the record area; the IP block holds just its
        // offset.
        file.U16(ip + 56, file.Record(lan));
        ASSERT_EQ(Import(file), 1) << LastKey();
        const IpPathBlock& wan = f.Image->IpPathBlock;
        EXPECT_EQ(TextOf(wan.NtpServer), c.expected);
        EXPECT_EQ(wan.WanAddress1[0], 10);
        EXPECT_EQ(wan.WanAddress1[3], 1);
        EXPECT_EQ(wan.TcpFctActive, 1);
        EXPECT_EQ(wan.DhcpIp, 1);
        EXPECT_EQ(wan.DhcpDns, 1);
        EXPECT_EQ(wan.TcpRPort, 4711);
        EXPECT_EQ(wan.TcpGmaRPort, 4712);
        EXPECT_EQ(wan.TcpSerialRPort, 4713);
        EXPECT_EQ(f.Image->IpRemoteTable[0].FlagB, 1);
        const IpLanBlock& lanBlock = f.Image->IpLanBlock;
        EXPECT_EQ(lanBlock.LanAddress[0], 192);
        EXPECT_EQ(lanBlock.LanMask[0], 255);
        EXPECT_EQ(lanBlock.TcpActiv, 1);
        EXPECT_EQ(lanBlock.FireWall, 1);
        EXPECT_EQ(lanBlock.Ping, 1);
        EXPECT_EQ(lanBlock.Mode1Value, 9);
    }
}

TEST_F(ImportV430, GsmGprsAndX31BlocksComeFromTheirOldOffsets) {
    {
        OldFormatFile file = File430(0x0430, 1);
        const std::size_t gsm = 1804;
        file.U16(gsm + 2, file.Text1("1234"));
        file.U8(gsm + 5, 3);
        // Bit 0 is Activ and the mode starts at bit 1, so 5 splits into 1 and 2.
        file.U8(gsm + 6, 0x05);
        file.U32(gsm + 12, 26201);
        file.U16(gsm + 32, file.Text1("0170"));
        file.U8(gsm + 32 + 2, 0x08); // entry 0, bit 3 always taken
        ASSERT_EQ(Import(file), 1) << LastKey();
        const GsmPathBlock& path = f.Image->GsmPathBlock;
        EXPECT_EQ(TextOf(path.Pin), "1234");
        EXPECT_EQ(path.ModemType, 3);
        EXPECT_EQ(path.Activ, 1);
        EXPECT_EQ(path.OpMode, 2);
        EXPECT_EQ(path.OpCode, 26201U);
        EXPECT_EQ(TextOf(f.Image->GsmRemoteTable[0].Number), "0170");
        EXPECT_EQ(f.Image->GsmRemoteTable[0].FlagD, 1);
    }
    {
        OldFormatFile file = File430(0x0430, 7);
        // For type 7 the block starts at 1740, not at the 1804 used for type 1, and the modem type
        // sits in byte 3 instead of byte 5.
        const std::size_t gprs = 1740;
        file.U16(gprs + 0, file.Text1("9999"));
        file.U8(gprs + 3, 4);
        file.U16(gprs + 46, file.Text2("internet.apn"));
        // The two login texts belong to the GPRS block in the old file but to PPP target 0 in the
        // image. The reader creates that target itself and names it "Ziel1".
        file.U16(gprs + 48, file.Text2("ppp-user"));
        file.U16(gprs + 50, file.Text2("ppp-pass"));
        ASSERT_EQ(Import(file), 1) << LastKey();
        EXPECT_EQ(TextOf(f.Image->GsmPathBlock.Pin), "9999");
        EXPECT_EQ(f.Image->GsmPathBlock.ModemType, 4);
        EXPECT_EQ(TextOf(f.Image->GprsText), "internet.apn");
        const PppTargetEntry& target = f.Image->PppTargetTable[0];
        EXPECT_EQ(TextOf(target.Name), "Ziel1");
        EXPECT_EQ(target.Option0, 1);
        EXPECT_EQ(target.Mode, 1);
        EXPECT_EQ(target.PairSelect, 0);
        EXPECT_EQ(TextOf(target.Text1), "ppp-user");
        EXPECT_EQ(TextOf(target.Text2), "ppp-pass");
    }
    {
        OldFormatFile file = File430(0x0430, 0);
        // The TEI is stored one higher than its value from bit 1 on: the byte is 0x0B, shifted
        // right by one it gives 5, and the image holds 4.
        file.U8(1804 + 2, 0x01 | (5 << 1)); // active, TEI 4
        ASSERT_EQ(Import(file), 1) << LastKey();
        EXPECT_EQ(f.Image->X31PathBlock.X31Activ, 1);
        EXPECT_EQ(f.Image->X31PathBlock.X31Tei, 4);
    }
}

TEST_F(ImportV430, GprsWithoutTextAndWithoutPppRecordsGivesTheBareTargetZero) {
    OldFormatFile file = File430(0x0430, 7);
    ASSERT_EQ(Import(file), 1) << LastKey();
    const PppTargetEntry& target = f.Image->PppTargetTable[0];
    EXPECT_EQ(TextOf(target.Name), "Ziel1");
    EXPECT_EQ(target.Option0, 1);
    // Target 0 exists even with nothing stored for it, but its Mode is 0 here, compared with 1 in
    // the preceding test, where the access texts are present.
    EXPECT_EQ(target.Mode, 0);
    EXPECT_EQ(TextOf(target.Text1), "");
    EXPECT_EQ(TextOf(target.Text2), "");
}

TEST_F(ImportV430, PppTargetRecordsOfFormat430) {
    OldFormatFile file = File430(0x0430, 7);
    auto record = OldFormatFile::Blank(60);
    OldFormatFile::Put(record, 0, file.Text2("Provider"), 2);
    // Each direction has its own four bits, the low ones for direction 0. Bit 1 of the next byte
    // selects direction 1, so the high half counts and Mode becomes 3; PairSelect becomes 1.
    record[2] = 0x35;                       // mode 5 for direction 0, 3 for direction 1
    record[3] = 0x03;                       // Option0 is not read; direction 1
    OldFormatFile::Put(record, 8, file.Text2("a"), 2);
    OldFormatFile::Put(record, 10, file.Text2("b"), 2);
    record[12] = 1;
    record[16] = 2;
    OldFormatFile::Put(record, 36, 7, 2);
    OldFormatFile::Put(record, 38, 8, 2);
    // The login texts lie in the first pool, whereas the name and the two texts above come from
    // the second. An offset means something just together with its pool.
    OldFormatFile::Put(record, 56, file.Text1("login1"), 2);
    OldFormatFile::Put(record, 58, file.Text1("login2"), 2);
    // The slots are 2 bytes each from offset 980, so 982 belongs to target 1.
    file.U16(980 + 2, file.Record(record)); // PPP target 1
    ASSERT_EQ(Import(file), 1) << LastKey();
    const PppTargetEntry& target = f.Image->PppTargetTable[1];
    EXPECT_EQ(TextOf(target.Name), "Provider");
    EXPECT_EQ(target.Option0, 0);
    EXPECT_EQ(target.PairSelect, 1);
    EXPECT_EQ(target.Mode, 3);
    EXPECT_EQ(TextOf(target.Text1), "a");
    EXPECT_EQ(TextOf(target.Text2), "b");
    EXPECT_EQ(target.Address1[0], 1);
    EXPECT_EQ(target.Address2[0], 2);
    EXPECT_EQ(target.Value1, 7);
    EXPECT_EQ(target.Value2, 8);
    EXPECT_EQ(TextOf(target.Login1), "login1");
    EXPECT_EQ(TextOf(target.Login2), "login2");
}

// An NSL target of `kind` (4 unless given), variant 0 and link mode 1, with a trust-centre entry for
// call number 1.
std::uint16_t KindFourTarget(OldFormatFile& file, int pathBit, int kind = 4) {
    // Built from the inside out. The trust centre goes into slot 3 of the directory at 932, the
    // reference record names that 3 in byte 12, and the target record points to the reference
    // record through word 34.
    auto centre = OldFormatFile::Blank(32);
    OldFormatFile::Put(centre, 2, file.Text1("TC-1"), 2);
    OldFormatFile::Put(centre, 8, 21, 2);
    OldFormatFile::Put(centre, 10, 22, 2);
    file.U16(932 + 2 * 3, file.Record(centre));
    auto reference = OldFormatFile::Blank(30);
    reference[12] = 3;
    auto target = OldFormatFile::Blank(120);
    OldFormatFile::Put(target, 0, file.Text2("Leitstelle"), 2);
    OldFormatFile::Put(target, 4, file.Text1("10.0.0.1:80"), 2);
    // Bit 0 is the path and the link mode starts at bit 1, so the byte is 2 for path 0 and 3 for
    // path 1.
    target[28] = static_cast<std::uint8_t>(pathBit | (1 << 1)); // link mode 1, variant 0
    target[29] = static_cast<std::uint8_t>(kind);
    OldFormatFile::Put(target, 34, file.Record(reference), 2);
    OldFormatFile::Put(target, 68, 31, 2);
    OldFormatFile::Put(target, 70, 32, 2);
    OldFormatFile::Put(target, 72, 33, 2);
    target[100] = 'I';
    target[101] = 'D';
    OldFormatFile::Put(target, 116, 44, 2);
    // The caller has to store this offset in a slot of the target directory at 708; until then no
    // target refers to the record.
    return file.Record(target);
}

TEST_F(ImportV430, NslTargetIpPathRulesByType) {
    // Which path is the IP path depends on the type: path 1 for types 2 and 5, path 0 for types 3
    // and 7, none for type 1. The stored kind 4 becomes 0 on an IP path. Type 7 with path 1 is the
    // exception: it has no IP path, yet its kind is reset too, and its Availability is 0 instead
    // of 255.
    const struct {
        int type;
        int pathBit;
        int kind;
        bool ipPath;
        int availability;
    } cases[] = {{2, 1, 0, true, 255}, {3, 1, 4, false, 255}, {3, 0, 0, true, 255},
                 {5, 1, 0, true, 255}, {7, 1, 0, false, 0},    {7, 0, 0, true, 255},
                 {1, 1, 4, false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.pathBit));
        OldFormatFile file = File430(0x0430, c.type);
        file.U16(708, KindFourTarget(file, c.pathBit));
        ASSERT_EQ(Import(file), 1) << LastKey();
        const NslTargetEntry& target = f.Image->NslTargetTable[0];
        EXPECT_EQ(TextOf(target.Name), "Leitstelle");
        EXPECT_EQ(TextOf(target.CallNumber[0]), "10.0.0.1:80");
        EXPECT_EQ(target.PathSelect, c.pathBit);
        EXPECT_EQ(target.LinkMode, 1);
        EXPECT_EQ(target.TargetKind, c.kind);
        EXPECT_EQ(target.Availability, c.availability);
        EXPECT_EQ(TextOf(target.Identifier[0]), "ID");
        EXPECT_EQ(target.KindValue, 44);
        // Trust centre and timing are stored in the file in each case but are taken over just for
        // an IP path. Otherwise the identifier is empty and the numbers keep their defaults.
        EXPECT_EQ(TextOf(target.TrustCentre[0].TcId), c.ipPath ? "TC-1" : "");
        EXPECT_EQ(target.TrustCentre[0].TcValue1, c.ipPath ? 21 : Defaults().NslTargetTable[0].TrustCentre[0].TcValue1);
        EXPECT_EQ(target.IpTiming1, c.ipPath ? 31 : Defaults().NslTargetTable[0].IpTiming1);
        EXPECT_EQ(f.Options->FeatureBits & 0x80, 0);
    }
}

TEST_F(ImportV430, SubstituteTargetsAreRenumberedForType7) {
    OldFormatFile file = File430(0x0430, 7);
    // The gaps between 0, 2 and 5 matter: without them the old number and the new count would
    // differ just by the left-out target 0.
    for (const std::size_t i : {0, 2, 5}) {
        auto target = OldFormatFile::Blank(120);
        OldFormatFile::Put(target, 0, file.Text2("Z" + std::to_string(i)), 2);
        if (i == 0) {
            target[28] = 2 << 1; // link mode 2, path 0: the IP path
            // The meaning of this place depends on the link mode. In link mode 2 it is the number
            // of the substitute target, whereas KindFourTarget, with link mode 1, stores a timing
            // value in the same place.
            target[68] = 5;      // the stored substitute: target 5
        }
        file.U16(708 + 2 * i, file.Record(target));
    }
    ASSERT_EQ(Import(file), 1) << LastKey();
    // Named targets other than 0: 2 (count 0), 5 (count 1).
    EXPECT_EQ(f.Image->NslTargetTable[0].SubstituteTarget, 1);
}

TEST_F(ImportV430, KindOneTargetsCarryPackedIdentifiers) {
    OldFormatFile file = File430(0x0430, 0);
    auto target = OldFormatFile::Blank(120);
    OldFormatFile::Put(target, 0, file.Text2("Wopan"), 2);
    target[29] = 1;
    target[102] = 0x07; // the third flag is not read
    // The number is stored with one decimal digit in each four bits, so 0x123456 is expected as
    // the text "123456" and not as its decimal value 1193046.
    OldFormatFile::Put(target, 104, 0x123456, 4);
    file.U16(708, file.Record(target));
    ASSERT_EQ(Import(file), 1) << LastKey();
    const NslTargetEntry& read = f.Image->NslTargetTable[0];
    EXPECT_EQ(read.TargetKind, 1);
    EXPECT_EQ(read.KindOneFlags[0], 1);
    EXPECT_EQ(read.KindOneFlags[1], 1);
    EXPECT_EQ(read.KindOneFlags[2], 0);
    EXPECT_EQ(TextOf(read.Identifier[0]), "123456");
}

TEST_F(ImportV430, RoutineCallsHaveNoWeekdaysAndSetFeatureBit2ForALeadTime) {
    for (const int type : {1, 6}) {
        SCOPED_TRACE(type);
        OldFormatFile file = File430(0x0430, type);
        auto schedule = OldFormatFile::Blank(40);
        schedule[0] = 0x01 | 0x02 | 0x10 | 0x80; // W5, W8 (not read), W7 (types 1 and 4 only)
        schedule[2] = 7;                         // W10: not read
        schedule[3] = 0x7F;                      // weekdays: not read
        OldFormatFile::Put(schedule, 4, 15, 2);  // W25
        // The hour is stored one lower than it is shown: 8 gives StartHour 9.
        schedule[6] = 8;                         // W14 = 9
        // The interval is one number of minutes, here 1501. It splits into 1440 for 1 day, 60 for
        // 1 hour and 1 remaining minute, so each of the three parts is checked as 1.
        OldFormatFile::Put(schedule, 8, 1440 + 61, 4);
        // The target slots of a schedule work like those of an event record: 0 stands for target
        // 1, and the remaining slots up to byte 23 get 0xFF.
        schedule[12] = 0;
        for (std::size_t k = 13; k < 24; ++k) {
            schedule[k] = 0xFF;
        }
        auto call = OldFormatFile::Blank(28);
        OldFormatFile::Put(call, 0, file.Record(schedule), 2);
        OldFormatFile::Put(call, 2, 1234, 2);
        call[4] = 3;
        call[13] = 9; // W27: not read
        file.U16(1204, file.Record(call));
        ASSERT_EQ(Import(file), 1) << LastKey();
        const RoutineNslCall& read = f.Image->RoutineNslTable[0];
        // The seven weekday bits are set in the file, so zeros here show that the byte was not
        // read.
        for (const std::int32_t day : read.Weekdays) {
            EXPECT_EQ(day, 0);
        }
        EXPECT_EQ(read.AllTargets, 1);
        EXPECT_EQ(read.LoA, 0);
        EXPECT_EQ(read.AreaNumber, 0);
        // Type 1 has alternating calls and type 6 does not, although both files carry the same
        // record.
        EXPECT_EQ(read.Alternating, type == 1 ? 1 : 0);
        EXPECT_EQ(read.LeadTime, 15);
        EXPECT_EQ(read.StartHour, 9);
        EXPECT_EQ(read.IntervalDays, 1);
        EXPECT_EQ(read.IntervalHours, 1);
        EXPECT_EQ(read.IntervalMinutes, 1);
        EXPECT_EQ(read.Kwz, 1234);
        EXPECT_EQ(read.LineNumber, 3);
        EXPECT_EQ(read.TimeToPathFault, 0);
        EXPECT_EQ(read.Targets[0], 1);
        EXPECT_EQ(f.Options->FeatureBits & 0x02, 0x02);
    }
}

TEST_F(ImportV430, TwoWayCallReadsTheOldFaultScheduleLayout) {
    OldFormatFile file = File430(0x0430, 6);
    auto schedule = OldFormatFile::Blank(72);
    schedule[0] = 0x01 | 0x10 | 0x40; // A, C; D does not exist
    // The two ends of the delay lie apart in this layout: the minimum is in word 2 and the maximum
    // in word 36.
    OldFormatFile::Put(schedule, 2, 11, 2);
    OldFormatFile::Put(schedule, 36, 22, 2);
    // All bits set marks a window as unused, which the image expresses as 99 hours and 99 minutes.
    OldFormatFile::Put(schedule, 4, 0xFFFFFFFF, 4);     // window 0 unused
    // Windows are 8 bytes apart from offset 4 and hold seconds: 3720 is 1 hour and 2 minutes. The
    // shorter interval follows directly at 16, but the longer one is far behind it at 60; 600 and
    // 1200 seconds become 10 and 20 minutes.
    OldFormatFile::Put(schedule, 12, 3600 + 120, 4);    // window 1 at 1:02
    OldFormatFile::Put(schedule, 16, 600, 4);           // length 1: 10 minutes
    OldFormatFile::Put(schedule, 60, 1200, 4);          // length 2: 20 minutes
    // The slot holds the target number less one, so 1 reads back as target 2.
    schedule[44] = 1;
    for (std::size_t k = 45; k < 56; ++k) {
        schedule[k] = 0xFF;
    }
    auto call = OldFormatFile::Blank(28);
    OldFormatFile::Put(call, 0, file.Record(schedule), 2);
    OldFormatFile::Put(call, 2, 333, 2);
    file.U16(1284, file.Record(call));
    ASSERT_EQ(Import(file), 1) << LastKey();
    const FaultCallRecord& read = f.Image->RoutineTwoWayRecord;
    EXPECT_EQ(read.AllTargets, 1);
    EXPECT_EQ(read.DelayUnit, 1);
    EXPECT_EQ(read.DeviceFlag6, 0);
    EXPECT_EQ(read.DelayMin, 11);
    EXPECT_EQ(read.DelayMax, 22);
    EXPECT_EQ(read.Window[0].DurationHours, 99);
    EXPECT_EQ(read.Window[0].DurationMinutes, 99);
    EXPECT_EQ(read.Window[1].DurationHours, 1);
    EXPECT_EQ(read.Window[1].DurationMinutes, 2);
    EXPECT_EQ(read.Window[1].IntervalMin, 10);
    EXPECT_EQ(read.Window[1].IntervalMax, 20);
    EXPECT_EQ(read.Targets[0], 2);
    EXPECT_EQ(read.Kwz, 333);
}

TEST_F(ImportV430, SmsFormatsCarryNineClasses) {
    OldFormatFile file = File430(0x0430, 6);
    auto record = OldFormatFile::Blank(36);
    // Each class takes 4 bytes, the offset of the example followed by that of the format. Class 8
    // therefore lies at 32 and 34, and nine classes fill the 36 bytes.
    OldFormatFile::Put(record, 0, file.Text2("Bsp0"), 2);
    OldFormatFile::Put(record, 2, file.Text2("Fmt0 %T"), 2);
    OldFormatFile::Put(record, 32, file.Text2("Bsp8"), 2);
    OldFormatFile::Put(record, 34, file.Text2("Fmt8 %T"), 2);
    file.U16(132, file.Record(record));
    // This text is in the open image before the import and must be gone afterwards, which shows
    // that classes the file does not carry are reset and do not survive from the previous
    // document.
    SetText(f.Image->SmsFormatTable[9].Format, "bleibt");
    ASSERT_EQ(Import(file), 1) << LastKey();
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[0].Format), "Fmt0 %T");
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[8].Example), "Bsp8");
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[9].Format), ""); // classes 9-11: the reader's defaults
    // The import also writes the formats to a file in the fixture's directory; its first and last
    // stored class are looked up there.
    const std::string formats = TempDir::ReadFile(f.Dir / "KorvelNG.fmt");
    EXPECT_NE(formats.find("Fmt0 %T"), std::string::npos);
    EXPECT_NE(formats.find("Fmt8 %T"), std::string::npos);
}

TEST_F(ImportV430, BoardSlotsWithTheirLinesAndPorts) {
    OldFormatFile file = File430(0x0430, 6);
    auto line = OldFormatFile::Blank(32);
    line[0] = 0;    // its line number
    line[7] = 0x0F; // FlagA, FlagC; FlagB and FlagD are not read
    auto port = OldFormatFile::Blank(28);
    port[0] = 1;          // port number 1
    port[4] = 0x30;       // FlagA; the feature bit is not read
    port[9] = 6;          // function 6: no function record in format 4.30
    // The function record is present and linked, with its first byte full of set bits. Fn6Bits
    // staying at 0 therefore shows that the record is ignored, not that it was absent.
    auto function6 = OldFormatFile::Blank(40);
    function6[0] = 0xFF;
    OldFormatFile::Put(port, 10, file.Record(function6), 2);
    auto board = OldFormatFile::Blank(20);
    // A board record collects the offsets of its line and port records, with the line at word 0
    // and the port at word 16. The slot in the base block then points to the board record.
    OldFormatFile::Put(board, 0, file.Record(line), 2);
    OldFormatFile::Put(board, 16, file.Record(port), 2);
    file.U8(292, 0x21);        // slot 0: address
    // The byte combines the board type with the option bit 0x10, so 0x11 is type 1 with the option
    // set.
    file.U8(293, 0x11);        // type 1, option bit
    file.U16(294, file.Record(board));
    // Slots are 20 bytes apart. This one also gets a record offset other than 0, so it is the type
    // byte that causes the skip; the slot stays at type 0 and no message appears.
    file.U8(292 + 20 + 1, 0x90); // slot 1: type byte 0x90 is skipped
    file.U16(292 + 20 + 2, 4);
    ASSERT_EQ(Import(file), 1) << LastKey();
    EXPECT_TRUE(f.Messages.empty());
    const ConfigImage& image = *f.Image;
    EXPECT_EQ(image.BoardSlotTable[0].Address, 0x21);
    EXPECT_EQ(image.BoardSlotTable[0].BoardType, 1);
    EXPECT_EQ(image.BoardSlotTable[0].OptionBit, 1);
    EXPECT_EQ(image.BoardSlotTable[1].BoardType, 0);
    EXPECT_EQ(image.LineTable[0].Address, 0); // without an NSL record: the line number
    EXPECT_EQ(image.LineTable[0].FlagA, 1);
    EXPECT_EQ(image.LineTable[0].FlagC, 1);
    EXPECT_EQ(image.LineTable[0].BoardType, 1);
    // The entry is chosen by the port number in the record, 1, and not by the position of the port
    // on the board. The board type is copied to it from the slot.
    EXPECT_EQ(image.PortTable[1].Assigned, 1);
    EXPECT_EQ(image.PortTable[1].FlagA, 1);
    EXPECT_EQ(image.PortTable[1].Function, 6);
    EXPECT_EQ(image.PortTable[1].Fn6Bits[0], 0);
    EXPECT_EQ(image.PortTable[1].BoardType, 1);
}

// --- Format 4.25 --------------------------------------------------------------------------------------

TEST_F(ImportV430, Format425Type8DecodesIsdnAndGprs) {
    // Type 8 has an ISDN block at 1400 as well as a GPRS block at 1804, and both must be read from
    // the one file. The 4.30 reader refuses this type.
    OldFormatFile file = File430(0x0425, 8);
    file.U16(1400 + 0, file.Text1("0301234"));       // ISDN WegNr
    file.U16(1804 + 46, file.Text2("apn.425"));       // GPRS text
    ASSERT_EQ(Import425(file), 1) << LastKey();
    EXPECT_EQ(TextOf(f.Image->IsdnPathBlock.WegNr), "0301234");
    EXPECT_EQ(TextOf(f.Image->GprsText), "apn.425");
    EXPECT_EQ(TextOf(f.Image->PppTargetTable[0].Name), "Ziel1");
    // This reader leaves the version in the image at 0, whereas the 4.30 reader takes over the one
    // from the file.
    EXPECT_EQ(f.Image->ImageHeader.Version, 0);
}

TEST_F(ImportV430, Format425ReadsNoPppTargetRecords) {
    OldFormatFile file = File430(0x0425, 7);
    auto record = OldFormatFile::Blank(60);
    OldFormatFile::Put(record, 0, file.Text2("Provider"), 2);
    // This is the same slot for target 1 that the 4.30 reader follows. Here it must have no
    // effect, while target 0 is still created with its fixed name.
    file.U16(980 + 2, file.Record(record));
    ASSERT_EQ(Import425(file), 1) << LastKey();
    EXPECT_EQ(TextOf(f.Image->PppTargetTable[0].Name), "Ziel1");
    EXPECT_EQ(TextOf(f.Image->PppTargetTable[1].Name), "");
}

TEST_F(ImportV430, Format425IpFlagIsAlwaysSetAndTheLanRecordIsNotRead) {
    // The bit is stored once as 0 and once as 1, and TcpFctActive must be 1 both times. The checks
    // on the LAN block expect 0 and 255 although a record is linked.
    for (const std::uint8_t flags : {0x00, 0x01}) {
        OldFormatFile file = File430(0x0425, 2);
        file.U8(1804 + 44, flags);
        auto lan = OldFormatFile::Blank(48);
        lan[0] = 192;
        file.U16(1804 + 56, file.Record(lan));
        ASSERT_EQ(Import425(file), 1) << LastKey();
        EXPECT_EQ(f.Image->IpPathBlock.TcpFctActive, 1);
        EXPECT_EQ(f.Image->IpLanBlock.LanAddress[0], 0);
        EXPECT_EQ(f.Image->IpLanBlock.Mode1Value, 255);
    }
}

TEST_F(ImportV430, Format425LacksAFewFields) {
    f.Context.Settings.SpecialMode = false;
    OldFormatFile file = File430(0x0425, 0);
    // The 4.30 reader would take 5 from this byte. Here the value follows the mode, and with
    // SpecialMode off that is 1.
    file.U8(22, 0x0A); // variant bits: never read
    file.U8(1400 + 52 + 8, 0x80); // ISDN remote entry 0, byte 8 bit 7: not read
    file.U8(1400 + 52 + 12, 5);
    auto message = OldFormatFile::Blank(56);
    OldFormatFile::Put(message, 0, file.Record(EventRecord()), 2);
    // W40 must be ignored, so LineNo[6] stays 0. The 9 in byte 4 is the counterpart: it does
    // arrive, as LineNo[0], and proves that the record itself was read.
    message[11] = 4; // W40
    message[4] = 9;
    file.U16(1124, file.Record(message));
    auto voice = OldFormatFile::Blank(36);
    OldFormatFile::Put(voice, 0, file.Record(EventRecord()), 2);
    file.U16(1140, file.Record(voice));
    ASSERT_EQ(Import425(file), 1) << LastKey();
    EXPECT_EQ(f.Image->SystemTypeWords.VariantBits, 1);
    EXPECT_EQ(f.Image->IsdnRemoteTable[0].FlagG, 0);
    EXPECT_EQ(f.Image->IsdnRemoteTable[0].Value1, 0);
    EXPECT_EQ(f.Image->SysMsgNslTable[0].LineNo[6], 0);
    EXPECT_EQ(f.Image->SysMsgNslTable[0].LineNo[0], 9);
    EXPECT_EQ(f.Image->ImageHeader.Version, 0);
}

TEST_F(ImportV430, Format425KindResetForType8) {
    OldFormatFile file = File430(0x0425, 8);
    // Type 8 behaves like type 7 with path 1 in format 4.30: the stored kind 4 is reset to 0,
    // Availability is 0 and the trust centre is left out.
    file.U16(708, KindFourTarget(file, 1));
    ASSERT_EQ(Import425(file), 1) << LastKey();
    const NslTargetEntry& target = f.Image->NslTargetTable[0];
    EXPECT_EQ(target.TargetKind, 0);
    EXPECT_EQ(target.Availability, 0);
    EXPECT_EQ(TextOf(target.TrustCentre[0].TcId), ""); // never an IP path
}

// --- Import, save and open ----------------------------------------------------------------------------

class ImportRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(ImportRoundTrip, SavingAnImportAndOpeningItGivesTheSameImage) {
    const int type = GetParam();
    CodecFixture f;
    // Type 8 is known to the 4.25 reader and refused by the 4.30 one, so the parameter also
    // decides which reader is used.
    const bool is425 = type == 8;
    OldFormatFile file = File430(is425 ? 0x0425 : 0x0430, type, {{19, 2}});
    file.U16(10, file.Text2("Rund"));
    // Types 3 and 7 have their IP path on path 0 and types 2 and 5 on path 1, so each type with an
    // IP path goes through the round trip using it. Kind 3 is used instead of the default 4.
    file.U16(708, KindFourTarget(file, type == 3 || type == 7 ? 0 : 1, 3));
    auto schedule = OldFormatFile::Blank(40);
    OldFormatFile::Put(schedule, 8, 90, 4);
    schedule[12] = 0;
    for (std::size_t k = 13; k < 24; ++k) {
        schedule[k] = 0xFF;
    }
    auto call = OldFormatFile::Blank(28);
    OldFormatFile::Put(call, 0, file.Record(schedule), 2);
    file.U16(1204, file.Record(call));
    auto message = OldFormatFile::Blank(56);
    OldFormatFile::Put(message, 0, file.Record(EventRecord()), 2);
    file.U16(1124, file.Record(message));
    const auto bytes = file.File();
    int read = 0;
    if (is425) {
        read = DynaSpFktV425(f.Context).ReadBytes(bytes, ConfigImporter::ModeDecode);
    } else {
        read = DynaSpFktV430(f.Context).ReadBytes(bytes, ConfigImporter::ModeDecode);
    }
    ASSERT_EQ(read, 1);
    DeriveNslTargetFlags(*f.Image, *f.Options); // the main window's step after an import
    // The copy is taken after the flags are derived and before the file is read back, because
    // reading replaces the contents of f.Image.
    const auto imported = std::make_unique<ConfigImage>(*f.Image);
    const OptionBlock importedOptions = *f.Options;

    const std::vector<std::uint8_t> saved = f.EncodeFile();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(f.Read(saved), 1) << (f.Messages.empty() ? "" : f.Messages.back().Key);
    // What the current format itself changes on any save and open: the version and time stamp of the
    // file written, a routine call without weekdays reads back with all seven, and only
    // system messages with a target are written.
    ConfigImage expected = *imported;
    expected.ImageHeader.Version = 0x0610;
    // The time stamp is set while saving and cannot be known beforehand, so it is taken from the
    // reopened image and in effect left out of the comparison.
    expected.SystemTypeWords.TimeStamp = f.Image->SystemTypeWords.TimeStamp;
    for (std::int32_t& day : expected.RoutineNslTable[0].Weekdays) {
        day = 1;
    }
    // A target without a name is not written: the reader gives it the default link option.
    for (NslTargetEntry& target : expected.NslTargetTable) {
        if (TextOf(target.Name).empty()) {
            // The default depends on the family: 0 for family 3 and 1 otherwise. The loop covers
            // the whole table, since just target 0 has a name here.
            target.LinkOption = f.Options->DeviceFamily == 3 ? 0 : 1;
        }
    }
    // Types 1, 4 and 6 have no link modes in the current format.
    if (type == 1 || type == 4 || type == 6) {
        expected.NslTargetTable[0].LinkMode = 0;
        expected.NslTargetTable[0].LinkOption = 0;
    }
    // The current writer always sets VdsInvrs (base byte 228 bit 4) and the WAN marker (IP byte 4 bit 1).
    expected.SystemSettings.VdsInvrs = 1;
    // These are the types with an IP block; for the others the marker keeps its imported value.
    if (type == 2 || type == 3 || type == 5 || type == 7) {
        expected.IpPathBlock.WanMarker = 1;
    }
    const ConfigImage& reopened = *f.Image;
    EXPECT_EQ(TextOf(reopened.SystemName), "Rund");
    // The blocks are compared one by one, so a failure names the block, and Differences gives the
    // offsets within it.
    EXPECT_TRUE(SameBytes(reopened.SystemTypeWords, expected.SystemTypeWords)) << Differences(reopened.SystemTypeWords, expected.SystemTypeWords);
    EXPECT_TRUE(SameBytes(reopened.PasswordTable, expected.PasswordTable)) << Differences(reopened.PasswordTable, expected.PasswordTable);
    EXPECT_TRUE(SameBytes(reopened.SystemSettings, expected.SystemSettings)) << Differences(reopened.SystemSettings, expected.SystemSettings);
    EXPECT_TRUE(SameBytes(reopened.SystemWordsB, expected.SystemWordsB)) << Differences(reopened.SystemWordsB, expected.SystemWordsB);
    EXPECT_TRUE(SameBytes(reopened.IsdnPathBlock, expected.IsdnPathBlock)) << Differences(reopened.IsdnPathBlock, expected.IsdnPathBlock);
    EXPECT_TRUE(SameBytes(reopened.GsmPathBlock, expected.GsmPathBlock)) << Differences(reopened.GsmPathBlock, expected.GsmPathBlock);
    EXPECT_TRUE(SameBytes(reopened.IpPathBlock, expected.IpPathBlock)) << Differences(reopened.IpPathBlock, expected.IpPathBlock);
    EXPECT_TRUE(SameBytes(reopened.PstnPathBlock, expected.PstnPathBlock)) << Differences(reopened.PstnPathBlock, expected.PstnPathBlock);
    EXPECT_TRUE(SameBytes(reopened.X31PathBlock, expected.X31PathBlock));
    EXPECT_TRUE(SameBytes(reopened.NslTargetTable, expected.NslTargetTable)) << Differences(reopened.NslTargetTable, expected.NslTargetTable);
    EXPECT_TRUE(SameBytes(reopened.RoutineNslTable[0], expected.RoutineNslTable[0])) << Differences(reopened.RoutineNslTable[0], expected.RoutineNslTable[0]);
    EXPECT_TRUE(SameBytes(reopened.SysMsgNslTable[0], expected.SysMsgNslTable[0])) << Differences(reopened.SysMsgNslTable[0], expected.SysMsgNslTable[0]);
    EXPECT_TRUE(SameBytes(reopened.PppTargetTable, expected.PppTargetTable)) << Differences(reopened.PppTargetTable, expected.PppTargetTable);
    EXPECT_TRUE(SameBytes(reopened.LineTable, expected.LineTable)) << Differences(reopened.LineTable, expected.LineTable);
    EXPECT_TRUE(SameBytes(reopened.PortTable, expected.PortTable)) << Differences(reopened.PortTable, expected.PortTable);
    // The options get no allowances: saving and opening must bring back each byte of them.
    EXPECT_TRUE(SameBytes(*f.Options, importedOptions)) << Differences(*f.Options, importedOptions);

    // And from then on the image is stable.
    const auto once = std::make_unique<ConfigImage>(*f.Image);
    ASSERT_EQ(f.Read(f.EncodeFile()), 1);
    EXPECT_TRUE(SameBytes(*f.Image, *once));
}

// The end of the range is not included, so the types are 0 to 8, with 8 as the one read in format
// 4.25.
INSTANTIATE_TEST_SUITE_P(EveryOldType, ImportRoundTrip, ::testing::Range(0, 9));

} // namespace
