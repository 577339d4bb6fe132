/*
 * Runs the codec of the current configuration format, version word 0x0610, in both directions:
 * image to file bytes and file bytes back to image. The tests fill the image and options held by a
 * CodecFixture and encode them, then read the bytes back, compare them with offsets and a file
 * worked out by hand, or damage them and look at the message raised. Encoding and reading work on
 * the same fixture image, so a test that needs an earlier state copies it first. Where a test
 * calls the codec directly, Encode runs before WriteKonfigBin.
 */
#include "codec/Dynaspeicherfkt.h"

#include "common/Scrambler.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Compares the raw storage, padding bytes included, so both sides must have come from copies or
// from the same way of filling. An array passed here keeps its array type, so sizeof covers the
// whole table and not a pointer.
template <typename T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The full configuration as a read of it must give it back: the encoder writes the version word and the
// option text into the image, the reader takes the time stamp from the file, puts the scrambled
// no-password text into entry 0 and always reads byte 228 bit 4 as set.
void ExpectReadBack(const ConfigImage& written, const OptionBlock& options, const ConfigImage& read,
                    const OptionBlock& readOptions) {
    // The known differences are put into a copy, so that everything else is compared strictly. A
    // new field that the reader changes on its own needs its line here, or the round trip fails
    // for it.
    ConfigImage expected = written;
    expected.SystemTypeWords.TimeStamp = FixedTimeStamp;
    SetText(expected.PasswordTable[0].Password, ScrambleBytes("ohne"));
    expected.SystemSettings.VdsInvrs = 1;
    EXPECT_EQ(read.ImageHeader.Version, 0x0610);
    EXPECT_EQ(TextOf(read.OptionText), TextOf(expected.OptionText));
    EXPECT_EQ(TextOf(read.SystemName), TextOf(expected.SystemName));
    EXPECT_EQ(TextOf(read.TransferUserText), TextOf(expected.TransferUserText));
    EXPECT_TRUE(SameBytes(read.SystemTypeWords, expected.SystemTypeWords));
    // Compared entry by entry, so that a failure names the entry instead of the whole table.
    for (std::size_t i = 0; i < PasswordEntryCount; ++i) {
        EXPECT_TRUE(SameBytes(read.PasswordTable[i], expected.PasswordTable[i])) << "password entry " << i;
    }
    EXPECT_TRUE(SameBytes(read.SystemWordsB, expected.SystemWordsB));
    EXPECT_TRUE(SameBytes(read.AnnouncementNames, expected.AnnouncementNames));
    EXPECT_TRUE(SameBytes(read.SystemSettings, expected.SystemSettings));
    EXPECT_TRUE(SameBytes(read.SystemFlagsTail, expected.SystemFlagsTail));
    EXPECT_TRUE(SameBytes(readOptions, options));
}

// The parameter is the configuration type, which decides the blocks a file contains and thus where
// its record area starts.
class CodecRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CodecRoundTrip, ReadsBackEveryFieldAndWritesTheSameBytesAgain) {
    CodecFixture f;
    f.SetAnnouncements(FullAnnouncementTable());
    FillFullConfiguration(*f.Image, *f.Options, GetParam());
    const std::vector<std::uint8_t> first = f.EncodeFile();
    // Copied after the encode, because encoding writes into the image, and before the read,
    // because the read replaces the contents of the same image.
    const auto written = std::make_unique<ConfigImage>(*f.Image);
    const OptionBlock options = *f.Options;
    ASSERT_FALSE(first.empty());

    ASSERT_EQ(f.Read(first), 1) << (f.Messages.empty() ? "" : f.Messages.back().Key);
    EXPECT_TRUE(f.Messages.empty());
    ExpectReadBack(*written, options, *f.Image, *f.Options);
    // Feature bit 0x01 of the file sets the enable-flag defaults.
    EXPECT_EQ(f.Image->LineNslTable[200].Feature0, 1);
    EXPECT_EQ(f.Image->LineNslTable[200].Mode, 255);

