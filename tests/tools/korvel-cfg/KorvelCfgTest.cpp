/*
 * Runs the built korvel-cfg program through the shell and judges it by exit code, standard output,
 * standard error and the files it leaves. Expected files come from calling the codec and the
 * configuration builder directly in the test process, so tool and library are held to the same
 * bytes. Exit code 0 stands for success, 1 for a file that is refused or cannot be converted, and
 * 2 for wrong arguments. Each test works in its own temporary folder, and a settings file written
 * there switches the tool's modes.
 */
#include "codec/AnnouncementTable.h"
#include "codec/ConfigurationSave.h"
#include "codec/Dynaspfktv430.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/NewConfiguration.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/codec/V430File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::filesystem::path ShippedDirectory = std::filesystem::path(KORVEL_SOURCE_DIR) / "resources";

// ExitCode stays -1 when the tool could not be started or did not end by a normal exit, so it
// matches none of the codes the tests expect.
struct ToolRun {
    int ExitCode = -1;
    std::string Output; // standard output
    std::string Errors; // standard error
};

// The arguments pass through the shell as they stand, so callers must quote paths with Quoted.
// popen hands back standard output only; standard error therefore goes to a file in a folder that
// lives as long as this call.
ToolRun Tool(const std::string& arguments) {
    ToolRun run;
    const TempDir errors;
    const std::filesystem::path errorFile = errors / "stderr";
    const std::string command = std::string(KORVEL_CFG) + " " + arguments + " 2>'" + errorFile.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    // Reads to the end before pclose, so the tool cannot stall on a full pipe. Lines longer than
    // the buffer arrive in pieces and are joined again in Output.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.Output += buffer;
    }
    const int status = ::pclose(pipe);
    // The wait status packs more than the exit code; WEXITSTATUS has a meaning only after
    // WIFEXITED holds.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the tool has ended and its messages are complete, and before
    // `errors` removes the folder on return.
    run.Errors = TempDir::ReadFile(errorFile);
    return run;
}

// Moves on by one character after each hit, so overlapping hits count: "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Single quotes keep blanks and other special characters from the shell. The path itself must not
// contain a single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    const std::string text = TempDir::ReadFile(path);
    return {text.begin(), text.end()};
}

// The file the save command writes for the fixture's working image, with its time stamp.
std::vector<std::uint8_t> SavedFile(CodecFixture& f, std::uint32_t timeStamp) {
    AnnouncementTable announcements;
    // The names are collected from the image and handed to the fixture before the save, so that
    // the saved file can carry its announcement-name table.
    announcements.CollectNames(*f.Image, *f.Options);
    f.SetAnnouncements(announcements.Names());
    // The stamp is part of the file, so a given one is needed wherever the result is compared byte
    // for byte.
    f.Context.TimeStamp = [timeStamp] { return timeStamp; };
    const std::filesystem::path file = f.Dir / "saved.cfg";
    Dyna_Speicher_Fkt codec(f.Context);
    // An empty vector means the save failed; callers that don't compare the result with a known
    // file check for it first.
    return SaveConfiguration(codec, f.Context, file) ? Bytes(file) : std::vector<std::uint8_t>{};
}

// GoogleTest builds a new fixture object for each test, so `dir` starts empty every time and files
// of one test cannot be seen by another.
class KorvelCfgTest : public ::testing::Test {
protected:
    // The name is the same on every call, so a second call replaces the text behind a path
    // returned earlier. Finish all runs with one settings file before writing the next.
    std::filesystem::path WriteIni(const std::string& text) const {
        const std::filesystem::path ini = dir / "KorvelNG.ini";
        TempDir::WriteFile(ini, text);
        return ini;
    }

    TempDir dir;
};

