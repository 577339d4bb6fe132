/*
 * Drives the system settings page through its form: a test loads a Configuration, opens the page
 * as a TFrame_System, works its controls and then checks either the widgets or what
 * StoreActiveFrame wrote to WorkingImage. FilledConfiguration supplies the densely set input,
 * while SystemRecords and FirstDifference take snapshots of the page's data and compare them for
 * the round trip through the controls and through a saved file. A configuration has to be loaded
 * before Open, because the page takes its lists, visibility and enabling from the type, sub-type
 * and family found there. A page pointer is not used again after DestroyAllFrames; tests that go
 * on fetch a new one from Open.
 */
#include "tests/pages/system/SystemSettingsFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

// The five records of the page and the option words it edits, as one comparable value.
struct SystemRecords {
    SystemTypeWords TypeWords;
    SystemWordsB WordsB;
    SystemSettings Settings;
    BoardSlotEntry Slots[BoardSlotCount];
    SystemFlagsTail Tail;
    std::int32_t Channels[4];

    // Copies everything by value, so a snapshot keeps its contents while the form goes on changing
    // its working image and options.
    explicit SystemRecords(const ConfigImage& image, const OptionBlock& options)
        : TypeWords(image.SystemTypeWords), WordsB(image.SystemWordsB), Settings(image.SystemSettings),
          Tail(image.SystemFlagsTail),
          Channels{options.NslChannelOn, options.SmsChannelOn, options.VoiceChannelOn, options.RunningNumbering} {
        // An array member cannot be initialised from another array, hence the byte copy. The size
        // is that of the destination, so BoardSlotTable must hold at least BoardSlotCount entries
        // of this type.
        std::memcpy(Slots, image.BoardSlotTable, sizeof Slots);
    }
};

// The first field, by name, in which two images differ in the page's records.
std::string FirstDifference(const SystemRecords& a, const SystemRecords& b) {
    // Taking the record by reference keeps Slots and Channels as arrays, so sizeof covers the
    // whole array and not a pointer. Padding bytes, if a record has them, are compared too.
    const auto bytes = [](const auto& record) {
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    };
    // The order here decides which difference is reported when there are several. A record added
    // to SystemRecords needs a line here as well, or its changes go unnoticed.
    const std::pair<const char*, std::pair<std::string, std::string>> parts[] = {
        {"SystemTypeWords", {bytes(a.TypeWords), bytes(b.TypeWords)}},
        {"SystemWordsB", {bytes(a.WordsB), bytes(b.WordsB)}},
        {"SystemSettings", {bytes(a.Settings), bytes(b.Settings)}},
        {"BoardSlotTable", {bytes(a.Slots), bytes(b.Slots)}},
        {"SystemFlagsTail", {bytes(a.Tail), bytes(b.Tail)}},
        {"channels", {bytes(a.Channels), bytes(b.Channels)}},
    };
    for (const auto& [name, pair] : parts) {
        // Both strings come from the same member type and so have equal length; checking the first
        // one's size is enough for both.
        for (std::size_t i = 0; i < pair.first.size(); ++i) {
            if (pair.first[i] != pair.second[i]) {
                // The byte offset becomes the index of a 32-bit word: a difference at byte 9 is
                // reported as word 2, which can be counted off in the record's declaration.
                return std::string(name) + " word " + std::to_string(i / 4);
            }
        }
    }
    // An empty result means equal. The tests compare with "" so that a failure prints the record
    // and word.
    return {};
}

