/*
 * Checks how control files become device type records, how those records are cached, and how call
 * types, upload entries and download entries are read from them. Text reaches the parser in two
 * ways: Parse writes a file and hands the open stream over, while GetDeviceType looks for a file
 * named after the id in an identification record. The entry parsers are also called directly with
 * a single line and a record that supplies the base path. Log, options and cache are shared by the
 * whole process, so the fixture empties the log before a test and clears the debug mask and the
 * cache after it.
 */
#include "server/ControlFile.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTypeList.h"
#include "server/ServerOptions.h"

#include "tests/server/ServerTestSupport.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// An identification record whose bytes 32-35 hold the id and byte 34 the board code.
std::array<std::uint8_t, 80> Identification(std::uint32_t id) {
    std::array<std::uint8_t, 80> record{};
    for (int i = 0; i < 4; ++i) {
        // The id is stored with its highest byte first: 0x0000A1B2 puts 00 00 A1 B2 into bytes 32
        // to 35, so the board code in byte 34 is A1.
        record[32 + i] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
    }
    return record;
}

std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line;
    }
    return text;
}

class ControlFileTest : public ::testing::Test {
protected:
    void SetUp() override { TakeLogLines(); }
    // The flush keeps the cache while a device connection is listed, so a test that adds one has
    // to remove it before it ends.
    void TearDown() override {
        gServerOptions.DebugMask = 0;
        FlushDeviceTypes();
    }

    // Parses the text as a control file.
    static int Parse(const std::string& text, DeviceTypeRecord& record) {
        WorkingDirectory::Write("control.Kmd", text);
        std::FILE* file = std::fopen("control.Kmd", "r");
        const int error = ParseControlFile(record, file);
        std::fclose(file);
        return error;
    }
    // Uses EXPECT_EQ because the ASSERT macros need a function that returns void. After a failed
    // parse the text is reported and the caller still gets the record, filled as far as the parser
    // came.
    static DeviceTypeRecord Parsed(const std::string& text) {
        DeviceTypeRecord record;
        EXPECT_EQ(Parse(text, record), 0) << text;
        return record;
    }

    // As a fixture member it exists before SetUp runs and until after TearDown, so it covers the
    // whole test body.
    WorkingDirectory dir_;
};

} // namespace

TEST_F(ControlFileTest, TheIdBytesNameTheFileInLowerCaseHex) {
    WorkingDirectory::Write("K0000a1b2.Kmd", "Kmd=3\n");
    const auto id = Identification(0x0000A1B2);
    const DeviceTypeRecord* record = GetDeviceType(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->DeviceTypeId, 0x0000A1B2u);
    EXPECT_EQ(record->Level, 3);
    EXPECT_EQ(GetDeviceType(id), record) << "kept in the cache";

    // This part needs a file system that tells upper from lower case: the name looked for is
    // K0000a1b3.Kmd, and the file written here must not match it.
    WorkingDirectory::Write("K0000A1B3.Kmd", "Kmd=3\n");
    EXPECT_EQ(GetDeviceType(Identification(0x0000A1B3)), nullptr)
        << "upper-case name is not the control file";
    EXPECT_EQ(ControlFileName(0xDEADBEEF), "Kdeadbeef.Kmd");
}