// Types run from 0 to 11; 12 is the first one refused, as the test of wrong arguments shows.
TEST_F(KorvelCfgTest, NewOfEveryTypeReadsBackOk) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        const auto file = dir / ("new" + std::to_string(type) + ".cfg");
        ASSERT_EQ(Tool("new --type " + std::to_string(type) + " " + Quoted(file)).ExitCode, 0);
        const ToolRun result = Tool("read " + Quoted(file));
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Output, "6.10 ok\n");
        EXPECT_EQ(Tool("version " + Quoted(file)).Output, "6.10\n");
    }
}

// The tool's file is the one the build and the save command give for the dialog's choices: the
// unknown-customer name, the second password from the settings, the first offered IP type unless one is
// chosen, and in alarm-box mode the port, its text and the password limits.
TEST_F(KorvelCfgTest, NewWritesTheBuildOfTheDialogsChoices) {
    struct Case {
        int type;
        std::string options;
        std::string ini;
        int ipType;
        bool special;
        bool alarmBox;
        std::int32_t zajThresholdA;
        std::string password2;
    };
    // `ipType` is the value expected in the file, whether or not the options name it: type 3
    // without --subtype must give 2, while type 7 gets its 5 from --subtype 5. In the same way
    // "JVX" is the second password expected when the settings file names none.
    const Case cases[] = {
        {3, "", "", 2, false, false, 15, "JVX"},
        {7, "--subtype 5 --family QXL", "", 5, false, false, 15, "JVX"},
        {9, "--subtype 1", "[Pwd]\nNeuKonfigPasswort2=abc\n", 1, false, false, 15, "abc"},
        {0, "", "[Sonderfunktion]\nSoAktiv=1\nZAJSchwellwertA=9\n", 0, true, false, 9, "JVX"},
        {10, "", "[Sonderfunktion]\nAlarmBox=1\nAlarmBoxPort=4711\n[Pwd]\nVersuche=5\nSperrzeit=7\n", 0,
         false, true, 15, "JVX"},
    };
    const LanguageTexts texts(ShippedDirectory / "KorvelNG.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto file = dir / "new.cfg";
        const std::string ini = c.ini.empty() ? "" : " --ini " + Quoted(WriteIni(c.ini));
        ASSERT_EQ(Tool("new --type " + std::to_string(c.type) + " " + c.options + ini + " " + Quoted(file))
                      .ExitCode,
                  0);
        const std::vector<std::uint8_t> written = Bytes(file);

        CodecFixture f;
        // The modes must be set before the read, because the reader refuses a file whose special
        // or alarm-box mode differs from its own.
        f.Context.Settings.SpecialMode = c.special;
        f.Context.Settings.AlarmBoxMode = c.alarmBox;
        f.Context.Settings.ZajThresholdA = c.zajThresholdA;
        ASSERT_EQ(f.Read(written), 1);
        // The tool stamps the file with a time the test cannot know, so the stamp is taken from
        // the file itself. This has to happen before BuildNewConfiguration works on the same
        // image.
        const std::uint32_t timeStamp = f.Image->SystemTypeWords.TimeStamp;

        NewConfigurationChoice choice;
        choice.ConfigType = c.type;
        choice.IpType = c.ipType;
        choice.SpecialMode = c.special;
        choice.AlarmBoxMode = c.alarmBox;
        choice.Defaults = {c.special, c.zajThresholdA, 6};
        choice.SystemName = Utf8ToCp1252(texts.Text("FormKndNeu", "KndUnbekannt"));
        choice.Password2 = c.password2;
        // These are the numbers in the settings text of the last case: port 4711, five tries and a
        // lock time of 7.
        if (c.alarmBox) {
            choice.AlarmBoxPort = 4711;
            choice.AlarmBoxPortText = Utf8ToCp1252(texts.Text("Ports", "StrPortBezAlarmBox"));
            choice.PasswordRetries = 5;
            choice.PasswordLockTime = 7;
        }
        BuildNewConfiguration(*f.Image, *f.Options, choice);
        // Saving the newly built image with the tool's own stamp must give the tool's file, byte
        // for byte.
        EXPECT_EQ(SavedFile(f, timeStamp), written);
    }
}

