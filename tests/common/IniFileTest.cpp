/*
 * Reads and changes settings files through IniFile and compares both the values and the exact
 * bytes left on disk. The fixture writes the same Windows-style file into a fresh directory before
 * each test, so a test may alter it freely. Text goes in and comes out of IniFile as UTF-8, while
 * the file holds Windows-1252. The last test covers IniCache, which hands out one shared object
 * per file and brings it up to date when the file changes.
 */
#include "common/ini/IniFile.h"
#include "common/ini/IniCache.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A settings file as Windows programs leave them: CR LF, comments, blanks
// around keys and values, quotes, umlauts in Windows-1252.
const std::string WindowsFile = "; Einstellungen\r\n"
                                "[Log]\r\n"
                                "Aktiv=2\r\n"
                                "WriteDirect = 1 \r\n"
                                "\r\n"
                                "[Sonderfunktion]\r\n"
                                "SoAktiv=1\r\n"
                                "  ZAJSchwellwertA  =  120\r\n"
                                "Text=\"  mit Blanks  \"\r\n"
                                "Einzel='x'\r\n"
                                "Halb=\"offen\r\n"
                                "Gr\xf6\xdf" "e=gro\xdf\r\n"
                                "//Alt=7\r\n"
                                ";Kommentar=9\r\n"
                                "Hex=$1F\r\n"
                                "Hex2=0x10\r\n"
                                "Kaputt=12abc\r\n"
                                "Leer=\r\n"
                                "Taste mit Blank=ja\r\n"
                                "[Port Liste]\r\n"
                                "COM1=/dev/ttyS0\r\n";

// The order of the members matters: file is built from dir, so dir has to be declared first.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { TempDir::WriteFile(file, WindowsFile); }
    TempDir dir;
    std::filesystem::path file = dir / "KorvelNG.ini";
};

} // namespace

