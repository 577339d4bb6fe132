/*
 * Checks the saved report as a whole, from a configuration file on disk to the bytes of the text
 * file. The codec writes the rich configuration into the data folder, the main form opens it
 * through its scripted file dialog, and the report form builds the report and saves it through its
 * button. The result is compared with the golden file followed by the line and port blocks listed
 * here. The comparison is exact, so the title time is fixed for each test, and a change of one
 * space or of the block order makes it fail.
 */
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "report/Formreport.h"
#include "shell/Main.h"
#include "tests/codec/CodecFixture.h"
#include "tests/report/RichConfiguration.h"
#include "tests/shell/ShellFixture.h"

#include <QPushButton>
#include <gmock/gmock.h>

namespace {

// The report of the rich configuration with the shipped language file. The blocks before the line blocks
// stand in the golden file beside this test; the line and port blocks follow here.

// The general line table and the line NSL table: with no panel the lines stand in line order, the ZAJ and
// MIW detail rows under their lines; positional target lists (primary/alternative targets are on).
const std::vector<std::string> LineNslBlock{
    "----------------------------------------Linien Allgemeines--------------------------------",
    "       Widerstand/FktNeg. Abs. Sch. Sir. Bezeichnung                   Virt. Linie Nr.    Verz. Ber. ",
    "00-01: 10 kOhm       nein ja   nein nein Eingang Tuer                  0           1      0     0       "
    "    ",
    "00-02: Kurzschluss   nein nein ja   nein Lager                         0           2      0     0       "
    "    ",
    "00-03: Kurzschluss   nein nein nein nein Halle                         0           3      0     0       "
    "    ",
    "00-04: Kurzschluss   nein nein nein nein Blockschloss                  0           4      0     0       "
    "    ",
    "00-08: Kurzschluss   nein nein nein ja   Verschluss                    0           8      0     0       "
    "    ",
    "05-01: Diodenmelder  nein nein nein nein BMA Halle                     0           9      0     0       "
    "    ",
    "       Abschlusswiderstand: Klasse 2 (30 mA)",
    "       Alarmschwelle (mA): 40   ",
    "       Puls: nein   Polarität: ja",
    "       Option 1: nein   ",
    "06-01: Quittung      nein nein nein nein Quittung MIW1                 0           11     0     0       "
    "    ",
    "       Leitungsprüfung: ja        Pulsauswertung: nein    ",
    "07-01: BMA         nein nein nein nein MIW3 Eingang 1                0           14     0     0         "
    "  ",
    "       Leitungsprüfung: nein      Pulsauswertung: nein    ",
    "07-04: Diodenmeldernein nein nein nein MIW3 Eingang 2                0           17     0     0         "
    "  ",
    "08-01: Kurzschluss   nein nein nein nein Sabotage                      0           23     0     0       "
    "    ",
    "----------------------------------------Ende----------------------------------------------",
    "",
    "----------------------------------------Linien NSL----------------------------------------",
    "       Meldungstyp                   Code      Quitt.    Anzeige   Ein Ziel  Ziele",
    "00-01: Technik                       40        ja        0         nein      1/-/-/-/-/-/",
    "00-02: Wasser                        48        ja        0         nein      2/-/-/-/-/-/",
    "00-04: Netzstörung                   61        ja        0         nein      3/-/-/-/-/-/",
    "05-01: Scharf                        71        ja        0         nein      1/-/-/-/-/-/",
    "06-01: Unscharf                      72        ja        0         nein      1/-/-/-/-/-/",
    "07-01: Revision                      73        ja        0         nein      2/-/-/-/-/-/",
    "07-04: ja        0         nein      2/-/-/-/-/-/",
    "----------------------------------------Ende----------------------------------------------",
    "",
};

// One group per run of line functions, widths from the label lengths, port references by board slot.
const std::vector<std::string> LineFunctionBlock{
    "----------------------------------------Linien Linienfunktionen---------------------------",
    "",
    "       Linienfunktion            Port               Zeit (s) Freigabezeit ",
    "00-01: Freigabe Fernzugang       Q: (8) DAV/Port1   30       20           ",
    "",
    "       Linienfunktion            Port               Zeit (s) Bereiche                         ",
    "00-02: Scharfschalten            Q: (0) OWB/Port2   10       1/4/                             ",
    "                                 S: (8) DAV/Port3   5        ",
    "",
    "",
    "       Linienfunktion            Port               Zeit (min) Summenport  Bereiche                     "
    "    ",
    "00-04: Blockschloss              ---                0          nein                                     "
    "    ",
    "                                 F: (0) OWB/Port1   2          ",
    "",
    "",
    "       Linienfunktion            Port               Zeit (min) keine Kamera ",
    "00-08: Überfall                  K1: (5) ZAJ/Port2  2          nein         ",
    "",
    "",
    "       Linienfunktion            Rücksetzen",
    "08-01: Sabotage                  3",
    "",
    "----------------------------------------Ende----------------------------------------------",
    "",
};

// The SMS line.
const std::vector<std::string> LineSmsBlock{
    "----------------------------------------Linien SMS----------------------------------------",
    "       SMS-Text                                Auslösung Quitt.    Ziele",
    "02:    Einbruch Lager                          Auslösung nein      2/",
    "----------------------------------------Ende----------------------------------------------",
    "",
};

// The voice line.
const std::vector<std::string> LineVoiceBlock{
    "----------------------------------------Linien Sprache------------------------------------",
    "       Ansage                                  Auslösung Quitt.    Ein Ziel  Ziele",
    "03:    Ansage A                                beide     nein      ja        1/",
    "----------------------------------------Ende----------------------------------------------",
    "",
};

// Every port layout; the DAV and MIW cells, the summary-fault lines of 100 characters.
const std::vector<std::string> PortBlock{
    "----------------------------------------Ports---------------------------------------------",
    "       Funktion                Bezeichnung         Invertiert   NSL  Service  Zeit (s)          ",
    "00-01: Standard                Tor                 ja           ja   ja       12             ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Summenstörung          Verzö",
    "00-02: Summenstörung           Sammelstoerung      nein         Weg GSM                 30          ",
    "                                                                Schlüsselschalter       5           ",
    "",
    "       Funktion                Bezeichnung         SummenstörungNeg. Quittung  Zeit (s)    ",
    "05-01: Quittung                Quittung (R)        ja           240            2           ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Bereiche  ",
    "05-02: Scharf                  Scharf              nein         0/3/                                   "
    " ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Bereiche  ",
    "05-03: Scharfbereit            Scharfbereit        nein         5/                                     "
    " ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Service  Zeit (s)          ",
    "05-04: Sirene                  Sirene              nein         ja       4              ",
    "                                                   Bereiche  2/",
    "",
    "       Funktion                Bezeichnung         SummenstörungNeg. Quittung  Zeit (s)    ",
    "06-01: Quittung                Quittung            nein         --      --      ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Service  Zeit (s)          ",
    "07-01: GSM abschalten          GSM                 nein         ja       --      ",
    "       Verzögerung: 45             ",
    "",
    "       Funktion                Bezeichnung         Invertiert   Service  Zeit (s)          ",
    "07-02: Alarm-Box               Alarm-Box           nein         nein     --      ",
    "",
    "       Funktion                Bezeichnung         Invertiert   ",
    "07-03: Sabotage                Sabo                nein         ",
    "",
    "       Funktion                Bezeichnung         Invertiert   NSL  Service  Zeit (s)          ",
    "08-01: Standard                Störung             nein         --   --       --      ",
    "08-02: Standard                Quittung            nein         --   --       --      ",
    "08-03: Standard                Fernschalten        nein         nein nein     --      ",
    "       Summenstörung: ja        ",
    "----------------------------------------Ende----------------------------------------------",
    "",
};

// Gives the expected file content as raw bytes. The golden part is taken as it stands and has to
// hold the code page and line ends of the saved report already; only the blocks from this source
// are converted.
std::string JoinedReport() {
    std::string text = TempDir::ReadFile(std::filesystem::path(KORVEL_SOURCE_DIR) / "tests" / "report" /
                                         "WholeReportBlocks1to25.golden");
    // The order is that of the report: line tables, line functions, SMS, voice, ports. Each table
    // ends with an empty string after its closing line, which gives the blank line between two
    // blocks and also the one at the end of the report. A new block has to be added at its place
    // in this list.
    for (const auto* block :
         {&LineNslBlock, &LineFunctionBlock, &LineSmsBlock, &LineVoiceBlock, &PortBlock}) {
        for (const std::string& line : *block) {
            // The tables are written in UTF-8, the report file in code page 1252. The Ü of
            // "Überfall" is two bytes here and one byte in the file, so column widths count only
            // after the conversion. Each entry gets CR and LF, the last one included, and an empty
            // entry becomes a bare line end.
            text += Utf8ToCp1252(line) + "\r\n";
        }
    }
    return text;
}

// Adds a fixed title time and a configuration file to the shell fixture, whose folder and scripted
// dialogs the test uses.
class WholeReport : public ShellFixture {
protected:
    void SetUp() override {
        // The base setup comes first, since a derived SetUp replaces it and the test relies on the
        // folder and dialogs that it provides.
        ShellFixture::SetUp();
        // The title holds the time of the report, which would differ in each run. The clock
        // answers with 5 March 2024, 07:08:09 CET, and the two formats are given as well, so the
        // title doesn't depend on the locale of the machine.
        TFormReport::SetTitleClock(TFormReport::TitleClock{
            [] { return ReportTime{2024, 3, 5, 7, 8, 9, "CET"}; }, "dd.MM.yyyy", "HH:mm:ss"});
    }
    // The clock is set on the class and not on a form, so it would outlast this test. Without the
    // reset, later tests in the same process would get the fixed time too.
    void TearDown() override { TFormReport::SetTitleClock(std::nullopt); }

