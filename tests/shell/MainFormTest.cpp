/*
 * Tests how the main window starts, is activated and ends. The constructor deals with the language
 * file and the announcement names, and FormActivate then reads KorvelNG.ini, adds missing defaults
 * and loads the texts. Tests therefore put their files into the fixture's directory before the
 * phase that reads them. Problems do not come back as exceptions: they show up as recorded dialogs
 * and, where the program cannot go on, as ExitRequested. Other results are read from widgets and
 * from the files on disk.
 */
#include "shell/Main.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "platform/instance/SingleInstance.h"
#include "shell/ProgramEntry.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/MenuLetters.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Unlike the fixture for the helpers, this one builds no form, because many tests have to prepare
// files before the constructor runs.
class MainFormTest : public ShellFixture {};

// The shipped file with one line replaced.
std::string ShippedWith(const std::string& from, const std::string& to) {
    std::string text = TempDir::ReadFile(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt");
    const auto at = text.find(from);
    // Replaces the first match, which may be part of a line: "MainFormName=" turned into
    // "MainFormName=Neu" puts Neu in front of the existing value. If nothing matches, the shipped
    // text comes back unchanged.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

TEST_F(MainFormTest, SecondInstanceIsRefusedButServerStartsAnyway) {
    // The test takes the single-instance lock itself, so ProgramEntry behaves as if the program
    // were already running.
    SingleInstance other("ABMUTEXKORVII");
    ASSERT_TRUE(other.TryAcquire());
    std::filesystem::remove(dir / "KorvelNG.txt"); // a created window says so, and ends
    // The argument is case-sensitive. The customer file and the lower-case "server" are both
    // refused, while "SERVER" gets past the lock and reaches the window, which then reports the
    // missing language file. The return value is 0 in each case, so the messages alone tell them
    // apart.
    EXPECT_EQ(ProgramEntry(Directory(), {"Kunde.ISDN"}, false), 0);
    EXPECT_EQ(ProgramEntry(Directory(), {"server"}, false), 0);
    EXPECT_EQ(ProgramEntry(Directory(), {"SERVER"}, false), 0);
    EXPECT_EQ(dialogs.MessageTexts(), (QStringList{"Programm kann nur einmal gestartet werden",
                                                   "Programm kann nur einmal gestartet werden",
                                                   "Textdatei, nicht gefunden"}));
    other.Release();
    // With the lock released, a start without arguments gets as far as the window as well.
    EXPECT_EQ(ProgramEntry(Directory(), {}, false), 0);
    EXPECT_EQ(dialogs.MessageTexts().last(), "Textdatei, nicht gefunden");
}

TEST_F(MainFormTest, UnusableLanguageFileEndsTheStart) {
    struct Case {
        const char* name;
        std::string file;
        QString message;
    };
    // An empty file text means that no language file is written at all. Version 2.20 is refused
    // where 2.2 is required, so the two are not compared as numbers.
    const Case cases[] = {
        {"missing", "", "Textdatei, nicht gefunden"},
        {"2.20", ShippedWith("Vers=2.2\r\n", "Vers=2.20\r\n"), "Ungültige Textdatei, benötigte Version:2.2"},
        {"no version", "[Allg]\r\n", "Ungültige Textdatei, benötigte Version:2.2"},
    };
    for (const auto& c : cases) {
        // Removes the file of the fixture or of the previous row, otherwise the first case would
        // still find one.
        std::filesystem::remove(dir / "KorvelNG.txt");
        if (!c.file.empty()) {
            TempDir::WriteFile(dir / "KorvelNG.txt", c.file);
        }
        dialogs.Clear();
        TMainForm form(Directory(), {});
        EXPECT_TRUE(form.ExitRequested) << c.name;
        EXPECT_EQ(dialogs.MessageTexts(), QStringList{c.message}) << c.name;
    }
}

TEST_F(MainFormTest, DropInLanguageFileReplacesTheProgramsAndKeepsABackup) {
    // Has to be read before the form is built, because the constructor overwrites this file.
    const std::string original = TempDir::ReadFile(dir / "KorvelNG.txt");
    const std::string dropIn = ShippedWith("MainFormName=", "MainFormName=Neu");
    TempDir::WriteFile(dir / "Korvel.txt", dropIn);
    TMainForm form(Directory(), {});
    EXPECT_FALSE(form.ExitRequested);
    EXPECT_EQ(TempDir::ReadFile(dir / "KorvelNG.txt"), dropIn);
    EXPECT_EQ(TempDir::ReadFile(dir / "KorvelNG.txt.Bak"), original);
    EXPECT_TRUE(std::filesystem::exists(dir / "Korvel.txt")) << "the drop-in stays and replaces at every start";
    const LanguageTexts texts(dir / "KorvelNG.txt");
    // The title is put together from the replaced file, which shows that the exchange takes place
    // before the texts are read.
    EXPECT_EQ(form.windowTitle(), QString::fromStdString(texts.Text("MainForm", "MainFormName")) + " NG Version 6.10");
    EXPECT_TRUE(form.windowTitle().startsWith("Neu"));
}

TEST_F(MainFormTest, StartStateAndBoardTables) {
    TMainForm form(Directory(), {});
    EXPECT_EQ(MainForm, &form);
    EXPECT_NE(form.GlobalFkt, nullptr);
    EXPECT_FALSE(form.findChild<QPushButton*>("BitBtnSpeichern")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("BitBtnBack")->isEnabled());
    // Before a configuration is open, the picture is shown in place of the tree.
    EXPECT_TRUE(form.TreeView->isHidden());
    EXPECT_FALSE(form.ImageMain->isHidden());
    EXPECT_FALSE(form.MenuItem("MenuExtraLtgPara")->isVisible());
    EXPECT_EQ(form.size(), QSize(1015, 755));
    for (int code = 0; code < TMainForm::BoardCodeCount; ++code) {
        // The two sets of tables may differ for board code 2 alone, where the LiFkt set has 16
        // lines and 10 ports. A change to another code in just one set fails here.
        const bool differs = form.BoardLineCountsPlain[code] != form.BoardLineCountsLiFkt[code] ||
                             form.BoardPortCountsPlain[code] != form.BoardPortCountsLiFkt[code];
        EXPECT_EQ(differs, code == 2) << code;
    }
    EXPECT_EQ(form.BoardLineCountsLiFkt[2], 16);
    EXPECT_EQ(form.BoardPortCountsLiFkt[2], 10);
    // The plain set is the one in use after the start.
    EXPECT_EQ(form.BoardLineCounts, form.BoardLineCountsPlain);
    EXPECT_EQ(form.BoardPortCounts[13], 4);
}

TEST_F(MainFormTest, AnnouncementNamesAboveTheLimitAreReported) {
    std::filesystem::create_directory(dir / "Ansagen");
    // The limit is 53 characters including the extension. The second name has 54 and is reported,
    // which also shows that the upper-case extension is recognised. The .pcm name is longer still
    // but is not checked.
    const std::string ok = std::string(49, 'a') + ".wav";      // 53 characters
    const std::string tooLong = std::string(50, 'b') + ".WAV"; // 54 characters
    const std::string otherKind = std::string(60, 'c') + ".pcm";
    for (const auto& name : {ok, tooLong, otherKind}) {
        TempDir::WriteFile(dir / "Ansagen" / name, "x");
    }
    TMainForm form(Directory(), {});
    const LanguageTexts texts(dir / "KorvelNG.txt");
    // The constructor alone produces the message, with the file name directly in front of the
    // language text.
    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList{QString::fromStdString(tooLong + texts.Text("Allg", "MsgAnsLenError"))});
}

TEST_F(MainFormTest, FreshSettingsFileGainsExactlyTheDefaults) {
    TMainForm form(Directory(), {});
    form.FormActivate();
    // The comparison covers the whole file, so the order of sections and keys, the CRLF line ends
    // and the single byte FC for ü are fixed too. Two service centres are written with slashes in
    // front, which leaves them switched off.
    EXPECT_EQ(Settings(), "[Doku]\r\nHandbuch=Handbuch.pdf\r\nMontage=Montage.pdf\r\nFehler=Analyse.pdf\r\n"
                          "History=History.pdf\r\n\r\n"
                          "[GSM]\r\nRot=30\r\nGelb=38\r\nGr\xfcn=100\r\nRotHinterg=2\r\nGelbHinterg=2\r\n"
                          "Gr\xfcnHinterg=2\r\n\r\n"
                          "[Server]\r\nServTxt5=Anyway\r\nServ_AnyWay=090032669002\r\n\r\n"
                          "[ServerPstn]\r\nServTxt1=Vodafone\r\nServ_VODAFONE=01722278020\r\nServTxt2=T-COM\r\n"
                          "Serv_TCOM=01712092522\r\n//ServTxt3=Swisscom\r\n//Serv_SWISSCOM=0900900941\r\n"
                          "ServTxt4=E-Plus\r\nServ_EPLUS=01771167\r\nServTxt5=Anyway\r\nServ_AnyWay=090032669002\r\n");
    const std::string once = Settings();
    form.FormActivate();
    EXPECT_EQ(Settings(), once) << "defaults are written once";
}

TEST_F(MainFormTest, SwitchedOffServiceCentreStaysOffAndStarsAreOverwritten) {
    // A key with slashes in front counts as present, so its default is not added beside it. The
    // value "**" counts as missing and is replaced by the default.
    TempDir::WriteFile(dir / "KorvelNG.ini", "[ServerPstn]\r\n//ServTxt1=Alt\r\n[Doku]\r\nHandbuch=**\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    const std::string settings = Settings();
    EXPECT_EQ(settings.find("ServTxt1=Vodafone"), std::string::npos);
    EXPECT_NE(settings.find("Handbuch=Handbuch.pdf"), std::string::npos);
    EXPECT_NE(settings.find("ServTxt2=T-COM"), std::string::npos);
}

TEST_F(MainFormTest, SettingsAreReadAtEveryActivation) {
    // Spaces around the equals sign must not matter, neither in "Aktiv =1" nor in "SoAktiv = 1".
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=9\r\n[ServiceCenter]\r\nAktiv =1\r\n"
                                             "[Sonderfunktion]\r\nSoAktiv = 1\r\nMIWSchwellwert2=$20\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    EXPECT_EQ(form.Settings.LogLevel, 9);
    EXPECT_EQ(form.Trace().Level(), 9);
    EXPECT_EQ(form.Settings.SpecialMode, 1);
    // The dollar sign marks a hexadecimal number, so $20 is 2 * 16 = 32. Key number 2 is stored at
    // index 1.
    EXPECT_EQ(form.Settings.MiwSchwellwert[1], 32);
    // This port is not in the file, so the value is the built-in default.
    EXPECT_EQ(form.Settings.AlarmBoxPort, 53240);
    EXPECT_TRUE(form.MenuServiceCenter->menuAction()->isVisible());
    const LanguageTexts texts(dir / "KorvelNG.txt");
    // With SoAktiv set, the service centre menu carries the conversion centre's text.
    EXPECT_EQ(form.MenuItem("MenuServiceCenter")->text().toStdString(), texts.Text("Menu", "MenuConversionCenter"));

    // Changes the file between two activations of the same form. The menu disappears without a
    // restart because the settings are read again.
    IniFile(dir / "KorvelNG.ini").WriteString("ServiceCenter", "Aktiv", "0");
    form.FormActivate();
    EXPECT_FALSE(form.MenuServiceCenter->menuAction()->isVisible());
}

TEST_F(MainFormTest, PravoWithAlarmBoxEndsTheProgram) {
    // Each of the two functions is allowed alone, but together they end the activation before the
    // defaults are written.
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Sonderfunktion]\r\nSoAktiv =1\r\nAlarmBox=1\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList{"In der Ini-Datei sind die Funktionen Pravo und Alarm-Box aktiviert, dies ist nicht "
                          "zugelassen"});
    EXPECT_TRUE(form.ExitRequested);
    EXPECT_EQ(Settings().find("[Doku]"), std::string::npos) << "no defaults written";
}

