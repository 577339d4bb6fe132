/*
 * Runs the main window's tool commands against real files in the fixture's directory: language
 * switch, update, manuals, sound editor, modem file and text length list. File dialogs are
 * answered with queued paths, while message boxes, opened documents and started programs are
 * recorded, so a test can compare what happened on disk with what the user was told. ModemFileTest
 * also runs a server process and follows its start and stop through the instance lock.
 */
#include "common/ini/IniFile.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "tests/shell/CommandsFixture.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QMenu>

#include <chrono>
#include <csignal>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class ToolCommandsTest : public CommandsFixture {
protected:
    // The shipped language file with one menu text changed, so a reload shows it.
    std::string LanguageFile(const std::string& reportText, const std::string& version = "2.2") const {
        std::string text = Read("KorvelNG.txt");
        const std::string report = "MenuExtraReport=";
        const auto at = text.find(report);
        // The replaced span ends before the carriage return, so the line end survives and the next
        // entry stays on its own line.
        text.replace(at, text.find('\r', at) - at, report + reportText);
        const std::string vers = "Vers=2.2";
        // With the default version this puts back the same text; "2.1" turns the line into
        // Vers=2.1.
        text.replace(text.find(vers), vers.size(), "Vers=" + version);
        return text;
    }
    QString ReportCaption() const { return form->MenuItem("MenuExtraReport")->text(); }
};

TEST_F(ToolCommandsTest, LanguageSwitchCopiesValidFilesAndTheManualOfTheirLanguage) {
    struct Case {
        const char* name;
        std::string file; // under Sprachen
        std::string content;
        bool switched;
        QString message;
        bool germanManual;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The first two rows are both accepted, but only the one under German brings the manual, so
    // the path decides and not the content. The two refused files also lie under German and still
    // bring no manual.
    const Case cases[] = {
        {"German folder", "German/Deutsch.txt", LanguageFile("Bericht-DE"), true, {}, true},
        {"no language word", "Plain/Sprache.txt", LanguageFile("Bericht-X"), true, {}, false},
        {"byte order mark", "German/Bom.txt", bom + LanguageFile("Bericht-BOM"), false, Allg("MsgSprachDatError"),
         false},
        {"other version", "German/Alt.txt", LanguageFile("Bericht-21", "2.1"), false,
         "Ungültige Textdatei, benötigte Version:2.2", false},
    };
    Write("Dokumentation/Zorvi 3 Handbuch.pdf", "deutsches Handbuch");
    const std::string shipped = Read("KorvelNG.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the shipped file and without a copied manual, so the result of the
        // row before cannot pass for this one's.
        Write("KorvelNG.txt", shipped);
        std::filesystem::remove(dir / "KorvelNG.pdf");
        form->FormActivate();
        const QString before = ReportCaption();
        Write("Sprachen/" + c.file, c.content);
        dialogs.Clear();
        dialogs.AnswerFile(Path("Sprachen/" + c.file));
        form->MenuItem("MenuExtraSprache")->trigger();
        EXPECT_EQ(Read("KorvelNG.txt") == c.content, c.switched);
        EXPECT_EQ(dialogs.MessageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The caption shows whether the texts were really loaded again, which the copied file
        // alone would not prove.
        EXPECT_EQ(ReportCaption() != before, c.switched) << ReportCaption().toStdString();
        EXPECT_EQ(Exists("KorvelNG.pdf"), c.germanManual);
        if (c.germanManual) {
            EXPECT_EQ(Read("KorvelNG.pdf"), "deutsches Handbuch");
        }
    }
}

TEST_F(ToolCommandsTest, LanguageSwitchAsksNothingWhileThePageRefusesItsInput) {
    // A modified document together with a store error is the state in which the command must stop
    // before even the file dialog.
    form->Modified = true;
    form->StoreError = true;
    form->MenuExtraSpracheClick();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ToolCommandsTest, UpdateCopiesEachFileByTheExtensionsItsPathHolds) {
    Write("in/notes.pdf", "pdf");
    // The name holds both .txt and .bin, so the file must land in two folders; looking at the last
    // extension alone would miss Sprachen.
    Write("in/both.txt.bin", "both");
    // Several chosen files form one answer, separated by a line break.
    dialogs.AnswerFile(Path("in/notes.pdf") + "\n" + Path("in/both.txt.bin"));
    form->MenuExtraUpdateClick();
    EXPECT_EQ(Read("Dokumentation/notes.pdf"), "pdf");
    EXPECT_FALSE(Exists("Sprachen/notes.pdf"));
    EXPECT_FALSE(Exists("Betriebssoftware/notes.pdf"));
    EXPECT_EQ(Read("Sprachen/both.txt.bin"), "both");
    EXPECT_EQ(Read("Betriebssoftware/both.txt.bin"), "both");
    EXPECT_FALSE(Exists("Dokumentation/both.txt.bin"));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Allg("MsgUpdate")});
}

