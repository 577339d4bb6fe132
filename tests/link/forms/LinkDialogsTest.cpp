// The link's settings dialogs on the offscreen platform: the server parameters with their menu
// command, the program settings and the call to the service centre.

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "link/forms/Formhelp.h"
#include "link/forms/Formparaurdo.h"
#include "link/forms/Formsystem.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The main window with the session dispatcher's calls recorded.
class RecordingMain : public TMainForm {
public:
    using TMainForm::TMainForm;
    // Replaces the real dispatch, so a call is noted and nothing is sent. The texts are inserted
    // last, so a "%" in them cannot be taken for a placeholder. Action 15, sub-code 1, flag 3 and
    // the text 0301234 give "15,1,3,0301234".
    void SessionCommand(int action, int subCode, int flag, const QStringList& texts) override {
        Calls << QString("%1,%2,%3,%4").arg(action).arg(subCode).arg(flag).arg(texts.join(','));
    }
    QStringList Calls;
};

// The dialogs work on KorvelNG.ini in the test's own directory. The form is built in SetUp, before
// a test writes its settings, so values from WriteSettings that a dialog shows were read after
// that.
class LinkDialogs : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        LanguageTexts::ClearMissingKeys();
        form = std::make_unique<RecordingMain>(Directory(), QString());
    }
    // Runs after each test, so every dialog opened here is also checked for texts that the
    // language file lacks.
    void TearDown() override { EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty()); }
    void WriteSettings(const std::string& text) { TempDir::WriteFile(dir / "KorvelNG.ini", text); }
    std::string Read(const char* section, const char* key) const {
        return IniFile(dir / "KorvelNG.ini").ReadString(section, key, "<none>");
    }

    std::unique_ptr<RecordingMain> form;
};

TEST_F(LinkDialogs, ServerParametersWithoutSectionShowEmptyFieldsAndStoreTheirDefaults) {
    TFormParaUrdo dialog(form.get());
    EXPECT_EQ(dialog.EditUrdoHost->text(), "");
    EXPECT_EQ(dialog.EditAmt->text(), "");
    EXPECT_EQ(dialog.EditMsn->text(), "");
    EXPECT_EQ(dialog.LModemTyp->text(), "");
    EXPECT_TRUE(dialog.ChBoxAuto->isChecked());
    EXPECT_NE(dialog.windowTitle(), "**");
    dialog.findChild<QPushButton*>("ButtonOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (const char* key : {"UrdoHost", "Amt", "MSN"}) {
        EXPECT_EQ(Read("Urdo", key), "") << key;
    }
    EXPECT_EQ(Read("Urdo", "AutoStart"), "1");
}

TEST_F(LinkDialogs, ServerParametersShowTheModemAndTakeWhatIsTyped) {
    WriteSettings("[Urdo]\r\nUrdoHost=server1\r\nAutoStart=0\r\n[Modem]\r\nModemPath=Modem\\Standard56k.ini\r\n");
    TFormParaUrdo dialog(form.get());
    EXPECT_EQ(dialog.LModemTyp->text(), "Standard56k");
    EXPECT_EQ(dialog.EditUrdoHost->text(), "server1");
    EXPECT_FALSE(dialog.ChBoxAuto->isChecked());
    dialog.show();
    // The field drops the letter and holds six characters: "0,a12345" without the "a" is
    // "0,12345", of which "0,1234" is kept. The MSN field turns "03x01" into "0301" in the same
    // way.
    QTest::keyClicks(dialog.EditAmt, "0,a12345");
    QTest::keyClicks(dialog.EditMsn, "03x01");
    dialog.ChBoxAuto->click();
    dialog.ButtonAbb->click();
    EXPECT_EQ(Read("Urdo", "Amt"), "<none>") << "cancel writes nothing";
    // A new dialog starts again from the file. Text left over from the cancelled one would stand
    // in front of what is typed now and spoil the expected values.
    TFormParaUrdo again(form.get());
    again.show();
    QTest::keyClicks(again.EditAmt, "0,a12345");
    QTest::keyClicks(again.EditMsn, "03x01");
    again.ChBoxAuto->click();
    again.ButtonOK->click();
    EXPECT_EQ(Read("Urdo", "Amt"), "0,1234");
    EXPECT_EQ(Read("Urdo", "MSN"), "0301");
    EXPECT_EQ(Read("Urdo", "AutoStart"), "1");
}