// A configuration of the type with every field of the page's records set to a value the page shows.
Configuration FilledConfiguration(int type, int family) {
    // Type 2 is the one type given a sub-type other than 0 here.
    Configuration c = ConfigurationOfType(type, type == 2 ? 3 : 0);
    c.Options.DeviceFamily = family;
    c.Options.RunningNumbering = 1;
    c.Options.SmsChannelOn = 0;
    ConfigImage& image = c.Image;
    // A path that is off leaves its check box disabled, as the type rules test shows with the
    // first path, so both paths are switched on before their Sum fields are set.
    image.IpLanBlock.TcpActiv = 1;
    image.GsmPathBlock.Activ = 1;
    SystemTypeWords& words = image.SystemTypeWords;
    words.PanelVariantOption = 0; // with an ABI interface the release is ReleaseAbi
    words.EvtZielPrioOff = 1;
    words.FctNslEvtAnwahlen = 5;
    SystemWordsB& b = image.SystemWordsB;
    b.TrennenL_NSL = b.TrennenS_SMS = b.TrennenR_Voice = b.TrennenPPP = 1;
    b.RemoteTime = 12;
    SystemSettings& s = image.SystemSettings;
    // Mostly different numbers from field to field, so that two controls storing into each other's
    // field would show up as a difference.
    s.RetryCnt = 4;
    // The three delays count tenths: 5 is shown as 00,5, 120 as 12,0 and 255 as 25,5, which is
    // also the largest value the page accepts.
    s.DelayStart = 5;
    s.DelayRetry = 120;
    s.DelayEinzel = 255;
    s.DtmfEingabePause = 7;
    s.DtmfWaitOut = 12;
    s.DtmfWaitIn = 99;
    s.ZielWWCnt = 9;
    s.UseGsm = 1;
    s.SumWeg1 = s.SumNetz = s.SumS1 = s.SumRuheLiSt = s.Sabo = s.Lan2 = s.Key = 1;
    s.ZielRNrTest = type == 0 ? 0 : 1; // the type disables the test and unchecks it
    s.SumDelayWay1 = 1;
    s.SumDelayWay2 = 2;
    s.SumDelayNetz = 60;
    s.SumDelayBatt = 15;
    s.SumDelayS1 = 9999;
    s.SumDelayWay1u2 = 3;
    s.ZielRNrTestValue = 4;
    s.Lan2Value = 5;
    s.KeyValue = 6;
    s.QuittPortFkt = 1;
    s.PQuittSchaltz = 999;
    s.PQuittRuhe = 1;
    s.ZeitBisStoe = 4095;
    s.SpgStoer = 2;
    s.WRemote = 1;
    s.Ubertragung = 1;
    s.VdsInvrs = 1;
    s.ExtLed = 2;
    s.AlertIndTime = 99;
    s.WaitQueue = 3;
    s.RemRCFreig = 1;
    // COM2 the bus of 15 boards (or the UMTS modem of the fixed ports), COM3 the serial interface.
    const bool umtsCom2 = type == 11 && (family == 2 || family == 3);
    // Function and baud code must form a pair the page itself would store, since storing writes
    // both from the chosen list entry; another pair would come back changed.
    s.Com2Function = umtsCom2 ? 8 : 2;
    s.Com2Baud = umtsCom2 ? 3 : 1;
    s.Com3Function = 4;
    s.Com3Baud = 2;
    // Boards only on the bus.
    const int codes[] = {4, 8, 11, 0, 4};
    // Slots count from 1 and codes from 0; entry 0 of the table is left alone. Slots 1, 2, 3 and 5
    // get boards at addresses 41, 42, 43 and 45. Slot 4 has code 0, so its address is 0 too, which
    // puts a gap between used slots. Without the bus on COM2 the upper bound is 0 and the loop
    // does not run.
    for (int slot = 1; slot <= (umtsCom2 ? 0 : 5); ++slot) {
        image.BoardSlotTable[slot].BoardType = codes[slot - 1];
        image.BoardSlotTable[slot].Address = codes[slot - 1] == 0 ? 0 : 40 + slot;
        image.BoardSlotTable[slot].OptionBit = slot % 2;
        // Option8 is set on slot 2 alone, the one with code 8.
        image.BoardSlotTable[slot].Option8 = slot == 2 ? 1 : 0;
    }
    image.SystemFlagsTail.PanelInterface = 0; // an ABI interface takes COM2, which holds the bus here
    image.SystemFlagsTail.AbiStoeOff = 1;
    // The page shows this in hexadecimal, so the edit reads 31 and not 49.
    image.SystemFlagsTail.VdsCode = 0x31;
    image.SystemFlagsTail.MaintMaxMinutes = 90;
    return c;
}

using SystemPageTest = SystemSettingsTest;

TEST_F(SystemPageTest, ImageToControlsToImageKeepsEveryFieldForEveryTypeAndFamily) {
    for (int family : {2, 3}) {
        for (int type = 0; type < 12; ++type) {
            SCOPED_TRACE("type " + std::to_string(type) + " family " + std::to_string(family));
            Load(FilledConfiguration(type, family));
            // Taken before Open, so that a value altered while the page is being filled counts as
            // a difference just like one altered by storing.
            const SystemRecords before(form->WorkingImage, form->WorkingOptionBlock);
            TFrame_System* page = Open();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(gui::ValueOf(page, "MaskEditDelayStart"), "00,5");
            EXPECT_EQ(gui::ValueOf(page, "MaskEditDelayRetry"), "12,0");
            EXPECT_EQ(gui::ValueOf(page, "EditVdsCode"), "31");
            // Filling the controls fires their change handlers; none of that may count as an edit
            // by the user.
            EXPECT_FALSE(form->Modified);
            // Storing reads the records back from the controls. A field whose control cannot show
            // the loaded value would come back different here.
            ASSERT_TRUE(form->StoreActiveFrame());
            EXPECT_EQ(FirstDifference(SystemRecords(form->WorkingImage, form->WorkingOptionBlock), before), "");
            EXPECT_FALSE(form->Modified);
            form->DestroyAllFrames();
            // Destroying the frames must also clear the form's own pointer to the page and set the
            // help context back, or the next round would start from stale state.
            EXPECT_EQ(form->SystemPage, nullptr);
            EXPECT_EQ(form->HelpContext, 1);
        }
    }
    // Gathers the keys into one string after 24 pages have been opened, so that a failure names
    // the missing ones together.
    std::string missing;
    for (const std::string& key : MissingKeys()) {
        missing += key + " ";
    }
    EXPECT_EQ(missing, "");
}