    // The first read has already made its own changes, such as the text in password entry 0. From
    // here on nothing may change any more: the second file equals the first, and the second read
    // gives the whole image byte for byte.
    const auto readOnce = std::make_unique<ConfigImage>(*f.Image);
    const std::vector<std::uint8_t> second = f.EncodeFile();
    EXPECT_EQ(second, first);
    ASSERT_EQ(f.Read(second), 1);
    EXPECT_TRUE(SameBytes(*f.Image, *readOnce));
}

// The end of Range is exclusive, so the types run from 0 to 11, the same twelve that the size-word
// table below covers.
INSTANTIATE_TEST_SUITE_P(EveryConfigType, CodecRoundTrip, ::testing::Range(0, 12));

// The second encode starts from an image that the first one has already written to. Equal bytes
// show that this leaves no trace in the output, and that no clock value or leftover memory gets
// into it.
TEST(Codec, TwoEncodingsOfOneConfigurationAreByteEqual) {
    CodecFixture f;
    f.SetAnnouncements(FullAnnouncementTable());
    FillFullConfiguration(*f.Image, *f.Options, 5);
    EXPECT_EQ(f.EncodeFile(), f.EncodeFile());
}

// The record area follows the type blocks of the configuration type.
TEST(Codec, SizeWordsAndRecordAreaLieWhereTheTypeBlocksEnd) {
    // File offset of the first size word, indexed by configuration type. The second size word
    // follows 2 bytes later and the record area 4 bytes later: for type 9 that is 1744, 1746 and
    // 1748.
    const std::size_t sizeWordsAt[12] = {1840, 2052, 2148, 2000, 2136, 2232,
                                         1880, 1836, 1888, 1744, 1648, 1740};
    for (int type = 0; type < 12; ++type) {
        CodecFixture f;
        f.Image->SystemTypeWords.ConfigType = type;
        f.Image->SystemSettings.RetryCnt = 2;
        const std::vector<std::uint8_t> file = f.EncodeFile();
        const std::size_t s1 = sizeWordsAt[type];
        // Stops the test before the reads below can run past the end of the vector; the farthest
        // of them ends at byte 45 of the record area.
        ASSERT_GT(file.size(), s1 + 4 + 60) << type;
        EXPECT_GE(Word(file, s1), 60u) << type;                    // system record and maintenance minutes first
        EXPECT_EQ(Word(file, s1 + 2), Word(file, s1) + 1) << type; // pool 1 holds its NUL only
        EXPECT_EQ(file[s1 + 4 + 4 + 3], 3) << type; // RetryCnt + 1 in the system record at offset 4
        // Offset 36 is the start of the second record, and its word at 8 holds 5, so the value
        // lies at 44 in the area. The golden file below has it at the same place.
        EXPECT_EQ(Word(file, s1 + 4 + 36 + 8), 5u) << type;
    }
}