TEST_F(KorvelCfgTest, CopyOfAWrittenFileGivesTheSameBytes) {
    for (const int type : {0, 5, 9, 11}) {
        SCOPED_TRACE(type);
        CodecFixture f;
        FillFullConfiguration(*f.Image, *f.Options, type);
        const std::vector<std::uint8_t> saved = SavedFile(f, FixedTimeStamp);
        // Without this check a failed save would make the test compare nothing with nothing.
        ASSERT_FALSE(saved.empty());
        const auto in = dir / "in.cfg";
        const auto out = dir / "out.cfg";
        TempDir::WriteFile(in, std::string(saved.begin(), saved.end()));
        ASSERT_EQ(Tool("copy " + Quoted(in) + " " + Quoted(out)).ExitCode, 0);
        // Equal bytes also mean that the copy kept the time stamp and the announcement names of
        // its source.
        EXPECT_EQ(Bytes(out), saved);
    }
}

// An older format is read as the Open command reads it; its copy is a file of the current format, with
// the device family the Open command asks for and the link options it derives.
TEST_F(KorvelCfgTest, ReadAndCopyTakeTheOlderFormats) {
    // The version word 0x0430 is what the tool prints as 4.30, and the 2 is the configuration type
    // found again in the copy below.
    OldFormatFile old = File430(0x0430, 2);
    old.U16(708, NamedNslTarget(old, "Nord", 1, 1)); // over IP, where the link option is kept
    // The words at 708 and 710 are neighbours: "Nord" comes back as entry 0 of the target table
    // and "Sued" as entry 1.
    old.U16(708 + 2, NamedNslTarget(old, "Sued", 0));
    const std::vector<std::uint8_t> bytes = old.File();
    const auto in = dir / "alt.ISDNIP";
    const auto out = dir / "neu.ISDNIP";
    TempDir::WriteFile(in, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Tool("version " + Quoted(in)).Output, "4.30\n");
    const ToolRun read = Tool("read " + Quoted(in));
    EXPECT_EQ(read.ExitCode, 0);
    EXPECT_EQ(read.Output, "4.30 ok\n");

    // The old file leaves the device family open. Without --family the copy stops with exit code
    // 1, names the missing answer by its language key and leaves no output file.
    const ToolRun unanswered = Tool("copy " + Quoted(in) + " " + Quoted(out));
    EXPECT_EQ(unanswered.ExitCode, 1);
    EXPECT_TRUE(unanswered.Errors.starts_with("Allg.MsgGeraeteFamilieFehlt: ")) << unanswered.Errors;
    EXPECT_FALSE(std::filesystem::exists(out));
    // QXI is not an accepted family, which is an argument error (2) and not a refusal of the file
    // (1).
    EXPECT_EQ(Tool("copy --family QXI " + Quoted(in) + " " + Quoted(out) + " 2>/dev/null").ExitCode, 2);

    // The number is the DeviceFamily code the copy must hold. Both rounds write the same output
    // file, the second over the first.
    for (const auto& [family, code] : {std::pair{"QXA", 1}, std::pair{"VQX", 3}}) {
        SCOPED_TRACE(family);
        ASSERT_EQ(Tool("copy --family " + std::string(family) + " " + Quoted(in) + " " + Quoted(out)).ExitCode, 0);
        EXPECT_EQ(Tool("read " + Quoted(out)).Output, "6.10 ok\n");

        // The importer called directly on the old bytes serves as the reference for the customer
        // name.
        CodecFixture imported;
        ASSERT_EQ(DynaSpFktV430(imported.Context).ReadBytes(bytes, ConfigImporter::ModeDecode), 1);
        CodecFixture copied;
        ASSERT_EQ(copied.Read(Bytes(out)), 1);
        EXPECT_EQ(copied.Options->DeviceFamily, code);
        const NslTargetEntry& nord = copied.Image->NslTargetTable[0];
        EXPECT_EQ(TextOf(nord.Name), "Nord");
        // The family decides the derived option: "Nord" gets 1 for QXA and 0 for VQX (code 3), and
        // LinkMode follows it. "Sued" has 0 for both.
        EXPECT_EQ(nord.LinkOption, code == 3 ? 0 : 1);
        EXPECT_EQ(nord.LinkMode, nord.LinkOption);
        EXPECT_EQ(TextOf(copied.Image->NslTargetTable[1].Name), "Sued");
        EXPECT_EQ(copied.Image->NslTargetTable[1].LinkOption, 0);
        EXPECT_EQ(TextOf(copied.Options->CustomerRecord.CustomerName),
                  TextOf(imported.Options->CustomerRecord.CustomerName));
        EXPECT_EQ(copied.Image->SystemTypeWords.ConfigType, 2);
    }
}

