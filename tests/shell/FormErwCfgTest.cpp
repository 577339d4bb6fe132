/*
 * Drives the options dialog TFormErw_Cfg through its check boxes and buttons and checks the
 * effects on the main form's working image, its option block, the messages shown and the files in
 * the data folder. A test first writes its starting values into the form and then calls Open,
 * because the dialog takes its boxes from the form when it is built. Set and Ok run the handlers,
 * and an answer to a question has to be queued in dialogs before the click that asks it. Several
 * handlers change the image at once, before OK. The refresh tests at the end register recorders
 * for the page kinds and compare the calls they collect.
 */
#include "shell/Formerwcfg.h"
#include "model/FieldText.h"
#include "model/OptionFlags.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

namespace {

// A configuration that saves without questions: named, with a device family, no SMS channel.
Configuration SaveableConfiguration(int type = 1) {
    Configuration configuration = ConfigurationOfType(type);
    SetText(configuration.Image.SystemName, "Kunde");
    configuration.Options.DeviceFamily = 2;
    configuration.Options.SmsChannelOn = 0;
    configuration.Image.SystemFlagsTail.VdsCode = 255;
    configuration.Image.IsdnPathBlock.Protokoll = 1;
    // The dialog writes 255 back when it resets lines, and the virtual line test relies on this
    // start value to get no question on its first click.
    for (LineNslEntry& line : configuration.Image.LineNslTable) {
        line.Mode = 255;
    }
    return configuration;
}

class FormErwCfgTest : public PageHarness {
protected:
    void SetUp() override {
        // The configuration is loaded before any dialog exists, so a test body can still overwrite
        // single fields and have Open pick them up.
        PageHarness::SetUp();
        Load(SaveableConfiguration());
    }
    void TearDown() override {
        // Destroying the dialog still writes to the form (HelpContext goes back to 1), so it has
        // to be gone before the base fixture is torn down.
        dialog.reset();
        PageHarness::TearDown();
    }
    // Reads bundling at the moment of the call. A test body that changes the flag runs after
    // SetUp, so it also has to set form->Settings itself.
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nLinienbuendelung=" +
               std::string(bundling ? "1" : "0") + "\r\n";
    }

    TFormErw_Cfg& Open() {
        // If a dialog is still held, the new one is built before the assignment destroys the old
        // one. A test that needs the old one gone before it changes the form calls dialog.reset()
        // first.
        dialog = std::make_unique<TFormErw_Cfg>(form.get());
        // Qt reports a child as not visible until its window is shown, so the isVisible checks
        // depend on this call.
        dialog->show();
        return *dialog;
    }
    // Searches the current dialog on each call, so after a second Open it yields the box of the
    // new dialog.
    CheckBox* Box(const char* name) { return gui::Find<CheckBox>(dialog.get(), name); }
    // Sets the box as a click does; its handler runs.
    void Set(const char* name, bool checked) { Box(name)->SetChecked(checked); }
    void Ok() { gui::Click(dialog->ButtonSystemOK); }
    // Compares every byte, so a change to a field that the test does not mention also makes it
    // fail.
    bool SameImage(const ConfigImage& image) const {
        return std::memcmp(&image, &form->WorkingImage, sizeof image) == 0;
    }
    // Counts files, not save operations: a second save under the same name would leave the number
    // as it was.
    int SavedFiles() const {
        return static_cast<int>(QDir(form->DataFolder()).entryList(QDir::Files).size());
    }

    bool bundling = true;
    std::unique_ptr<TFormErw_Cfg> dialog;
};