TEST(ModemName, IsTheTextBetweenTheLastBackslashAndTheLastDot) {
    // The second path has dots in a folder and inside the name: only the last one ends the name,
    // giving "x.y". Without a dot the name runs to the end, and without a backslash it starts at
    // the beginning.
    const std::pair<QString, QString> cases[] = {
        {"Modem\\Standard56k.ini", "Standard56k"}, {"C:\\a.b\\Modem\\x.y.ini", "x.y"}, {"Plain.ini", "Plain"},
        {"Modem\\NoDot", "NoDot"}, {"", ""}};
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(TFormParaUrdo::ModemName(path), name) << path.toStdString();
    }
}

TEST_F(LinkDialogs, ServerMenuStopsTheServerItStartedBeforeTheDialog) {
    // The lambda below captures nothing, so it reports through static variables. They are set
    // again on each run because they keep their values between runs.
    static bool startedAtDialog;
    static int shown;
    // Starts as true, the opposite of the expected value, so a false at the end must come from the
    // hook having seen the flag already cleared.
    startedAtDialog = true;
    shown = 0;
    // Takes the place of the dialog, which lets the test look at the form at the very moment the
    // dialog would open.
    TMainForm::ShowServerParameters = [](TMainForm& main) {
        startedAtDialog = main.ServerStartedByUs;
        ++shown;
    };
    form->ServerStartedByUs = true;
    QAction* item = form->MenuItem("MenuExtraUrdo");
    // A disabled action ignores trigger(), and the hook would then not be called.
    item->setEnabled(true);
    item->trigger();
    // The hook is static and shared by all main windows, so it must not stay set for later tests.
    TMainForm::ShowServerParameters = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(startedAtDialog);
}