TEST_F(IniFileTest, ReadsStringsAsTheProfileFunctionsDo) {
    const IniFile ini(file);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The default is a text that occurs nowhere in the file, which tells a missing key from an
    // empty one: Leer gives "" and Fehlt gives the default. Case is ignored for umlauts too, but ß
    // has no capital here, so GRÖßE finds größe and GRÖSSE does not. Blanks around the requested
    // key are dropped. A key may start with two slashes, whereas a line starting with a semicolon
    // is a comment and yields no key.
    const Case cases[] = {
        {"Log", "Aktiv", "2"},
        {"LOG", "aktiv", "2"},
        {"log", "WriteDirect", "1"},
        {"Sonderfunktion", "SoAktiv ", "1"},
        {"Sonderfunktion", " zajschwellwerta", "120"},
        {"Sonderfunktion", "Text", "  mit Blanks  "},
        {"Sonderfunktion", "Einzel", "x"},
        {"Sonderfunktion", "Halb", "\"offen"},
        {"Sonderfunktion", "GRÖSSE", "<default>"},
        {"Sonderfunktion", "größe", "groß"},
        {"Sonderfunktion", "GRÖßE", "groß"},
        {"Sonderfunktion", "//Alt", "7"},
        {"Sonderfunktion", "Alt", "<default>"},
        {"Sonderfunktion", ";Kommentar", "<default>"},
        {"Sonderfunktion", "Leer", ""},
        {"Sonderfunktion", "Taste mit Blank", "ja"},
        {"Port Liste", "com1", "/dev/ttyS0"},
        {"Fehlt", "Aktiv", "<default>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, ReadsNumbersAndReportsValuesThatAreNone) {
    const IniFile ini(file);
    struct Case {
        const char* key;
        IniFile::NumberStatus status;
        int value;
    };
    // Both hex notations count: $1F is 1 * 16 + 15 = 31 and 0x10 is 16. Digits followed by letters
    // and an empty value are Invalid, which is kept apart from a key that is Missing.
    const Case cases[] = {
        {"SoAktiv", IniFile::NumberStatus::Valid, 1},
        {"ZAJSchwellwertA", IniFile::NumberStatus::Valid, 120},
        {"Hex", IniFile::NumberStatus::Valid, 31},
        {"Hex2", IniFile::NumberStatus::Valid, 16},
        {"Kaputt", IniFile::NumberStatus::Invalid, 0},
        {"Leer", IniFile::NumberStatus::Invalid, 0},
        {"Fehlt", IniFile::NumberStatus::Missing, 0},
    };
    for (const auto& c : cases) {
        const auto number = ini.ReadNumber("Sonderfunktion", c.key);
        EXPECT_EQ(number.status, c.status) << c.key;
        // The value is compared for Valid only; the zeros in the other rows are fillers and
        // promise nothing.
        if (c.status == IniFile::NumberStatus::Valid) {
            EXPECT_EQ(number.value, c.value) << c.key;
        }
    }
    // ReadInteger does not tell Invalid from Missing: either way the caller gets the default.
    EXPECT_EQ(ini.ReadInteger("Sonderfunktion", "Kaputt", -5), -5);
    EXPECT_EQ(ini.ReadInteger("Log", "Aktiv", 0), 2);
    EXPECT_TRUE(ini.ReadBool("Log", "WriteDirect", false));
    EXPECT_TRUE(ini.ReadBool("Log", "Fehlt", true));
    int value = 0;
    // Eleven digits exceed a 32-bit int, and this has to be refused instead of wrapping round.
    EXPECT_FALSE(IniFile::ParseInteger("99999999999", value));
    EXPECT_TRUE(IniFile::ParseInteger("-42", value));
    EXPECT_EQ(value, -42);
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineAndEndsLinesWithCrLf) {
    IniFile ini(file);
    // The key is found without regard to case, but the line is written anew in the caller's
    // spelling, so Aktiv=2 turns into AKTIV=0.
    ASSERT_TRUE(ini.WriteString("log", "AKTIV", "0"));
    ASSERT_TRUE(ini.WriteString("Log", "Neu", "Gerät"));
    ASSERT_TRUE(ini.WriteInteger("Server", "Port", 4712));
    std::string expected = WindowsFile;
    expected.replace(expected.find("Aktiv=2"), 7, "AKTIV=0");
    // 18 is the length of the WriteDirect line with its CR LF. The new key therefore goes directly
    // behind the last key of the section and in front of the blank line that separates it from the
    // next one.
    expected.replace(expected.find("WriteDirect = 1 \r\n") + 18, 0, "Neu=Ger\xe4t\r\n");
    // A section that does not exist yet is appended at the end, set off by a blank line.
    expected += "\r\n[Server]\r\nPort=4712\r\n";
    EXPECT_EQ(TempDir::ReadFile(file), expected);

    // A second object has to parse the file again, so this proves what is on disk and not what the
    // first one remembers.
    const IniFile again(file);
    EXPECT_EQ(again.ReadString("LOG", "neu", ""), "Gerät");
    EXPECT_EQ(again.ReadInteger("server", "port", 0), 4712);
}

TEST_F(IniFileTest, AcceptsLineFeedsOnlyAndCreatesMissingFiles) {
    TempDir::WriteFile(file, "[A]\nx=1\n[B]\ny = 2\n");
    IniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("b", "Y", 0), 2);
    ASSERT_TRUE(ini.WriteString("A", "z", "3"));
    // One write turns the ends of all lines into CR LF, also of those it did not change, but
    // leaves the blanks in "y = 2" alone.
    EXPECT_EQ(TempDir::ReadFile(file), "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny = 2\r\n");

    IniFile fresh(dir / "neu.ini");
    EXPECT_FALSE(fresh.Exists());
    EXPECT_EQ(fresh.ReadString("A", "x", "d"), "d");
    ASSERT_TRUE(fresh.WriteBool("A", "x", true));
    // The first section of a new file gets no blank line before it, and true is stored as 1.
    EXPECT_EQ(TempDir::ReadFile(dir / "neu.ini"), "[A]\r\nx=1\r\n");
}

// Contents given in memory read as the same file would, and a write goes to the named file.
TEST_F(IniFileTest, ContentsGivenInMemoryReadAsTheFileAndWriteToIt) {
    const std::filesystem::path named = dir / "anderes.ini";
    IniFile ini(named, WindowsFile);
    EXPECT_TRUE(ini.Exists());
    // Giving the contents creates no file; only the write further down does.
    EXPECT_FALSE(std::filesystem::exists(named));
    const IniFile fromFile(file);
    EXPECT_EQ(ini.ReadSections(), fromFile.ReadSections());
    for (const std::string& section : fromFile.ReadSections()) {
        EXPECT_EQ(ini.ReadSectionValues(section), fromFile.ReadSectionValues(section)) << section;
    }
    ASSERT_TRUE(ini.WriteString("Log", "Aktiv", "9"));
    std::string expected = WindowsFile;
    expected.replace(expected.find("Aktiv=2"), 7, "Aktiv=9");
    EXPECT_EQ(TempDir::ReadFile(named), expected);
}

TEST_F(IniFileTest, ListsSectionsKeysAndErases) {
    IniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Log", "Sonderfunktion", "Port Liste"}));
    EXPECT_EQ(ini.ReadSection("log"), (std::vector<std::string>{"Aktiv", "WriteDirect"}));
    EXPECT_TRUE(ini.SectionExists("PORT LISTE"));
    EXPECT_TRUE(ini.ValueExists("Sonderfunktion", "//alt"));
    ASSERT_TRUE(ini.DeleteKey("Sonderfunktion", "Hex"));
    EXPECT_FALSE(ini.ValueExists("Sonderfunktion", "Hex"));
    EXPECT_TRUE(ini.ValueExists("Sonderfunktion", "Hex2"));
    // Erasing takes everything from the header to the next header, comment lines included. The
    // blank line before the header belongs to Log and stays.
    ASSERT_TRUE(ini.EraseSection("Sonderfunktion"));
    EXPECT_FALSE(ini.SectionExists("Sonderfunktion"));
    EXPECT_EQ(TempDir::ReadFile(file), "; Einstellungen\r\n[Log]\r\nAktiv=2\r\nWriteDirect = 1 \r\n\r\n"
                                       "[Port Liste]\r\nCOM1=/dev/ttyS0\r\n");
}

TEST_F(IniFileTest, FailedWriteIsReported) {
    // The directory is missing, not just the file. The write has to fail without creating it.
    IniFile ini(dir / "nicht" / "da.ini");
    EXPECT_FALSE(ini.WriteString("A", "b", "c"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nicht"));
}

TEST_F(IniFileTest, CacheReusesTheParsedFileUntilItChanges) {
    const auto first = IniCache::Get(file);
    const std::uint64_t revision = first->Revision();
    // Compares the pointers: an unchanged file must give the same object, not an equal copy.
    EXPECT_EQ(IniCache::Get(file), first);
    EXPECT_EQ(first->ReadInteger("Log", "Aktiv", 0), 2);
    EXPECT_EQ(first->Revision(), revision); // reading changes nothing
    TempDir::WriteFile(file, "[Log]\r\nAktiv=77\r\n");
    EXPECT_EQ(IniCache::Get(file)->ReadInteger("Log", "Aktiv", 0), 77);
    // Read through the pointer obtained at the start. Its revision has moved, so the reload
    // happened inside the shared object and earlier holders see the new values.
    const std::uint64_t reloaded = first->Revision();
    EXPECT_NE(reloaded, revision);
    first->WriteInteger("Log", "Aktiv", 78);
    EXPECT_NE(first->Revision(), reloaded);
    std::filesystem::remove(file);
    // After the file is gone the cache must not go on serving the old 78; the key counts as
    // missing and the default comes back.
    EXPECT_EQ(IniCache::Get(file)->ReadInteger("Log", "Aktiv", 0), 0);
}