TEST_F(ToolCommandsTest, UpdateNamesAFileThatCouldNotBeCopiedAndDoesNotClaimSuccess) {
    Write("in/good.pdf", "pdf");
    std::filesystem::create_directories(dir / "in" / "folder.pdf"); // not readable as a file
    // The unreadable entry comes first, so the copied good.pdf proves that the command goes on
    // after a failure.
    dialogs.AnswerFile(Path("in/folder.pdf") + "\n" + Path("in/good.pdf"));
    form->MenuExtraUpdateClick();
    EXPECT_EQ(Read("Dokumentation/good.pdf"), "pdf");
    // Exactly one message: the error with the path, and no MsgUpdate beside it.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Allg("MsgDateiError") + " " + Path("in/folder.pdf")});
}

TEST_F(ToolCommandsTest, ManualsOpenFromTheDocumentFolderOrNameTheMissingFile) {
    Write("Dokumentation/Handbuch.pdf", "manual");
    form->FormActivate(); // writes the [Doku] defaults
    form->MenuItem("MenuHilfeHelp")->trigger();
    form->MenuItem("MenuHilfeHndB")->trigger();
    // Both help entries lead to Handbuch.pdf by default, so one file is opened twice.
    EXPECT_EQ(commands::OpenedUrls, (QStringList{Path("Dokumentation/Handbuch.pdf"), Path("Dokumentation/Handbuch.pdf")}));
    EXPECT_TRUE(dialogs.Shown().empty());
    form->MenuItem("MenuHilfeMontage")->trigger();
    // Still 2: the missing manual is named in a box and not opened.
    EXPECT_EQ(commands::OpenedUrls.size(), 2);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Path("Dokumentation/Montage.pdf") + ":  " + Allg("MsgNoHelpFile")});
}

// Starting before one is chosen says what is missing; the choice lists programs first.
TEST_F(ToolCommandsTest, WavEditorIsChosenOnceAndStartedFromTheSetting) {
    form->MenuItem("MenuExtraWAVEdit2")->trigger();
    EXPECT_TRUE(commands::StartedPrograms.isEmpty());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Allg("MsgNoWavEditor")});
    // The box and Allg read the same text, so the comparison above would also hold if both gave
    // "**"; this rules that out.
    EXPECT_NE(Allg("MsgNoWavEditor"), "**");
    dialogs.Clear();
    Write("bin/editor", "#!/bin/sh\n");
    dialogs.AnswerFile(Path("bin/editor"));
    form->MenuItem("MenuExtraWAVEdit")->trigger();
    ASSERT_FALSE(dialogs.Shown().empty());
    // With no editor set yet, the choice starts in the home directory.
    EXPECT_EQ(dialogs.Shown().back().directory, QDir::homePath());
    EXPECT_TRUE(Dialogs::QtFilter(dialogs.Shown().back().filter).startsWith("Programme (*);;"))
        << dialogs.Shown().back().filter.toStdString();
    // Read from the file on disk, which proves that the choice was written and not just kept in
    // memory.
    EXPECT_EQ(IniFile(dir / "KorvelNG.ini").ReadString("WavEditor", "PrgPath", ""), Path("bin/editor").toStdString());
    form->MenuItem("MenuExtraWAVEdit2")->trigger();
    EXPECT_EQ(commands::StartedPrograms, QStringList{Path("bin/editor")});
}