// The device image form is the file without its announcement-name table.
TEST_F(KorvelCfgTest, CopyAsImageLeavesTheAnnouncementNamesOut) {
    CodecFixture f;
    FillFullConfiguration(*f.Image, *f.Options, 1);
    const std::vector<std::uint8_t> saved = SavedFile(f, FixedTimeStamp);
    const auto in = dir / "in.cfg";
    const auto image = dir / "image.bin";
    TempDir::WriteFile(in, std::string(saved.begin(), saved.end()));
    ASSERT_EQ(Tool("copy --image " + Quoted(in) + " " + Quoted(image)).ExitCode, 0);
    // The stored length leaves out two bytes of the image, hence the + 2. The check that follows
    // proves that the saved file goes on beyond the image; otherwise the comparison would not show
    // that anything was left out, and the end iterator could pass the end of `saved`.
    const std::size_t imageLength = StoredLength(saved) + 2;
    ASSERT_LT(imageLength, saved.size());
    EXPECT_EQ(Bytes(image), std::vector<std::uint8_t>(saved.begin(), saved.begin() + imageLength));
    EXPECT_EQ(Tool("read " + Quoted(image)).Output, "6.10 ok\n");
}

TEST_F(KorvelCfgTest, RefusedFilesGiveTheirLanguageKeyAndExitCodeOne) {
    CodecFixture f;
    FillFullConfiguration(*f.Image, *f.Options, 2);
    const std::vector<std::uint8_t> saved = SavedFile(f, FixedTimeStamp);
    ASSERT_FALSE(saved.empty());
    std::vector<std::uint8_t> badSum = saved;
    // Inverts one byte and leaves the stored checksum as it was, so the two no longer agree.
    badSum[100] ^= 0xFF;
    std::vector<std::uint8_t> newer = saved;
    // Sets a version above the current 6.10, then renews the checksum, so that the version is the
    // only reason left to refuse the file.
    PutWord(newer, ConfigFile::VersionOffset, 0x0700);
    SetLengthAndChecksum(newer, StoredLength(newer));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // The language key that must open the text on standard error; standard output has to stay
        // empty.
        const char* output;
    };
    // 16 bytes: zeros but the version word 6.10 at 14; the length word 0 (the sum of no bytes is 0).
    std::vector<std::uint8_t> zeros(16, 0);
    PutWord(zeros, ConfigFile::VersionOffset, 0x0610);
    const Case cases[] = {
        {"checksum", badSum, "Allg.MsgCsCfgError: "},
        {"newer", newer, "Allg.MsgKorvError: "},
        {"empty", {}, "Allg.MsgCsCfgError: "},
        {"zeros", zeros, "Allg.MsgCsCfgError: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        TempDir::WriteFile(file, std::string(c.bytes.begin(), c.bytes.end()));
        const ToolRun result = Tool("read " + Quoted(file));
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, "") << "the reason goes to standard error";
        EXPECT_TRUE(result.Errors.starts_with(c.output)) << result.Errors;
        EXPECT_EQ(Occurrences(result.Errors, c.output), 1u) << "once: " << result.Errors;
        const auto out = dir / "out.cfg";
        EXPECT_EQ(Tool("copy " + Quoted(file) + " " + Quoted(out)).ExitCode, 1);
        // Every case shares this output name, so the check holds only because no earlier copy left
        // a file either.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Uses the files that the loop above wrote under their case names. Even the version command
    // checks the file before it prints a number.
    for (const char* name : {"checksum", "zeros"}) {
        SCOPED_TRACE(name);
        const ToolRun version = Tool("version " + Quoted(dir / name));
        EXPECT_EQ(version.ExitCode, 1);
        EXPECT_EQ(version.Output, "");
        EXPECT_EQ(Occurrences(version.Errors, "Allg.MsgCsCfgError: "), 1u) << version.Errors;
    }
    // A missing input file counts as a refused file (1), whereas a missing settings or language
    // file is an argument error (2) in the last test.
    EXPECT_EQ(Tool("read " + Quoted(dir / "missing.cfg")).ExitCode, 1);
}

