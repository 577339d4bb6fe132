/*
 * Checks how SMS message formats move between the image, the encoded file and the format file
 * KorvelNG.fmt. On saving, entries left empty are filled from the defaults of the format file, and
 * a default that cannot be found stops the save. On loading, formats the format file does not know
 * are added to it, within limits on version, characters and section size. The helpers read the
 * record straight from the bytes, so the encoder is checked without the decoder.
 */
#include "codec/Dynaspeicherfkt.h"

#include "codec/SmsFormats.h"
#include "common/ini/IniFile.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t SizeWords = 1744; // type 9
// The two size words S1 and S2 take four bytes, so the record area starts at 1748. Record offsets
// count from here.
constexpr std::size_t Records = SizeWords + 4;

// Overrides the type and device family of the image, so each caller sets only its SMS texts and
// options.
std::vector<std::uint8_t> EncodeIp(CodecFixture& f) {
    f.Image->SystemTypeWords.ConfigType = 9;
    f.Options->DeviceFamily = 1;
    return f.EncodeFile();
}

std::string Pool2Text(const std::vector<std::uint8_t>& file, unsigned offset) {
    std::string text;
    // S2 is where pool 2 starts, counted from the record area. at() throws if the NUL is missing,
    // so the loop cannot run past the file.
    for (std::size_t i = Records + Word(file, SizeWords + 2) + offset; file.at(i) != 0; ++i) {
        text += static_cast<char>(file[i]);
    }
    return text;
}

// The 24 texts of the SMS format record: example, format for each entry.
std::vector<std::string> RecordTexts(const std::vector<std::uint8_t>& file) {
    // The word at 136 holds the offset of the SMS format record; 0 would mean there is none.
    const std::size_t record = Records + Word(file, 136);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 24; ++i) {
        // Twelve entries of two words each: the even index is the example, the odd one the format.
        texts.push_back(Pool2Text(file, Word(file, record + 2 * i)));
    }
    return texts;
}

// A format file whose sections pick their default pair in every way the lookup knows.
const char* const DefaultsFile =
    "[LINIE]\r\nDEFAULT=2\r\nDEFAULT_QOR=1\r\nFmt1=L1\r\nBsp1=l1\r\nFmt2=L2\r\nBsp2=l2\r\n"
    "[LINIE_SABO]\r\nDEFAULT_QOR=3\r\nFmt3=S3\r\nBsp3=s3\r\n"
    "[SPGSTS]\r\nDEFAULT=0\r\nDEFAULT_QOR=1\r\nFmt1=P1\r\nBsp1=p1\r\n"
    "[WAYSTS]\r\nDEFAULT=1\r\nFmt1=W1\r\nBsp1=w1\r\n"
    "[ROUTINE]\r\nDEFAULT=1\r\nFmt1=R1\r\nBsp1=r1\r\n"
    "[RESET]\r\nDEFAULT=1\r\nFmt1=N1\r\nBsp1=n1\r\n"
    "[SYSTEM]\r\nDEFAULT=1\r\nFmt1=Y1\r\nBsp1=y1\r\n"
    "[REVISION]\r\nDEFAULT=1\r\nFmt1=V1\r\nBsp1=v1\r\n"
    "[USR_TSTMSG]\r\nDEFAULT=1\r\nFmt1=T1\r\nBsp1=t1\r\n"
    "[SABOTAGE]\r\nDEFAULT=1\r\nFmt1=B1\r\nBsp1=b1\r\n"
    "[GMA_SMS]\r\nDEFAULT=1\r\nFmt1=G1\r\nBsp1=g1\r\n";