TEST_F(MainFormTest, ValueThatIsNoNumberSkipsTheRestOfTheActivation) {
    // Aktiv is read before WriteDirect, so the level 3 is already stored when "ja" fails as a
    // number. What would follow, loading the texts and writing the defaults, does not take place.
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=3\r\nWriteDirect=ja\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"'ja' ist kein gültiger ganzzahliger Wert"});
    EXPECT_EQ(form.Settings.LogLevel, 3) << "settings before the bad one keep their values";
    EXPECT_EQ(form.findChild<QPushButton*>("BitBtnNeu")->text(), "Neu") << "texts are not loaded";
    // The aborted activation must not leave a temporary settings file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "KorvelNG.ini.tmp"));
    EXPECT_EQ(Settings().find("[Doku]"), std::string::npos);
}

TEST_F(MainFormTest, AlarmBoxCaptionWithoutAConfiguration) {
    // The alarm box without SoAktiv is a permitted combination. It adds the name of configuration
    // type 4 to the title although no configuration is loaded.
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Sonderfunktion]\r\nAlarmBox=1\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    const LanguageTexts texts(dir / "KorvelNG.txt");
    EXPECT_EQ(form.windowTitle().toStdString(),
              texts.Text("MainForm", "MainFormName") + " " + texts.Text("CFGTyp", "CFGTyp4") + " Version 6.10");
}