    // The rich configuration as the codec writes it into the data folder.
    std::filesystem::path WriteConfigurationFile() {
        // The codec fixture is used as a plain local object here; it owns the image and the
        // options that are filled and then encoded.
        CodecFixture codec;
        // The announcements are handed over separately because FillRichConfiguration fills only
        // the image and the options. They must be set before EncodeFile is called.
        codec.SetAnnouncements(FullAnnouncementTable());
        FillRichConfiguration(*codec.Image, *codec.Options);
        std::filesystem::create_directories(dir / "Daten");
        const std::filesystem::path file = dir / "Daten" / "Anlage Nord.IPGSM";
        const std::vector<std::uint8_t> bytes = codec.EncodeFile();
        // The string is built from both iterators because the encoded bytes may include zeros;
        // building it from a C string would stop at the first one.
        TempDir::WriteFile(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }
};

// Follows the way a user takes: open the file, show the report, save it. Each step asserts what
// the next one needs, so that a failure shows up where it arises and not just as a difference
// between two long texts.
TEST_F(WholeReport, SavedReportOfARichConfigurationJoinsTheBlocks) {
    const std::filesystem::path file = WriteConfigurationFile();
    TMainForm form(Directory(), QString());
    form.FormActivate();
    // The answer has to be ready before the click, because the click handler asks for the file
    // name while it runs.
    dialogs.AnswerFile(QString::fromStdString(file.string()));
    form.BitBtnOeffnenClick();
    // The type shows that the file has really been taken over; going on with another configuration
    // would only give a misleading difference. A failed opening is reported in a message, so the
    // texts of the messages are added to the output.
    ASSERT_EQ(form.WorkingImage.SystemTypeWords.ConfigType, RichConfigType)
        << dialogs.MessageTexts().join("|").toStdString();

    // The list of missing keys is shared by the whole program. It is cleared after the main form
    // has done its work, so that what it holds later comes from building the report.
    LanguageTexts::ClearMissingKeys();
    TFormReport report(&form);
    // The constructor already builds the report, so the result can be asked for at once. If it
    // isn't complete, there is nothing worth saving and the test ends here.
    ASSERT_TRUE(report.Complete());
    // A key without a text doesn't stop the report. Checking the list names the key directly,
    // where the text comparison would only show a wrong label.
    EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty());
    dialogs.AnswerFile(Directory() + "/bericht.txt");
    // The button is found by its object name, so renaming it in the form breaks this line. The
    // click has written the file by the time it returns, which lets the next line read it.
    report.findChild<QPushButton*>("ButtonSave")->click();
    EXPECT_EQ(TempDir::ReadFile(dir / "bericht.txt"), JoinedReport());
}

} // namespace
