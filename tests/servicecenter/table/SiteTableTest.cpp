/*
 * Checks a table kept in a dBASE III file, and the cursors that show it, from several sides:
 * against bytes built by hand, against Python's dbf libraries, and against a second table that
 * reads the file again. Hand-built files go in to show what Open accepts or refuses, and the
 * file's bytes are read back to show what a post changed and what it left alone. In the cursor
 * tests several cursors share one table, so a change posted through one has to show in the others.
 * The table counts records in file order, while a cursor counts positions in its index, and the
 * expected numbers differ accordingly.
 */
#include "servicecenter/table/SiteCursor.h"
#include "servicecenter/table/SiteTable.h"
#include "tests/servicecenter/table/PythonOracle.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace {

// The sixteen fields in the notation of python3-dbf.
const char* const DbfLayout = "Standort C(20); Dateiname C(100); Rufnummer C(25); Weg C(10); Rufnummer2 C(25); "
                              "Weg2 C(10); Passwort C(20); QXTyp C(10); IPDongel C(20); Update C(20); "
                              "LW_Vers C(10); Korv_Vers C(10); GSMQuall C(10); SerienNr C(10); "
                              "Bearbeiter C(20); Date C(30)";

// Fields not given stay empty, so a site made from a name alone has an empty number, which the
// lookup for an empty number relies on.
SiteValues Site(const std::string& name, const std::string& number = {}, const std::string& path = {}) {
    SiteValues values;
    values[ColStandort] = name;
    values[ColRufnummer] = number;
    values[ColWeg] = path;
    return values;
}

// A dBASE III file with the sixteen fields built byte by byte: version, date, record count, header
// and record length, field descriptors, terminator, the records and the end-of-file mark.
std::string DbaseFile(std::uint32_t claimedCount, const std::vector<std::string>& sites) {
    // The widths add up to 350, and the delete mark in front of them makes a record of 351 bytes.
    // The order is that of the table's columns.
    const std::pair<const char*, int> fields[] = {
        {"Standort", 20}, {"Dateiname", 100}, {"Rufnummer", 25}, {"Weg", 10},       {"Rufnummer2", 25},
        {"Weg2", 10},     {"Passwort", 20},   {"QXTyp", 10},     {"IPDongel", 20},  {"Update", 20},
        {"LW_Vers", 10},  {"Korv_Vers", 10},  {"GSMQuall", 10},  {"SerienNr", 10},  {"Bearbeiter", 20},
        {"Date", 30}};
    // Writes the lowest byte first: 545 in two bytes becomes 0x21, 0x02.
    const auto le = [](std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    std::string out;
    out += '\x03';
    out += "\x7E\x0C\x12"; // 2026-12-18
    le(out, claimedCount, 4);
    // The fixed part of 32 bytes, sixteen descriptors of 32 and the terminator give 545, which is
    // also where the first record starts. The tests below use that number to reach single records.
    le(out, 32 + 16 * 32 + 1, 2);
    le(out, 351, 2);
    // Twelve bytes are written so far, so these seventeen bring the language driver to byte 29,
    // and the two after it complete the 32.
    out += std::string(17, '\0');
    out += '\x57'; // language driver
    out += std::string(2, '\0');
    for (const auto& [name, width] : fields) {
        // The name is padded with zeros, the type letter stands at byte 11 and the width at byte
        // 16. Replacing as many bytes as the name has keeps the descriptor at 32.
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::strlen(name), name);
        descriptor[11] = 'C';
        descriptor[16] = static_cast<char>(width);
        out += descriptor;
    }
    out += '\x0D';
    // Writes the sites given, whatever count the header claims, so that a test can make the two
    // disagree.
    for (const std::string& site : sites) {
        // The blank in byte 0 marks a live record, so the name starts at byte 1. It must fit the
        // 20 characters of its field, or it would run into the next one.
        std::string record(351, ' ');
        record.replace(1, site.size(), site);
        out += record;
    }
    out += '\x1A';
    return out;
}

