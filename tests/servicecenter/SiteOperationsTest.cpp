/*
 * Runs the service center's operations against real files in a temporary folder: the scan of
 * customer files, the update of a row from the loaded configuration, lookup and duplicate checks,
 * and CSV import and export. A test first puts files or rows in place and queues the dialog
 * answers, because the operation asks for them while its button click is still running. It then
 * compares the message keys shown, the rows at the cursor and, where something is written, the
 * files on disk. The scan and row update tests start with an empty table, and the later ones share
 * three prepared rows.
 */
#include "tests/servicecenter/ServiceCentreFixture.h"
#include "tests/servicecenter/table/PythonOracle.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QFrame>
#include <QLabel>

#include <set>

namespace {

// A set makes the comparison independent of the order in which the directory is listed. Subfolders
// are not entered, and a missing folder throws.
std::set<std::string> FilesOf(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The window is not opened in SetUp, so that a test can write its customer files into the data
// folder before the service center starts.
class SiteOperationsTest : public ServiceCentreFixture {
protected:
    std::filesystem::path Daten() const { return dir / "Daten"; }
    // The answer is queued before the click, since the scan asks its question within the click
    // itself.
    void Scan(TFormConversion_Center* centre) {
        dialogs.AnswerMessage(MsgResult::Ok);
        gui::Click(gui::Find<QPushButton>(centre, "ButtonDatenScan"));
    }
};

TEST_F(SiteOperationsTest, ScanTakesNewCustomerFilesAndRenamesOldExtensions) {
    // The zone is moved away from UTC to show that the time stamp is not shifted: 1299506635 has
    // to appear as 14:03:55, while a conversion to this zone would give 09:03:55. The previous
    // value is null when TZ is not set, and the end of the test tells the two cases apart.
    const char* zone = std::getenv("TZ");
    ::setenv("TZ", "America/New_York", 1);
    ::tzset();
    // The extension is an old one and the type inside the file decides the new one: type 1 turns
    // .GSM into .ISDNGSM, and type 2 turns .IP into .ISDNIP.
    WriteCustomerFile(Daten() / "A.GSM", {1, "A", "Kunde A", "0301111"});
    WriteCustomerFile(Daten() / "B.IP", {2, "B", "Kunde B", ""});
    // The customer name has 26 characters and the site column takes 20, so the row shows "Ein sehr
    // langer Kund". The file already has its right extension and keeps its name.
    WriteCustomerFile(Daten() / "C.ISDNGSM", {1, "C", "Ein sehr langer Kundenname", ""});
    // An extension that belongs to no type: the file gets no row and is not renamed.
    TempDir::WriteFile(Daten() / "D.TXT", "kein Kunde");
    TFormConversion_Center* centre = Activate();
    ASSERT_NE(centre, nullptr);
    Scan(centre);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgLoadDir"});
    EXPECT_EQ(FilesOf(Daten()), (std::set<std::string>{"A.ISDNGSM", "B.ISDNIP", "C.ISDNGSM", "D.TXT"}));
    ASSERT_EQ(centre->TableConVer.Count(), 3);
    // The scan leaves the table ordered by file name, which is what lets the loop below expect A,
    // B and C at positions 0 to 2.
    EXPECT_EQ(centre->TableConVer.Index(), ColDateiname);
    EXPECT_EQ(centre->TableConVer.Position(), 0) << "the cursor is on the first row";
    const struct {
        const char* stem;
        const char* site;
        const char* type;
        const char* weg;
        const char* weg2;
        const char* number;
    } rows[] = {
        {"A", "Kunde A", "ISDNGSM", "ISDN", "GSM", "0301111"},
        {"B", "Kunde B", "ISDNIP", "IP", "ISDN", ""},
        {"C", "Ein sehr langer Kund", "ISDNGSM", "ISDN", "GSM", ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].stem);
        EXPECT_EQ(Row(i, ColDateiname), rows[i].stem);
        EXPECT_EQ(Row(i, ColStandort), rows[i].site);
        EXPECT_EQ(Row(i, ColQXTyp), rows[i].type);
        EXPECT_EQ(Row(i, ColWeg), rows[i].weg);
        EXPECT_EQ(Row(i, ColWeg2), rows[i].weg2);
        EXPECT_EQ(Row(i, ColRufnummer), rows[i].number);
        EXPECT_EQ(Row(i, ColKorvVers), "6.10");
        EXPECT_EQ(Row(i, ColDate), "14:03:55   07 Mar 2011");
        // Only the 15 characters of the key's fixed part are compared, since the rest depends on
        // the IP type of the file.
        EXPECT_EQ(Row(i, ColIPDongel).substr(0, 15), "MainForm.IPTYP_");
    }
    EXPECT_FALSE(form->DataPanel()->isVisible()) << "the progress panel is hidden again";
    SiteTable reread;
    ASSERT_TRUE(reread.Open(dir / "dbf" / "ConvCfg.dbf"));
    EXPECT_EQ(reread.RecordCount(), 3u) << "the scan is written";

    // A second scan makes no rows for stems already in the table and moves nothing.
    WriteCustomerFile(Daten() / "A.GSM", {1, "A", "Kunde A", ""});
    Scan(centre);
    EXPECT_EQ(centre->TableConVer.Count(), 3);
    EXPECT_TRUE(std::filesystem::exists(Daten() / "A.GSM")) << "a rename never replaces";
    if (zone) {
        ::setenv("TZ", zone, 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// A file whose configuration does not load has no type to name it by: it keeps its name.
TEST_F(SiteOperationsTest, ScanOfAFileThatDoesNotLoadMakesNoRowAndKeepsItsName) {
    TempDir::WriteFile(Daten() / "X.GSM", "kaputt");
    TFormConversion_Center* centre = Activate();
    Scan(centre);
    EXPECT_EQ(centre->TableConVer.Count(), 0);
    EXPECT_EQ(FilesOf(Daten()), (std::set<std::string>{"X.GSM"}));
}

// A file named with its type's extension is never renamed, the IP and GSM ones of the one-path
// types included; each row opens its file.
TEST_F(SiteOperationsTest, ScanKeepsTheNameOfAFileOfEveryTypeWithItsOwnExtension) {
    std::set<std::string> names;
    // Each file carries the text of its own type as extension, so the set of names before the scan
    // is also the one expected after it.
    for (int type = 0; type < 12; ++type) {
        const std::string name = "T" + std::to_string(type) + "." + form->TypeText(type).toStdString();
        WriteCustomerFile(Daten() / name, {type, "T" + std::to_string(type), "Kunde", ""});
        names.insert(name);
    }
    TFormConversion_Center* centre = Activate();
    ASSERT_NE(centre, nullptr);
    Scan(centre);
    EXPECT_EQ(FilesOf(Daten()), names);
    ASSERT_EQ(centre->TableConVer.Count(), 12);
    for (int row = 0; row < 12; ++row) {
        // Stem and type column together have to give the file's name. The names are looked up in
        // the set because the rows are ordered as text, where T10 comes before T2.
        const std::string file = Row(row, ColDateiname) + "." + Row(row, ColQXTyp);
        EXPECT_TRUE(names.contains(file)) << file;
        EXPECT_EQ(form->OpenConfigurationFile(QString::fromStdString((Daten() / file).string())), 0) << file;
    }
}

TEST_F(SiteOperationsTest, RowUpdateAsksForTheSiteNameByKindAndMode) {
    TFormConversion_Center* centre = Activate();
    // The first two cases lie on both sides of the limit: 20 characters are taken whole after the
    // usual question, 21 are cut to 20 with a question of their own. The others show when nothing
    // is asked: read mode and an empty site take the name at once, and kind 2 keeps the old site.
    const struct {
        const char* name;
        const char* site; // Standort before
        int kind;
        bool readMode;
        MsgResult answer;
        const char* question; // "" for none
        const char* after;
    } cases[] = {
        {"Zwanzig Zeichen Name", "Alt", 0, false, MsgResult::Ok, "FormConversionCenter.MsgStandortChange Zwanzig Zeichen Name",
         "Zwanzig Zeichen Name"},
        {"Einundzwanzig Zeichen", "Alt", 0, false, MsgResult::Ok,
         "FormConversionCenter.MsgDateiNameZulang Einundzwanzig Zeiche", "Einundzwanzig Zeiche"},
        {"Neu", "Alt", 1, false, MsgResult::Abort, "FormConversionCenter.MsgStandortChange Neu", "Alt"},
        {"Neu", "Alt", 0, true, MsgResult::Ok, "", "Neu"},
        {"Neu", "Alt", 2, false, MsgResult::Ok, "", "Alt"},
        {"Neu", "", 0, false, MsgResult::Ok, "", "Neu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" kind ") + std::to_string(c.kind));
        centre->ChBoxReadModus->setChecked(c.readMode);
        SetText(form->WorkingOptionBlock.CustomerRecord.CustomerName, c.name);
        SetText(form->WorkingImage.SystemName, "Anlage");
        centre->TableConVer.Append();
        centre->TableConVer.SetValue(ColStandort, c.site);
        dialogs.Clear();
        dialogs.AnswerMessage(c.answer);
        // With an empty file name the row is named after the configuration's system name, which is
        // set to "Anlage" above.
        centre->UpdateRowFromConfiguration(QString(), c.kind);
        EXPECT_EQ(dialogs.MessageTexts(), std::string(c.question).empty() ? QStringList() : QStringList{c.question});
        EXPECT_EQ(centre->TableConVer.Value(ColStandort), c.after);
        EXPECT_EQ(centre->TableConVer.Value(ColDateiname), "Anlage") << "named after the system name";
        EXPECT_EQ(centre->TableConVer.CurrentState(), SiteCursor::State::Insert) << "the row is left in editing";
        // The update stores nothing by itself, so cancelling removes the row and the next case
        // begins with an empty table again.
        centre->TableConVer.Cancel();
    }
}

TEST_F(SiteOperationsTest, RowUpdateTakesTheOperatorOnlyAfterAReceive) {
    TFormConversion_Center* centre = Activate();
    SetText(form->WorkingImage.TransferUserText, "Meier");
    // Together with the preset "5.00" this shows that a version of 0 does not overwrite what the
    // row already has.
    form->WorkingImage.ImageHeader.Version = 0;
    for (const int kind : {0, 1}) {
        centre->TableConVer.Append();
        centre->TableConVer.SetValue(ColKorvVers, "5.00");
        // A given file name goes before the system name. Of the two kinds tried here, only kind 1
        // brings the transfer user into the row.
        centre->UpdateRowFromConfiguration("Datei", kind);
        EXPECT_EQ(centre->TableConVer.Value(ColBearbeiter), kind == 1 ? "Meier" : "") << kind;
        EXPECT_EQ(centre->TableConVer.Value(ColKorvVers), "5.00") << "a version word of 0 keeps the column";
        EXPECT_EQ(centre->TableConVer.Value(ColDateiname), "Datei");
        centre->TableConVer.Cancel();
    }
}

// Nord and Sued share the GSM number 0170, which makes them duplicates on their second path only,
// and Ost has a single IP path. The tests of lookup, duplicate count and scan refusal rest on this
// arrangement.
class FilledTableTest : public SiteOperationsTest {
protected:
    void SetUp() override {
        SiteOperationsTest::SetUp();
        centre = Activate();
        ASSERT_NE(centre, nullptr);
        const struct {
            const char *site, *file, *number, *weg, *number2, *weg2;
        } rows[] = {
            {"Nord", "nord", "0301", "ISDN", "0170", "GSM"},
            {"Ost", "ost", "10.0.0.1:23", "IP", "", ""},
            {"Sued", "sued", "0302", "ISDN", "0170", "GSM"},
        };
        for (const auto& r : rows) {
            SiteValues values;
            values[ColStandort] = r.site;
            values[ColDateiname] = r.file;
            values[ColRufnummer] = r.number;
            values[ColWeg] = r.weg;
            values[ColRufnummer2] = r.number2;
            values[ColWeg2] = r.weg2;
            // Written to the table directly, because storing through the window would refuse Sued
            // for its duplicate GSM path.
            centre->Table->Append(values);
        }
        centre->TableConVer.First();
    }
    TFormConversion_Center* centre = nullptr;
};

TEST_F(FilledTableTest, LocateRowFindsByOneToThreeFields) {
    // Empty values take no part in the search, so this one goes by the file name alone.
    EXPECT_TRUE(centre->LocateRow({ColDateiname, ColRufnummer, ColRufnummer2}, {"sued", "", ""}));
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Sued");
    // The third value "01" is shorter than the row's 0170 and still matches, so a number need not
    // be given in full.
    EXPECT_TRUE(centre->LocateRow({ColDateiname, ColRufnummer, ColRufnummer2}, {"nord", "0301", "01"}));
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Nord");
    EXPECT_EQ(gui::Find<QTableView>(centre, "DBGrid1")->currentIndex().row(), 0);
    EXPECT_FALSE(centre->LocateRow({ColDateiname, ColRufnummer, ColRufnummer2}, {"", "", ""}));
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Nord") << "no value leaves the cursor";
    // All given values must hold in the same row: "ost" and 0301 both exist, but 0301 belongs to
    // Nord.
    EXPECT_FALSE(centre->LocateRow({ColDateiname, ColRufnummer, ColRufnummer2}, {"ost", "0301", ""}));
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Nord");
    EXPECT_TRUE(form->ChangeTracking) << "tracking is back on";
}

TEST_F(FilledTableTest, CountDuplicatePathsSeesUnstoredEdits) {
    centre->TableConVer.First(); // Nord
    // The result depends on which matching row comes first. For Nord that is Nord itself, which
    // gives 0. For Sued it is Nord, and the count is then 2, with Sued's own stored row included.
    EXPECT_EQ(centre->CountDuplicatePaths(), 0) << "the first of two rows on GSM 0170 is itself";
    centre->TableConVer.Last(); // Sued
    EXPECT_EQ(centre->CountDuplicatePaths(), 2);
    // Nobody has 0171, so the edited value is the one searched for, although it is not stored.
    centre->TableConVer.SetValue(ColRufnummer2, "0171");
    EXPECT_EQ(centre->CountDuplicatePaths(), 0);
    // Sued is still stored with 0302, so only Nord is found on ISDN 0301 and the count is 1, not
    // 2.
    centre->TableConVer.SetValue(ColRufnummer, "0301");
    EXPECT_EQ(centre->CountDuplicatePaths(), 1) << "only stored rows take part: the other row on ISDN 0301";
    centre->TableConVer.Cancel();
}

// An edited row whose path is another row's: the scan stops and the row gets the paths back that
// it had when its editing began.
TEST_F(FilledTableTest, ScanStopsOnADuplicatePathAndPutsTheSavedPathsBack) {
    centre->TableConVer.Last(); // Sued, whose GSM path is Nord's
    const std::string first = centre->TableConVer.Value(ColRufnummer);
    // 0399 is free, so the refusal comes from the unchanged GSM number. The first number is put
    // back all the same, because the saved paths return together.
    centre->TableConVer.SetValue(ColRufnummer, "0399");
    gui::Click(gui::Find<QPushButton>(centre, "ButtonDatenScan"));
    // The scan's own question, MsgLoadDir, is missing from the list, so the scan stopped before
    // asking it.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgRecordError"});
    EXPECT_EQ(centre->TableConVer.Value(ColRufnummer), first);
    EXPECT_EQ(centre->TableConVer.Value(ColRufnummer2), "0170");
}

TEST_F(FilledTableTest, NumberDigitsAndSiteIdentification) {
    // Only digits pass, so a space or a leading plus is refused with one message each. An empty
    // number passes, as a row need not have one.
    const struct {
        const char* number;
        bool passes;
    } numbers[] = {{"0301234", true}, {"", true}, {"030 1234", false}, {"+49301234", false}};
    for (const auto& n : numbers) {
        dialogs.Clear();
        EXPECT_EQ(centre->CheckNumberDigits(n.number), n.passes) << n.number;
        EXPECT_EQ(dialogs.MessageTexts().size(), n.passes ? 0 : 1) << n.number;
    }
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgIsdnNotationError"});

    centre->TableConVer.First(); // Nord
    // The identification is compared with the site of the cursor's row, so the cursor is placed on
    // Nord first.
    SetText(form->WorkingImage.NslTargetTable[7].Identifier[2], "Nord");
    dialogs.Clear();
    EXPECT_TRUE(centre->CheckSiteIdentification());
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
    // "Nor" is only the beginning of "Nord" and counts as different. The user is then asked, and
    // Yes makes the check fail while No lets it pass.
    SetText(form->WorkingImage.NslTargetTable[7].Identifier[2], "Nor");
    dialogs.AnswerMessage(MsgResult::Yes);
    EXPECT_FALSE(centre->CheckSiteIdentification());
    dialogs.AnswerMessage(MsgResult::No);
    EXPECT_TRUE(centre->CheckSiteIdentification());
    EXPECT_EQ(dialogs.MessageTexts().back(), "FormConversionCenter.MsgIdentError");
}

TEST_F(FilledTableTest, OpenRowConfigurationLoadsTheRowsFileUnderItsName) {
    // The system name inside the file differs from the file name on purpose: after loading, the
    // name must be the row's "sued" and not "anders".
    WriteCustomerFile(Daten() / "sued.ISDNGSM", {1, "anders", "Kunde", ""});
    centre->TableConVer.Last();
    // The row needs a type before its file can be found, since the type is the file's extension.
    // The record is copied, changed in that one column and written back as a whole.
    centre->Table->Update(*centre->TableConVer.RecordNumber(), [&] {
        SiteValues values = centre->Table->RowAt(*centre->TableConVer.RecordNumber()).Values;
        values[ColQXTyp] = "ISDNGSM";
        return values;
    }());
    centre->OpenRowConfiguration();
    EXPECT_EQ(std::string(TextOf(form->WorkingImage.SystemName)), "sued");
    EXPECT_TRUE(form->TreeView->isVisible());

    centre->TableConVer.First(); // nord: no file of that name
    centre->OpenRowConfiguration();
    EXPECT_FALSE(form->TreeView->isVisible()) << "the configuration view is closed";
}

TEST_F(FilledTableTest, TransferPanelAndToolbar) {
    centre->PrepareTransferPanel(2);
    EXPECT_EQ(form->PanelDaten->x(), 693);
    EXPECT_EQ(form->PanelDaten->width(), 300);
    EXPECT_FALSE(form->TransferImage(1)->isVisible());
    // isHidden looks at the label's own state, whereas isVisible would also be false if a parent
    // were not shown. The size label is kept for 2 and hidden for 3.
    EXPECT_FALSE(form->LabelDataSize->isHidden());
    centre->PrepareTransferPanel(3);
    EXPECT_TRUE(form->LabelDataSize->isHidden());
}

TEST_F(FilledTableTest, CsvImportThroughTheWindowKeepsAHistoryCopy) {
    std::filesystem::create_directories(dir / "dbf" / "History");
    // Twelve copies exist, so the next has to be 13. Going past 9 matters, because in text order
    // "~9" would come last and lead to the number 10.
    for (int n = 1; n <= 12; ++n) {
        TempDir::WriteFile(dir / "dbf" / "History" / ("ConvCfg.dbf.~" + std::to_string(n)), "alt");
    }
    // The file is written by Python's csv module in cp1252 with semicolons, so the import is
    // tested with input that does not come from the program's own export.
    RunPython(dir, R"(
import csv, sys
with open(sys.argv[1], 'w', encoding='cp1252', newline='') as f:
    w = csv.writer(f, delimiter=';', lineterminator='\r\n')
    w.writerow(['Object', 'IP', 'GSM'])
    w.writerow(['Nord', '10.9.9.9', ''])
    w.writerow(['Müllerstraße', '10.1.2.3', '0170'])
)",
              (dir / "sites.csv").string());
    // Read before the import, because the history copy must hold the table as it was without the
    // new rows.
    const std::string before = TempDir::ReadFile(dir / "dbf" / "ConvCfg.dbf");
    dialogs.AnswerFile(QString::fromStdString((dir / "sites.csv").string()));
    dialogs.AnswerMessage(MsgResult::Ok);
    gui::Click(gui::Find<QPushButton>(centre, "ButtonLoadFile"));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"FormConversionCenter.MsgLoadFile"});
    EXPECT_EQ(TempDir::ReadFile(dir / "dbf" / "History" / "ConvCfg.dbf.~13"), before);
    EXPECT_EQ(dialogs.Shown().front().filter, "CSV Dateien|*.CSV");
    EXPECT_EQ(centre->TableConVer.Count(), 4) << "Nord exists already";
    // The table holds the name as cp1252 bytes, so the text is searched with \xFC and \xDF. The
    // literal is split before the last letter because 'e' is a hex digit and would otherwise be
    // read as part of \xDF.
    ASSERT_TRUE(centre->TableConVer.Locate(std::vector<SiteCursor::Condition>{{ColStandort, "M\xFCllerstra\xDF" "e"}}));
    // The CSV gives the address without a port, and the import adds ":23" to it.
    EXPECT_EQ(centre->TableConVer.Value(ColRufnummer), "10.1.2.3:23");
    EXPECT_TRUE(centre->isVisible());
    EXPECT_TRUE(gui::Find<QTableView>(centre, "DBGrid1")->isVisible());
    EXPECT_FALSE(form->PanelDaten->isVisible());
    EXPECT_TRUE(form->ChangeTracking);

    dialogs.Clear();
    dialogs.AnswerFile(QString::fromStdString((dir / "sites.csv").string()));
    dialogs.AnswerMessage(MsgResult::Abort);
    gui::Click(gui::Find<QPushButton>(centre, "ButtonLoadFile"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbf" / "History" / "ConvCfg.dbf.~14")) << "cancelled before the copy";

    TempDir::WriteFile(dir / "bad.csv", "object;ISDN;GSM\rX;1;2\r");
    dialogs.Clear();
    dialogs.AnswerFile(QString::fromStdString((dir / "bad.csv").string()));
    gui::Click(gui::Find<QPushButton>(centre, "ButtonLoadFile"));
    EXPECT_EQ(dialogs.MessageTexts(), (QStringList{"FormConversionCenter.MsgLoadFile", "File Error"}));
    // A file that cannot be read leaves the rows of the earlier import as they were.
    EXPECT_EQ(centre->TableConVer.Count(), 4);
}

TEST_F(FilledTableTest, ExportAppendsToExpFile) {
    for (int i = 0; i < 2; ++i) {
        // One answer for each export, queued anew in every round.
        dialogs.AnswerMessage(MsgResult::Ok);
        gui::Click(gui::Find<QPushButton>(centre, "ButtonExpFile"));
    }
    const std::string text = TempDir::ReadFile(dir / "ExpFile.csv");
    const std::string header = "Standort ; Dateiname ; NrWeg1";
    EXPECT_EQ(text.find(header), 0u);
    // The search starts at 1 to skip the header at the beginning, so a hit can only be the one of
    // the second export.
    EXPECT_NE(text.find(header, 1), std::string::npos) << "two exports, two headers";
    // The carriage returns at both ends pin the whole record: six filled fields, then the empty
    // columns, which keep their semicolons.
    EXPECT_NE(text.find("\rNord;nord;0301;ISDN;0170;GSM;;;;;;;;;\r"), std::string::npos);
    EXPECT_TRUE(centre->isVisible());
}

} // namespace