TEST_F(SystemPageTest, TypeRulesShowAndEnableTheControls) {
    struct Case {
        int type;
        int subType;
        bool disconnect; // PanelZwangstrennen shown
        bool smsVoice;   // CBoxMeldungSMS shown
        bool way2;       // ChBoxWeg2 shown
        bool way1On;     // ChBoxWeg1 enabled (only the second path is on)
        bool way2On;
        bool com;  // GroupBoxCom shown
        bool key;  // ChBoxKey shown
    };
    // One row per type or sub-type. way2On counts only where way2 is true. Type 10 is the row with
    // the first path enabled, and the two type 2 rows differ in the second path, the COM group and
    // the key box by sub-type alone.
    const Case cases[] = {
        {0, 0, true, true, true, false, true, true, false},   {1, 0, true, true, true, false, true, true, false},
        {3, 0, false, true, true, false, true, true, false},  {6, 0, true, true, false, false, false, true, false},
        {7, 0, false, false, true, false, true, true, false}, {8, 0, true, true, true, false, true, true, true},
        {9, 0, false, false, false, false, false, true, false},
        {10, 0, false, true, false, true, false, true, false}, {11, 0, false, true, true, false, true, false, true},
        {2, 4, true, true, true, false, false, true, false},  {2, 2, true, true, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " sub-type " + std::to_string(c.subType));
        Configuration configuration = ConfigurationOfType(c.type, c.subType);
        configuration.Options.DeviceFamily = 2;
        // Three path flags are set for every row, and the type decides which of them it takes as
        // its second path. The first path stays off except where the type has it anyway, as type
        // 10 does.
        configuration.Image.GsmPathBlock.Activ = 1;     // the second path of most types
        configuration.Image.X31PathBlock.X31Activ = 1;  // of type 0
        configuration.Image.IpLanBlock.TcpActiv = 1;    // of type 2
        Load(configuration);
        TFrame_System* page = Open();
        ASSERT_NE(page, nullptr);
        // isHidden() tells whether the control itself was hidden, not whether a parent is.
        // Controls in a closed option panel therefore still count as shown, which isVisible()
        // would deny.
        EXPECT_EQ(!page->PanelZwangstrennen->isHidden(), c.disconnect);
        EXPECT_EQ(!page->CBoxMeldungSMS->isHidden(), c.smsVoice);
        EXPECT_EQ(!page->CBoxRemoteTime->isHidden(), c.smsVoice);
        EXPECT_EQ(!page->ChBoxWeg2->isHidden(), c.way2);
        EXPECT_EQ(!page->EditSumDelayWay1u2->isHidden(), c.way2);
        EXPECT_EQ(page->ChBoxWeg1->isEnabled(), c.way1On);
        if (c.way2) {
            EXPECT_EQ(page->ChBoxWeg2->isEnabled(), c.way2On);
            // The box for both paths together needs both of them: with only the second path on it
            // stays disabled.
            EXPECT_EQ(page->ChBoxWeg1u2->isEnabled(), c.way1On && c.way2On);
        }
        EXPECT_EQ(!page->GroupBoxCom->isHidden(), c.com);
        EXPECT_EQ(page->CBoxCom2->isEnabled(), c.type != 11);
        EXPECT_EQ(!page->ChBoxKey->isHidden(), c.key);
        EXPECT_EQ(page->CBoxZielRNrTest->isEnabled(), c.type != 0);
        EXPECT_TRUE(page->CBoxZielRNrTest->isHidden()) << "no NSL target of type 2 or 3";
        form->DestroyAllFrames();
    }
}