// Each test has a folder of its own with no table in it; the first Open creates the file unless
// the test has written one there before.
class SiteTableTest : public ::testing::Test {
protected:
    std::filesystem::path TablePath() const { return dir / "ConvCfg.dbf"; }
    void OpenTable(SiteTable& table) {
        std::string error;
        ASSERT_TRUE(table.Open(TablePath(), &error)) << error;
    }
    TempDir dir;
};

TEST_F(SiteTableTest, NewTableReadsAsDbaseIiiInWindows1252) {
    SiteTable table;
    OpenTable(table);
    ASSERT_TRUE(table.Append(Site(" M\xFCller & S\xF6hne", "0301234", "ISDN")));
    ASSERT_TRUE(table.Append(Site("Gel\xF6scht")));
    ASSERT_TRUE(table.MarkDeleted(1));

    // The script prints the texts in brackets so that the leading blank of the first name stays
    // visible. Strict decoding fails on a byte that Windows-1252 does not define instead of
    // replacing it.
    const auto values = RunPython(dir, R"(
import sys, datetime
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')
h = t.header
print('version=%d' % h.dbversion)
print('headerlen=%d' % h.headerlen)
print('recordlen=%d' % h.recordlen)
print('language=%d' % h.language_driver)
print('mdx=%d' % h.mdx_flag)
print('today=%d' % (datetime.date(1900 + h.year, h.month, h.day) == datetime.date.today()))
print('fields=' + ','.join('%s:%s:%d' % (f.name, f.type, f.length) for f in t.fields))
rows = list(t)
print('rows=%d' % len(rows))
print('site=[%s]' % rows[0]['Standort'])
print('number=[%s]' % rows[0]['Rufnummer'])
deleted = list(t.deleted)
print('deleted=%d:%s' % (len(deleted), deleted[0]['Standort']))
)",
                                  TablePath().string());
    EXPECT_EQ(values.at("version"), "3");
    EXPECT_EQ(values.at("headerlen"), "545");
    EXPECT_EQ(values.at("recordlen"), "351");
    EXPECT_EQ(values.at("language"), std::to_string(0x57));
    EXPECT_EQ(values.at("mdx"), "0");
    EXPECT_EQ(values.at("today"), "1");
    EXPECT_EQ(values.at("fields"),
              "Standort:C:20,Dateiname:C:100,Rufnummer:C:25,Weg:C:10,Rufnummer2:C:25,Weg2:C:10,Passwort:C:20,"
              "QXTyp:C:10,IPDongel:C:20,Update:C:20,LW_Vers:C:10,Korv_Vers:C:10,GSMQuall:C:10,SerienNr:C:10,"
              "Bearbeiter:C:20,Date:C:30");
    EXPECT_EQ(values.at("rows"), "1");
    EXPECT_EQ(values.at("site"), "[ Müller & Söhne]");
    EXPECT_EQ(values.at("number"), "[0301234]");
    // The deleted record is missing from the live rows but is still in the file with its name.
    EXPECT_EQ(values.at("deleted"), "1:Gelöscht");
    EXPECT_EQ(std::filesystem::exists(dir / "ConvCfg.mdx"), false);
}

TEST_F(SiteTableTest, TableWrittenByPythonDbfOpensWithLeadingBlanksKept) {
    // The two x hold the place of the blanks. Bytes 8 and 9 give the header's length, where the
    // first record starts; its first byte is the delete mark, so the name begins one byte later
    // and "xxHalle" turns into two blanks and "Halle".
    RunPython(dir, std::string(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], ')") + DbfLayout + R"(', dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append({'standort': 'xxHalle Süd', 'rufnummer': '10.1.2.3:80', 'weg': 'IP', 'date': 'x'})
t.append({'standort': 'Weg', 'rufnummer': '0301'})
dbf.delete(t[1])
t.close()
# python3-dbf drops leading blanks: put two in by hand.
data = bytearray(open(sys.argv[1], 'rb').read())
at = data[8] | data[9] << 8
data[at + 1:at + 3] = b'  '
open(sys.argv[1], 'wb').write(data)
)",
              TablePath().string());
    SiteTable table;
    OpenTable(table);
    ASSERT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.RowAt(0).Values[ColStandort], "  Halle S\xFC" "d");
    EXPECT_EQ(table.RowAt(0).Values[ColRufnummer], "10.1.2.3:80");
    EXPECT_EQ(table.RowAt(0).Values[ColWeg], "IP");
    EXPECT_EQ(table.RowAt(0).Values[ColDate], "x");
    EXPECT_FALSE(table.RowAt(0).Deleted);
    EXPECT_TRUE(table.RowAt(1).Deleted);
}

