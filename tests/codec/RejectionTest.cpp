/*
 * Feeds damaged, unsuitable and odd files to the decoder and checks the result, the message and
 * what is left in the work image. Most cases start from a valid file made by the fixture, change
 * one thing and renew the checksum, so that the intended check refuses the file and not the
 * checksum. The table runs twice, through ReadKonfigBin with a file on disk and through the
 * fixture's Read with the bytes. Further tests cover a missing file, very short lengths, surplus
 * bytes and files that must be accepted.
 */
#include "codec/Dynaspeicherfkt.h"

#include "tests/codec/CodecFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An IP configuration (type 9): S1 at 1744, the record area at 1748, S1 = 60.
constexpr std::size_t SizeWords = 1744;

// What the work image and options hold after a refusal: the bytes from before the read, or a copy
// of the saved configuration.
enum class ImageAfter { Unchanged, Restored };

// One way to be refused. Prepare changes the image or options before encoding, so the file itself
// is well formed; Damage changes the finished bytes; Settings apply to the read alone.
struct RejectionCase {
    const char* Name;
    void (*Prepare)(ConfigImage&, OptionBlock&);
    void (*Damage)(std::vector<std::uint8_t>&);
    CodecSettings Settings;
    const char* Key;
    const char* Text;
    ImageAfter Image;
};

void NoChange(ConfigImage&, OptionBlock&) {}
void Untouched(std::vector<std::uint8_t>&) {}

// Keeps the stored length and renews only the sum. Without this call after a change, the file
// would already fail with "Pruefsumme falsch" and the check under test would not be reached.
void Rechecksum(std::vector<std::uint8_t>& file) {
    SetLengthAndChecksum(file, StoredLength(file));
}

CodecSettings Special() {
    CodecSettings s;
    s.SpecialMode = true;
    return s;
}

CodecSettings AlarmBox() {
    CodecSettings s;
    s.AlarmBoxMode = true;
    return s;
}

