/*
 * Covers the data check window and how its findings hold up or release a transfer. Tests start
 * from a configuration without findings, add a warning or an error by changing a few fields, and
 * then build the window directly or go through a caller such as the transfer button, the check
 * request or the key transfer. The factory for transfer windows is replaced by one that only
 * records the requested mode, so openedModes shows whether a transfer would have started and in
 * which mode.
 */
#include "shell/DataCheckDialog.h"
#include "model/FieldText.h"
#include "tests/support/PageHarness.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The opening modes of the transfer windows asked for; the test makes no window.
std::vector<QString> openedModes;

// ISDN/GSM with both paths on and nothing to report.
Configuration CleanConfiguration() {
    Configuration configuration = ConfigurationOfType(1);
    ConfigImage& image = configuration.Image;
    // These two settings switch the paths on; AddError sets both back to 0 to get the finding that
    // no way is active.
    image.IsdnPathBlock.Protokoll = 1;
    image.GsmPathBlock.Activ = 1;
    SetText(image.GsmPathBlock.Pin, "1234");
    image.IpLanBlock.Mode1Value = 255;
    for (LineNslEntry& line : image.LineNslTable) {
        line.Mode = 255;
    }
    configuration.Options.SmsChannelOn = 0;
    return configuration;
}

class DataCheckDialogTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        Load(CleanConfiguration());
        form->TreeView->setVisible(true); // as with a document open
        // The list is global and would otherwise still hold the modes of the test before.
        openedModes.clear();
        TMainForm::MakeTransferWindow = [](TMainForm&, const QString& mode) -> TransferWindow* {
            openedModes.push_back(mode);
            return nullptr;
        };
    }
    void TearDown() override {
        // The factory is a static member, so the recording one would stay in force for later
        // tests.
        TMainForm::MakeTransferWindow = nullptr;
        PageHarness::TearDown();
    }

    // A warning: call-back without a routine call that calls back.
    void AddWarning() { form->WorkingImage.IsdnRemoteTable[2].FlagF = 1; }
    // An error: both paths off.
    void AddError() {
        form->WorkingImage.IsdnPathBlock.Protokoll = 0;
        form->WorkingImage.GsmPathBlock.Activ = 0;
    }
    // Valid only once the window exists, either set by the test or created by the first caller
    // that checks.
    TData_Check& Check() { return *form->DataCheckDialog; }
    QString Shown() { return Check().REditDataCh->toPlainText(); }

};