// Each option panel, opened, covers the panel tabs under it whole: no part of their frame shows.
TEST_F(SystemPageTest, OpenOptionPanelsCoverThePanelTabs) {
    Configuration configuration = ConfigurationOfType(1);
    configuration.Image.SystemFlagsTail.PanelInterface = 1;
    Load(configuration);
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    // With the tabs hidden the coverage check below would prove nothing, so the test stops here.
    // PanelInterface 1 above is set to bring them up.
    ASSERT_FALSE(page->PageControlGMA->isHidden());
    // pos() is relative to the parent, so it is mapped from PanelSperr1 to the page. The panels'
    // geometry() is compared with it directly, which holds only while they are direct children of
    // the page.
    const QRect tabs(page->PanelSperr1->mapTo(page, page->PageControlGMA->pos()), page->PageControlGMA->size());
    for (QPushButton* button : {page->ButtonSo, page->ButtonOptionen, page->ButtonOptionenVo}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // A button the type does not offer is passed over, but ButtonSo is expected for this type
        // and is tried even if hidden, so its absence fails the test.
        if (button->isHidden() && button != page->ButtonSo) {
            continue;
        }
        gui::Click(button);
        QFrame* open = nullptr;
        for (QFrame* panel : {page->PanelSoFkt, page->PanelSysOptionen, page->PanelVoiceOptionen}) {
            if (!panel->isHidden()) {
                open = panel;
            }
        }
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->geometry().contains(tabs)) << open->objectName().toStdString();
        // The second click closes the panel again. Were it left open, the search in the next round
        // could find the wrong one.
        gui::Click(button);
    }
}

TEST_F(SystemPageTest, FamiliesAndCaptions) {
    Configuration configuration = ConfigurationOfType(5, 5);
    configuration.Options.DeviceFamily = 3;
    Load(configuration);
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->CBoxABIGMAIdx->isHidden());
    EXPECT_FALSE(page->ComboBoxSpgStoer->isEnabled());
    EXPECT_FALSE(page->ChBoxRemRCFreig->isHidden());
    EXPECT_EQ(page->ComboBoxExtLed->count(), 3) << "no automatic LED for VQX";
    EXPECT_FALSE(page->CBoxCom3->isEnabled());
    EXPECT_FALSE(page->CBoxCom4->isEnabled());
    EXPECT_EQ(page->LabelCom2->text(), Text("FrameSystem", "LabelErw1"));
    EXPECT_EQ(page->ChBoxWeg1->text(), Text("FrameSystem", "ChBoxWeg1")) << "no path name to insert";
    EXPECT_EQ(page->CBoxMeldungNSL->text(), Text("FrameSystem", "CBoxMeldungNsl"));
    // The two escapes are the UTF-8 bytes of one umlaut. The letter after them is no hexadecimal
    // digit, so the second escape ends where it should.
    EXPECT_EQ(page->ChBoxSabo->text(), Text("FrameSystem", "ChBoxSumLiSt\xC3\xB6r"));
    // Compared with the form's flag instead of a fixed value, so the check holds with and without
    // remote access over PPP.
    EXPECT_EQ(page->ChBoxTrennenPPP->isHidden(), !form->PppRemoteAccessAvailable);
}

