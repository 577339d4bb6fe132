/*
 * Feeds CSV text to the import and checks the rows column by column, then exports rows and lets
 * Python's csv module read the text back. Import and export go through a SiteCursor on an open
 * table, while the import checks read the table itself by record number, or a second table opened
 * on the same file. Names in the table are Windows-1252 bytes, but what Python prints is compared
 * as UTF-8, so the same name is spelled differently in the two kinds of check.
 */
#include "servicecenter/table/SiteCsv.h"
#include "tests/servicecenter/table/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The folder is declared before the table, so it exists before the table opens a file in it and is
// destroyed after the table. A failed Open in SetUp keeps the test body from running.
class SiteImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.Open(dir / "ConvCfg.dbf")); }

    // Rows written by Python's csv module in Windows-1252 with that line end; an unterminated last line.
    std::string PythonCsv(const std::string& rows, const std::string& terminator, const std::string& last) {
        // The rows travel as a Python literal in double quotes, so the literal itself may use only
        // single quotes. The terminator arrives as typed, a backslash and a letter, and becomes
        // the control character in Python. The last line is written after the writer's rows, with
        // no line end.
        RunPython(dir, R"(
import csv, sys
rows = eval(sys.argv[2])
with open(sys.argv[1], 'w', encoding='cp1252', newline='') as f:
    csv.writer(f, delimiter=';', lineterminator=sys.argv[3].encode().decode('unicode_escape')).writerows(rows)
    f.write(sys.argv[4])
)",
                  (dir / "in.csv").string() + " \"" + rows + "\" '" + terminator + "' '" + last + "'");
        return TempDir::ReadFile(dir / "in.csv");
    }
    // Counts records in file order, deleted ones included, not positions in a cursor's index.
    std::string Row(int at, int field) const { return table.RowAt(static_cast<std::size_t>(at)).Values[field]; }

    TempDir dir;
    SiteTable table;
};

TEST_F(SiteImportTest, PythonFilesOfEveryLineEndImport) {
    for (const char* terminator : {"\\r", "\\n", "\\r\\n"}) {
        SCOPED_TRACE(terminator);
        ASSERT_TRUE(table.Open(dir / (std::string("t") + std::to_string(std::strlen(terminator)) + ".dbf")));
        const std::string data = PythonCsv(
            "[['Object','IP','GSM'],['Halle S\\u00fcd','10.1.2.3','01701234'],[],['Lager','10.1.2.4:80','']]",
            terminator, "Ende;;0172");
        SiteCursor cursor(table);
        const CsvImportResult result = ImportSites(cursor, data);
        EXPECT_FALSE(result.HeaderRefused);
        ASSERT_EQ(table.RecordCount(), 3u);
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // 'd' would become part of it.
        EXPECT_EQ(Row(0, ColStandort), "Halle S\xFC" "d");
        EXPECT_EQ(Row(0, ColRufnummer), "10.1.2.3:23");
        EXPECT_EQ(Row(0, ColWeg), "IP");
        EXPECT_EQ(Row(0, ColRufnummer2), "01701234");
        EXPECT_EQ(Row(0, ColWeg2), "GSM");
        EXPECT_EQ(Row(1, ColRufnummer), "10.1.2.4:80");
        // An empty cell leaves the way beside it empty too, although the header names one for the
        // column.
        EXPECT_EQ(Row(1, ColRufnummer2), "");
        EXPECT_EQ(Row(1, ColWeg2), "");
        EXPECT_EQ(Row(2, ColStandort), "Ende") << "a last line without an end is taken";
        EXPECT_EQ(Row(2, ColRufnummer), "");
        EXPECT_EQ(Row(2, ColWeg), "");
        EXPECT_EQ(Row(2, ColRufnummer2), "0172");
        SiteTable reread;
        ASSERT_TRUE(reread.Open(table.Path()));
        EXPECT_EQ(reread.RecordCount(), 3u) << "the import is written";
    }
}

TEST_F(SiteImportTest, SecondImportAddsNothingAlsoForLongNames) {
    const std::string data = "Object;GSM;IP\rEin Standortname mit mehr als zwanzig Zeichen;0170;10.0.0.1\r"
                             "Kurz;;10.0.0.2\r";
    SiteCursor cursor(table);
    EXPECT_EQ(ImportSites(cursor, data).Added, 2);
    EXPECT_EQ(Row(0, ColStandort), "Ein Standortname mit");
    EXPECT_EQ(Row(0, ColRufnummer2), "10.0.0.1:23") << "the IP rule follows the header's third cell";
    EXPECT_EQ(Row(0, ColRufnummer), "0170");
    // The file still carries the long name and the table only its first 20 characters, so the
    // search has to compare the cut name; otherwise this import would add the row again.
    EXPECT_EQ(ImportSites(cursor, data).Added, 0);
    EXPECT_EQ(table.RecordCount(), 2u);
}