TEST(SmsFormats, EmptyTextsTakeTheDefaultOfTheFormatFile) {
    CodecFixture f;
    TempDir::WriteFile(f.Dir / "KorvelNG.fmt", DefaultsFile);
    f.Options->SmsChannelOn = 1;
    // Entry 5 gets a format but no example, to show that each text is filled on its own.
    SetText(f.Image->SmsFormatTable[5].Format, "eigenes Format");
    const std::vector<std::uint8_t> file = EncodeIp(f);
    ASSERT_FALSE(file.empty());
    const std::vector<std::string> expected{
        "l2", "L2", "s3", "S3", "p1", "P1", "w1", "W1", "r1", "R1", "n1", "eigenes Format",
        "y1", "Y1", "v1", "V1", "t1", "T1", "b1", "B1", "w1", "W1", "g1", "G1"};
    // DEFAULT wins over DEFAULT_QOR in LINIE, giving pair 2. LINIE_SABO has no DEFAULT and SPGSTS
    // has 0, so DEFAULT_QOR picks pairs 3 and 1. Entry 10 takes its texts from WAYSTS, like entry
    // 3, so "w1" and "W1" appear twice.
    EXPECT_EQ(RecordTexts(file), expected);
    // The 24 words end at byte 48; the rest of the record up to 68 stays zero.
    for (std::size_t i = 48; i < 68; ++i) {
        EXPECT_EQ(file[Records + Word(file, 136) + i], 0) << i;
    }
    ASSERT_EQ(f.Read(file), 1);
    // The defaults are part of the file, so after loading they stand in the entries that were
    // empty before.
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[10].Example), "w1");
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[5].Format), "eigenes Format");
}

TEST(SmsFormats, WithoutTheSmsChannelThereIsNoRecord) {
    CodecFixture f;
    SetText(f.Image->SmsFormatTable[0].Format, "nie");
    const std::vector<std::uint8_t> file = EncodeIp(f);
    // Offset 0 marks the missing record, and loading then leaves the entry empty although the
    // image held "nie".
    EXPECT_EQ(Word(file, 136), 0u);
    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(TextOf(f.Image->SmsFormatTable[0].Format), "");
}

// A default the format file lacks fails the save before anything is written: the old file stays.
TEST(SmsFormats, MissingDefaultLeavesNoFileWithPlaceholders) {
    CodecFixture f;
    // DEFAULT names pair 7, but only pair 1 exists.
    TempDir::WriteFile(f.Dir / "KorvelNG.fmt", "[LINIE]\r\nDEFAULT=7\r\nFmt1=L1\r\nBsp1=l1\r\n");
    f.Options->SmsChannelOn = 1;
    f.Options->DeviceFamily = 1;
    f.Image->SystemTypeWords.ConfigType = 9;
    const std::filesystem::path path = f.Dir / "Kunde.IP";
    // The old content serves as a mark: it must still be there after the failed save.
    TempDir::WriteFile(path, "alt");
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    // Encode only records the error; FileBytes and WriteKonfigBin then refuse to give out the
    // bytes.
    EXPECT_TRUE(codec.FormatFileError());
    EXPECT_FALSE(codec.FileBytes(true).has_value());
    EXPECT_FALSE(codec.WriteKonfigBin(path));
    EXPECT_EQ(TempDir::ReadFile(path), "alt");
    ASSERT_FALSE(f.Messages.empty());
    EXPECT_EQ(f.Messages.back().Text, "Error Korvel.fmt Datei");

    bool error = false;
    const IniFile formats(f.Dir / "KorvelNG.fmt");
    // Called directly, the lookup shows its own answer: the placeholder "**" together with the
    // error flag.
    EXPECT_EQ(ReadMessageFormat(formats, 0, SmsFormatKind, error), "**");
    EXPECT_TRUE(error);
}

// The file of the fixture: SPGSTS knows Fmt1 and Fmt3.
struct LearningCase {
    const char* Name;
    std::uint16_t Version;
    const char* Format;
    bool Learned;
};