TEST_F(SystemPageTest, ExitValidatorsCorrectTheirEditsOnExit) {
    Configuration configuration = ConfigurationOfType(1);
    configuration.Image.SystemSettings.RetryCnt = 2; // the retry delay is enabled with retries
    configuration.Options.NakPort = 1;                // shows the acknowledge port times
    configuration.Image.SystemSettings.SpgStoer = 1;  // enables the mains and battery delays
    Load(configuration);
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    const QString zeitMax = form->Texts.AllgText("MsgZeitBisStoeMax");
    const QString onlyNumeric = Text("Allg", "MsgOnlyNumeric");
    struct Case {
        const char* edit;
        const char* panel; // the button that shows the edit's panel
        QString typed;
        QString after;
        QStringList messages;
        bool keepsFocus;
    };
    const QString invalid = QString::fromUtf8(MaskEdit::MsgInvalidInput);
    // Three outcomes occur: an empty or too small entry is replaced by the default without a
    // message, one that is too large is cut to the limit, and one that is refused keeps the focus.
    // A delay typed as 300 means 30,0 and becomes 25,5. For EditZeitBisStoe 5000 becomes 4095 with
    // a message, while 0 gives the same message but stays in the edit.
    const Case cases[] = {
        {"MaskEditDelayStart", "ButtonOptionenVo", "300", "25,5", {}, false},
        {"MaskEditDelayStart", "ButtonOptionenVo", "", "02,0", {}, false},
        {"MaskEditDelayRetry", "ButtonOptionenVo", "", "02,0", {}, false},
        {"MaskEditDelayEinzel", "ButtonOptionenVo", "", "01,0", {}, false},
        {"MaskEditDelayEinzel", "ButtonOptionenVo", "5", "5 , ", {invalid}, true},
        {"MaskEditDelayStart", "ButtonOptionenVo", "123", "12,3", {}, false},
        {"EditDtmfEingabePause", "ButtonOptionenVo", "", "5", {}, false},
        {"EditDtmfWaitOut", "ButtonOptionenVo", "", "10", {}, false},
        {"EditDtmfWaitIn", "ButtonOptionenVo", "", "10", {}, false},
        {"EditZeitBisStoe", "ButtonOptionen", "", "240", {}, false},
        {"EditZeitBisStoe", "ButtonOptionen", "5000", "4095", {zeitMax}, false},
        {"EditZeitBisStoe", "ButtonOptionen", "0", "0", {zeitMax}, true},
        {"EditPQuittSchaltz", "ButtonOptionen", "0", "2", {}, false},
        {"EditPQuittSchaltz", "ButtonOptionen", "", "2", {}, false},
        {"EditAlertIndTime", "ButtonSo", "0", "20", {}, false},
        {"EditSumDelayNetz", "ButtonOptionen", "", "0", {}, false},
        {"EditSumDelayS1", "ButtonOptionen", "12", "12", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- " + c.typed.toStdString());
        auto* panelButton = Find<QPushButton>(page, c.panel);
        auto* edit = Find<QLineEdit>(page, c.edit);
        // The button toggles its panel, and an earlier case may have left it open; clicking
        // regardless would close it and hide the edit.
        if (!edit->isVisible()) {
            panelButton->click();
        }
        ASSERT_TRUE(edit->isVisible());
        // Real key events are used here because setText would bypass the checks made during
        // typing. The old text is deleted first so that the typed digits start at the front of the
        // mask.
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::Key(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.typed);
        // Cleared just before the focus moves, so that the messages checked below come from
        // leaving the edit and not from opening the panel or typing.
        dialogs.Clear();
        // The focus needs a visible target. ButtonVoStandard serves while it is shown, otherwise
        // ButtonOptionen; leaving the edit is what runs its validator.
        gui::MoveFocus(page->ButtonVoStandard->isVisible() ? static_cast<QWidget*>(page->ButtonVoStandard)
                                                           : page->ButtonOptionen);
        EXPECT_EQ(edit->text(), c.after);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(QApplication::focusWidget() == edit, c.keepsFocus);
        // An edit that refuses to let go would spoil the next case. 123 is valid for both kinds of
        // edit that end up here, as 12,3 and as a plain number, and also proves that a corrected
        // entry frees the focus.
        if (c.keepsFocus) {
            edit->selectAll();
            gui::Key(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, "123");
            gui::MoveFocus(page->ButtonOptionen);
            EXPECT_NE(QApplication::focusWidget(), edit);
        }
    }
    // setText puts in a letter without going through the keyboard, so the exit check has a
    // non-numeric text to reject.
    page->EditSumDelayBatt->setText("1a");
    gui::MoveFocus(page->EditSumDelayBatt);
    dialogs.Clear();
    gui::MoveFocus(page->ButtonOptionen);
    EXPECT_EQ(Messages(), QStringList{onlyNumeric});
    EXPECT_EQ(page->EditSumDelayBatt->text(), "0");
}

TEST_F(SystemPageTest, MainWindowRunsTheValidatorsButNotWithTheMouseOnBack) {
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    // Sets texts directly and moves no focus, so no exit validator runs until the form calls them.
    const auto spoil = [page] {
        page->EditZeitBisStoe->setText("");
        page->EditPQuittSchaltz->setText("0");
        page->EditAlertIndTime->setText("");
        page->EditSumDelayWay2->setText("");
        page->EditDtmfWaitIn->setText("");
        page->MaskEditDelayEinzel->SetText("");
        page->EditVdsCode->setText("");
    };
    spoil();
    // With the mouse on the back button the edits must stay as they are, since going back discards
    // them anyway. The panel check is still marked as pending.
    form->BackButtonHover = true;
    form->PanelCheckPending = false;
    form->TreeViewMouseEnter();
    EXPECT_TRUE(form->PanelCheckPending);
    EXPECT_EQ(page->EditZeitBisStoe->text(), "");
    EXPECT_EQ(page->EditPQuittSchaltz->text(), "0");
    EXPECT_EQ(page->MaskEditDelayEinzel->Text(), "");
    EXPECT_EQ(page->EditVdsCode->text(), "");

    // The same call without the hover flag corrects the edits spoiled above, with the same
    // defaults as leaving them one by one.
    form->BackButtonHover = false;
    form->TreeViewMouseEnter();
    EXPECT_EQ(page->EditZeitBisStoe->text(), "240");
    EXPECT_EQ(page->EditPQuittSchaltz->text(), "2");
    EXPECT_EQ(page->EditAlertIndTime->text(), "20");
    EXPECT_EQ(page->EditSumDelayWay2->text(), "0");
    EXPECT_EQ(page->EditDtmfWaitIn->text(), "10");
    // Text() gives the bare digits without the mask's comma, so 01,0 reads 010 here; EditText()
    // below includes the mask.
    EXPECT_EQ(page->MaskEditDelayEinzel->Text(), "010");
    EXPECT_EQ(page->EditVdsCode->text(), "FF");
    EXPECT_TRUE(Messages().isEmpty());

    // One digit of three is incomplete but not empty, so neither the default nor the upper limit
    // may replace it.
    page->MaskEditDelayStart->SetText("5");
    form->TreeViewMouseEnter();
    EXPECT_EQ(page->MaskEditDelayStart->EditText(), "5 , ") << "a half-filled delay never becomes 25,5";
}

TEST_F(SystemPageTest, ComListsFollowTypeFamilyAndPanelPort) {
    Configuration configuration = ConfigurationOfType(0);
    configuration.Options.DeviceFamily = 0;
    Load(configuration);
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    const QString none = Use("Com_Keine"), bus = Use("Com_IO"), serial = Use("Com_Serial"), panel = Use("Com_GMA"),
                  gsm = Use("Com_Gsm");
    EXPECT_EQ(Items(page, "CBoxCom2"), (QStringList{none, bus, serial, panel}));
    EXPECT_EQ(Items(page, "CBoxCom3"), (QStringList{none, serial}));
    EXPECT_EQ(Items(page, "CBoxCom4"), (QStringList{none, serial, panel}));

    // Index 1 of COM2 is the bus and index 2 of COM4 the panel. Choosing the panel on COM4 takes
    // the bus out of COM2's list, so COM2 falls back to no use.
    Choose(page->CBoxCom2, 1);
    Choose(page->CBoxCom4, 2);
    EXPECT_EQ(page->PanelComPort, 4);
    EXPECT_EQ(Items(page, "CBoxCom2"), (QStringList{none, serial, panel})) << "no bus with the panel on COM4";
    EXPECT_EQ(page->CBoxCom2->Text(), none);
    EXPECT_FALSE(page->CBoxbaudR4->isHidden());
    EXPECT_EQ(page->CBoxbaudR4->Text(), "19200");
    EXPECT_EQ(page->GroupBoxCom->width(), TFrame_System::ComGroupWidth + 63) << "the baud rates shown";
    EXPECT_LT(page->GroupBoxCom->geometry().right(), page->CBoxS1->x()) << "left of the extension bus list";
    EXPECT_TRUE(page->PageControlGMA->isTabVisible(1));
    EXPECT_FALSE(page->PageControlGMA->isTabVisible(0));
    EXPECT_TRUE(form->Modified);

    // COM2's list has shrunk, so index 1 is now the serial interface and no longer the bus. COM3
    // holds it first and has to give it up when COM2 takes it.
    Choose(page->CBoxCom3, 1);
    Choose(page->CBoxCom2, 1);
    EXPECT_EQ(page->CBoxCom2->Text(), serial);
    EXPECT_EQ(page->CBoxCom3->Text(), none) << "one serial interface";

    form->DestroyAllFrames();
    configuration = ConfigurationOfType(11);
    configuration.Options.DeviceFamily = 0;
    configuration.Image.SystemSettings.Com2Function = 8;
    Load(configuration);
    // The earlier page was destroyed above, so the pointer is renewed before it is used again.
    page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CBoxCom2->Text(), gsm);
}