// The server stand-in records its pid once it holds the server's lock.
class ModemFileTest : public ToolCommandsTest {
protected:
    // Kills the recorded processes, so that a test that failed before stopping its server leaves
    // none running. It comes before the base TearDown because it still reads from dir. If there is
    // no record, the stream fails to open and the loop does not run.
    void TearDown() override {
        std::ifstream in(dir / "standin.txt");
        for (std::string line; std::getline(in, line);) {
            // True only when the line begins with "pid "; the number then starts at index 4, so
            // "pid 1234" gives 1234.
            if (line.rfind("pid ", 0) == 0) {
                ::kill(std::stoi(line.substr(4)), SIGKILL);
            }
        }
        ToolCommandsTest::TearDown();
    }
};

TEST_F(ModemFileTest, StopsTheServerWeStartedThenCopiesTheFileOverItsOptions) {
    form->ServerProgram = KORVEL_SERVER_STANDIN;
    form->StartServer();
    // The server starts as a process of its own, so the test waits until the lock is held.
    // Otherwise the wait for its release below could succeed without a server ever having run.
    ASSERT_TRUE(WaitUntil([] { return isInstanceLockHeld(ServerLockName); }, 5s));
    Write("Modem/hayes.ini", "/COM1 ATZ\r\n");
    dialogs.AnswerFile(Path("Modem/hayes.ini"));
    form->MenuItem("MenuExtraModem")->trigger();
    EXPECT_TRUE(WaitUntil([] { return !isInstanceLockHeld(ServerLockName); }, 5s));
    EXPECT_FALSE(form->ServerStartedByUs);
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().front().directory, Path("Modem"));
    EXPECT_EQ(Read("Urdo.ini"), "/COM1 ATZ\r\n");
    EXPECT_EQ(IniFile(dir / "KorvelNG.ini").ReadString("Modem", "ModemPath", ""), Path("Modem/hayes.ini").toStdString());
}

TEST_F(ModemFileTest, AFailedCopyIsShownAndTheSettingKeepsTheLastGoodFile) {
    Write("Modem/hayes.ini", "/COM1 ATZ\r\n");
    std::filesystem::create_directories(dir / "Urdo.ini"); // cannot be replaced by a file
    dialogs.AnswerFile(Path("Modem/hayes.ini"));
    form->MenuExtraModemClick();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Allg("MsgDateiError") + " " + Path("Modem/hayes.ini")});
    // "none" is the default passed to ReadString, so getting it back shows that the failed copy
    // left no ModemPath entry.
    EXPECT_EQ(IniFile(dir / "KorvelNG.ini").ReadString("Modem", "ModemPath", "none"), "none");
}

TEST_F(ToolCommandsTest, TextLengthListKeepsTheFirstValueAndCountsTheOthers) {
    Write("Korvel.txt", "[Version]\r\nVers=2.2\r\n[Menu]\r\nA=Datei\r\nB=\r\n[Allg]\r\nC=x=y\r\nD=end");
    dialogs.AnswerFile(Path("Korvel.txt"));
    form->MenuItem("Korveltxt")->trigger();
    // Lengths count from behind the first '=': "Datei" gives 5, an empty value 0, and "x=y" gives
    // 3 because the second '=' belongs to the value. The last line has no line end in the source
    // and gets none here.
    EXPECT_EQ(Read("TextLen.txt"), "[Version]\r\nVers=2.2\r\n[Menu]\r\nA=5\r\nB=0\r\n[Allg]\r\nC=3\r\nD=3");
    std::filesystem::remove(dir / "TextLen.txt");
    // No answer is queued any more, and the earlier output was removed, so a file found below
    // could only come from this call.
    form->KorveltxtClick(); // cancelled
    EXPECT_FALSE(Exists("TextLen.txt"));
}

TEST_F(ToolCommandsTest, SmsFormatsWithoutTheirFileSayItIsMissing) {
    form->MenuItem("MenuBearbeitenSmsFormat")->trigger();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Allg("MsgNoSmsFmtDatei")});
}

TEST_F(ToolCommandsTest, AboutBoxShowsModally) {
    QString shown;
    // The handler is set first, since the trigger returns only after the box is closed.
    gui::WhenModal([&shown](QWidget* modal) {
        shown = modal->objectName();
        modal->close();
    });
    form->MenuItem("MenuHilfeInfo")->trigger();
    EXPECT_EQ(shown, "AboutBox");
}

} // namespace