// A small configuration of type 9 (IP), built here byte by byte from the format's tables.
std::vector<std::uint8_t> GoldenIpFile() {
    const std::string optionText = "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;0;0;0;0;;;;;;;;;;;;;;;";
    // The pool starts with a lone NUL, so offset 0 is an empty text and the first text added gets
    // offset 1. Offset words left at zero in the file therefore point to a valid empty string.
    std::vector<std::uint8_t> pool2{0};
    const auto addString = [&pool2](const std::string& text) {
        const std::size_t offset = pool2.size();
        pool2.insert(pool2.end(), text.begin(), text.end());
        pool2.push_back(0);
        return static_cast<unsigned>(offset);
    };
    // The order of these calls is the order of the texts in the pool, and it must match the
    // encoder's, since the files are compared byte by byte. "Test" takes five bytes with its NUL,
    // so the password text lies five bytes after the name.
    const unsigned optionTextAt = addString(optionText);
    const unsigned nameAt = addString("Test");
    const unsigned passwordAt = addString("x");

    // The header records end at 60 with the empty virtual-line list (80 zero bytes); the IP block's port
    // forwarding record (288 zero bytes) follows.
    constexpr std::size_t ipBlock = 1392;
    constexpr unsigned virtualLinesAt = 60;
    constexpr unsigned portForwardAt = virtualLinesAt + 80;
    // Worked out: 60 + 80 = 140 for the port forwarding record, and 140 + 288 = 428 for the size
    // of the area.
    constexpr unsigned recordAreaSize = portForwardAt + 288;
    // 1748 is the first size word at 1744 plus the two size words. The one byte after the record
    // area is pool 1, which holds just its NUL. Everything not set below stays zero.
    std::vector<std::uint8_t> file(1748 + recordAreaSize + 1, 0);
    file[4] = 6;
    file[5] = 9;
    PutWord(file, 8, optionTextAt);
    PutWord(file, 10, nameAt);
    PutWord(file, 14, 0x0610);
    PutWord(file, 16, 0xA1B2);
    PutWord(file, 18, 0x5F00);
    PutWord(file, 56, 0x0001); // password entry 1: right 0, its text, in use
    PutWord(file, 58, passwordAt);
    file[60] = 1;
    PutWord(file, 128, 4);
    file[228] = 0x10;
    // Words 128 and 238 hold offsets into the record area, not into the file: 4 for the system
    // record and 36 for the maintenance minutes, so these lie at 1752 and 1784 in the file.
    PutWord(file, 238, 36);
    PutWord(file, 296, virtualLinesAt);
    file[ipBlock + 4] = 0x02; // WAN flags: bit 1 always set
    PutWord(file, ipBlock + 274, portForwardAt);
    for (std::size_t i = 0; i < 8; ++i) {
        // Eight entries of 24 bytes start at 80 in the IP block, with the marker in byte 6 of
        // each: file offset 1478 for the first and 1646 for the last. They end at 272, before the
        // port forwarding word at 274.
        file[ipBlock + 80 + 24 * i + 6] = 255; // remote-access entry without a slot
    }
    PutWord(file, 1744, recordAreaSize);
    // Both size words count from the start of the record area: 428 is where the records end and
    // 429 where pool 1 ends, so pool 2 begins at 429.
    PutWord(file, 1746, recordAreaSize + 1);
    file[1748 + 4 + 3] = 3;      // RetryCnt 2
    PutWord(file, 1748 + 44, 5); // maintenance minutes record
    file.insert(file.end(), pool2.begin(), pool2.end());
    // Must come after the last change to the image bytes and before the two zero bytes and the
    // names are appended, because neither of those counts in the stored length.
    SetLengthAndChecksum(file, file.size());
    file.resize(file.size() + 2, 0);
    // Each name fills a slot of 50 bytes padded with zeros, and an empty slot ends the list. Two
    // names therefore add 150 bytes.
    for (const std::string name : {"Hallo", "Welt", ""}) {
        std::vector<std::uint8_t> entry(50, 0);
        std::copy(name.begin(), name.end(), entry.begin());
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

TEST(Codec, WritesTheGoldenFileOfASmallConfiguration) {
    CodecFixture f;
    f.SetAnnouncements({"Hallo", "Welt"});
    f.Image->SystemTypeWords.ConfigType = 9;
    f.Image->SystemSettings.RetryCnt = 2;
    SetText(f.Image->SystemName, "Test");
    SetText(f.Image->PasswordTable[1].Password, "x");
    f.Image->PasswordTable[1].Right[0] = 1;
    f.Image->PasswordTable[1].InUse = 1;
    f.Options->DeviceFamily = 1;

    const std::filesystem::path path = f.Dir / "Kunde.IP";
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    ASSERT_TRUE(codec.WriteKonfigBin(path));
    const std::string bytes = TempDir::ReadFile(path);
    const std::vector<std::uint8_t> golden = GoldenIpFile();
    // The sizes are compared first so that the loop stays inside both buffers. The cast in the
    // loop is needed where char is signed: 0xA1 would otherwise compare as a negative number.
    ASSERT_EQ(bytes.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), golden[i]) << "file offset " << i;
    }
    EXPECT_EQ(f.Image->ImageHeader.Version, 0x0610);
}