TEST_F(SiteTableTest, TablesOfAnotherLayoutAreRefusedNamingTheFile) {
    // One layout has too few fields, one has all sixteen but a number where text belongs, and one
    // has a memo field after the sixteen, so neither the count nor the names alone decide.
    const struct {
        const char* name;
        std::string layout;
        const char* type;
    } cases[] = {
        {"missing field", "Standort C(20); Dateiname C(100)", "db3"},
        {"number field", std::string(DbfLayout).replace(std::string(DbfLayout).find("Date C(30)"), 10, "Date N(10,0)"),
         "db3"},
        {"with memo", std::string(DbfLayout) + "; Notiz M", "db3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(TablePath());
        RunPython(dir, "import sys, dbf\nt = dbf.Table(sys.argv[1], '" + c.layout + "', dbf_type='" + c.type +
                           "')\nt.open(dbf.READ_WRITE)\nt.close()\n",
                  TablePath().string());
        // Were the script to fail, Open would find no file and create a new table, and the refusal
        // below would test nothing.
        ASSERT_TRUE(std::filesystem::exists(TablePath()));
        SiteTable table;
        std::string error;
        EXPECT_FALSE(table.Open(TablePath(), &error));
        EXPECT_NE(error.find(TablePath().string()), std::string::npos) << error;
    }
}

TEST_F(SiteTableTest, HeldWritesWriteOnceAtTheEnd) {
    SiteTable table;
    OpenTable(table);
    const std::string empty = TempDir::ReadFile(TablePath());
    table.HoldWrites();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(table.Append(Site("S" + std::to_string(i))));
    }
    // Until the release the five rows are in memory only, and the file keeps the bytes it had when
    // it was empty.
    EXPECT_EQ(TempDir::ReadFile(TablePath()), empty);
    ASSERT_TRUE(table.ReleaseWrites());
    SiteTable reread;
    ASSERT_TRUE(reread.Open(TablePath()));
    EXPECT_EQ(reread.RecordCount(), 5u);
}