// A file of the special mode is refused outside it: the settings file decides, as in the program.
TEST_F(KorvelCfgTest, SettingsFileSwitchesTheModesOfTheReader) {
    const auto special = dir / "special.cfg";
    // The blank before the equals sign is deliberate: the key must be recognised all the same.
    const std::string ini = " --ini " + Quoted(WriteIni("[Sonderfunktion]\nSoAktiv =1\n"));
    ASSERT_EQ(Tool("new --type 6" + ini + " " + Quoted(special)).ExitCode, 0);
    EXPECT_EQ(Tool("read" + ini + " " + Quoted(special)).Output, "6.10 ok\n");
    // The same file without the settings: the reader is in normal mode and refuses it.
    const ToolRun plain = Tool("read " + Quoted(special));
    EXPECT_EQ(plain.ExitCode, 1);
    EXPECT_TRUE(plain.Errors.starts_with("Allg.MsgCfgSoFktError: ")) << plain.Errors;

    const auto normal = dir / "normal.cfg";
    ASSERT_EQ(Tool("new --type 6 " + Quoted(normal)).ExitCode, 0);
    // Replaces the settings file written above, whose last use is already past. This is the
    // opposite mismatch, a normal file read in alarm-box mode, and it has a key of its own.
    const std::string alarmBox = " --ini " + Quoted(WriteIni("[Sonderfunktion]\nAlarmBox=1\n"));
    const ToolRun refused = Tool("read" + alarmBox + " " + Quoted(normal));
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Errors.starts_with("Allg.MsgCfgSoFktError1: ")) << refused.Errors;
}

TEST_F(KorvelCfgTest, WrongArgumentsAreRefusedWithExitCodeTwoAndWriteNothing) {
    const std::string out = Quoted(dir / "out.cfg");
    // "zehn" is a word where a number is expected, so the settings file itself is refused.
    const std::string badIni = Quoted(WriteIni("[Sonderfunktion]\nMIWSchwellwert2=zehn\n"));
    // The cases go from no command and an unknown one, through a missing type, a type one past the
    // last (12), subtypes and a family that are not accepted, and an option that new does not
    // take, to a missing output path, unusable settings or language files, and a copy with only
    // one path.
    const std::string cases[] = {
        "",
        "make " + out,
        "new " + out,
        "new --type 12 " + out,
        "new --type 0 --subtype 2 " + out,
        "new --type 2 --subtype 5 " + out,
        "new --type 4 --family QXI " + out,
        "new --type 1 --image " + out,
        "new --type 1",
        "new --type 1 --ini " + badIni + " " + out,
        "new --type 1 --ini " + Quoted(dir / "missing.ini") + " " + out,
        "new --type 1 --lang " + Quoted(dir / "missing.txt") + " " + out,
        "copy " + out,
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Tool(arguments + " 2>/dev/null").ExitCode, 2);
        // Checked after every case, so even a run that fails late must not have created the output
        // file.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.cfg"));
    }
}

} // namespace