TEST_F(DataCheckDialogTest, ConstructionReadsTextsAndChecksOnce) {
    AddError();
    form->DataCheckDialog = new TData_Check(form.get());
    EXPECT_EQ(Check().windowTitle(), Text("CheckData", "FormName"));
    EXPECT_EQ(Check().LabelCheckData->text(), Text("CheckData", "CfgError"));
    EXPECT_EQ(Check().ButtonAbb->text(), Text("CheckData", "ButtonOK"));
    EXPECT_EQ(Check().ButtonIgnore->text(), Text("CheckData", "ButtonIgnore"));
    EXPECT_EQ(Check().ButtonCheck->text(), Text("CheckData", "ButtonCheck"));
    // A finding takes two lines, the heading of its area and then the message.
    EXPECT_EQ(Shown(), Text("CheckData", "Wege") + "\n" + Text("Allg", "MsgNoWayActiv"));
    EXPECT_EQ(Check().ErrorFound, 1);
    EXPECT_EQ(Check().WarningFound, 0);
    EXPECT_TRUE(Check().AreaTexts[11].isEmpty());
    // Construction runs the check but does not show the window, even when it finds an error.
    EXPECT_FALSE(Check().isVisible());
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(DataCheckDialogTest, AreaWithSharpSAndKindTextsComeFromTheLanguageFile) {
    form->WorkingImage.PortTable[0].Opt2 = 1;
    form->DataCheckDialog = new TData_Check(form.get());
    EXPECT_EQ(Check().KindTexts[2], Text("PageCtrl", "PageCtrlVoice"));
    // The one changed field raises two findings, each under its own heading. The sharp s in the
    // keys has to match the language file for the lookup to succeed.
    EXPECT_EQ(Shown(), QStringList({Text("CheckData", "Remote"), Text("Allg", "MsgDtmfSchaltError"),
                                    Text("CheckData", "Paßw"), Text("Allg", "MsgDtmfPaßwError")})
                           .join('\n'));
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(DataCheckDialogTest, HiddenTreeLeavesTextAndFlags) {
    AddWarning();
    form->DataCheckDialog = new TData_Check(form.get());
    const QString before = Shown();
    ASSERT_EQ(Check().WarningFound, 1);
    // The configuration now holds an error instead of the warning, so old flags can be told from
    // freshly computed ones.
    Load(CleanConfiguration());
    AddError();
    form->TreeView->hide();
    Check().IgnoreRequested = 1;
    Check().CheckConfiguration();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Check().WarningFound, 1);
    EXPECT_EQ(Check().ErrorFound, 0);
    // A check with the tree hidden leaves even a pending ignore request alone, whereas the
    // completed check below resets it to 0.
    EXPECT_EQ(Check().IgnoreRequested, 1);
    form->TreeView->show();
    Check().CheckConfiguration();
    EXPECT_EQ(Check().ErrorFound, 1);
    EXPECT_EQ(Check().IgnoreRequested, 0);
}

TEST_F(DataCheckDialogTest, IgnoreStartsTheTransferOnceAndClearsItsFlag) {
    AddError();
    // The first click creates the window, finds the error and shows it instead of starting the
    // transfer.
    form->BitBtnDatentransClick(nullptr);
    ASSERT_NE(form->DataCheckDialog, nullptr);
    EXPECT_TRUE(Check().isVisible());
    EXPECT_TRUE(Check().ButtonIgnore->isVisible());
    EXPECT_TRUE(openedModes.empty());

    // Ignore carries on with the transfer by itself, with no second click on the transfer button.
    gui::Click(Check().ButtonIgnore);
    EXPECT_EQ(openedModes, std::vector<QString>{"0"}) << "an ignored error opens in mode 0";
    EXPECT_EQ(Check().IgnoreRequested, 0);
    EXPECT_FALSE(Check().isVisible());

    // The next transfer start checks again and stops at the same finding.
    form->BitBtnDatentransClick(nullptr);
    // Still a single entry, so the earlier ignore was used up and this start opened nothing.
    EXPECT_EQ(openedModes, std::vector<QString>{"0"}) << "an ignored error opens in mode 0";
    EXPECT_TRUE(Check().isVisible());
}

TEST_F(DataCheckDialogTest, IgnoredWarningIsNoBlockingProblem) {
    AddWarning();
    form->BitBtnDatentransClick(nullptr);
    gui::Click(Check().ButtonIgnore);
    // An ignored warning opens in mode 1, just as a configuration without findings does; only the
    // ignored error gave mode 0.
    EXPECT_EQ(openedModes, std::vector<QString>{"1"});
}

TEST_F(DataCheckDialogTest, CleanTransferStartsAndHidesTheWindow) {
    form->BitBtnDatentransClick(nullptr);
    EXPECT_EQ(openedModes, std::vector<QString>{"1"});
    // The window was created to run the check, but it stays hidden when there is nothing to show.
    EXPECT_FALSE(Check().isVisible());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DataCheckDialogTest, CheckButtonProtocol) {
    // On request, a result without findings is reported by a message, while findings appear in the
    // window and give no message.
    CheckOnRequest(*form);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgKonfigTestOk")});
    EXPECT_FALSE(Check().isVisible());

    dialogs.Clear();
    AddWarning();
    CheckOnRequest(*form);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Check().isVisible());
    // No transfer is waiting behind a check on request, so there is nothing for Ignore to
    // continue.
    EXPECT_FALSE(Check().ButtonIgnore->isVisible());
    EXPECT_TRUE(openedModes.empty());
}

TEST_F(DataCheckDialogTest, ButtonCheckStaysUpWithFindingsAndHidesWhenClean) {
    AddWarning();
    CheckOnRequest(*form);
    ASSERT_TRUE(Check().isVisible());
    // Added after the first check, so the error can reach the text only through the button's own
    // new check.
    AddError();
    gui::Click(Check().ButtonCheck);
    EXPECT_TRUE(Check().isVisible());
    // The error comes first, and only the start is compared because the warning is still set and
    // may add lines.
    EXPECT_TRUE(Shown().startsWith(Text("CheckData", "Wege") + "\n" + Text("Allg", "MsgNoWayActiv")));
    Load(CleanConfiguration());
    gui::Click(Check().ButtonCheck);
    EXPECT_FALSE(Check().isVisible());
    EXPECT_EQ(Shown(), "");

    CheckOnRequest(*form);
    dialogs.Clear();
    AddWarning();
    CheckOnRequest(*form);
    // This button closes the window without a new check, so it works although the warning is still
    // there.
    gui::Click(Check().ButtonAbb);
    EXPECT_FALSE(Check().isVisible());
}

TEST_F(DataCheckDialogTest, KeyAndServiceCentreCallersCountOnlyErrors) {
    AddWarning();
    // The two results have opposite senses: true from the key check means an error was found, true
    // from the service centre check means sending may go on. A warning alone stops neither.
    EXPECT_FALSE(CheckBeforeKeyTransfer(*form));
    EXPECT_TRUE(CheckBeforeServiceCentreSend(*form));
    EXPECT_FALSE(Check().isVisible());

    AddError();
    // Even with an ignore request pending, the error is reported again.
    Check().IgnoreRequested = 1;
    EXPECT_TRUE(CheckBeforeKeyTransfer(*form)); // always checks again
    EXPECT_FALSE(CheckBeforeServiceCentreSend(*form));
    EXPECT_TRUE(Check().isVisible());
    EXPECT_FALSE(Check().ButtonIgnore->isVisible());
}

} // namespace