TEST_F(FormErwCfgTest, ConstructionLoadsTheWordsAndTexts) {
    form->WorkingOptionBlock.MaintenanceFunctions = 1;
    form->WorkingOptionBlock.LineFunctionOption = 1;
    form->WorkingOptionBlock.LineBlocking = 0x07;
    // 0x10 is the bit behind ChBoxBYD. The bits for ChBoxPrimAlter (0x01) and ChBoxDNSName (0x80)
    // stay zero, and both boxes are expected unchecked below.
    form->WorkingOptionBlock.FeatureBits = 0x10 | 0x40;
    form->WorkingImage.SystemSettings.MeldgartLock = 1;
    Open();
    EXPECT_EQ(form->HelpContext, 17);
    EXPECT_EQ(dialog->windowTitle(), Text("FormErwCfg", "FormName"));
    EXPECT_EQ(Box("ChBoxLiNr1")->text(), Text("FormErwCfg", "ChBoxLiNr"));
    EXPECT_EQ(Box("ChBoxLiNr")->text(), Text("FormErwCfg", "ChBoxLiNr"));
    EXPECT_EQ(dialog->LMText4->text(), Text("FormErwCfg", "Txt4"));
    const std::map<std::string, bool> expected = {
        {"ChWartHlpdsk", true},      {"ChBoxLiFkt", true},    {"ChBoxLiBlocken", true},
        {"ChBoxLiBlockenAll", true}, {"ChBoxBYD", true},      {"ChBoxBlockSts", true},
        {"ChBoxPrimAlter", false},   {"ChBoxVirtLi", true},   {"ChBoxLiNr1", false},
        {"ChBoxDNSName", false},     {"ChBoxNakPort", false},
    };
    for (const auto& [name, checked] : expected) {
        EXPECT_EQ(Box(name.c_str())->Checked(), checked) << name;
    }
    // ChBoxVirtLi is checked here. LineNumberingOnUnchecksVirtualLinesAndSetsTheTransmissionMode
    // covers the opposite case, where line numbering disables the virtual line box.
    EXPECT_FALSE(Box("ChBoxLiNr1")->isEnabled());
    EXPECT_FALSE(dialog->PanelText3->isVisible());
    EXPECT_FALSE(dialog->PanelText6->isVisible());
    EXPECT_FALSE(dialog->PanelText7->isVisible()); // no DAV board
    EXPECT_EQ(dialog->height(), 420);
    EXPECT_TRUE(form->ChangeTracking);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    // The help context is put back by the destructor, so it can only be checked once the object is
    // gone.
    dialog.reset();
    EXPECT_EQ(form->HelpContext, 1);
}

TEST_F(FormErwCfgTest, WithoutLineBundlingTheLineBoxesMoveUp) {
    bundling = false;
    form->Settings.Linienbuendelung = 0;
    Open();
    EXPECT_FALSE(Box("ChBoxVirtLi")->isVisible());
    // The first box below takes over the place of the hidden one, and the line blocking boxes keep
    // a distance of 20 pixels.
    EXPECT_EQ(Box("ChBoxLiNr1")->y(), Box("ChBoxVirtLi")->y());
    EXPECT_EQ(Box("ChBoxLiBlockenAll")->y() - Box("ChBoxLiBlocken")->y(), 20);
}