TEST_F(LinkDialogs, SystemSettingsReadNumbersAndStoreThemUnlessLocked) {
    struct Case {
        const char* Settings;
        int Lock;
        const char* Port; // typed into EditPortTCP
        std::array<int, 3> Values;
        std::array<const char*, 3> Written;
    };
    // Every row gets the same clicks. Locked, the values of the file survive them. Unlocked, the
    // first box goes from 1 to 0, the cleared port becomes 0 and the second box goes from 0 to 1.
    // In the last row "x", "40a" and the empty value read as 0, so both boxes end at 1 and the
    // port is the typed 4712.
    const Case cases[] = {
        {"[System]\r\nRufNrCfg=1\r\nTCPPort=4000\r\nHlpDskChk=0\r\n", 1, "", {1, 4000, 0}, {"1", "4000", "0"}},
        {"[System]\r\nRufNrCfg=1\r\nTCPPort=4000\r\nHlpDskChk=0\r\n", 0, "", {0, 0, 1}, {"0", "0", "1"}},
        {"[System]\r\nRufNrCfg=x\r\nTCPPort=40a\r\nHlpDskChk=\r\n", 0, "4712", {1, 4712, 1}, {"1", "4712", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Settings + std::to_string(c.Lock));
        WriteSettings(c.Settings);
        // Set before the dialog is built, so the lock already applies when it opens.
        form->WorkingOptionBlock.LockState = c.Lock;
        {
            // The inner block ends the dialog's life before the results are checked. The help
            // context belongs to the dialog while it is open and must be back at 1 afterwards.
            TFormSystem dialog(form.get());
            EXPECT_EQ(form->HelpContext, TFormSystem::HelpContextSystem);
            EXPECT_FALSE(dialog.GrBoxHlpDsk->isVisibleTo(&dialog));
            dialog.show();
            // Shown as read: a value that is not a number reads as 0.
            const bool numbers = std::string(c.Settings).find("=x") == std::string::npos;
            // "40a" is shown as 0 and not as 40: leading digits do not count when the whole text
            // is not a number.
            EXPECT_EQ(dialog.EditPortTCP->text(), numbers ? "4000" : "0");
            EXPECT_EQ(dialog.ChBoxCfgRufNr->isChecked(), numbers);
            EXPECT_FALSE(dialog.ChBoxHlpDsk->isChecked());
            dialog.ChBoxCfgRufNr->click();
            dialog.ChBoxHlpDsk->click();
            dialog.EditPortTCP->clear();
            QTest::keyClicks(dialog.EditPortTCP, c.Port);
            dialog.ButtonSystemOK->click();
        }
        EXPECT_EQ(form->HelpContext, 1);
        EXPECT_EQ(form->WorkingOptionBlock.ConfigNumberOption, c.Values[0]);
        EXPECT_EQ(form->WorkingOptionBlock.ListenPort, c.Values[1]);
        EXPECT_EQ(form->Settings.HlpDskChk, c.Values[2]);
        EXPECT_EQ(Read("System", "RufNrCfg"), c.Written[0]);
        EXPECT_EQ(Read("System", "TCPPort"), c.Written[1]);
        EXPECT_EQ(Read("System", "HlpDskChk"), c.Written[2]);
    }
}

TEST_F(LinkDialogs, HelpCallSelectsAnAvailablePathAndSendsItsNumber) {
    struct Case {
        int First;
        int Second;
        bool FirstChecked;
        bool SecondChecked;
    };
    // The first path is preferred when both are available, the second is chosen when it is the
    // only one, and with neither no button is checked.
    for (const Case& c : {Case{1, 1, true, false}, Case{0, 1, false, true}, Case{1, 0, true, false},
                          Case{0, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.First) + std::to_string(c.Second));
        TFormHelp dialog(form.get(), "ISDN", c.First, "GSM", c.Second);
        EXPECT_EQ(dialog.RadioButtonWeg1->text(), "ISDN");
        EXPECT_EQ(dialog.RadioButtonWeg1->isEnabled(), c.First == 1);
        EXPECT_EQ(dialog.EditWay2->isEnabled(), c.Second == 1);
        EXPECT_EQ(dialog.RadioButtonWeg1->isChecked(), c.FirstChecked);
        EXPECT_EQ(dialog.RadioButtonWeg2->isChecked(), c.SecondChecked);
        EXPECT_FALSE(dialog.EditStr->isVisibleTo(&dialog));
    }

    TFormHelp none(form.get(), "ISDN", 0, "GSM", 0);
    none.show();
    // The number is filled in although the path is unavailable, so the call can fail only for want
    // of a path. It does so silently: no message, and the dialog stays open.
    none.EditWay1->setText("0301");
    none.ButtonCall->click();
    EXPECT_TRUE(none.isVisible());
    EXPECT_TRUE(dialogs.Shown().empty());

    TFormHelp second(form.get(), "ISDN", 0, "GSM", 1);
    second.show();
    for (const char* refused : {"", "0", "**"}) {
        second.EditWay2->setText(refused);
        second.ButtonCall->click();
    }
    // The dialog before this one showed no message, so the three counted here belong to the three
    // refused entries, one for each.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList(3, LangText(LanguageTexts(dir / "KorvelNG.txt"), "FormHelp", "MsgNoRufNb")));
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(form->Calls.isEmpty());
    second.EditWay2->setText("0301234");
    second.ButtonCall->click();
    EXPECT_EQ(form->Calls, QStringList{"15,1,3,0301234"});
    EXPECT_EQ(second.result(), QDialog::Accepted);
}

TEST_F(LinkDialogs, HelpCallInServiceCentreModeAsksForThePassword) {
    // Set before the dialog is built, because the constructor arranges the fields for the mode.
    // Both paths are available, yet the choice is hidden and the label names the first one.
    form->ServiceCenterMode = true;
    TFormHelp dialog(form.get(), "ISDN", 1, "GSM", 1);
    const LanguageTexts texts(dir / "KorvelNG.txt");
    EXPECT_EQ(dialog.LabelWeg->text(), "ISDN");
    EXPECT_FALSE(dialog.RadioButtonWeg1->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.RadioButtonWeg2->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.EditStr->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.EditStr->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.LabelIdent->text(), LangText(texts, "FormHelp", "LabelPwd"));
    EXPECT_EQ(dialog.ButtonCall->text(), LangText(texts, "FormHelp", "ButtonLogin"));
    dialog.EditStr->setText("geheim");
    dialog.ButtonAbb->click();
    // Cancelling also wipes the typed password from the field, not just closes the dialog.
    EXPECT_EQ(dialog.EditStr->text(), "");
}

} // namespace