// A failed write is reported and leaves the file with the rows it held, and the table with what
// the file holds; the next change that can be written writes.
TEST_F(SiteTableTest, FailedWritesAreReportedAndUndone) {
    SiteTable table;
    OpenTable(table);
    ASSERT_TRUE(table.Append(Site("A")));
    // Made before the failures, so that it has to follow each undone change and not just count
    // afresh.
    SiteCursor cursor(table);
    ASSERT_EQ(cursor.Count(), 1);
    std::string reported;
    int reports = 0;
    table.OnWriteError = [&](const std::string& text) {
        reported = text;
        ++reports;
    };
    // Compares three views after each failure: the file as a second table reads it, the rows in
    // memory, and the cursor's count.
    const auto expectStored = [&](const std::vector<std::string>& sites) {
        SiteTable reread;
        OpenTable(reread);
        ASSERT_EQ(reread.RecordCount(), sites.size());
        ASSERT_EQ(table.RecordCount(), sites.size()) << "the table holds what its file holds";
        for (std::size_t i = 0; i < sites.size(); ++i) {
            EXPECT_EQ(reread.RowAt(i).Values[ColStandort], sites[i]);
            EXPECT_EQ(table.RowAt(i).Values[ColStandort], sites[i]);
        }
        EXPECT_EQ(cursor.Count(), static_cast<int>(sites.size()));
    };

    // An append into the file: the file may not grow, whoever runs the test.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit is the file's present size, so bytes inside it can still be written but the 351 of
    // a new record cannot be added. The signal that comes with such a write would end the process
    // by default and is therefore ignored meanwhile. Limit and handler are put back before the
    // checks, which must not depend on them.
    const rlimit small{static_cast<rlim_t>(std::filesystem::file_size(TablePath())), limit.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool appended = table.Append(Site("B"));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    EXPECT_NE(reported.find("ConvCfg.dbf"), std::string::npos);
    expectStored({"A"});

    // A whole write: a folder where its new file would go.
    reported.clear();
    // With a folder under this name the new file cannot be created, which fails for every user,
    // unlike a missing write permission, which root would pass over.
    std::filesystem::create_directory(dir / "ConvCfg.new.dbf");
    EXPECT_FALSE(table.Update(0, Site("A2")));
    std::filesystem::create_directory(dir / "ConvCfg.new.dbf"); // the failed write took it away
    EXPECT_FALSE(table.MarkDeleted(0));
    EXPECT_NE(reported.find("ConvCfg.dbf"), std::string::npos);
    // One report each for the append, the update and the deletion; the counter runs on when the
    // text is cleared.
    EXPECT_EQ(reports, 3) << "each failed write is reported once";
    expectStored({"A"});
    EXPECT_FALSE(table.RowAt(0).Deleted);
    std::vector<std::size_t> records;
    // The lookup by value has to be undone along with the rows: the one row is found under its
    // empty number, and once only.
    ASSERT_TRUE(table.RecordsWith(ColRufnummer, "", records));
    EXPECT_EQ(records, std::vector<std::size_t>{0});

    // With the folder gone the same update goes through, and the append after it as well, so an
    // earlier failure does not block the table.
    std::filesystem::remove(dir / "ConvCfg.new.dbf");
    ASSERT_TRUE(table.Update(0, Site("A2")));
    ASSERT_TRUE(table.Append(Site("B2")));
    expectStored({"A2", "B2"});
}

// A header that counts fewer records than the file holds: the rows behind the count are rows of the
// table, and nothing the file holds is written over; what is not a record behind them refuses the
// table with the file as it was.
TEST_F(SiteTableTest, RecordsBehindTheHeaderCountAreKept) {
    std::vector<std::string> sites;
    for (int i = 0; i < 300; ++i) {
        sites.push_back("S" + std::to_string(i));
    }
    const struct {
        const char* name;
        std::uint32_t count;
        std::size_t held;
    } cases[] = {
        {"200 of 300", 200, 300},
        {"an append killed before its header", 299, 300},
        {"counted as they are", 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile(TablePath(), DbaseFile(c.count, sites));
        SiteTable table;
        OpenTable(table);
        ASSERT_EQ(table.RecordCount(), c.held);
        EXPECT_EQ(table.RowAt(c.held - 1).Values[ColStandort], sites.back());
        table.Today = [] { // the header's own date: a post need not write the header for it
            std::tm day{};
            day.tm_year = 126;
            day.tm_mon = 11;
            day.tm_mday = 18;
            return day;
        };
        // The changed record is the first one, far from those behind the count, and yet this post
        // has to correct the count in the header.
        ASSERT_TRUE(table.Update(0, Site("Erster")));
        const std::string bytes = TempDir::ReadFile(TablePath());
        // Two of the count's four bytes are enough here: 300 is 0x2C in the first and 0x01 in the
        // second.
        EXPECT_EQ(static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8, 300)
            << "a post counts every record in the header";
        ASSERT_TRUE(table.Append(Site("Neu")));
        const auto values = RunPython(dir, R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1252')
rows = [r['Standort'] for r in t]
print('count=%d' % t.header.numrecords)
print('rows=%d' % len(rows))
print('first=' + rows[0])
print('at200=' + rows[200])
print('last=' + rows[-1])
)",
                                      TablePath().string());
        EXPECT_EQ(values.at("count"), "301");
        EXPECT_EQ(values.at("rows"), "301");
        EXPECT_EQ(values.at("first"), "Erster");
        // Record 200 is the first one behind a count of 200. An append placed by the header's
        // count would have written over it.
        EXPECT_EQ(values.at("at200"), "S200");
        EXPECT_EQ(values.at("last"), "Neu");
    }
    std::string bytes = DbaseFile(200, sites);
    // This is the delete mark of record 250, at byte 545 + 250 * 351 = 88295. An X is neither the
    // blank of a live record nor the star of a deleted one.
    bytes[545 + 250 * 351] = 'X';
    TempDir::WriteFile(TablePath(), bytes);
    SiteTable table;
    std::string error;
    EXPECT_FALSE(table.Open(TablePath(), &error));
    EXPECT_EQ(table.LastRefusal().kind, SiteTable::Refusal::NotARecord);
    // The refusal counts from one, so the record at index 250 is reported as 251.
    EXPECT_EQ(table.LastRefusal().first, 251u);
    EXPECT_FALSE(table.Append(Site("Neu")));
    EXPECT_EQ(TempDir::ReadFile(TablePath()), bytes);
}

TEST_F(SiteTableTest, RecordCountBeyondTheFileIsRefusedAndTheFileKept) {
    const std::vector<std::string> sites = {"Berg", "Tal"};
    {
        // The same bytes with the right count open normally, so the refusals below come from the
        // changed header alone.
        TempDir::WriteFile(TablePath(), DbaseFile(2, sites));
        SiteTable table;
        OpenTable(table);
        ASSERT_EQ(table.RecordCount(), 2u);
        EXPECT_EQ(table.RowAt(1).Values[ColStandort], "Tal");
    }
    const struct {
        const char* name;
        std::uint32_t count;
        unsigned char recordLength; // low byte; the high byte stays 0x01 (351 = 0x015F)
    } cases[] = {
        {"one more than the file holds", 3, 0x5F},
        {"10^8", 100'000'000, 0x5F},
        {"2^31-1", 0x7FFFFFFF, 0x5F},
        {"2^31", 0x80000000, 0x5F},
        {"2^32-1", 0xFFFFFFFF, 0x5F},
        {"records of length 256, shorter than the fields", 2, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = DbaseFile(c.count, sites);
        // Byte 10 is the low byte of the record length. 0x5F leaves it at 351, while 0x00 makes it
        // 256, too short for fields that need 351.
        bytes[10] = static_cast<char>(c.recordLength);
        TempDir::WriteFile(TablePath(), bytes);
        SiteTable table;
        std::string error;
        EXPECT_FALSE(table.Open(TablePath(), &error));
        EXPECT_NE(error.find(TablePath().string()), std::string::npos) << error;
        EXPECT_EQ(table.LastRefusal().kind, c.recordLength == 0x5F ? SiteTable::Refusal::RecordCount
                                                                   : SiteTable::Refusal::RecordLength);
        EXPECT_EQ(table.RecordCount(), 0u);
        // A refused table takes no changes either, since writing it would replace a file whose
        // rows were not read.
        EXPECT_FALSE(table.Append(Site("Neu")));
        EXPECT_EQ(TempDir::ReadFile(TablePath()), bytes);
    }
}

TEST_F(SiteTableTest, PostsWriteTheirRecordIntoTheFileAsItStands) {
    SiteTable table;
    OpenTable(table);
    // Fixes the date to the one DbaseFile writes, so that whole files can be compared byte by
    // byte. The month counts from zero, so 11 is December.
    table.Today = [] {
        std::tm day{};
        day.tm_year = 126;
        day.tm_mon = 11;
        day.tm_mday = 18;
        return day;
    };
    const std::vector<std::string> sites = {"Berg", "Tal", "See"};
    for (const std::string& site : sites) {
        ASSERT_TRUE(table.Append(Site(site)));
    }
    // A second name of the file sees what is written into it, and nothing of a new file renamed
    // over it.
    const std::filesystem::path link = dir / "Link.dbf";
    std::filesystem::create_hard_link(TablePath(), link);
    EXPECT_EQ(TempDir::ReadFile(link), DbaseFile(3, sites));
    ASSERT_TRUE(table.Update(1, Site("Tal2")));
    ASSERT_TRUE(table.MarkDeleted(2));
    std::string expected = DbaseFile(3, {"Berg", "Tal2", "See"});
    // The deletion changes one byte, the mark of the third record at 545 + 2 * 351 = 1247; its
    // name stays as it was.
    expected[545 + 2 * 351] = '*';
    EXPECT_EQ(TempDir::ReadFile(TablePath()), expected);
    EXPECT_EQ(TempDir::ReadFile(link), expected) << "the file was written in place, not replaced";
}

TEST_F(SiteTableTest, NewFileLeftByAnInterruptedWriteIsRemovedAtOpen) {
    TempDir::WriteFile(TablePath(), DbaseFile(1, {"Berg"}));
    // Cut off at 600 bytes, the file has its whole header but only 55 bytes of its record. It is
    // removed and not read: the table still shows "Berg".
    TempDir::WriteFile(dir / "ConvCfg.new.dbf", DbaseFile(1, {"Halb"}).substr(0, 600));
    SiteTable table;
    OpenTable(table);
    EXPECT_FALSE(std::filesystem::exists(dir / "ConvCfg.new.dbf"));
    EXPECT_EQ(table.RowAt(0).Values[ColStandort], "Berg");
}

class SiteCursorTest : public SiteTableTest {
protected:
    void SetUp() override {
        OpenTable(table);
        // The number is made from the row count before the append, so each row's number repeats
        // its record number: the first Berg has "00", the second "04", Bergen "05". The names
        // include a tie, a small letter and an umlaut, so the order of the records differs from
        // that of the names.
        for (const char* name : {"Berg", "a-Klein", "\xC4rzte", "Zoo", "Berg", "Bergen"}) {
            table.Append(Site(name, std::string("0") + std::to_string(table.RecordCount())));
        }
    }
    std::vector<std::string> Names(SiteCursor& cursor, int field = ColStandort) {
        std::vector<std::string> names;
        for (int i = 0; i < cursor.Count(); ++i) {
            names.push_back(cursor.ValueAt(i, field));
        }
        return names;
    }
    SiteTable table;
};

TEST_F(SiteCursorTest, IndexOrdersByWindows1252BytesWithTiesInRecordOrder) {
    SiteCursor cursor(table);
    // By byte value Z (0x5A) comes before a (0x61), and that before the umlaut (0xC4), which no
    // dictionary order would give. The two Berg stand in the order of their records, 0 and 4, so
    // position 1 is record 4.
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Berg", "Berg", "Bergen", "Zoo", "a-Klein", "\xC4rzte"}));
    cursor.MoveTo(1);
    EXPECT_EQ(cursor.RecordNumber(), 4u);
    cursor.SetIndex(ColRufnummer);
    EXPECT_EQ(cursor.RecordNumber(), 4u) << "the current row stays current when the index changes";
    EXPECT_EQ(Names(cursor, ColRufnummer), (std::vector<std::string>{"00", "01", "02", "03", "04", "05"}));
}

TEST_F(SiteCursorTest, SeekFindsTheRowAtOrAfterTheKey) {
    SiteCursor cursor(table);
    const struct {
        const char* key;
        // "Bergd" lies behind both Berg and before Bergen, since d comes before e. "\xFF" lies
        // behind every name: the cursor then stands on the last row, and Seek still succeeds.
        const char* found;
    } cases[] = {{"Berg", "Berg"}, {"Bergd", "Bergen"}, {"B", "Berg"}, {"a", "a-Klein"}, {"\xFF", "\xC4rzte"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(cursor.Seek(c.key));
        EXPECT_EQ(cursor.Value(ColStandort), c.found) << c.key;
    }
}

TEST_F(SiteCursorTest, LocateMatchesEveryFieldAndTheLastAsPrefix) {
    SiteCursor cursor(table);
    // Starts on the last row to show that the search covers the rows before the current one too.
    cursor.Last();
    using C = SiteCursor::Condition;
    const std::vector<C> bergPrefix = {{ColStandort, "Ber"}};
    ASSERT_TRUE(cursor.Locate(bergPrefix));
    EXPECT_EQ(cursor.RecordNumber(), 0u);
    const std::vector<C> twoFields = {{ColStandort, "Berg"}, {ColRufnummer, "04"}};
    ASSERT_TRUE(cursor.Locate(twoFields));
    EXPECT_EQ(cursor.RecordNumber(), 4u);
    // Number 05 belongs to Bergen, which would match only if "Berg" counted as a prefix here as
    // well.
    const std::vector<C> exactThenPrefix = {{ColStandort, "Berg"}, {ColRufnummer, "05"}};
    EXPECT_FALSE(cursor.Locate(exactThenPrefix)) << "all fields but the last match exactly";
    EXPECT_EQ(cursor.RecordNumber(), 4u) << "the cursor stays where it was";
    // An empty last value is a prefix of any text, so it restricts nothing.
    const std::vector<C> three = {{ColStandort, "Bergen"}, {ColRufnummer, "05"}, {ColWeg, ""}};
    ASSERT_TRUE(cursor.Locate(three));
    EXPECT_EQ(cursor.RecordNumber(), 5u);
}

TEST_F(SiteCursorTest, FilterComparesValuesAsTheyAre) {
    table.Append(Site("O'Brien \"A\"", "99"));
    SiteCursor cursor(table);
    cursor.SetFilter({{ColStandort, "O'Brien \"A\""}, {ColRufnummer, "99"}});
    EXPECT_EQ(cursor.Count(), 7) << "the filter takes effect when it is switched on";
    cursor.SetFiltered(true);
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"O'Brien \"A\""}));
    // While the filter is switched on, new conditions take effect at once, without switching it
    // off and on again.
    cursor.SetFilter({{ColStandort, "Berg"}});
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Berg", "Berg"}));
    // The text is compared as one value and not read as an expression, so it matches no row
    // instead of all of them.
    cursor.SetFilter({{ColStandort, "Berg' OR '1'='1"}});
    EXPECT_EQ(cursor.Count(), 0);
    cursor.SetFiltered(false);
    EXPECT_EQ(cursor.Count(), 7);
}