TEST_F(MainFormTest, ShippedLanguageFileHasEveryKeyTheMainWindowReads) {
    // The list of missing keys is static and shared by the whole process, so misses from earlier
    // tests would otherwise be counted here.
    LanguageTexts::ClearMissingKeys();
    TMainForm form(Directory(), {});
    // Set before the activation, because the extension name loaded there depends on the panel
    // variant. Variant 1 has to give the Hager text checked below.
    form.WorkingImage.SystemTypeWords.PanelVariant = 1;
    form.FormActivate();
    std::vector<std::string> missing;
    for (const auto& key : LanguageTexts::MissingKeys()) {
        // The message-type lists are sparse: absent numbers are no types.
        const bool typeList = key.rfind("VDS_TYP.", 0) == 0 || key.rfind("WOPAN_TYP.", 0) == 0 ||
                              key.rfind("VDS_WOPAN_TYP.", 0) == 0;
        if (!typeList) {
            missing.push_back(key);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(form.Texts.VdsTypes[3].left(2).size(), 2);
    EXPECT_NE(form.Texts.VdsTypes[13], "**");
    EXPECT_EQ(form.Texts.PanelExtensionName, form.Texts.HagerBez);
    // Looks at the visible result as well: an action or button that shows "**" has not received a
    // text.
    for (auto* action : form.findChildren<QAction*>()) {
        EXPECT_FALSE(action->text().contains("**")) << action->objectName().toStdString();
    }
    for (auto* button : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->text().contains("**")) << button->objectName().toStdString();
    }
}

TEST_F(MainFormTest, ExitCommandEndsAndStopsAServerItStarted) {
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=1\r\n");
    TMainForm form(Directory(), {});
    form.FormActivate();
    // The settings turn on logging but not direct writing. The line has to be in the file after
    // the exit, so ending the program must not lose buffered lines.
    form.LogLine("vor dem Ende");
    // Set by hand, with no server started by this test. The exit command has to reset the flag.
    form.ServerStartedByUs = true;
    form.findChild<QPushButton*>("BitBtnBeenden")->click();
    EXPECT_TRUE(form.ExitRequested);
    EXPECT_FALSE(form.ServerStartedByUs);
    // The exit command already releases the helper object, while the form itself still exists, so
    // nothing may use it after this point.
    EXPECT_EQ(form.GlobalFkt, nullptr);
    EXPECT_NE(TempDir::ReadFile(dir / "QX2Konf.log").find("vor dem Ende\r\n"), std::string::npos);
}

TEST_F(MainFormTest, FirstActivationRunsTheHandler) {
    TMainForm form(Directory(), {});
    form.show();
    form.activateWindow();
    // The activation arrives through the event loop, so events are processed until the settings
    // file appears, for at most 20 rounds. The file is the evidence because the handler writes the
    // defaults into it, and the test never calls FormActivate itself.
    for (int i = 0; i < 20 && !std::filesystem::exists(dir / "KorvelNG.ini"); ++i) {
        QApplication::processEvents();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "KorvelNG.ini"));
}