TEST_F(ControlFileTest, EveryErrorIsLoggedWithItsCodeAndLine) {
    const std::string later = "Modul = $33 K\n";
    const struct {
        std::string Text;
        int Code;
        int Line;
    } cases[] = {
        {"Kmd 3\n", 1, 1},
        {"# level\nKmd=6\n", 1, 2},
        {"Kmd=x\n", 1, 1},
        {"Konfig=Abc\nEndian=BIG\n\n", 2, 3},
        {"Kmd=0\n", 2, 1},
        {"Kmd=3\nEndian=middle\n", 3, 2},
        {"Endian BIG\n", 3, 1},
        {"Passwort Lesen\n", 3, 1},
        {"Rzz = K\n", 4, 1},
        {"R31 K\n", 4, 1},
        {"R31 = \"RUF K\n", 4, 1},
        {"G01 = K\n", 4, 1},
        {"G1 01 = K\n", 4, 1},
        {"Modul $33 K\n", 4, 1},
        {"FwEnde K\n", 4, 1},
        {"Upload x.bin 1\n", 4, 1},
        {"Download x\\*.wav 1\n", 4, 1},
        {"Tcp K\n", 4, 1},
        {"PfadTyp kein\n", 4, 1},
        {"Pfad Daten\n", 4, 1},
        {"R31 = Q\n", 5, 1},
        {"R31 =K\n", 5, 1},
        {"G01 01 = K+G\n", 5, 1},
        {"Tcp = K+J\n", 5, 1},
        {"Konfig x= abc\n", 6, 1},
        {"Konfig = abcdefghijklmnop\n", 6, 1},
        {"Konfig = ab cd\n", 6, 1},
        {"Modul = $33 \"0123456789\" K\n", 6, 1},
        {"Modul = $100 K\n", 6, 1},
        {"Modul = $ K\n", 6, 1},
        {"Pfad=" + std::string(250, 'p') + "\n", 6, 1},
        {"Pfad = ..\\Nachbar\n", 6, 1},
        {"Pfad = C:\\Urdo\n", 6, 1},
        {"Konfig Abc\n", 7, 1},
        {"Modul = \"Ext\" K\n", 7, 1},
        {"Modul = $33 K\nModul = $34 K\n", 7, 2},
        {"Kmd=3\n" + Repeat("R31 = K\n", 21), 8, 22},
        {Repeat("G01 01 = K\n", 21), 8, 21},
        {"Konfig=a\nKonfig=b\n", 8, 2},
        {later + Repeat("Modul = $34 \"n\" K\n", 4), 8, 5},
        {Repeat("Upload = x.bin 1\n", 17), 8, 17},
        {Repeat("Download = x\\*.wav 1\n", 17), 8, 17},
        {"Upload = x.bin 1\nPfad = Daten\n", 9, 2},
        {"KonfigVers = ff ff ff\n", 10, 1},
        {"KonfigVers ff ff ff ff\n", 10, 1},
        {"Modul = $33 Q\n", 15, 1},
        {"FwEnde = Q\n", 35, 1},
        {later + "Modul = $34 \"Zwei\" H\n", 35, 2},
        {later + "Modul = $34 \"Zwei\" U\n", 35, 2},
        {later + "Modul = $34 \"Zwei\" H-\n", 45, 2},
    };
    const auto id = Identification(0x0000A1B2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 60));
        // Each row rewrites the file of the same id. This works because a file with an error
        // leaves nothing in the cache, so the next lookup reads the new text.
        WorkingDirectory::Write("K0000a1b2.Kmd", c.Text);
        EXPECT_EQ(GetDeviceType(id), nullptr);
        char expected[128];
        std::snprintf(expected, sizeof expected,
                      "Steuerdatei 'K0000a1b2.Kmd' nicht in Ordnung, Fehler: %d in Zeile %d", c.Code, c.Line);
        const auto lines = TakeLogLines();
        ASSERT_FALSE(lines.empty());
        // The error is the last line logged, and it ends in two blanks that belong to the
        // comparison.
        EXPECT_EQ(lines.back(), std::string(expected) + "  ");
    }
}