TEST_F(SystemPageTest, EachUseStoresItsCodes) {
    struct Case {
        int type;
        const char* box;
        int item;
        int function;
        int baud;
    };
    // The stored codes depend on type and port, not on the entry alone: item 1 of COM3 gives 3 and
    // 1 for type 1, 3 and 3 for type 7, and 4 and 2 for type 0. Items are list positions for
    // family 0, so a change to a list's order shifts them.
    const Case cases[] = {
        {1, "CBoxCom3", 1, 3, 1},  {7, "CBoxCom3", 1, 3, 3}, {8, "CBoxCom4", 1, 3, 3},
        {11, "CBoxCom2", 2, 8, 3}, {1, "CBoxCom2", 2, 3, 1}, {0, "CBoxCom2", 1, 1, 1},
        {0, "CBoxCom3", 1, 4, 2},  {0, "CBoxCom2", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.box);
        Configuration configuration = ConfigurationOfType(c.type);
        configuration.Options.DeviceFamily = 0;
        // COM2 starts with codes other than 0, so the last row passes only if choosing no use
        // really writes 0 for both.
        configuration.Image.SystemSettings.Com2Function = 4;
        configuration.Image.SystemSettings.Com2Baud = 1;
        Load(configuration);
        TFrame_System* page = Open();
        ASSERT_NE(page, nullptr);
        auto* box = Find<ComboBox>(page, c.box);
        // The type can disable a port's list, as the type rules test shows for COM2 with type 11,
        // so the box is enabled before an entry is chosen.
        box->setEnabled(true);
        Choose(box, c.item);
        ASSERT_TRUE(form->StoreActiveFrame());
        const SystemSettings& s = form->WorkingImage.SystemSettings;
        // The eighth character of the box name is the port digit: CBoxCom3 gives 3. Names of
        // another length or form would not work here, and a port other than 2 or 3 is read as
        // COM4.
        const int port = c.box[7] - '0';
        const std::int32_t function = port == 2 ? s.Com2Function : port == 3 ? s.Com3Function : s.Com4Function;
        const std::int32_t baud = port == 2 ? s.Com2Baud : port == 3 ? s.Com3Baud : s.Com4Baud;
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(baud, c.baud);
        form->DestroyAllFrames();
    }
}