// Every field of the full configuration at its place, the values worked out by hand from the tables.
TEST(Codec, PlacesEveryFieldOfTheFullConfiguration) {
    CodecFixture f;
    f.SetAnnouncements(FullAnnouncementTable());
    FillFullConfiguration(*f.Image, *f.Options, 9);
    const std::vector<std::uint8_t> file = f.EncodeFile();
    struct Field {
        std::size_t Offset;
        unsigned Width;
        unsigned Value;
    };
    // The record area of type 9, 4 bytes after its size words at 1744. Entries written as area + n
    // are offsets in the record area, the others count from the start of the file.
    constexpr std::size_t area = 1748;
    const Field fields[] = {
        {4, 1, 6},           {5, 1, 9},
        {14, 2, 0x0610},     {16, 2, 0xA1B2},
        {18, 2, 0x5F00},     {20, 1, 1},
        {24, 1, 0x0A},       {26, 1, 77},
        {44, 1, 7},          {45, 1, 9},
        {48, 2, 0x0EA6},     {50, 2, 0},
        {52, 1, 1},          {56, 2, 0x5159},
        {60, 1, 2},          {128, 2, 4},
        {130, 1, 3},         {131, 1, 4},
        {132, 1, 2},         {172, 2, 1001},
        {174, 2, 1002},      {176, 2, 1003},
        {178, 2, 1004},      {180, 2, 1005},
        {182, 2, 1006},      {184, 2, 2001},
        {186, 2, 2002},      {188, 2, 65535},
        {196, 1, 0x55},      {197, 1, 0x87},
        {200, 2, 0x87D1},    {202, 2, 0x0FA0},
        {204, 1, 5},         {224, 1, 0xF5},
        {225, 1, 0x02},      {226, 1, 9},
        {228, 1, 0xDD},      {229, 1, 0x9A},
        {230, 1, 200},       {232, 1, 0xDE},
        {234, 1, 0x64},      {235, 1, 0xCC},
        {238, 2, 36},        {298, 1, 2},
        {299, 1, 1},         {620, 1, 0x13},
        {area + 4, 1, 21},   {area + 5, 1, 22},
        {area + 6, 1, 23},   {area + 7, 1, 4},
        {area + 12, 1, 6},   {area + 13, 1, 11},
        {area + 14, 1, 12},  {area + 15, 1, 4},
        {area + 16, 1, 1},   {area + 36, 2, 100},
        {area + 38, 2, 200}, {area + 40, 2, 65000},
        {area + 44, 2, 5},
    };
    for (const Field& field : fields) {
        const unsigned value = field.Width == 2 ? Word(file, field.Offset) : file[field.Offset];
        EXPECT_EQ(value, field.Value) << "file offset " << field.Offset;
    }
}

// An empty path writes Konfig.bin into the fixture's directory, ending 2 bytes after the stored
// length. A named customer file has the same image followed by the announcement names.
TEST(Codec, DefaultImageFileHasNoAnnouncementNames) {
    CodecFixture f;
    f.SetAnnouncements({"Hallo", "Welt", "Drei"});
    f.Image->SystemTypeWords.ConfigType = 10;
    f.Options->DeviceFamily = 1;
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    ASSERT_TRUE(codec.WriteKonfigBin(""));
    const std::string image = TempDir::ReadFile(f.Dir / "Konfig.bin");
    ASSERT_GE(image.size(), 4u);
    // Low byte first. Without the casts a byte of 0x80 or more could become a negative number and
    // spoil the sum.
    const std::size_t length = static_cast<std::uint8_t>(image[2]) | static_cast<std::uint8_t>(image[3]) << 8;
    EXPECT_EQ(image.size(), length + 2);

    ASSERT_TRUE(codec.WriteKonfigBin(f.Dir / "Kunde.GSM"));
    const std::string customer = TempDir::ReadFile(f.Dir / "Kunde.GSM");
    // Three names and the empty slot that ends the list give four slots. "Drei" is in the third,
    // which starts 100 bytes into the list, and needs 46 zero bytes to fill it.
    EXPECT_EQ(customer.size(), length + 2 + 4 * 50);
    EXPECT_EQ(customer.substr(length + 2 + 100, 50), std::string("Drei") + std::string(46, '\0'));
    EXPECT_EQ(customer.substr(length + 2 + 150), std::string(50, '\0'));

    // Old names are put in beforehand, so the check shows that reading a file without names
    // empties the list, to 256 blank entries, instead of keeping what was there.
    f.DeviceNames.assign(3, "alt");
    ASSERT_EQ(Dyna_Speicher_Fkt(f.Context).ReadKonfigBin("", Dyna_Speicher_Fkt::ModeDecode), 1);
    EXPECT_EQ(f.DeviceNames, std::vector<std::string>(256));
    ASSERT_EQ(Dyna_Speicher_Fkt(f.Context).ReadKonfigBin(f.Dir / "Kunde.GSM", Dyna_Speicher_Fkt::ModeDecode),
              1);
    EXPECT_EQ(f.DeviceNames[2], "Drei");
    EXPECT_EQ(f.DeviceNames[3], "");
}