TEST_F(ControlFileTest, OnlyALevelGivesTheDefaultModuleAndPrefix) {
    const DeviceTypeRecord record = Parsed("Kmd=3\n");
    EXPECT_EQ(record.Level, 3);
    EXPECT_EQ(record.ModuleCount, 1);
    // The group is the character '2', which is 0x32, and not the number 2.
    EXPECT_EQ(record.Modules[0].BlockGroup, '2');
    // In this word the bit 0x1000 of letter D is set and the bit 0x4000 of letter E is not, which
    // decides the two file groups checked below.
    EXPECT_EQ(record.Modules[0].ServerTasks, 0x317Fu);
    EXPECT_EQ(record.Modules[0].DeviceTasks, 0x317Fu);
    EXPECT_EQ(record.FilePrefix, "Konfig");
    EXPECT_EQ(record.BigEndian, 0);
    EXPECT_EQ(record.VersionMask, (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(record.UnnamedFileGroup, '2') << "0x317F has D";
    EXPECT_EQ(record.NamedFileGroup, 0) << "0x317F has no E";
}

TEST_F(ControlFileTest, ModuleLinesSplitTheLettersByCallDirection) {
    gServerOptions.DebugMask = DEBUG_L4;
    // A letter with + goes only into the first task word, one with - only into the second, and one
    // without a sign into both. In the first line K sets 0x1 and k sets 0x100, and the first
    // module also gains U, 0x10, in both words: 0x11 and 0x110. The minus after the key itself
    // marks the module as optional, and the name may stand before or after the group.
    const DeviceTypeRecord record = Parsed("Kmd=3\n"
                                           "Modul = $33 \"Ext\" K+ k-\n"
                                           "Modul- = $34 \"Zwei\" K\n"
                                           "Modul = \"Drei\" $3F D E-\n");
    ASSERT_EQ(record.ModuleCount, 3);
    EXPECT_EQ(record.Modules[0].BlockGroup, 0x33);
    EXPECT_EQ(record.Modules[0].Suffix, "Ext");
    EXPECT_EQ(record.Modules[0].ServerTasks, 0x11u);
    EXPECT_EQ(record.Modules[0].DeviceTasks, 0x110u);
    EXPECT_EQ(record.Modules[0].Optional, 0);
    EXPECT_EQ(record.Modules[1].Optional, 1);
    EXPECT_EQ(record.Modules[1].ServerTasks, 0x1u);
    EXPECT_EQ(record.Modules[1].DeviceTasks, 0x1u);
    EXPECT_EQ(record.Modules[2].BlockGroup, 0x3F);
    EXPECT_EQ(record.Modules[2].ServerTasks, 0x1000u);
    EXPECT_EQ(record.Modules[2].DeviceTasks, 0x5000u);
    // The third module is the only one with D, so it supplies the group. Its E- reaches only the
    // second word, 0x5000, and therefore does not count for the named group.
    EXPECT_EQ(record.UnnamedFileGroup, 0x3F);
    EXPECT_EQ(record.NamedFileGroup, 0) << "the file groups follow the first task word";
    EXPECT_TRUE(LogHas(TakeLogLines(), "Modul 0 BlGruppe:$33 Aufgaben $11 $110 Name:Ext"));

    const DeviceTypeRecord first = Parsed("Kmd=3\nModul = $40 H\n");
    EXPECT_EQ(first.Modules[0].ServerTasks, 0x14u) << "the first module may have H and always has U";
}

TEST_F(ControlFileTest, ValuesOfTheSimpleKeys) {
    for (const auto& [text, big] : {std::pair{"little", 0}, {"BIG", 1}, {"big", 1}, {"LiTTle", 0}}) {
        EXPECT_EQ(Parsed(std::string("Kmd=1\nEndian = ") + text + "\n").BigEndian, big) << text;
    }
    // The letters after the plus in FwEnde add no tasks: K and S alone make 0x1 + 0x2 = 0x3. The
    // version mask is read as hex with one or two digits a byte, and backslashes in the path
    // become slashes.
    const DeviceTypeRecord record = Parsed("Kmd=5\nPasswort = Lesen,Terminal\nKonfigVers = 1 a2 FF 0\n"
                                           "Konfig = Geraet\nFwEnde = K S+GJ\nTcp = T\nPfad = Daten\\Urdo\n");
    EXPECT_EQ(record.PasswordFlags, 0x3u);
    EXPECT_EQ(record.VersionMask, (std::array<std::uint8_t, 4>{0x01, 0xA2, 0xFF, 0x00}));
    EXPECT_EQ(record.FilePrefix, "Geraet");
    EXPECT_EQ(record.ServiceEndTasks, 0x3u);
    EXPECT_EQ(record.TcpTasks, 0x8u);
    EXPECT_EQ(record.BasePath, "Daten/Urdo");

    // An unknown value is no error but gives 0, the same as SerNr. The whole word must match, so
    // IpAdx is not taken for IpAd. The forms with H lie three above the plain ones, such as bSpez
    // 2 and bSpezH 5.
    const struct {
        const char* Value;
        int PathType;
    } pathTypes[] = {
        {"SerNr", 0},  {"IpAd", 1},  {"IpAdx", 0},  {"bSpez", 2}, {"bSpezH", 5}, {"hSpez", 3},
        {"hSpezH", 6}, {"lSpez", 4}, {"lSpezH", 7}, {"kein", 8},  {"anders", 0},
    };
    for (const auto& c : pathTypes) {
        EXPECT_EQ(Parsed(std::string("Kmd=2\nPfadTyp = ") + c.Value + "\n").PathType, c.PathType) << c.Value;
    }
}

TEST_F(ControlFileTest, BlanksTabsAndCommentsChangeNothing) {
    const DeviceTypeRecord plain = Parsed("Kmd=4\nEndian=BIG\nR31 = \"RUF_ABRUF\" K,S+GJ\nG01 02 = T+J\n");
    // The same four settings as above, spread out. A # starts a comment even directly after a
    // value, as in BIG#order, and the comma between task letters separates just as a blank does.
    const DeviceTypeRecord spaced = Parsed("  Kmd\t=   4    # level\n"
                                           "\tEndian\t=\tBIG#order\n"
                                           "# a comment line\n"
                                           "R31   =  \"RUF_ABRUF\"\t K ,  S   +  G   J   \n"
                                           "G01\t02 =\tT + J # status\n");
    EXPECT_EQ(spaced.Level, plain.Level);
    EXPECT_EQ(spaced.BigEndian, 1);
    ASSERT_EQ(spaced.CallTypes.size(), 1u);
    ASSERT_EQ(spaced.StatusTable.size(), 1u);
    EXPECT_EQ(spaced.CallTypes[0].Name, plain.CallTypes[0].Name);
    EXPECT_EQ(spaced.CallTypes[0].Tasks, 0x3u);
    // G and J stand after the plus: they set these two flags and add nothing to the tasks, which
    // stay at K and S.
    EXPECT_EQ(spaced.CallTypes[0].UseStatusTable, 1);
    EXPECT_EQ(spaced.CallTypes[0].ReadJobList, 1);
    // The first number of a G line is the mask and the second the value to compare with.
    EXPECT_EQ(spaced.StatusTable[0].Mask, 0x01);
    EXPECT_EQ(spaced.StatusTable[0].Value, 0x02);
    EXPECT_EQ(spaced.StatusTable[0].Tasks, plain.StatusTable[0].Tasks);
    EXPECT_EQ(spaced.StatusTable[0].ReadJobList, 1);
}

TEST_F(ControlFileTest, LongLinesAreReadInChunksAndCounted) {
    DeviceTypeRecord record;
    EXPECT_EQ(Parse("#" + std::string(254, 'x') + "Kmd=3\nPfadTyp = kein\n", record), 0);
    EXPECT_EQ(record.Level, 3) << "the chunk after 255 characters is a line of its own";
    EXPECT_EQ(record.LineNumber, 3);
}

TEST_F(ControlFileTest, CallTypesAndTheStatusTable) {
    const DeviceTypeRecord record = Parsed("Kmd=3\nTcp = D\n"
                                           "R31 = \"" +
                                           std::string(25, 'N') +
                                           "\" K+T\n"
                                           "R32 = \"RUF_STATUS\" k+GJ\n"
                                           "R33 = S\n"
                                           "G01 01 = H\n"
                                           "G02 00 = T+J\n"
                                           "G00 00 = U\n");
    // Names are cut to 19 characters; the 25 given here are no error.
    EXPECT_EQ(record.CallTypes[0].Name, std::string(19, 'N'));
    EXPECT_EQ(record.CallTypes[2].Name, "");
    // For code 0x32 the letter G adds the table: status 0x01 matches mask 01 value 01 (H, 0x4) and
    // mask 02 value 00 (T, 0x8), whereas status 0x03 matches only the first. The line with mask 00
    // adds its U, 0x10, to none of the results. The Tcp line adds 0x1000 to code 0x31, but not to
    // 0x32 or 0x99, whose tasks come through the table. An unknown code gets the name RUF_FEHLER
    // and the tasks of the table alone.
    const struct {
        std::uint8_t Code;
        std::uint8_t Status;
        std::uint32_t LineType;
        std::string Name;
        std::uint32_t Tasks;
        bool JobList;
        bool Found;
    } cases[] = {
        {0x31, 0x01, LineIsdn, std::string(19, 'N'), 0x1, false, true},
        {0x31, 0x01, LineTcp, std::string(19, 'N'), 0x1001, false, true},
        {0x32, 0x01, LineTcp, "RUF_STATUS", 0x100 | 0x4 | 0x8, true, true},
        {0x32, 0x03, LineIsdn, "RUF_STATUS", 0x100 | 0x4, true, true},
        {0x33, 0x01, LineIsdn, "", 0x2, false, true},
        {0x99, 0x00, LineIsdn, "RUF_FEHLER", 0x8, true, false},
        {0x99, 0x01, LineTcp, "RUF_FEHLER", 0x4 | 0x8, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        CallTypeResult result;
        EXPECT_EQ(LookupCallType(record, c.Code, c.Status, c.LineType, result), c.Name);
        EXPECT_EQ(result.Tasks, c.Tasks);
        EXPECT_EQ(result.ReadJobList, c.JobList);
        EXPECT_EQ(result.Found, c.Found);
    }
}

TEST_F(ControlFileTest, BoardsWithoutControlFileUseTheBuiltInRecord) {
    gServerOptions.DebugMask = DEBUG_L4;
    // Byte 34 is E5 here, and no control file is written for this id.
    auto id = Identification(0x0001E500);
    const DeviceTypeRecord* record = GetDeviceType(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Level, 2);
    EXPECT_EQ(record->FilePrefix, "") << "module files are \".bin\" and \"L.bin\"";
    EXPECT_EQ(record->ModuleCount, 1);
    EXPECT_EQ(record->CallTypes.size(), 9u);
    EXPECT_TRUE(LogHas(TakeLogLines(), "Voreinstellung für Board $e5 verwendet"));
    CallTypeResult result;
    EXPECT_EQ(LookupCallType(*record, 0x38, 0x03, LineIsdn, result), "RUF_HIST");
    // 0xE is S, H and T together: 0x2 + 0x4 + 0x8.
    EXPECT_EQ(result.Tasks, 0xEu);
    EXPECT_EQ(LookupCallType(*record, 0xA0, 0x00, LineIsdn, result), "RUF_KONF");
    EXPECT_EQ(result.Tasks, 0x1u);
    for (const std::uint8_t board : {0xE6, 0xE4, 0xE3, 0x76, 0x75, 0x74}) {
        id[34] = board;
        // Byte 35 changes as well, so the ids end in pairs such as E6E6; the board code in byte 34
        // is enough to find the record.
        id[35] = board;
        EXPECT_NE(GetDeviceType(id), nullptr) << int(board);
    }
    EXPECT_EQ(GetDeviceType(Identification(0x00019900)), nullptr);
}

TEST_F(ControlFileTest, UploadEntries) {
    DeviceTypeRecord record;
    record.BasePath = "Basis";
    const struct {
        const char* Text;
        bool Valid;
        std::string Path = {};
        std::string Key = {};
        std::uint16_t Type = 0;
        std::int32_t ToDevice = 0;
        std::int32_t Named = 0;
        std::int32_t Conversion = 0;
    } cases[] = {
        {"Daten\\*.wav 5 w", true, "Daten/*.wav", "daten/wav", 5, 1, 0, 1},
        {"  ..\\Gemein\\Text.TXT 0x10 e W", true, "Gemein/Text.TXT", "gemein/txt", 16, 0, 1, 2},
        {"abc.bin 010", true, "abc.bin", "abin", 8, 1, 0, 0},
        {"Liste e", true, "Liste", "liste", 0xFFFE, 1, 1, 0},
        {"x.bin 65534", true, "x.bin", "xbin", 0xFFFE, 1, 0, 0},
        {"x.bin", false},
        {"x.bin w", false},
        {"x.bin 65535", false},
        {"C:\\fw.bin 1", false},
        {"..\\..\\etc\\passwd 1", false},
        {"Daten\\..\\..\\x 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        UploadEntry entry;
        ASSERT_EQ(ParseUploadEntry(record, c.Text, entry), c.Valid);
        if (!c.Valid) {
            continue;
        }
        EXPECT_EQ(entry.Path, c.Path);
        EXPECT_EQ(entry.ComparisonKey, c.Key);
        EXPECT_EQ(entry.FileType, c.Type);
        EXPECT_EQ(entry.RelativeToDevice, c.ToDevice);
        EXPECT_EQ(entry.Named, c.Named);
        EXPECT_EQ(entry.Conversion, c.Conversion);
    }
    UploadEntry entry;
    ASSERT_TRUE(ParseUploadEntry(record, std::string(300, 'a') + " 1", entry));
    // The base path "Basis" has 5 characters, which leaves 250 - 5 = 245.
    EXPECT_EQ(entry.Path.size(), 245u) << "base path and path stay within 250 characters";

    // Unnamed entries are of one kind when their types agree, whatever the folder. Named ones are
    // compared by folder and extension, so the fourth entry counts as new although type 5 came
    // before. The last line has neither a type nor e: it is logged and left out, but the rest of
    // the file stays valid, hence six entries out of seven lines.
    const DeviceTypeRecord file =
        Parsed("Kmd=3\nUpload = a\\x.wav 5\nUpload = b\\y.wav 5\nUpload = c.txt 6\n"
               "Upload = a\\x.wav 5 e\nUpload = b\\x.wav 5 e\nUpload = b\\z.wav 5 e\n"
               "Upload = kaputt\n");
    ASSERT_EQ(file.SendList.size(), 6u);
    EXPECT_EQ(file.SendList[0].FirstOfKind, 1);
    EXPECT_EQ(file.SendList[1].FirstOfKind, 0) << "same type, unnamed";
    EXPECT_EQ(file.SendList[2].FirstOfKind, 1);
    EXPECT_EQ(file.SendList[3].FirstOfKind, 1);
    EXPECT_EQ(file.SendList[4].FirstOfKind, 1) << "named, other folder";
    EXPECT_EQ(file.SendList[5].FirstOfKind, 0) << "named, same folder and extension";
    EXPECT_TRUE(LogHas(TakeLogLines(), "Falsche Dateiangabe in Steuerdatei:\"kaputt\""));
}

// The path is checked as it is stored, after its cut to the room beside the base path.
TEST_F(ControlFileTest, ACutPathIsCheckedAfterTheCut) {
    DeviceTypeRecord record;
    // Leaves room for four characters. "a/.x" just fits, while "a/..x" loses its x and would then
    // name the parent folder, although the uncut text looks like a plain name.
    record.BasePath = std::string(PathWithBaseMax - 4, 'b');
    UploadEntry upload;
    EXPECT_TRUE(ParseUploadEntry(record, "a\\.x 1", upload));
    EXPECT_EQ(upload.Path, "a/.x");
    EXPECT_FALSE(ParseUploadEntry(record, "a\\..x 1", upload)) << "cut to \"a/..\"";
    DownloadEntry download;
    EXPECT_TRUE(ParseDownloadEntry(record, "a\\.x\\*.wav 1", download));
    EXPECT_EQ(download.Folder, "a/.x");
    EXPECT_FALSE(ParseDownloadEntry(record, "a\\..x\\*.wav 1", download)) << "cut to \"a/..\"";
}

TEST_F(ControlFileTest, DownloadEntries) {
    DeviceTypeRecord record;
    record.BasePath = "Basis";
    // Unlike an upload, a download with e needs the name on the device's side after it, and
    // without e it needs a type. The first and fourth rows show the folder's share of the
    // estimate: they differ by 8, the length of "Empfang/".
    const struct {
        std::string Text;
        bool Valid;
        std::string Folder = {};
        std::string Extension = {};
        std::string DeviceName = {};
        std::uint16_t Type = 0;
        std::int32_t Estimate = 0;
        std::uint8_t ToDevice = 0;
        std::uint8_t Conversion = 0;
    } cases[] = {
        {"Empfang\\*.wav 7 w", true, "Empfang/", ".wav", "", 7, 4 + 5 + 12 + 8, 1, 1},
        {"..\\Ablage\\*.txt e geraet.txt 3", true, "Ablage/", ".txt", "geraet.txt", 3, 12 + 4 + 5 + 7, 0, 0},
        {"Liste e ger", true, "Liste", "", "ger", 0xFFFE, 12 + 5 + 12 + 5, 1, 0},
        {"*.log 0x20", true, "", ".log", "", 32, 4 + 5 + 12, 1, 0},
        {"Empfang\\*.wav", false},
        {"Empfang\\datei 3", false},
        {"x\\*.wav", false},
        {"x\\*.wav 70000", false},
        {"x\\*.wav e", false},
        {"x\\*.wav e " + std::string(122, 'n'), false},
        {"x\\*.abcdefghijklmnop 1", false},
        {"/etc/*.wav 1", false},
        {"C:\\x\\*.wav 1", false},
        {"..\\..\\*.wav 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        DownloadEntry entry;
        ASSERT_EQ(ParseDownloadEntry(record, c.Text, entry), c.Valid);
        if (!c.Valid) {
            continue;
        }
        EXPECT_EQ(entry.Folder, c.Folder);
        EXPECT_EQ(entry.Extension, c.Extension);
        EXPECT_EQ(entry.DeviceSideName, c.DeviceName);
        EXPECT_EQ(entry.FileType, c.Type);
        EXPECT_EQ(entry.LengthEstimate, c.Estimate);
        EXPECT_EQ(entry.RelativeToDevice, c.ToDevice);
        EXPECT_EQ(entry.Conversion, c.Conversion);
    }
}

TEST_F(ControlFileTest, TheCacheEmptiesOnlyWithoutConnections) {
    WorkingDirectory::Write("K00000001.Kmd", "Kmd=1\n");
    WorkingDirectory::Write("K00000002.Kmd", "Kmd=2\n");
    ASSERT_NE(GetDeviceType(Identification(1)), nullptr);
    ASSERT_NE(GetDeviceType(Identification(2)), nullptr);
    TakeLogLines();
    PrintDeviceTypes();
    const auto lines = TakeLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Gerätetypen: ");
    // New records go to the front, so the type fetched last is number 0.
    EXPECT_EQ(lines[1], " 0 GerTyp: $00000002 ");
    EXPECT_EQ(lines[2], " 1 GerTyp: $00000001 ");

    auto* connection = new DeviceConnection(-1);
    gDeviceConnectionList.Add(connection);
    // Gives up the test's own hold; from here on the list keeps the connection alive until Remove.
    connection->LowerUseCount();
    FlushDeviceTypes();
    EXPECT_NE(gDeviceTypeList.Head, nullptr);
    gDeviceConnectionList.Remove(connection);
    FlushDeviceTypes();
    EXPECT_EQ(gDeviceTypeList.Head, nullptr);
}