TEST_F(SystemPageTest, PanelPortWithoutPanelTypeIsRefusedOnce) {
    Configuration configuration = ConfigurationOfType(0);
    // Function 6 puts the panel on COM4, while no panel type is chosen; this is the contradiction
    // the store is to report.
    configuration.Image.SystemSettings.Com4Function = 6;
    configuration.Image.SystemSettings.Com4Baud = 1;
    Load(configuration);
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PanelComPort, 4);
    // The check runs only while this flag is set, and the refused store uses it up. That is why
    // the second store passes with the same contradiction still present.
    form->PanelCheckPending = true;
    EXPECT_FALSE(form->StoreActiveFrame());
    EXPECT_EQ(Messages(), QStringList{Text("FrameSystem", "MsgComGMAError")});
    EXPECT_EQ(form->WorkingImage.SystemSettings.Com4Function, 6) << "no panel type: the codes stay";
    EXPECT_TRUE(form->StoreActiveFrame()) << "the check was used up";

    // With a panel type chosen the configuration is consistent; the type is stored and the COM4
    // codes stay as loaded.
    page->CBoxHager->SetItemIndex(1);
    ASSERT_TRUE(form->StoreActiveFrame());
    EXPECT_EQ(form->WorkingImage.SystemTypeWords.PanelVariant, 1);
    EXPECT_EQ(form->WorkingImage.SystemSettings.Com4Function, 6);
    EXPECT_EQ(form->WorkingImage.SystemSettings.Com4Baud, 1);
}

TEST_F(SystemPageTest, WithoutSerialUseRemoteAccessToSerialPortAndPanelIsWithdrawn) {
    Configuration configuration = ConfigurationOfType(2);
    ConfigImage& image = configuration.Image;
    // Sets the flags in every entry of the four tables, though the configuration has no serial use
    // and no panel. FlagE and FlagD of three tables correspond to FlagC and FlagB of the IP table.
    // FlagA is the control value that storing must leave alone.
    for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
        image.IsdnRemoteTable[e].FlagE = image.IsdnRemoteTable[e].FlagD = 1;
        image.GsmRemoteTable[e].FlagE = image.GsmRemoteTable[e].FlagD = 1;
        image.PstnRemoteTable[e].FlagE = image.PstnRemoteTable[e].FlagD = 1;
        image.IpRemoteTable[e].FlagC = image.IpRemoteTable[e].FlagB = 1;
        image.IsdnRemoteTable[e].FlagA = 1;
    }
    image.IpPathBlock.TcpSerialRPort = 5000;
    image.IpPathBlock.TcpGmaRPort = 5001;
    Load(configuration);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(form->StoreActiveFrame());
    const ConfigImage& stored = form->WorkingImage;
    for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
        // The flags are 0 or 1, so a sum of 0 shows that the entry was cleared in all four tables
        // at once.
        EXPECT_EQ(stored.IsdnRemoteTable[e].FlagE + stored.GsmRemoteTable[e].FlagE + stored.PstnRemoteTable[e].FlagE +
                      stored.IpRemoteTable[e].FlagC,
                  0);
        EXPECT_EQ(stored.IsdnRemoteTable[e].FlagD + stored.GsmRemoteTable[e].FlagD + stored.PstnRemoteTable[e].FlagD +
                      stored.IpRemoteTable[e].FlagB,
                  0);
        EXPECT_EQ(stored.IsdnRemoteTable[e].FlagA, 1);
    }
    // The two port numbers are withdrawn with the flags, so no port stays configured for a use
    // that is gone.
    EXPECT_EQ(stored.IpPathBlock.TcpSerialRPort, 0);
    EXPECT_EQ(stored.IpPathBlock.TcpGmaRPort, 0);
}

TEST_F(SystemPageTest, EveryEditMarksTheConfigurationModified) {
    for (const char* name : {"EditDtmfEingabePause", "EditDtmfWaitOut", "EditDtmfWaitIn", "EditSumDelayNetz",
                             "EditZeitBisStoe", "EditAlertIndTime", "MaskEditDelayRetry"}) {
        SCOPED_TRACE(name);
        Load(ConfigurationOfType(1));
        TFrame_System* page = Open();
        ASSERT_NE(page, nullptr);
        auto* edit = Find<QLineEdit>(page, name);
        // setText emits textChanged but not textEdited, and nothing at all if the text stays the
        // same. The handler has to hang on textChanged, and the new text must differ from the
        // loaded one.
        edit->setText("1");
        EXPECT_TRUE(form->Modified);
        EXPECT_TRUE(form->BackPossible);
        form->DestroyAllFrames();
    }
}