TEST_F(MainFormTest, MouseOverBackIsTracked) {
    TMainForm form(Directory(), {});
    // The events are sent straight to the button, so the test does not depend on where the real
    // pointer is. The flag they switch is the one that lets CheckFirstCharLetter pass an invalid
    // name.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form.BitBtnBack, &enter);
    EXPECT_TRUE(form.BackButtonHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.BitBtnBack, &leave);
    EXPECT_FALSE(form.BackButtonHover);
}

// Alt and a letter reach one entry: every entry of the bar and of its menus has a letter of its own,
// with the Service Center's texts and with the Conversion Center's.
TEST_F(MainFormTest, EveryMenuEntryHasALetterOfItsOwn) {
    // SoAktiv chooses between the two sets of menu texts, and a letter that is free in one set may
    // be taken in the other.
    for (const char* special : {"0", "1"}) {
        SCOPED_TRACE(special);
        // Must be in place before FormActivate, which reads the setting and loads the matching
        // texts.
        TempDir::WriteFile(dir / "KorvelNG.ini", std::string("[Sonderfunktion]\r\nSoAktiv =") + special + "\r\n");
        TMainForm form(Directory(), {});
        form.FormActivate();
        EXPECT_EQ(menuletters::Faults(*form.menuBar()), QStringList{});
    }
}