TEST(SmsFormats, LoadingTeachesTheFormatFileNewFormats) {
    const LearningCase cases[] = {
        {"new format", 0x0610, "P neu", true},   {"known format", 0x0610, "P3", false},
        {"before 4.00", 0x0399, "P neu", false}, {"line break", 0x0610, "P\r\n[LINIE]\r\nFmt1=boese", false},
        {"equals sign", 0x0610, "P=neu", false}, {"section bracket", 0x0610, "[P]", false},
    };
    for (const LearningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CodecFixture f;
        const std::string formatFile =
            "[SPGSTS]\r\nDEFAULT=1\r\nFmt1=P1\r\nBsp1=p1\r\nFmt3=P3\r\nBsp3=p3\r\n";
        TempDir::WriteFile(f.Dir / "KorvelNG.fmt", formatFile);
        // Every entry gets a format, so a load touches all the sections and not only SPGSTS.
        FillFullConfiguration(*f.Image, *f.Options, 9);
        SetText(f.Image->SmsFormatTable[2].Format, c.Format);
        SetText(f.Image->SmsFormatTable[2].Example, "Beispiel");
        std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        // The version is changed in the finished file, because the encoder writes its own; the
        // checksum is renewed after that.
        PutWord(file, 14, c.Version);
        SetLengthAndChecksum(file, StoredLength(file));
        ASSERT_EQ(f.Read(file), 1);
        const IniFile formats(f.Dir / "KorvelNG.fmt");
        // New pairs go one above the highest number: with Fmt1 and Fmt3 present the next is Fmt4,
        // and the gap at 2 stays free. The three refused texts contain characters with a meaning
        // in an INI file.
        EXPECT_EQ(formats.ReadString("SPGSTS", "Fmt4", "**"), c.Learned ? c.Format : "**");
        EXPECT_EQ(formats.ReadString("SPGSTS", "Bsp4", "**"), c.Learned ? "Beispiel" : "**");
        EXPECT_FALSE(formats.ValueExists("SPGSTS", "Fmt2"));
        // Every other class but entry 10's learns its format into a section of its own.
        EXPECT_EQ(formats.ReadSections().size(), c.Version >= 0x0400 ? 11u : 1u);
        // A refused text in SPGSTS does not stop the other entries; only a version below 4.00
        // switches learning off altogether.
        EXPECT_EQ(formats.ReadString("GMA_SMS", "Fmt1", "**"),
                  c.Version >= 0x0400 ? "%D %T Klasse 11" : "**");
        // WAYSTS serves entries 3 and 10, but only one of them adds a pair.
        EXPECT_EQ(formats.ReadString("WAYSTS", "Fmt2", "**"), "**");
    }
}

TEST(SmsFormats, AFullSectionLearnsNothing) {
    TempDir dir;
    std::string text = "[LINIE]\r\n";
    // Twenty numbered formats are the limit of a section; the file must stay the same byte for
    // byte.
    for (int n = 1; n <= 20; ++n) {
        text += "Fmt" + std::to_string(n) + "=L" + std::to_string(n) + "\r\n";
    }
    TempDir::WriteFile(dir / "KorvelNG.fmt", text);
    IniFile formats(dir / "KorvelNG.fmt");
    ReadMessageFormatOnLoad(formats, 0, 0x0610, "Beispiel", "L neu");
    EXPECT_EQ(TempDir::ReadFile(dir / "KorvelNG.fmt"), text);
}

// A default text longer than an entry holds is cut to 149 characters.
TEST(SmsFormats, LongDefaultsAreCut) {
    CodecFixture f;
    const std::string longFormat(200, 'F');
    std::string formatFile = DefaultsFile;
    // Replaces the seven characters of "Fmt2=L2", the pair that DEFAULT=2 selects for entry 0.
    formatFile.replace(formatFile.find("Fmt2=L2"), 7, "Fmt2=" + longFormat);
    TempDir::WriteFile(f.Dir / "KorvelNG.fmt", formatFile);
    f.Options->SmsChannelOn = 1;
    const std::vector<std::uint8_t> file = EncodeIp(f);
    ASSERT_FALSE(file.empty());
    // Index 1 is the format of entry 0: 149 of the 200 characters remain.
    EXPECT_EQ(RecordTexts(file)[1], std::string(149, 'F'));
}

} // namespace