TEST_F(SystemPageTest, LockedPageIsDisabledAndLeavingItChangesNothing) {
    Load(FilledConfiguration(1, 2));
    LockCustomer();
    // Copied after locking, so that whatever the lock itself changes in the image is not taken for
    // an effect of the page.
    const ConfigImage before = form->WorkingImage;
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->PanelSperr1->isEnabled());
    EXPECT_FALSE(page->PanelSysOptionen->isEnabled());
    // Disabled controls still accept changes made by code. The two edits leave the page different
    // from the image, so storing on the way out would be noticed.
    page->EditSumDelayNetz->setText("77");
    page->CBoxTrennenL_NSL->SetChecked(false);
    form->SelectTreeNode(2);
    EXPECT_EQ(dynamic_cast<TFrame_System*>(form->ActiveFrame()), nullptr);
    // Compares the whole image and not just the page's records, so a stray write elsewhere is
    // caught too.
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);
    EXPECT_FALSE(form->Modified);

    page = Open();
    ASSERT_NE(page, nullptr);
    // Unlocking must reach the page that is already open, without it being opened again.
    form->MenuDateiEntSperrenClick();
    EXPECT_TRUE(page->PanelSperr1->isEnabled());
    EXPECT_TRUE(page->PanelVoiceOptionen->isEnabled());
}

TEST_F(SystemPageTest, BackReloadsTheSavedState) {
    Load(FilledConfiguration(4, 2));
    TFrame_System* page = Open();
    ASSERT_NE(page, nullptr);
    page->EditSumDelayNetz->setText("77");
    page->CBoxRetryCnt->SetItemIndex(0);
    // The edits are stored first, so Back has to restore the working image as well and not merely
    // refill the controls from it.
    ASSERT_TRUE(form->StoreActiveFrame());
    EXPECT_EQ(form->WorkingImage.SystemSettings.SumDelayNetz, 77);
    form->BitBtnBackClick();
    // The same page pointer is used after Back: the page is refilled in place and not replaced.
    // Both values are those of FilledConfiguration.
    EXPECT_EQ(page->EditSumDelayNetz->text(), "60");
    EXPECT_EQ(page->CBoxRetryCnt->ItemIndex(), 4);
    EXPECT_EQ(form->WorkingImage.SystemSettings.SumDelayNetz, 60);
    // Tracking has to be on again after the reload, or later edits would not mark the
    // configuration as modified.
    EXPECT_TRUE(form->ChangeTracking);
}

TEST_F(SystemPageTest, SavedAndReopenedEveryFieldReadsBack) {
    for (int type : {1, 9, 11}) {
        SCOPED_TRACE(type);
        Configuration configuration = FilledConfiguration(type, 2);
        configuration.Image.BoardSlotTable[2].Option8 = 0;      // the file has it from the board's lines
        Load(configuration);
        // The file is named after the system, so a name per type keeps the three saves apart. The
        // copy is unchecked; SystemName must hold eight characters and the terminator for type 11.
        std::strcpy(form->WorkingImage.SystemName, ("Anlage" + std::to_string(type)).c_str());
        TFrame_System* page = Open();
        ASSERT_NE(page, nullptr);
        page->EditSumDelayBatt->setText("321");
        page->MaskEditDelayEinzel->SetText("077");
        page->CBoxTrennenR_NSL->SetChecked(true);
        gui::Click(form->BitBtnSpeichern);
        ASSERT_FALSE(form->Modified) << Messages().join("|").toStdString();
        // Taken after saving, so it includes the edits above and anything that saving changes in
        // the records.
        const SystemRecords saved(form->WorkingImage, form->WorkingOptionBlock);
        EXPECT_EQ(saved.Settings.SumDelayBatt, 321);
        // The mask text 077 means 7,7 and is stored as 77 tenths.
        EXPECT_EQ(saved.Settings.DelayEinzel, 77);

        // Closing first makes sure the values compared below were read from the file and are not
        // left over in memory.
        form->MenuDateiCloseClick(nullptr);
        // The dot in the pattern keeps Anlage1 from also matching Anlage11. If nothing is found,
        // value(0) gives an empty string, which the next line catches.
        const QString file = QDir(form->DataFolder()).entryList({"Anlage" + QString::number(type) + ".*"}).value(0);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_EQ(form->OpenConfigurationFile(form->DataFolder() + file), 0);
        SystemRecords reopened(form->WorkingImage, form->WorkingOptionBlock);
        reopened.TypeWords.TimeStamp = saved.TypeWords.TimeStamp; // the time of the save
        EXPECT_EQ(FirstDifference(reopened, saved), "");
        form->MenuDateiCloseClick(nullptr);
    }
}

} // namespace