// Cursors that follow the table change by change (appends merged in, a changed row moved, a filter
// on a looked-up field) show the rows a cursor made afresh shows.
TEST_F(SiteCursorTest, OrderKeptChangeByChangeEqualsAFreshOrder) {
    SiteCursor byName(table);
    SiteCursor byNumber(table);
    // At the start this field is empty in every row, so the index begins with nothing but ties.
    byNumber.SetIndex(ColRufnummer2);
    SiteCursor filtered(table);
    filtered.SetFilter({{ColRufnummer, "07"}, {ColWeg, "ISDN"}});
    filtered.SetFiltered(true);
    const auto records = [](const SiteCursor& cursor) {
        std::vector<std::size_t> shown;
        for (int i = 0; i < cursor.Count(); ++i) {
            shown.push_back(*cursor.RecordAtPosition(i));
        }
        return shown;
    };
    // The fresh cursor takes over index, filter and switch, so the two can differ only in how they
    // came to their order.
    const auto expectFresh = [&](const SiteCursor& kept) {
        SiteCursor fresh(table);
        fresh.SetIndex(kept.Index());
        fresh.SetFilter(kept.Filter());
        fresh.SetFiltered(kept.Filtered());
        EXPECT_EQ(records(kept), records(fresh));
    };
    // A fixed seed gives the same changes in each run, so a failing step can be repeated.
    std::mt19937 random(87);
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const std::size_t count = table.RecordCount();
        const std::size_t record = random() % count;
        SiteValues values = table.RowAt(record).Values;
        // Few different values are drawn on purpose: names and numbers repeat often, which tests
        // the order among ties, and rows keep entering and leaving the filter.
        values[ColStandort] = "S" + std::to_string(random() % 40);
        values[ColRufnummer] = "0" + std::to_string(random() % 10);
        values[ColWeg] = random() % 2 ? "ISDN" : "GSM";
        values[ColRufnummer2] = std::to_string(random() % 50);
        // Several changes at times before the cursors look again.
        for (int change = 0, changes = 1 + static_cast<int>(random() % 3); change < changes; ++change) {
            // The changes of one step share record and values, so a step can append equal rows or
            // update a record it has just deleted. The record is drawn from all of them, so rows
            // deleted in earlier steps are changed as well.
            switch (random() % 4) {
            case 0:
            case 1:
                ASSERT_TRUE(table.Append(values));
                break;
            case 2:
                ASSERT_TRUE(table.Update(record, values));
                break;
            default:
                ASSERT_TRUE(table.MarkDeleted(record));
                break;
            }
        }
        for (const SiteCursor* cursor : {&byName, &byNumber, &filtered}) {
            expectFresh(*cursor);
        }
    }
    // If no row ever passed the filter, comparing the two filtered cursors would prove little.
    EXPECT_GT(filtered.Count(), 0);
}