const RejectionCase Cases[] = {
    {"checksum differs",
     NoChange,
     [](auto& f) { f[40] ^= 1; },
     {},
     "MsgCsCfgError",
     "Pruefsumme falsch",
     ImageAfter::Unchanged},
    {"length beyond the bytes read",
     NoChange,
     [](auto& f) { f.resize(StoredLength(f) - 1); },
     {},
     "MsgCsCfgError",
     "Pruefsumme falsch",
     ImageAfter::Unchanged},
    {"version below 3.18",
     NoChange,
     [](auto& f) {
         // The version word holds its digits in hex: 0x0317 is 3.17, one step below the oldest
         // accepted 3.18.
         PutWord(f, 14, 0x0317);
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Unchanged},
    {"type 2 with sub-type 0",
     [](ConfigImage& i, OptionBlock&) { i.SystemTypeWords.ConfigType = 2; },
     Untouched,
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Unchanged},
    {"version above 6.10",
     NoChange,
     [](auto& f) {
         // 0x0611 is one step above 6.10 and appears in the message as 6.11.
         PutWord(f, 14, 0x0611);
         Rechecksum(f);
     },
     {},
     "MsgKorvError",
     "Version zu neu:6.11",
     ImageAfter::Unchanged},
    {"image length below the record area",
     NoChange,
     [](auto& f) { SetLengthAndChecksum(f, 1500); },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Unchanged},
    {"pools reaching beyond the image",
     NoChange,
     [](auto& f) {
         // The word after S1 is S2, the start of pool 2 counted from the record area. 0x7000 =
         // 28672 puts that start far behind the end of this small image.
         PutWord(f, SizeWords + 2, 0x7000);
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Unchanged},
    {"record area larger than S2",
     NoChange,
     [](auto& f) {
         // The records must end before pool 2 begins; S1 = S2 + 4 turns that order round.
         PutWord(f, SizeWords, Word(f, SizeWords + 2) + 4);
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Unchanged},
    {"type above 11",
     NoChange,
     [](auto& f) {
         // Byte 5 holds the configuration type; 11 is the highest known one.
         f[5] = 12;
         Rechecksum(f);
     },
     {},
     "MsgUnKnownTypError",
     "Typ unbekannt",
     ImageAfter::Restored},
    {"record outside the record area",
     NoChange,
     [](auto& f) {
         // With S1 = 60 the offset becomes 44, and 44 + 32 = 76 exceeds 60. The start alone would
         // still lie inside the area.
         PutWord(f, 128, Word(f, SizeWords) - 16); // the 32-byte system record would end beyond S1
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Restored},
    {"string offset outside pool 2",
     NoChange,
     [](auto& f) {
         // The word at 10 is an offset into pool 2; 0x7FFF = 32767 points behind its end.
         PutWord(f, 10, 0x7FFF);
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Restored},
    {"string without its NUL at the end of pool 2",
     NoChange,
     [](auto& f) {
         // The last byte of the image is the NUL of the last text in pool 2; once overwritten,
         // that text has no end inside the image.
         f[StoredLength(f) - 1] = 'x';
         Rechecksum(f);
     },
     {},
     "MsgCfgError",
     "Konfiguration falsch",
     ImageAfter::Restored},
    {"no device family",
     [](ConfigImage&, OptionBlock& o) { o.DeviceFamily = 0; },
     Untouched,
     {},
     "MsgCfgBgError",
     "Baugruppe (QXI/QXA) oder (QXL/VQX) fehlt",
     ImageAfter::Restored},
    {"variant 4 above format 5.50",
     [](ConfigImage&, OptionBlock& o) { o.ConfigVariant = 4; },
     Untouched,
     {},
     "MsgCfgError",
     "Konfiguration falsch --> Alt",
     ImageAfter::Restored},
    {"special-function file without special mode",
     [](ConfigImage&, OptionBlock& o) { o.ConfigVariant = 1; },
     Untouched,
     {},
     "MsgCfgSoFktError",
     "Sonderfunktion falsch --> Sonder",
     ImageAfter::Restored},
    {"plain file in special mode", NoChange, Untouched, Special(), "MsgCfgError",
     "Konfiguration falsch --> Sonder", ImageAfter::Restored},
    {"alarm-box file without alarm-box mode",
     [](ConfigImage&, OptionBlock& o) { o.ConfigVariant = 8; },
     Untouched,
     {},
     "MsgCfgSoFktError",
     "Sonderfunktion falsch Alarmbox",
     ImageAfter::Restored},
    {"plain file in alarm-box mode", NoChange, Untouched, AlarmBox(), "MsgCfgSoFktError1",
     "Nur Alarmbox erlaubt", ImageAfter::Restored},
};

// The parameter is true for reading from disk and false for handing over the bytes.
class Rejection : public ::testing::TestWithParam<bool> {};

// Each crafted file is refused with its message, read from a file and received as an image alike.
TEST_P(Rejection, RefusesEveryCraftedFileWithItsMessage) {
    const bool fromFile = GetParam();
    for (const RejectionCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        CodecFixture f;
        f.Image->SystemTypeWords.ConfigType = 9;
        f.Options->DeviceFamily = 1;
        // Runs after the default type and device family are set, so a case can override them, as
        // "no device family" does.
        c.Prepare(*f.Image, *f.Options);
        std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        c.Damage(file);

        // The saved and the work image get different names, and the saved lock state is 1, so that
        // the comparisons below can tell a restored image from an untouched one. This comes after
        // encoding, so none of it gets into the file.
        SetText(f.Saved->SystemName, "Gespeichert");
        f.SavedOptions->LockState = 1;
        Clear(*f.Image);
        SetText(f.Image->SystemName, "Arbeit");
        const auto before = std::make_unique<ConfigImage>(*f.Image);
        // Set only now: encoding ran with the fixture's own settings, and only the reader sees the
        // special or alarm-box mode.
        f.Context.Settings = c.Settings;

        int result = -1;
        if (fromFile) {
            TempDir::WriteFile(f.Dir / "Kunde.IP", std::string(file.begin(), file.end()));
            result =
                Dyna_Speicher_Fkt(f.Context).ReadKonfigBin(f.Dir / "Kunde.IP", Dyna_Speicher_Fkt::ModeDecode);
        } else {
            result = f.Read(file);
        }
        EXPECT_EQ(result, 0);
        ASSERT_EQ(f.Messages.size(), 1u);
        EXPECT_EQ(f.Messages[0].Section, "Allg");
        EXPECT_EQ(f.Messages[0].Key, c.Key);
        EXPECT_EQ(f.Messages[0].Text, c.Text);
        // Whole images are compared, so a single region left over from the refused file fails the
        // case.
        const ConfigImage& expected = c.Image == ImageAfter::Restored ? *f.Saved : *before;
        EXPECT_EQ(std::memcmp(f.Image.get(), &expected, sizeof(ConfigImage)), 0);
        // The options go the same way as the image: 1 comes from the saved options, 0 is the
        // untouched value.
        EXPECT_EQ(f.Options->LockState, c.Image == ImageAfter::Restored ? 1 : 0);
    }
}

// Bool() supplies false and true, so the whole table runs once for each way in.
INSTANTIATE_TEST_SUITE_P(FileAndReceivedImage, Rejection, ::testing::Bool());

TEST(Rejection, MissingFileLeavesTheImage) {
    CodecFixture f;
    SetText(f.Image->SystemName, "Arbeit");
    EXPECT_EQ(Dyna_Speicher_Fkt(f.Context).ReadKonfigBin(f.Dir / "fehlt.IP", Dyna_Speicher_Fkt::ModeDecode),
              0);
    // Exactly one message is expected, and the name set above must survive.
    ASSERT_EQ(f.Messages.size(), 1u);
    EXPECT_EQ(f.Messages[0].Key, "MsgNoFile");
    EXPECT_EQ(TextOf(f.Image->SystemName), "Arbeit");
}

TEST(Rejection, NewerVersionGoesToTheTraceLogInReadMode) {
    CodecFixture f;
    f.Options->DeviceFamily = 1;
    std::vector<std::uint8_t> file = f.EncodeFile();
    PutWord(file, 14, 0x0620);
    Rechecksum(file);
    // Read mode sends the text to the log and leaves the message list empty, but LastMessage still
    // gives the caller the reason for the 0.
    f.Context.Settings.ReadMode = true;
    Dyna_Speicher_Fkt codec(f.Context);
    EXPECT_EQ(codec.ReadKonfigImage(file, Dyna_Speicher_Fkt::ModeDecode), 0);
    EXPECT_TRUE(f.Messages.empty());
    EXPECT_NE(f.LogText().find("Version zu neu:6.20"), std::string::npos);
    ASSERT_TRUE(codec.LastMessage().has_value());
    EXPECT_EQ(codec.LastMessage()->Key, "MsgKorvError");
}

// A file's head: the checksum word (sum of bytes 2 .. L-1), the length word L, the version word at 14.
std::vector<std::uint8_t> HeadOnly(std::size_t size, std::uint16_t length) {
    std::vector<std::uint8_t> file(size, 0);
    // Words are stored low byte first; bytes 14 and 15 below therefore read as 0x0610.
    file[2] = static_cast<std::uint8_t>(length);
    file[3] = static_cast<std::uint8_t>(length >> 8);
    file[14] = 0x10;
    file[15] = 0x06;
    unsigned sum = 0;
    // The sum leaves out the checksum word itself and needs length <= size. For lengths 0 and 2
    // the loop adds nothing, so the stored sum is 0; for 21 it is 21 + 0x10 + 0x06 = 43.
    for (std::size_t i = 2; i < length; ++i) {
        sum += file[i];
    }
    file[0] = static_cast<std::uint8_t>(sum);
    file[1] = static_cast<std::uint8_t>(sum >> 8);
    return file;
}

// A length that leaves the head (up to the sub-type byte at 20) outside the sum fails the
// checksum, in the version probe too: the sum of no bytes is no check.
TEST(Rejection, LengthShorterThanTheHeadFailsTheChecksumInBothModes) {
    const struct {
        std::size_t Size;
        std::uint16_t Length;
        int Version; // of the probe; 0 refused
    } rows[] = {{16, 0, 0}, {16, 2, 0}, {21, 20, 0}, {21, 21, 0x0610}};
    // The first three rows carry a correct sum and are refused for their length alone. 21 is the
    // smallest length that covers byte 20, so there the probe answers with the version 0x0610.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Length);
        CodecFixture f;
        const std::vector<std::uint8_t> file = HeadOnly(row.Size, row.Length);
        EXPECT_EQ(f.Read(file, Dyna_Speicher_Fkt::ModeVersion), row.Version);
        // Decoding fails for the last row too, since 21 bytes hold no more than a head.
        EXPECT_EQ(f.Read(file, Dyna_Speicher_Fkt::ModeDecode), 0);
        if (row.Version == 0) {
            // One message from the probe and one from the decoding, as the list is not emptied
            // between the reads.
            ASSERT_EQ(f.Messages.size(), 2u);
            EXPECT_EQ(f.Messages[0].Key, "MsgCsCfgError");
            EXPECT_EQ(f.Messages[1].Key, "MsgCsCfgError");
        }
    }
}

// Bytes after the image, its two zero bytes and the announcement names (up to their all-zero end
// entry of 50 bytes) are reported in the trace log; the file is read all the same.
TEST(Rejection, BytesAfterTheWrittenEndAreReported) {
    CodecFixture f;
    f.Options->DeviceFamily = 1;
    f.SetAnnouncements({"Ansage eins"});
    std::vector<std::uint8_t> file = f.EncodeFile();
    const std::size_t length = file[2] | (file[3] << 8);
    // Two zero bytes, then 50 bytes for the one name and 50 for the end entry.
    ASSERT_EQ(file.size(), length + 2 + 2 * 50) << "one name and the end entry";
    EXPECT_EQ(f.Read(file), 1);
    // Must be checked before the second read, because the log keeps growing.
    EXPECT_EQ(f.LogText().find("nach dem Ende"), std::string::npos) << "nothing after the end";
    // The new bytes lie behind the stored length, so the checksum still holds and the file is
    // accepted; the log counts exactly these three.
    file.insert(file.end(), {'x', 'y', 'z'});
    EXPECT_EQ(f.Read(file), 1);
    EXPECT_NE(f.LogText().find("Cfg: 3 Bytes nach dem Ende der Datei nicht gelesen"), std::string::npos)
        << f.LogText();
}

// The counterpart of the refusals: combinations that look unusual but must load without a message.
struct AcceptedCase {
    const char* Name;
    int ConfigType;
    int SubType;
    int Variant;
    CodecSettings Settings;
};

TEST(Rejection, AcceptsWhatTheModeAllows) {
    const AcceptedCase cases[] = {
        {"type 3 with sub-type 0", 3, 0, 0, {}},
        {"special-function file in special mode", 9, 0, 1, Special()},
        {"alarm-box file in alarm-box mode", 9, 0, 8, AlarmBox()},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CodecFixture f;
        f.Image->SystemTypeWords.ConfigType = c.ConfigType;
        f.Image->SystemTypeWords.ConfigSubType = c.SubType;
        f.Options->ConfigVariant = c.Variant;
        f.Options->DeviceFamily = 2;
        const std::vector<std::uint8_t> file = f.EncodeFile();
        // As in the refusal table, the mode applies to the read only.
        f.Context.Settings = c.Settings;
        EXPECT_EQ(f.Read(file), 1);
        EXPECT_TRUE(f.Messages.empty());
        EXPECT_EQ(f.Options->ConfigVariant, c.Variant);
    }
}

} // namespace
