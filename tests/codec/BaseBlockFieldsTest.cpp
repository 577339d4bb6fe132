/*
 * Checks single fields of the base block by encoding a GSM configuration, comparing bytes and
 * words at fixed file offsets, and reading the bytes back. Reading fills the same image that was
 * encoded, so the expectations after it show what the file carries and which values the reader
 * substitutes. EncodeGsm settles the type and device family first, and a test that needs another
 * family sets it beforehand. A test that changes a finished file must renew its length and
 * checksum before reading it.
 */
#include "codec/Dynaspeicherfkt.h"

#include "common/Scrambler.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A GSM configuration (type 10): the record area at 1652.
constexpr int GsmType = 10;

// Sets the family to 1 only when it is still 0, so a family chosen by the test is kept. Both
// settings remain in the fixture for the read that follows.
std::vector<std::uint8_t> EncodeGsm(CodecFixture& f) {
    f.Image->SystemTypeWords.ConfigType = GsmType;
    if (f.Options->DeviceFamily == 0) {
        f.Options->DeviceFamily = 1;
    }
    return f.EncodeFile();
}

// The function takes the high four bits and the baud number is shifted left by two: 9 << 4 | 2 <<
// 2 = 0x98 and 6 << 4 | 1 << 2 = 0x64. Families 2 and 3 store the two ports in swapped bytes, and
// the reader has to undo this for the same family.
TEST(BaseBlockFields, SerialPortsTravelByDeviceFamily) {
    struct Case {
        int Family;
        std::uint8_t Byte229;
        std::uint8_t Byte234;
    };
    // COM2: baud 2, function 9 -> 0x98; COM3: baud 1, function 6 -> 0x64.
    const Case cases[] = {{1, 0x98, 0x64}, {2, 0x64, 0x98}, {3, 0x64, 0x98}, {4, 0x98, 0x64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Family);
        CodecFixture f;
        f.Options->DeviceFamily = c.Family;
        f.Image->SystemSettings.Com2Baud = 2;
        f.Image->SystemSettings.Com2Function = 9;
        f.Image->SystemSettings.Com3Baud = 1;
        f.Image->SystemSettings.Com3Function = 6;
        const std::vector<std::uint8_t> file = EncodeGsm(f);
        EXPECT_EQ(file[229], c.Byte229);
        EXPECT_EQ(file[234], c.Byte234);
        ASSERT_EQ(f.Read(file), 1);
        EXPECT_EQ(f.Image->SystemSettings.Com2Baud, 2);
        EXPECT_EQ(f.Image->SystemSettings.Com2Function, 9);
        EXPECT_EQ(f.Image->SystemSettings.Com3Baud, 1);
        EXPECT_EQ(f.Image->SystemSettings.Com3Function, 6);
    }
}

TEST(BaseBlockFields, QuittRuheIsNotWrittenForDeviceFamilyThree) {
    for (const int family : {1, 3}) {
        CodecFixture f;
        f.Options->DeviceFamily = family;
        f.Image->SystemSettings.PQuittRuhe = 1;
        const std::vector<std::uint8_t> file = EncodeGsm(f);
        // The flag is bit 15 of the word at 200. Both sides are truth values, so the line expects
        // the bit set for family 1 and clear for family 3.
        EXPECT_EQ((Word(file, 200) & 0x8000) != 0, family != 3) << family;
    }
}

TEST(BaseBlockFields, ByteOptionsAndFixedBits) {
    CodecFixture f;
    f.Options->MaintenanceFunctions = 3;
    f.Image->SystemSettings.VdsInvrs = 0;
    f.Image->SystemSettings.ZeitBisStoe = 0;
    f.Image->SystemTypeWords.VariantBits = 7;
    const std::vector<std::uint8_t> file = EncodeGsm(f);
    // The value 3 is stored one bit higher, as 6.
    EXPECT_EQ(file[4], 6);
    EXPECT_EQ(file[228], 0x10);      // bit 4 always set
    EXPECT_EQ(file[229], 0x02);      // bit 0 of option word 11
    EXPECT_EQ(file[24], 0x0E);       // bit 0 clear, variant bits 1-3
    EXPECT_EQ(Word(file, 128), 4u);  // the system record is the first record
    EXPECT_EQ(Word(file, 238), 36u); // then the maintenance minutes
    ASSERT_EQ(f.Read(file), 1);
    // The two zeros written above do not come back: the reader turns them into 1 and 240.
    EXPECT_EQ(f.Image->SystemSettings.VdsInvrs, 1);
    EXPECT_EQ(f.Image->SystemSettings.ZeitBisStoe, 240);
}