// A site is imported once: not again when the file repeats it or a row holds it, but a deleted row's
// site is free; many names, so that searches pass other names' places.
TEST_F(SiteImportTest, SitesOfTheFileAndOfTheTableAreImportedOnce) {
    for (const char* site : {"Alt", "Weg"}) {
        SiteValues values;
        values[ColStandort] = site;
        ASSERT_TRUE(table.Append(values));
    }
    ASSERT_TRUE(table.MarkDeleted(1));
    std::string data = "Object;ISDN;GSM\rAlt;1;\rWeg;2;\rNeu;3;\rNeu;4;\r";
    // Each of the 1500 names comes twice: S0 with number 0 and again with number 1500, of which
    // only the first may be stored.
    for (int i = 0; i < 3000; ++i) {
        data += "S" + std::to_string(i % 1500) + ";" + std::to_string(i) + ";\r";
    }
    SiteCursor cursor(table);
    EXPECT_EQ(ImportSites(cursor, data).Added, 2 + 1500);
    ASSERT_EQ(table.RecordCount(), 2u + 2 + 1500);
    EXPECT_EQ(Row(2, ColStandort), "Weg");
    EXPECT_EQ(Row(3, ColStandort), "Neu");
    EXPECT_EQ(Row(3, ColRufnummer), "3") << "the first line of a site is taken";
    EXPECT_EQ(Row(4, ColRufnummer), "0");
    EXPECT_EQ(ImportSites(cursor, data).Added, 0);
}

TEST_F(SiteImportTest, HeaderMustStartWithObject) {
    SiteCursor cursor(table);
    const CsvImportResult result = ImportSites(cursor, "object;ISDN;GSM\rA;1;2\r");
    EXPECT_TRUE(result.HeaderRefused);
    EXPECT_EQ(table.RecordCount(), 0u);
}

TEST(SiteExportTest, PythonReadsTheHeaderAndFifteenFieldsARow) {
    TempDir dir;
    SiteTable table;
    ASSERT_TRUE(table.Open(dir / "ConvCfg.dbf"));
    SiteValues values;
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        values[field] = "f" + std::to_string(field);
    }
    // A semicolon and quotation marks in one value make the export quote the field and double the
    // marks, or Python would see more than fifteen fields.
    values[ColStandort] = "Nord; \"Tor\" 2";
    values[ColPasswort] = "geheim";
    table.Append(values);
    values[ColStandort] = "S\xFC" "d";
    values[ColDate] = "";
    table.Append(values);
    SiteCursor cursor(table);
    const std::string text = ExportSites(cursor);
    EXPECT_EQ(text.substr(text.size() - 2), ";\r") << "an empty Date ends the line in ';' and CR";
    EXPECT_EQ(text.find('\n'), std::string::npos);
    TempDir::WriteFile(dir / "ExpFile.csv", text);
    const auto read = RunPython(dir, R"(
import csv, sys
with open(sys.argv[1], encoding='cp1252', newline='') as f:
    rows = list(csv.reader(f, delimiter=';', lineterminator='\r'))
print('rows=%d' % len(rows))
print('header=' + '|'.join(rows[0]))
for i, row in enumerate(rows[1:]):
    print('count%d=%d' % (i, len(row)))
    print('first%d=%s' % (i, row[0]))
    print('secret%d=%d' % (i, 'geheim' in row))
)",
                                (dir / "ExpFile.csv").string());
    EXPECT_EQ(read.at("rows"), "3");
    EXPECT_EQ(read.at("header"), "Standort | Dateiname | NrWeg1 | TypWeg1 | NrWeg2 | TypWeg2 | QXTyp | Dongel | "
                                 "Update | Lw | Korv | GSMQual | SerienNr | Bearbeiter | KonfigZeit ");
    EXPECT_EQ(read.at("count0"), "15");
    EXPECT_EQ(read.at("count1"), "15");
    EXPECT_EQ(read.at("first0"), "Nord; \"Tor\" 2");
    EXPECT_EQ(read.at("first1"), "Süd");
    // The password is looked for in the whole row, not in one column, so it may not turn up under
    // another heading either.
    EXPECT_EQ(read.at("secret0"), "0");
}

} // namespace