TEST(Codec, FailedWriteIsReportedAndKeepsNoFile) {
    CodecFixture f;
    f.Options->DeviceFamily = 1;
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    // The directory "fehlt" is not there, so the file cannot be created. The write has to return
    // false with exactly one message.
    const std::filesystem::path path = f.Dir / "fehlt" / "Kunde.ISDN";
    EXPECT_FALSE(codec.WriteKonfigBin(path));
    ASSERT_EQ(f.Messages.size(), 1u);
    EXPECT_EQ(f.Messages[0].Key, "MsgNoFile");
    EXPECT_EQ(f.Messages[0].Text, "Datei fehlt");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The second save is a case of its own: on POSIX systems, opening an existing file for writing
// keeps its old mode, so the codec must set the mode itself and not rely on how a new file is
// created.
TEST(Codec, SavedFileIsReadableByItsOwnerOnly) {
    CodecFixture f;
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    ASSERT_TRUE(codec.WriteKonfigBin(f.Dir / "Kunde.ISDN"));
    EXPECT_EQ(std::filesystem::status(f.Dir / "Kunde.ISDN").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Saved over a file that others could read.
    std::filesystem::permissions(f.Dir / "Kunde.ISDN", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(codec.WriteKonfigBin(f.Dir / "Kunde.ISDN"));
    EXPECT_EQ(std::filesystem::status(f.Dir / "Kunde.ISDN").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Codec, VersionModeReturnsTheVersionEvenOfFilesTheReaderRefuses) {
    CodecFixture f;
    f.Options->DeviceFamily = 1;
    std::vector<std::uint8_t> file = f.EncodeFile();
    PutWord(file, 14, 0x0611);
    // The version word lies in the summed bytes, so the checksum has to be made anew after the
    // change; otherwise version mode would return 0 here as it does further down.
    SetLengthAndChecksum(file, StoredLength(file));
    EXPECT_EQ(f.Read(file, Dyna_Speicher_Fkt::ModeVersion), 0x0611);
    EXPECT_TRUE(f.Messages.empty());
    EXPECT_NE(f.LogText().find("Cfg erstellt mit Korvel Version: 611"), std::string::npos);

    // One flipped bit with the checksum left as it was. The version word is still 0x0611, yet the
    // result is 0: the checksum is examined before a version is given out.
    file[30] ^= 1;
    EXPECT_EQ(f.Read(file, Dyna_Speicher_Fkt::ModeVersion), 0);
    ASSERT_EQ(f.Messages.size(), 1u);
    EXPECT_EQ(f.Messages[0].Key, "MsgCsCfgError");
}

// With L = 0 the sum covers no bytes: a checksum word of 0 does not pass for it.
TEST(Codec, EmptyImageFailsTheChecksumWhateverItsChecksumWord) {
    CodecFixture f;
    const std::vector<std::uint8_t> zero(4, 0);
    EXPECT_EQ(f.Read(zero, Dyna_Speicher_Fkt::ModeVersion), 0);
    const std::vector<std::uint8_t> nonZero{1, 0, 0, 0};
    EXPECT_EQ(f.Read(nonZero, Dyna_Speicher_Fkt::ModeVersion), 0);
    // Messages add up over both reads, one for each, so the count shows that neither file passed.
    ASSERT_EQ(f.Messages.size(), 2u);
    EXPECT_EQ(f.Messages[0].Key, "MsgCsCfgError");
    EXPECT_EQ(f.Messages[1].Key, "MsgCsCfgError");
}

} // namespace