TEST(BaseBlockFields, RightTenTravelsWithTheVariantOrThePanelInterface) {
    struct Case {
        int PanelVariant;
        int GmaVariant;
        int PanelInterface;
        unsigned Bits;
        int ReadBack;
    };
    // A panel or GMA variant puts the right into bit 14, even when a panel interface is set as
    // well. The interface alone uses bit 15. With none of the three the right is not written and
    // reads back as 0.
    const Case cases[] = {{1, 0, 0, 0x4000, 1}, {0, 2, 1, 0x4000, 1}, {0, 0, 2, 0x8000, 1}, {0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        CodecFixture f;
        f.Image->SystemTypeWords.PanelVariant = c.PanelVariant;
        f.Image->SystemTypeWords.GmaVariant = c.GmaVariant;
        f.Image->SystemFlagsTail.PanelInterface = c.PanelInterface;
        f.Image->PasswordTable[3].Right[10] = 1;
        const std::vector<std::uint8_t> file = EncodeGsm(f);
        // Password entries are 8 bytes long from offset 48, so entry 3 starts at 72.
        EXPECT_EQ(Word(file, 48 + 8 * 3), c.Bits);
        ASSERT_EQ(f.Read(file), 1);
        EXPECT_EQ(f.Image->PasswordTable[3].Right[10], c.ReadBack);
    }
}

TEST(BaseBlockFields, EntryZeroNeverCarriesAPassword) {
    CodecFixture f;
    SetText(f.Image->PasswordTable[0].Password, "geheim");
    SetText(f.Image->PasswordTable[1].Password, "zwei");
    f.Image->PasswordTable[1].Right[1] = 1;
    const std::vector<std::uint8_t> file = EncodeGsm(f);
    // Word 50 belongs to entry 0 and stays 0 although a password was set. On reading, the entry
    // receives the scrambled form of "ohne" instead.
    EXPECT_EQ(Word(file, 50), 0u);
    EXPECT_EQ(Word(file, 56), 0x0006u);
    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(TextOf(f.Image->PasswordTable[0].Password), ScrambleBytes("ohne"));
    EXPECT_EQ(TextOf(f.Image->PasswordTable[1].Password), "zwei");
    EXPECT_EQ(f.Image->PasswordTable[1].Right[1], 1);
}

TEST(BaseBlockFields, ChannelTextsOnlyWithTheirChannel) {
    CodecFixture f;
    f.SetAnnouncements(FullAnnouncementTable());
    SetText(f.Image->SystemWordsB.SmsDeviceText, "Geraet");
    SetText(f.Image->AnnouncementNames[0], "Ansage A");
    SetText(f.Image->AnnouncementNames[1], "unbekannt");
    const std::vector<std::uint8_t> off = EncodeGsm(f);
    // With both channels off neither text leaves a trace: the text offset and the announcement
    // number are 0.
    EXPECT_EQ(Word(off, 138), 0u);
    EXPECT_EQ(off[130], 0);

    f.Options->SmsChannelOn = 1;
    f.Options->VoiceChannelOn = 1;
    const std::vector<std::uint8_t> on = EncodeGsm(f);
    EXPECT_NE(Word(on, 138), 0u);
    // An announcement is stored as a number, not as text. The name that is not in the table gets
    // 0, and 0 reads back as an empty name.
    EXPECT_EQ(on[130], 3);
    EXPECT_EQ(on[131], 0);
    ASSERT_EQ(f.Read(on), 1);
    EXPECT_EQ(TextOf(f.Image->SystemWordsB.SmsDeviceText), "Geraet");
    EXPECT_EQ(TextOf(f.Image->AnnouncementNames[0]), "Ansage A");
    EXPECT_EQ(TextOf(f.Image->AnnouncementNames[1]), "");
}

// A file of version 4.00: variant bits from the program mode, VdsCode and AlertIndTime from the file,
// 13 customer texts.
TEST(BaseBlockFields, OlderVersionFile) {
    for (const bool special : {false, true}) {
        SCOPED_TRACE(special);
        CodecFixture f;
        f.Image->SystemTypeWords.VariantBits = 6;
        f.Image->SystemFlagsTail.VdsCode = 33;
        f.Image->SystemSettings.AlertIndTime = 44;
        f.Options->ConfigVariant = special ? 1 : 0;
        // These are the thirteenth and fourteenth customer texts; an older file stops after the
        // thirteenth, so the other must come back empty.
        SetText(f.Options->CustomerRecord.RemoteAccessNumber2, "13");
        SetText(f.Options->CustomerRecord.SerialNumber, "14");
        std::vector<std::uint8_t> file = EncodeGsm(f);
        // The file is encoded normally and only its version word is lowered, which changes the
        // checksummed content; hence the renewal on the next line.
        PutWord(file, 14, 0x0400);
        SetLengthAndChecksum(file, StoredLength(file));
        // Set after encoding, because it is the read that derives the variant bits from it: 0 in
        // special mode, otherwise 1, whatever the image held before.
        f.Context.Settings.SpecialMode = special;
        ASSERT_EQ(f.Read(file), 1);
        EXPECT_EQ(f.Image->ImageHeader.Version, 0x0400);
        EXPECT_EQ(f.Image->SystemTypeWords.VariantBits, special ? 0 : 1);
        EXPECT_EQ(f.Image->SystemFlagsTail.VdsCode, 33);
        EXPECT_EQ(f.Image->SystemSettings.AlertIndTime, 44);
        EXPECT_EQ(TextOf(f.Options->CustomerRecord.RemoteAccessNumber2), "13");
        EXPECT_EQ(TextOf(f.Options->CustomerRecord.SerialNumber), "");
    }
}

} // namespace