// A row restricted to itself and renamed in editing, the filter following the new name: the row
// stays shown while edited and after it is stored.
TEST_F(SiteCursorTest, RowInEditingStaysShownUnderItsRenamedFilter) {
    SiteCursor cursor(table);
    cursor.SetFilter({{ColStandort, "Zoo"}});
    cursor.SetFiltered(true);
    ASSERT_EQ(cursor.Count(), 1);
    cursor.Edit();
    cursor.SetValue(ColStandort, "Zoologie");
    // The table still holds "Zoo" at this point, so the stored rows alone would give an empty
    // list.
    cursor.SetFilter({{ColStandort, "Zoologie"}});
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Zoologie"})) << "the row in editing stays shown";
    ASSERT_TRUE(cursor.Post());
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Zoologie"}));
    cursor.SetFilter({{ColStandort, "Berg"}});
    EXPECT_EQ(Names(cursor), (std::vector<std::string>{"Berg", "Berg"})) << "a row not in editing follows the filter";
}

TEST_F(SiteCursorTest, EditPostCancelInsertAndDeleteReachTheFileAndTheOtherCursor) {
    SiteCursor grid(table);
    SiteCursor other(table);
    grid.Seek("Zoo");
    // Setting a value starts editing by itself, with no call to Edit before it.
    grid.SetValue(ColRufnummer, "0401234");
    EXPECT_EQ(grid.CurrentState(), SiteCursor::State::Edit);
    EXPECT_EQ(grid.Value(ColRufnummer), "0401234");
    EXPECT_EQ(other.ValueAt(3, ColRufnummer), "03") << "an unstored edit is the editing cursor's own";
    grid.Cancel();
    EXPECT_EQ(grid.Value(ColRufnummer), "03");

    // Cut after 20 characters this ends in "de". It sorts before Berg, so the row moves from
    // position 3 to 0, also for the other cursor, while its record number stays 3.
    grid.SetValue(ColStandort, "Aachen, ein Name, der zu lang ist");
    ASSERT_TRUE(grid.Post());
    EXPECT_EQ(grid.Value(ColStandort), "Aachen, ein Name, de") << "cut to the field's 20 characters";
    EXPECT_EQ(grid.Position(), 0) << "the posted row moves to its place in the index";
    EXPECT_EQ(other.ValueAt(0, ColStandort), "Aachen, ein Name, de");

    grid.Insert();
    // The new row counts for its own cursor before it is stored; the other cursor is asked once
    // the row is posted.
    EXPECT_EQ(grid.Count(), 7);
    grid.SetValue(ColStandort, "Mitte");
    ASSERT_TRUE(grid.Post());
    EXPECT_EQ(grid.Value(ColStandort), "Mitte");
    EXPECT_EQ(other.Count(), 7);

    other.Seek("Berg");
    ASSERT_TRUE(other.Delete());
    // The first Berg, record 0, was deleted, and the second, record 4, has moved up to its
    // position.
    EXPECT_EQ(other.Value(ColStandort), "Berg") << "the next row takes the deleted one's place";
    EXPECT_EQ(grid.Count(), 6);

    SiteTable reread;
    ASSERT_TRUE(reread.Open(TablePath()));
    // The six rows of the start and Mitte: the deletion took one row from the cursors but none
    // from the file.
    ASSERT_EQ(reread.RecordCount(), 7u);
    EXPECT_TRUE(reread.RowAt(0).Deleted) << "deleted rows stay in the file";
    EXPECT_EQ(reread.RowAt(3).Values[ColStandort], "Aachen, ein Name, de");
    EXPECT_EQ(reread.RowAt(6).Values[ColStandort], "Mitte");
}

TEST_F(SiteCursorTest, MovingPostsTheRowInEditing) {
    SiteCursor cursor(table);
    cursor.First();
    cursor.SetValue(ColWeg, "GSM");
    // Leaving the row stores it without a call to Post; the check reads the table itself, not the
    // cursor's own copy of the edit.
    cursor.Next();
    EXPECT_EQ(cursor.CurrentState(), SiteCursor::State::Browse);
    EXPECT_EQ(table.RowAt(0).Values[ColWeg], "GSM");
}

} // namespace