TEST_F(FormErwCfgTest, DavBoardOffersRelayAndAlarmSimulationOneAtATime) {
    form->HasDavBoard = true;
    form->WorkingOptionBlock.DavRelayFunction = 1;
    Open();
    EXPECT_TRUE(dialog->PanelText7->isVisible());
    // The additional panel makes the dialog 70 pixels taller than the 420 it has without the
    // board.
    EXPECT_EQ(dialog->height(), 490);
    EXPECT_EQ(Box("ChBoxAlSim")->text(), Text("FormErwCfg", "ChBoxAlSim"));
    EXPECT_TRUE(Box("ChBoxDAVRel")->Checked());
    // The relay starts checked. Checking the simulation clears it, and checking the relay again
    // clears the simulation, so both directions are covered.
    Set("ChBoxAlSim", true);
    EXPECT_FALSE(Box("ChBoxDAVRel")->Checked());
    Set("ChBoxDAVRel", true);
    EXPECT_FALSE(Box("ChBoxAlSim")->Checked());
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(FormErwCfgTest, ConfigurationTypeDisablesBoxesAndChoosesTheHostNamePath) {
    struct Case {
        int type;
        std::vector<const char*> disabled;
        int dnsPathWord;
    };
    // Where ChBoxDNSName is disabled (types 0, 1 and 4) the path word is 255. The other rows give
    // 1, 2 and 0, so 0 is a real path and must not be read as "no path".
    const Case cases[] = {
        {0, {"ChBoxDNSName"}, 255},
        {1, {"ChBoxStoerR", "ChBoxStoerR_KWOD", "ChBoxDNSName"}, 255},
        {4, {"CBoxRRuf", "ChBoxStoerR", "ChBoxStoerR_KWOD", "ChBoxDNSName"}, 255},
        {5, {"CBoxRRuf"}, 1},
        {7, {"CBoxRRuf"}, 2},
        {9, {"CBoxRRuf", "ChBoxStoerR"}, 0},
    };
    for (const Case& c : cases) {
        Load(SaveableConfiguration(c.type));
        Open();
        for (const char* name : {"CBoxRRuf", "ChBoxStoerR", "ChBoxStoerR_KWOD", "ChBoxDNSName"}) {
            // The string_view makes find compare the characters; two plain const char pointers
            // would be compared by address.
            const bool disabled =
                std::find(c.disabled.begin(), c.disabled.end(), std::string_view(name)) != c.disabled.end();
            EXPECT_EQ(Box(name)->isEnabled(), !disabled) << c.type << " " << name;
        }
        EXPECT_EQ(dialog->DnsPathWord, c.dnsPathWord) << c.type;
    }
}

// Opening the dialog already changes the option block here: ExternalLed goes from 0 to 1 without a
// click or OK.
TEST_F(FormErwCfgTest, SpecialModeForcesTheExternalLed) {
    form->Settings.SpecialMode = 1;
    form->WorkingOptionBlock.ExternalLed = 0;
    Open();
    EXPECT_EQ(form->WorkingOptionBlock.ExternalLed, 1);
    EXPECT_TRUE(Box("ChBoxExtLed")->Checked());
    EXPECT_FALSE(Box("ChBoxExtLed")->isEnabled());
}

TEST_F(FormErwCfgTest, LockedCustomerShowsTheOptionsDisabled) {
    form->WorkingOptionBlock.NakPort = 1;
    // Set before the lock so that the test can tell a box that is loaded but disabled from one
    // that was not filled at all.
    LockCustomer();
    Open();
    EXPECT_FALSE(dialog->PanelSperre1->isEnabled());
    EXPECT_TRUE(Box("ChBoxNakPort")->Checked());
}

// One option that cannot be switched off. setUp has to do two things: set the option so that the
// box starts checked, and add the data that still needs it. message is the complete expected text,
// including any list of places appended to it.
struct RefusalCase {
    std::string name;
    const char* box;
    std::function<void(Configuration&)> setUp;
    QString message;
};

class FormErwCfgRefusalTest : public FormErwCfgTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(FormErwCfgRefusalTest, RefusesChecksAgainAndLeavesTheImage) {
    // Type 2 instead of the default 1, because type 1 disables ChBoxDNSName, which one of the
    // cases needs.
    Configuration configuration = SaveableConfiguration(2);
    GetParam().setUp(configuration);
    Load(configuration);
    Open();
    // Without a checked box, clearing it would change nothing and the comparisons below would
    // prove nothing, so the test stops here.
    ASSERT_TRUE(Box(GetParam().box)->Checked());
    // Both copies are taken after Open, so changes made by opening the dialog do not count as
    // changes made by the refused click.
    const auto before = std::make_unique<ConfigImage>(form->WorkingImage);
    const OptionBlock options = form->WorkingOptionBlock;
    Set(GetParam().box, false);
    EXPECT_EQ(Messages(), QStringList{GetParam().message});
    EXPECT_TRUE(Box(GetParam().box)->Checked());
    EXPECT_TRUE(SameImage(*before));
    EXPECT_EQ(std::memcmp(&options, &form->WorkingOptionBlock, sizeof options), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormErwCfgRefusalTest,
    testing::Values(RefusalCase{"AreasWithMultilock", "ChBoxBereich",
                                [](Configuration& c) {
                                    // The group option checks the box, and a single slot with
                                    // Option8 set is enough for the refusal.
                                    c.Options.GroupOption = 1;
                                    c.Image.BoardSlotTable[3].Option8 = 1;
                                },
                                "FormErwCfg.MsgQxMLFkt"},
                    RefusalCase{"BydBoardFitted", "ChBoxBYD",
                                [](Configuration& c) {
                                    c.Options.LineFunctionOption = 1;
                                    c.Options.FeatureBits = 0x10;
                                    // The option bit alone does not block the box; the fitted
                                    // board of type 6 does.
                                    c.Image.BoardSlotTable[1].BoardType = 6;
                                },
                                "FormErwCfg.MsgQxBYDFkt"},
                    RefusalCase{"HostNamesOnTheIpPath", "ChBoxDNSName",
                                [](Configuration& c) {
                                    c.Options.FeatureBits = 0x80;
                                    c.Image.NslTargetTable[1].PathSelect = 1;
                                    SetText(c.Image.NslTargetTable[1].CallNumber[0], "leitstelle.de:80");
                                    SetText(c.Image.NslTargetTable[1].CallNumber[1], "10.1.1.1:80");
                                    SetText(c.Image.NslTargetTable[3].CallNumber[2], "zentrale:9000");
                                    c.Image.NslTargetTable[3].PathSelect = 1;
                                    SetText(c.Image.NslTargetTable[4].CallNumber[0], "isdn-ziel");
                                },
                                "FormErwCfg.MsgDNSNameError2.1 ;4.3 ;"},
                    RefusalCase{"MaintenanceLines", "ChWartHlpdsk",
                                [](Configuration& c) {
                                    c.Options.MaintenanceFunctions = 1;
                                    // Lines are also reported counted from 1, so indexes 4 and 11
                                    // appear as "5;12;".
                                    c.Image.LineTable[4].Kind = 10;
                                    c.Image.LineTable[11].Kind = 10;
                                },
                                "FormErwCfg.MsgWartungFkt -->5;12;"},
                    RefusalCase{"SpecialLineFunction", "ChBoxLiFkt",
                                [](Configuration& c) {
                                    c.Options.LineFunctionOption = 1;
                                    // One line of this kind is enough, and unlike the maintenance
                                    // case the message does not say which line it is.
                                    c.Image.LineTable[7].Kind = 5;
                                },
                                "FormErwCfg.MsgQx900Fkt"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The BYD option blocks the line functions as well. The whole message list is compared, so a
// second message from the line function check would fail the test, and both boxes must end up
// checked.
TEST_F(FormErwCfgTest, LineFunctionsOffWithBydBoardShowsOnlyTheBydMessage) {
    form->WorkingOptionBlock.LineFunctionOption = 1;
    form->WorkingOptionBlock.FeatureBits = 0x10;
    form->WorkingImage.BoardSlotTable[2].BoardType = 6;
    Open();
    Set("ChBoxLiFkt", false);
    EXPECT_EQ(Messages(), QStringList{"FormErwCfg.MsgQxBYDFkt"});
    EXPECT_TRUE(Box("ChBoxLiFkt")->Checked());
    EXPECT_TRUE(Box("ChBoxBYD")->Checked());
}

TEST_F(FormErwCfgTest, VirtualLinesAskOnlyWhenLinesAreInUse) {
    Open();
    Set("ChBoxVirtLi", true);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(dialog->ReloadPages, 1);
    // This dialog goes without OK, so the option is not stored and the next dialog starts with the
    // box unchecked. Otherwise the next Set would change nothing and ask nothing.
    dialog.reset();

    form->WorkingImage.LineNslTable[3].Mode = 2;
    SetText(form->WorkingImage.VirtualLineTable[0].Text, "V1");
    const auto before = std::make_unique<ConfigImage>(form->WorkingImage);
    Open();
    // The question appears inside the handler that Set runs, so its answer must be waiting
    // beforehand.
    dialogs.AnswerMessage(MsgResult::No);
    Set("ChBoxVirtLi", true);
    // After No the box goes back to unchecked, and that step must not ask a second time: exactly
    // one message is expected.
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLineDel"});
    EXPECT_FALSE(Box("ChBoxVirtLi")->Checked());
    EXPECT_TRUE(SameImage(*before));

    // Drops the message of the refused attempt, so the next comparison sees only the question of
    // the second one.
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    Set("ChBoxVirtLi", true);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLineDel"});
    EXPECT_TRUE(Box("ChBoxVirtLi")->Checked());
    EXPECT_EQ(form->WorkingImage.LineNslTable[3].Mode, 255);
    EXPECT_EQ(TextOf(form->WorkingImage.VirtualLineTable[0].Text), "");
}

TEST_F(FormErwCfgTest, LineNumberingOffAsksAndRenumbers) {
    // LineNumbering belongs to ChBoxLiNr1. The similarly named ChBoxLiNr belongs to
    // SysMsgLineNumbers, although both boxes show the same text.
    form->WorkingOptionBlock.LineNumbering = 1;
    form->WorkingImage.LineTable[0].Address = 6;
    form->WorkingImage.LineTable[200].Address = 6;
    const auto before = std::make_unique<ConfigImage>(form->WorkingImage);
    Open();
    dialogs.AnswerMessage(MsgResult::No);
    Set("ChBoxLiNr1", false);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLiIndexDefault"});
    EXPECT_TRUE(Box("ChBoxLiNr1")->Checked());
    EXPECT_TRUE(SameImage(*before));

    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    Set("ChBoxLiNr1", false);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLiIndexDefault"});
    // After Yes each checked address equals its own index: the two lines that shared address 6
    // become 0 and 200.
    EXPECT_EQ(form->WorkingImage.LineTable[0].Address, 0);
    EXPECT_EQ(form->WorkingImage.LineTable[200].Address, 200);
}

TEST_F(FormErwCfgTest, LineNumberingOnUnchecksVirtualLinesAndSetsTheTransmissionMode) {
    form->WorkingImage.SystemSettings.Ubertragung = 0;
    Open();
    Set("ChBoxVirtLi", true);
    // Virtual lines are switched on first so that the test sees line numbering clear the box as
    // well as disable it.
    Set("ChBoxLiNr1", true);
    EXPECT_FALSE(Box("ChBoxVirtLi")->Checked());
    EXPECT_FALSE(Box("ChBoxVirtLi")->isEnabled());
    EXPECT_EQ(form->WorkingImage.SystemSettings.Ubertragung, 1);
}

TEST_F(FormErwCfgTest, SystemLineNumbersOffClearsTheirRowsAndAsksAgainOnLeadTime) {
    form->WorkingOptionBlock.SysMsgLineNumbers = 1;
    // Filling every entry with 9 shows which positions the reset leaves alone.
    for (SysMsgNsl& set : form->WorkingImage.SysMsgNslTable) {
        std::fill(std::begin(set.LineNo), std::end(set.LineNo), 9);
    }
    form->WorkingImage.RoutineNslTable[3].LineNumber = 9;
    Open();
    dialogs.AnswerMessage(MsgResult::Yes);
    Set("ChBoxLiNr", false);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLiIndexDefault"});
    // Positions 2 and 6 of the set keep their 9 and the other seven become 0, so the reset must
    // not simply clear the whole array.
    const SysMsgNsl& set = form->WorkingImage.SysMsgNslTable[3];
    EXPECT_EQ(std::vector<int>(std::begin(set.LineNo), std::end(set.LineNo)),
              (std::vector<int>{0, 0, 9, 0, 0, 0, 9, 0, 0}));
    EXPECT_EQ(form->WorkingImage.RoutineNslTable[3].LineNumber, 0);

    dialogs.Clear();
    Set("ChBoxLiNr", true);
    // Taken once the rows are cleared and the box is checked again; this is the image that must
    // still be there after both questions below.
    const auto confirmed = std::make_unique<ConfigImage>(form->WorkingImage);
    Set("ChBoxLiNr", false);
    dialogs.AnswerMessage(MsgResult::No);
    // Switching on the lead time asks the line number question too, although another box was
    // clicked. No brings ChBoxLiNr back to checked.
    Set("ChBoxRoVorl", true);
    EXPECT_EQ(Messages(), QStringList({"Allg.MsgLiIndexDefault", "Allg.MsgLiIndexDefault"}));
    EXPECT_TRUE(Box("ChBoxLiNr")->Checked());
    EXPECT_TRUE(SameImage(*confirmed));
}

TEST_F(FormErwCfgTest, LineFunctionsOffWithRujBoardAsksToResetTheLines) {
    form->WorkingOptionBlock.LineFunctionOption = 1;
    // A board of type 2 leads to a question that can be answered with Yes, while a board of type 6
    // with the BYD option makes the same click fail.
    form->WorkingImage.BoardSlotTable[1].BoardType = 2;
    form->WorkingImage.LineNslTable[5].Mode = 3;
    form->WorkingImage.LineTable[9].LineSelect = 2;
    Open();
    dialogs.AnswerMessage(MsgResult::Yes);
    Set("ChBoxLiFkt", false);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgLineDel"});
    EXPECT_FALSE(Box("ChBoxLiFkt")->Checked());
    EXPECT_EQ(form->WorkingImage.LineNslTable[5].Mode, 255);
    EXPECT_EQ(form->WorkingImage.LineTable[9].LineSelect, 0);
    EXPECT_EQ(dialog->ReloadPages, 1);
}

TEST_F(FormErwCfgTest, CancelKeepsWhatHandlersChanged) {
    form->WorkingOptionBlock.LineDelays = 1;
    form->WorkingImage.LineTable[17].Value16 = 30;
    Open();
    // The handler clears the delay in the image right away and without a question. Cancel does not
    // bring the 30 back, but the option word keeps its 1 because only OK would store the box.
    Set("ChBoxLiVerz", false);
    EXPECT_TRUE(Messages().isEmpty());
    gui::Click(dialog->ButtonSystemAbb);
    EXPECT_EQ(form->WorkingImage.LineTable[17].Value16, 0);
    EXPECT_EQ(form->WorkingOptionBlock.LineDelays, 1);
    EXPECT_EQ(form->LastResult, 5);
    EXPECT_EQ(SavedFiles(), 0);
}

TEST_F(FormErwCfgTest, OkStoresResetsAndSaves) {
    // The start value is 0x0A. Clearing the lead time and alarm simulation boxes removes both bits
    // and ChBoxPrimAlter adds 0x01, which is the result expected below.
    form->WorkingOptionBlock.FeatureBits = 0x02 | 0x08;
    form->WorkingOptionBlock.GroupOption = 1;
    form->WorkingOptionBlock.LineBlocking = 0x02;
    // These fields start with values other than those expected after OK, so a reset that does not
    // run is noticed.
    form->WorkingImage.RoutineVoiceTable[2].LeadTime = 5;
    form->WorkingImage.LineTable[3].GroupKey = 4;
    form->WorkingImage.PortTable[8].Mask[5] = 1;
    form->WorkingImage.PortTable[2].FeatureBit = 1;
    form->WorkingImage.LineNslTable[0].Target[6] = 3;
    form->WorkingImage.SingleDetectorBlock.Destination[7] = 2;
    Open();
    Set("ChBoxRoVorl", false);
    Set("ChBoxBereich", false);
    Set("ChBoxAlSim", false);
    Set("ChBoxPrimAlter", true);
    Set("ChBoxNakPort", true);
    EXPECT_TRUE(Messages().isEmpty());
    Ok();
    const ConfigImage& image = form->WorkingImage;
    const OptionBlock& options = form->WorkingOptionBlock;
    EXPECT_EQ(options.FeatureBits, 0x01);
    EXPECT_EQ(options.NakPort, 1);
    EXPECT_EQ(options.GroupOption, 0);
    // The blocking word is expected to become 0 although none of the line blocking boxes is
    // clicked.
    EXPECT_EQ(options.LineBlocking, 0);
    EXPECT_EQ(image.RoutineVoiceTable[2].LeadTime, 0);
    EXPECT_EQ(image.LineTable[3].GroupKey, 0);
    EXPECT_EQ(image.PortTable[8].Mask[5], 0);
    // The mask does not end up all zero: entry 5 is cleared while entry 0 is 1.
    EXPECT_EQ(image.PortTable[8].Mask[0], 1);
    EXPECT_EQ(image.PortTable[2].FeatureBit, 0);
    EXPECT_EQ(image.LineNslTable[0].Target[6], 0);
    EXPECT_EQ(image.LineNslTable[0].FlagB, 1);
    EXPECT_EQ(image.SingleDetectorBlock.Destination[7], 0);
    EXPECT_EQ(image.SingleDetectorBlock.Option2, 1);
    EXPECT_EQ(image.RoutineTwoWayRecord.AllTargets, 1);
    EXPECT_EQ(image.SysMsgNslTable[2].AllTargets, 1);
    EXPECT_EQ(SavedFiles(), 1);
    EXPECT_FALSE(form->Modified);
    EXPECT_FALSE(dialog->isVisible());
}

// OK does not look for changes first; an untouched dialog still writes its file.
TEST_F(FormErwCfgTest, OkWithoutChangesStillSaves) {
    Open();
    Ok();
    EXPECT_EQ(SavedFiles(), 1);
}

TEST_F(FormErwCfgTest, TreeIsRebuiltForKwodButNotForLineNumbering) {
    struct Case {
        const char* box;
        bool rebuilt;
    };
    for (const Case c : {Case{"ChBoxStoerR_KWOD", true}, Case{"ChBoxLiNr1", false},
                         Case{"ChWartHlpdsk", true}, Case{"ChBoxVirtLi", true}}) {
        // Loading afresh removes the option stored by the previous round, and the cleared tree
        // means that any item found after OK comes from a rebuild.
        Load(SaveableConfiguration());
        form->TreeView->clear();
        Open();
        Set(c.box, true);
        Ok();
        EXPECT_EQ(form->TreeView->topLevelItemCount() > 0, c.rebuilt) << c.box;
        // Reads as an implication: if the form is still marked as modified, going back must be
        // possible.
        EXPECT_TRUE(form->BackPossible || !form->Modified) << c.box;
    }
}

TEST_F(FormErwCfgTest, LockedOkChangesAndSavesNothing) {
    // OkStoresResetsAndSaves sees values like these reset by OK. With the customer locked they
    // must all survive, so they would expose a reset that ignores the lock.
    form->WorkingOptionBlock.FeatureBits = 0x08;
    form->WorkingImage.LineTable[3].GroupKey = 4;
    form->WorkingImage.PortTable[2].FeatureBit = 1;
    form->WorkingImage.RoutineNslTable[0].LeadTime = 7;
    LockCustomer();
    const auto before = std::make_unique<ConfigImage>(form->WorkingImage);
    const OptionBlock options = form->WorkingOptionBlock;
    form->TreeView->clear();
    Open();
    Ok();
    EXPECT_TRUE(SameImage(*before));
    EXPECT_EQ(std::memcmp(&options, &form->WorkingOptionBlock, sizeof options), 0);
    EXPECT_EQ(SavedFiles(), 0);
    EXPECT_EQ(form->TreeView->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

// The rows of the refresh table in their order: the page kind and its main-window pointer. The pointer
// only says that the page is open; the recording refreshes never use it.
int OpenPageStandIn = 0;

template <typename Page> void SetOpen(Page*& pointer, bool open) {
    pointer = open ? reinterpret_cast<Page*>(&OpenPageStandIn) : nullptr;
}

// SetPage is a plain function pointer, so the lambdas in the table must not capture anything and
// receive the form as an argument.
struct PageRow {
    PageKind Kind;
    void (*SetPage)(TMainForm& form, bool open);
};

// The order is part of what is tested: OK refreshes the first open page in it. Other tests use
// fixed positions, 0 for Passwort and 5 for Linie, so a row inserted before those shifts them.
const PageRow PageRows[] = {
    {PageKind::Passwort, [](TMainForm& f, bool open) { SetOpen(f.PasswordPage, open); }},
    {PageKind::System, [](TMainForm& f, bool open) { SetOpen(f.SystemPage, open); }},
    {PageKind::EinzelMelder, [](TMainForm& f, bool open) { SetOpen(f.SingleDetectorPage, open); }},
    {PageKind::Routine, [](TMainForm& f, bool open) { SetOpen(f.RoutinePage, open); }},
    {PageKind::SysMeldg, [](TMainForm& f, bool open) { SetOpen(f.SysMsgPage, open); }},
    {PageKind::Linie, [](TMainForm& f, bool open) { SetOpen(f.LinesPage, open); }},
    {PageKind::Fernzugang, [](TMainForm& f, bool open) { SetOpen(f.RemoteAccessPage, open); }},
    {PageKind::Ziele, [](TMainForm& f, bool open) { SetOpen(f.TargetsPage, open); }},
    {PageKind::WegX31, [](TMainForm& f, bool open) { SetOpen(f.X31Page, open); }},
    {PageKind::Ports, [](TMainForm& f, bool open) { SetOpen(f.PortsPage, open); }},
    {PageKind::StoerrufKWOD, [](TMainForm& f, bool open) { SetOpen(f.FaultCallPage, open); }},
    {PageKind::VXR, [](TMainForm& f, bool open) { SetOpen(f.VxrPage, open); }},
};

// What one refresh call delivered. The recorder fills it by position, so the order of the fields
// must match the braces in SetUp.
struct Refreshed {
    PageKind Kind;
    OptionRefreshStep Step;
    bool Reload;
    bool LineFunctions;
    bool LineNumbers;
    bool operator==(const Refreshed&) const = default;
};

class FormErwCfgRefreshTest : public FormErwCfgTest, public testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        FormErwCfgTest::SetUp();
        for (const PageRow& row : PageRows) {
            // The recorder keeps a pointer to this fixture, and registration does not belong to a
            // form, so TearDown has to remove it. The kind is copied because the loop variable is
            // gone when the refresh runs.
            RegisterOptionRefresh(row.Kind, [this, kind = row.Kind](PageHost&, const OptionRefresh& r) {
                refreshed.push_back(
                    {kind, r.Step, r.ReloadPages, r.LineFunctionsChanged, r.LineNumbersChanged});
            });
        }
    }
    void TearDown() override {
        for (const PageRow& row : PageRows) {
            // The pointers do not lead to real pages, so they return to null before the base
            // fixture takes the form down.
            row.SetPage(*form, false);
            RegisterOptionRefresh(row.Kind, nullptr);
        }
        FormErwCfgTest::TearDown();
    }
    // This row's page and every later one open.
    void OpenFrom(std::size_t first) {
        for (std::size_t i = first; i < std::size(PageRows); ++i) {
            PageRows[i].SetPage(*form, true);
        }
    }

    std::vector<Refreshed> refreshed;
};

TEST_P(FormErwCfgRefreshTest, OkRefreshesTheFirstOpenPageOfTheTable) {
    const PageKind kind = PageRows[GetParam()].Kind;
    // With parameter 3 the pages from Routine to VXR are open and the three before them closed.
    // Exactly one entry, for Routine, is expected, which shows that later open pages are skipped.
    OpenFrom(GetParam());
    // The option starts on so that clearing its box below is a real change.
    form->WorkingOptionBlock.FeatureBits = FeatureFlag::PrimaryAlternativeTargets;
    Open();
    Set("ChBoxLiFkt", true);
    Set("ChBoxPrimAlter", false);
    Set("ChBoxBereich", true);
    Ok();
    EXPECT_EQ(refreshed, (std::vector<Refreshed>{{kind, OptionRefreshStep::Ok, true, true, false}}));
    EXPECT_EQ(SavedFiles(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormErwCfgRefreshTest, testing::Range<std::size_t>(0, std::size(PageRows)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "Row" + std::to_string(info.param + 1);
                         });

// Uses the parameterised fixture without a parameter, so neither this body nor SetUp may call
// GetParam.
TEST_F(FormErwCfgRefreshTest, LinesPageStepsAndFlags) {
    PageRows[5].SetPage(*form, true);
    form->WorkingOptionBlock.LineNumbering = 1;
    form->WorkingOptionBlock.GroupOption = 1;
    Open();
    dialogs.AnswerMessage(MsgResult::Yes);
    Set("ChBoxLiNr1", false);
    Set("ChBoxBereich", false);
    Ok();
    // The two clicks each report a step of their own with no flag set; only the final OK step says
    // that the line numbers changed.
    EXPECT_EQ(refreshed, (std::vector<Refreshed>{
                             {PageKind::Linie, OptionRefreshStep::LineNumbers, false, false, false},
                             {PageKind::Linie, OptionRefreshStep::Areas, false, false, false},
                             {PageKind::Linie, OptionRefreshStep::Ok, false, false, true},
                         }));
}

TEST_F(FormErwCfgRefreshTest, CancelReloadsTheLinesPageOnlyAfterImageChanges) {
    PageRows[5].SetPage(*form, true);
    Open();
    gui::Click(dialog->ButtonSystemAbb);
    // Cancel without a change leaves the page alone. In the second round the virtual line click
    // has touched the image, so Cancel asks for a reload and then sets ReloadPages back to 0.
    EXPECT_TRUE(refreshed.empty());
    Open();
    Set("ChBoxVirtLi", true);
    gui::Click(dialog->ButtonSystemAbb);
    EXPECT_EQ(refreshed,
              (std::vector<Refreshed>{{PageKind::Linie, OptionRefreshStep::Cancel, true, false, false}}));
    EXPECT_EQ(dialog->ReloadPages, 0);
}

TEST_F(FormErwCfgRefreshTest, CancelledDialogDuringTheRefreshGoesBackAndStaysOpen) {
    // Replaces the recorder of this page with a refresh that ends like a cancelled dialog: 5 is
    // the result that Cancel leaves in LastResult.
    RegisterOptionRefresh(PageKind::Passwort, [](PageHost& f, const OptionRefresh&) { f.LastResult = 5; });
    PageRows[0].SetPage(*form, true);
    // Set here so that the test can see it used up: going back after the failed refresh leaves it
    // false.
    form->BackPossible = true;
    Open();
    Set("ChBoxNakPort", true);
    Ok();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(form->BackPossible);
    EXPECT_EQ(form->WorkingOptionBlock.NakPort, 0); // Back restored the snapshot
    EXPECT_EQ(SavedFiles(), 0);
}

} // namespace
