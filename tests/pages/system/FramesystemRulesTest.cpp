/*
 * Operates the system settings page through clicks, key presses and combo box picks, and checks
 * which messages it shows, how its controls react and what it writes into the working image. A
 * test builds a Configuration, opens it with OpenWith, marks lines as used where a question is
 * wanted, queues the answer in dialogs and then acts on a widget. Results are read from three
 * places: Messages(), the widgets of the page and form->WorkingImage. Where the page refuses a
 * choice, a copy of the image taken beforehand must still match byte for byte. The queue and the
 * recorded messages outlive a single step, so dialogs.Clear() separates steps whose messages are
 * checked on their own.
 */
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "shell/Globalfkt.h"
#include "tests/pages/system/SystemSettingsFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <functional>

namespace {

// Written into a line's Mode by UseLine. Later checks tell a kept line (this value) from a reset
// one (NoNslMessage), so the two must differ.
constexpr int UsedNslCode = 0x20;

// The first byte at which two images differ, "" when they are equal.
std::string ImageDifference(const ConfigImage& a, const ConfigImage& b) {
    // Comparing raw bytes instead of chosen fields also catches a change in a field that no
    // expectation names. The result is an offset from the start of the image: a difference in the
    // third byte gives "byte 2".
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(ConfigImage); ++i) {
        if (x[i] != y[i]) {
            return "byte " + std::to_string(i);
        }
    }
    return {};
}

// A configuration as a new document holds it: every line and port at its defaults, the base unit in
// slot 0, COM2 with the function and the boards in slots 1 and on.
Configuration BoardConfiguration(int com2Function, std::initializer_list<int> boards = {}) {
    Configuration c = ConfigurationOfType(0);
    c.Options.DeviceFamily = 0;
    c.Image.BoardSlotTable[0].BoardType = 1;
    c.Image.SystemSettings.Com2Function = com2Function;
    c.Image.SystemSettings.Com2Baud = 1;
    // The starting value that the panel tests rely on: they expect 0 while a panel type is chosen
    // and 3 again once it is given up.
    c.Image.SystemSettings.SpgStoer = 3;
    // Slot 0 belongs to the base unit, so the list starts at 1. A 0 in the list leaves a gap: {4,
    // 0, 0, 4} fills slots 1 and 4 and keeps 2 and 3 empty. The length of the list is not checked
    // against the table.
    int slot = 1;
    for (int code : boards) {
        c.Image.BoardSlotTable[slot++].BoardType = code;
    }
    // Runs last because it works on the image and options, which must already hold the device
    // family and the boards.
    ResetLinesFrom(c.Image, c.Options, {}, 0, 0);
    return c;
}

// Adds to the base fixture the steps these tests share: opening with board ranges, picking like a
// user and reading lines and rows.
class SystemRulesTest : public SystemSettingsTest {
protected:
    // Activating the main window reads its texts again, among them the probe of all 100 message type
    // keys, of which only those of real types exist.
    void TearDown() override {
        std::vector<std::string> missing;
        for (const std::string& key : MissingKeys()) {
            // With start position 0, rfind can match at index 0 only, so this is a prefix test. A
            // key that merely contains "VDS_TYP." further on still counts as missing.
            if (key.rfind("VDS_TYP.", 0) != 0) {
                missing.push_back(key);
            }
        }
        EXPECT_EQ(missing, std::vector<std::string>{});
        SystemSettingsTest::TearDown();
    }

    // The configuration with its board ranges, as the main window holds it after opening it.
    TFrame_System* OpenWith(const Configuration& configuration) {
        // The order matters: the tree is built from the loaded configuration, and the reference is
        // copied afterwards so that both images start out equal. LineOf depends on the board
        // ranges, so it is used only after this call. The result can be null, which callers assert
        // before using it.
        Load(configuration);
        form->GlobalFkt->BuildNavigationTree();
        form->ReferenceImage = form->WorkingImage;
        return Open();
    }

    // A user's pick of one item of the combo box, as its list reports it: the focus moves to the box,
    // the item becomes current and the box reports it activated.
    void Pick(ComboBox* box, int item) {
        // Focus is only reported inside an active window, hence the wait before it is moved.
        // Setting the index in code does not raise activated, which Qt keeps for a user's choice,
        // so it is emitted by hand. A failed ASSERT here leaves only this helper, and the calling
        // test runs on.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        gui::MoveFocus(box);
        ASSERT_EQ(QApplication::focusWidget(), box);
        box->setCurrentIndex(item);
        emit box->activated(item);
    }

    // The index of a line of the board in slot `slot` (from 0).
    int LineOf(int slot, int k = 0) const { return form->BoardRangeTable[slot].FirstLine - 1 + k; }
    // Writes straight into the working image, past the page and its questions, so it has to follow
    // OpenWith. The index counts from 0, as LineOf returns it: a board whose FirstLine is 9 starts
    // at index 8.
    void UseLine(int index) { form->WorkingImage.LineNslTable[index].Mode = UsedNslCode; }

    QString LineDel() const { return form->Texts.AllgText("MsgLineDel"); }
    // A reference to the live image, which follows later changes. Tests that need the earlier
    // state copy it into a ConfigImage of their own.
    const ConfigImage& Image() const { return form->WorkingImage; }

    // Asks isHidden and not isVisible, so that a row counts by its own setting even if a parent
    // widget is not on screen. Rows start at 1, like the board slots they stand for.
    std::vector<int> VisibleRows(const TFrame_System* page) const {
        std::vector<int> rows;
        for (int row = 1; row <= TFrame_System::BoardRowCount; ++row) {
            if (!page->TypeBoxes[row]->isHidden()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
};

TEST_F(SystemRulesTest, AbiInterfaceAsksOnlyWithLinesInUseAndSetsThePortsAndPowerFault) {
    struct Case {
        const char* name;
        bool lineInUse;
        bool messagesUsed;
        MsgResult answer;
        bool chosen; // the ABI protocol stays chosen
    };
    // No case sets both lineInUse and messagesUsed, so at most one message is due: the question
    // for a used line or the notice for used system messages.
    const Case cases[] = {
        {"nothing in use", false, false, MsgResult::Yes, true},
        {"line in use, No", true, false, MsgResult::No, false},
        {"line in use, Yes", true, false, MsgResult::Yes, true},
        {"system messages used", false, true, MsgResult::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = BoardConfiguration(0);
        configuration.Options.DeviceFamily = 2;
        configuration.Image.SystemFlagsTail.PanelOption = 1;
        configuration.Image.SysMsgNslTable[1].EventEnabled[3] = c.messagesUsed ? 1 : 0;
        TFrame_System* page = OpenWith(configuration);
        ASSERT_NE(page, nullptr);
        if (c.lineInUse) {
            // Needs the ranges of the opened configuration, so the line cannot be marked while the
            // configuration is being built.
            UseLine(LineOf(0, 5));
        }
        // Copied after UseLine, so that the marked line is part of the state a "No" has to
        // preserve.
        const ConfigImage before = Image();
        dialogs.Clear();
        if (c.lineInUse) {
            dialogs.AnswerMessage(c.answer);
        }
        Pick(page->CBoxABIGMAIdx, 1);

        const QStringList asked = c.lineInUse ? QStringList{LineDel()} : QStringList{};
        const QStringList notice{Text("FrameSystem", "MsgSysMldgAktivKontr")};
        EXPECT_EQ(Messages(), c.messagesUsed ? notice : asked);
        // A "No" has to put the box back to item 0 and leave the image untouched, COM2 included.
        // The remaining checks apply to an accepted choice.
        if (!c.chosen) {
            EXPECT_EQ(page->CBoxABIGMAIdx->ItemIndex(), 0);
            EXPECT_EQ(ImageDifference(Image(), before), "");
            EXPECT_TRUE(page->CBoxCom2->isEnabled());
            continue;
        }
        EXPECT_EQ(Image().SystemFlagsTail.PanelInterface, 1);
        EXPECT_EQ(Image().SystemFlagsTail.PanelOption, 0) << "ReleaseAbi";
        EXPECT_EQ(Image().LineNslTable[LineOf(0, 5)].Mode, NoNslMessage) << "all lines reset";
        // Choosing the protocol normally sets SpgStoer to 0. If a system message uses the event,
        // the notice appears and the 3 from BoardConfiguration stays.
        EXPECT_EQ(Image().SystemSettings.SpgStoer, c.messagesUsed ? 3 : 0);
        EXPECT_EQ(page->ComboBoxSpgStoer->Text(), Text("FrameSystem", c.messagesUsed ? "SpgCTec" : "SpgStoerGesperrt"));
        EXPECT_FALSE(page->CBoxCom2->isEnabled());
        EXPECT_EQ(page->CBoxCom2->ItemIndex(), 0);
        EXPECT_FALSE(page->ChBoxAbiStoe->isHidden());
        EXPECT_EQ(page->ChBoxS1->text(), Text("FrameSystem", "ChBoxABIS1"));

        dialogs.Clear();
        // Unchecked on purpose before going back: the box must be checked again afterwards, even
        // though it is then hidden. Left checked, it would prove nothing.
        page->ChBoxAbiStoe->SetChecked(false);
        Pick(page->CBoxABIGMAIdx, 0);
        EXPECT_TRUE(Messages().isEmpty()) << "nothing in use any more";
        EXPECT_TRUE(page->CBoxCom2->isEnabled());
        EXPECT_TRUE(page->ChBoxAbiStoe->isHidden());
        EXPECT_TRUE(page->ChBoxAbiStoe->Checked());
        EXPECT_EQ(Image().SystemSettings.SpgStoer, 3);
        EXPECT_EQ(page->ChBoxS1->text(), Text("FrameSystem", "ChBoxS1"));
        form->DestroyAllFrames();
    }
}

TEST_F(SystemRulesTest, BackAfterAnAbiChoiceAsksAndResetsNothing) {
    Configuration configuration = BoardConfiguration(0);
    configuration.Options.DeviceFamily = 2;
    TFrame_System* page = OpenWith(configuration);
    ASSERT_NE(page, nullptr);
    UseLine(LineOf(0, 3));
    // Replaces the reference that OpenWith took, because that one does not have the line in use.
    // Back returns to this image, and the check for UsedNslCode below depends on it.
    form->ReferenceImage = Image();
    dialogs.AnswerMessage(MsgResult::Yes);
    Pick(page->CBoxABIGMAIdx, 2);
    // Makes sure there is something to undo: the question came, and the line was really reset.
    ASSERT_EQ(Messages(), QStringList{LineDel()});
    ASSERT_EQ(Image().LineNslTable[LineOf(0, 3)].Mode, NoNslMessage);

    dialogs.Clear();
    // No answer is queued. Back changes the chosen item as well, but it must restore the image
    // without treating that as a new choice, and it must leave change tracking switched on.
    form->BitBtnBackClick();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Image().LineNslTable[LineOf(0, 3)].Mode, UsedNslCode);
    EXPECT_EQ(Image().SystemFlagsTail.PanelInterface, 0);
    EXPECT_EQ(page->CBoxABIGMAIdx->ItemIndex(), 0);
    EXPECT_TRUE(page->CBoxCom2->isEnabled());
    EXPECT_TRUE(form->ChangeTracking);
}

TEST_F(SystemRulesTest, PanelTypeOnASerialPortConfirmsAndDisablesTheOtherTypes) {
    Configuration configuration = BoardConfiguration(0);
    // The function on COM4 is what makes the page report PanelComPort 4, the precondition asserted
    // below.
    configuration.Image.SystemSettings.Com4Function = 6;
    configuration.Image.SystemSettings.Com4Baud = 2;
    TFrame_System* page = OpenWith(configuration);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->PanelComPort, 4);
    // Brings the tab with the panel boxes to the front, since a box on a hidden tab could not take
    // the focus that Pick asserts.
    page->PageControlGMA->SetActivePage(2);

    Pick(page->CBoxHager, 1);
    EXPECT_TRUE(Messages().isEmpty()) << "nothing in use";
    // The choice goes into PanelVariant and leaves the port's function at 6. While it stands, the
    // boxes of the other types are disabled.
    EXPECT_EQ(Image().SystemTypeWords.PanelVariant, 1);
    EXPECT_EQ(Image().SystemSettings.Com4Function, 6);
    EXPECT_EQ(Image().SystemSettings.SpgStoer, 0);
    EXPECT_FALSE(page->CBoxDaitem->isEnabled());
    EXPECT_FALSE(page->CBoxVds2465->isEnabled());
    EXPECT_EQ(page->ChBoxS1->text(), Text("FrameSystem", "ChBoxHagerS1"));

    // The first pick found no used line and asked nothing. With line index 3 in use, giving the
    // type up would reset it, so the same box now has to ask.
    UseLine(3);
    const ConfigImage before = Image();
    dialogs.AnswerMessage(MsgResult::No);
    Pick(page->CBoxHager, 0);
    EXPECT_EQ(Messages(), QStringList{LineDel()});
    EXPECT_EQ(page->CBoxHager->ItemIndex(), 1);
    EXPECT_EQ(ImageDifference(Image(), before), "");

    // The same pick again with the other answer. Clearing first keeps the refused question out of
    // the list, so exactly one is expected.
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    Pick(page->CBoxHager, 0);
    EXPECT_EQ(Messages(), QStringList{LineDel()});
    EXPECT_EQ(Image().LineNslTable[3].Mode, NoNslMessage);
    EXPECT_EQ(Image().SystemTypeWords.PanelVariant, 0);
    EXPECT_EQ(Image().SystemSettings.SpgStoer, 3);
    EXPECT_TRUE(page->CBoxDaitem->isEnabled());
    EXPECT_TRUE(page->CBoxVds2465->isEnabled());
    EXPECT_EQ(page->ChBoxS1->text(), Text("FrameSystem", "ChBoxS1"));
}

TEST_F(SystemRulesTest, RowsFollowTheBusKindAndTheUseOfCom2) {
    struct Case {
        const char* name;
        int com2Function;
        std::initializer_list<int> boards;
        std::vector<int> rows;
        std::vector<int> stored; // board codes of slots 1-4 after a store
    };
    // The small bus shows its unbroken run of boards plus one free row: two boards give rows 1 to
    // 3. For {4, 0, 0, 4} the run ends after slot 1, so rows 1 and 2 show, and the board in slot 4
    // is lost on storing. The large bus shows all 15 rows, and without the bus no row shows and
    // every checked slot is stored as 0.
    const Case cases[] = {
        {"COM2 not the bus", 0, {4, 4}, {}, {0, 0, 0, 0}},
        {"small bus, two boards", 1, {4, 4}, {1, 2, 3}, {4, 4, 0, 0}},
        {"small bus, a gap", 1, {4, 0, 0, 4}, {1, 2}, {4, 0, 0, 0}},
        {"large bus", 2, {4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrame_System* page = OpenWith(BoardConfiguration(c.com2Function, c.boards));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(VisibleRows(page), c.rows);
        EXPECT_EQ(page->CBoxS1->isEnabled(), c.com2Function != 0);
        EXPECT_EQ(page->LabelBgAktiv->isHidden(), c.com2Function == 0);
        // Storing carries the rows of the page back into the image. Only then do boards without a
        // visible row become 0 in the slot table.
        ASSERT_TRUE(form->StoreActiveFrame());
        std::vector<int> stored;
        for (int slot = 1; slot <= 4; ++slot) {
            stored.push_back(Image().BoardSlotTable[slot].BoardType);
        }
        EXPECT_EQ(stored, c.stored);
        // The next case loads a different configuration, so the page of this one is dropped first.
        form->DestroyAllFrames();
    }
}

TEST_F(SystemRulesTest, BoardAPositionDoesNotTakeIsRefusedBeforeAnythingIsAskedOrReset) {
    struct Case {
        const char* name;
        std::initializer_list<int> boards;
        int row;
        int item; // 1 TYP_PYV4, 2 TYP_PYV4EM
    };
    // Code 4 fills the slots before the target: six boards make row 7 the next free one, eight
    // make it row 9. In the last case row 7 is occupied, so a replacement is refused as well.
    const Case cases[] = {
        {"extension module in row 7", {4, 4, 4, 4, 4, 4}, 7, 2},
        {"board in row 9", {4, 4, 4, 4, 4, 4, 4, 4}, 9, 1},
        {"replacing the board of row 7", {4, 4, 4, 4, 4, 4, 4}, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrame_System* page = OpenWith(BoardConfiguration(2, c.boards));
        ASSERT_NE(page, nullptr);
        // The number of boards is also the slot of the last one, and its last line is marked as
        // used. A replacement that got as far as the reset would therefore add the LineDel
        // question to the messages.
        UseLine(form->BoardRangeTable[c.boards.size()].LastLine - 1);
        const ConfigImage before = Image();
        dialogs.Clear();
        Pick(page->TypeBoxes[c.row], c.item);
        EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgBgNotAllowS1")});
        // The box has to match the slot again: item 1 where a board with code 4 stays, item 0
        // where the slot is empty.
        EXPECT_EQ(page->TypeBoxes[c.row]->ItemIndex(), Image().BoardSlotTable[c.row].BoardType == 4 ? 1 : 0);
        EXPECT_EQ(ImageDifference(Image(), before), "");
        form->DestroyAllFrames();
    }
}

TEST_F(SystemRulesTest, BoardChangesAskWithTheRangesTheyReset) {
    TFrame_System* page = OpenWith(BoardConfiguration(2, {4, 4}));
    ASSERT_NE(page, nullptr);
    // Both indexes are taken before any board changes, so the later checks look at the same table
    // entries even after the ranges have moved.
    const int baseLine = LineOf(0);
    const int secondBoardLine = LineOf(2);
    UseLine(baseLine);
    UseLine(secondBoardLine);

    // Row 3 lies behind both boards. The used lines are all in front of it, so nothing would be
    // lost and no question is due.
    Pick(page->TypeBoxes[3], 1);
    EXPECT_TRUE(Messages().isEmpty()) << "adding behind the last board";
    EXPECT_EQ(Image().BoardSlotTable[3].BoardType, 4);
    EXPECT_EQ(Image().LineNslTable[secondBoardLine].Mode, UsedNslCode);

    // A replacement resets everything from the first line and port of that board to the end of the
    // tables. With FirstLine 17 and FirstPort 9 the text would end in "Linien: 17 --> 256 / Ports:
    // 9 --> 152". The range is copied now, before the change can move it.
    const BoardRange first = form->BoardRangeTable[1];
    const QString question = LineDel() + " Linien: " + QString::number(first.FirstLine) +
                             " --> 256 / Ports: " + QString::number(first.FirstPort) + " --> 152";
    const ConfigImage before = Image();
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::No);
    Pick(page->TypeBoxes[1], 2);
    EXPECT_EQ(Messages(), QStringList{question});
    EXPECT_EQ(page->TypeBoxes[1]->ItemIndex(), 1);
    EXPECT_EQ(ImageDifference(Image(), before), "");

    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    Pick(page->TypeBoxes[1], 2);
    EXPECT_EQ(Messages(), QStringList{question});
    // Item 2 is stored as code 8. The reset starts at board 1 and so also reaches the line of
    // board 2, though that board itself was not replaced.
    EXPECT_EQ(Image().BoardSlotTable[1].BoardType, 8);
    EXPECT_EQ(Image().LineNslTable[secondBoardLine].Mode, NoNslMessage);
    EXPECT_EQ(Image().LineNslTable[baseLine].Mode, UsedNslCode) << "the base unit's lines stay";

    dialogs.Clear();
    // The accepted reset cleared the line of board 2. The only line still in use belongs to the
    // base unit, in front of row 4.
    Pick(page->TypeBoxes[4], 3);
    EXPECT_TRUE(Messages().isEmpty()) << "no line in use from there on";
    EXPECT_EQ(Image().BoardSlotTable[4].BoardType, 11);
    // Read after the pick, because the range of slot 4 describes the new board only from then on.
    const BoardRange miw = form->BoardRangeTable[4];
    EXPECT_EQ(TextOf(Image().LineTable[miw.FirstLine - 1].Text), "Brand") << "MIW1 line defaults";
    // Any port of the board may carry the text. The range counts from 1 with both ends included,
    // so ports 9 to 16 would be indexes 8 to 15.
    bool ackPort = false;
    for (int port = miw.FirstPort - 1; port < miw.LastPort; ++port) {
        ackPort = ackPort || TextOf(Image().PortTable[port].Text) == "Ports.DefautTxtQuitt"; // 20 characters
    }
    EXPECT_TRUE(ackPort) << "MIW1 port defaults";
}

TEST_F(SystemRulesTest, SmallBusStaysContiguousAndAsksBeforeHidingRows) {
    TFrame_System* page = OpenWith(BoardConfiguration(1, {4, 4}));
    ASSERT_NE(page, nullptr);
    const ConfigImage before = Image();
    // Emptying row 1 while row 2 holds a board would leave a gap, which the small bus does not
    // allow. The page reports it without asking and puts the old item back.
    Pick(page->TypeBoxes[1], 0);
    EXPECT_EQ(Messages(), QStringList{Text("FrameSystem", "MsgS1Error")});
    EXPECT_EQ(page->TypeBoxes[1]->ItemIndex(), 1);
    EXPECT_EQ(ImageDifference(Image(), before), "");
    form->DestroyAllFrames();

    // The large bus accepts the gap in slot 3. Switching to the small bus then has to give up the
    // board in slot 4.
    page = OpenWith(BoardConfiguration(2, {4, 4, 0, 4}));
    ASSERT_NE(page, nullptr);
    UseLine(8);
    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::No);
    // The items of this box lie one below the stored value: item 0 is Com2Function 1, item 1 is
    // Com2Function 2.
    Pick(page->CBoxS1, 0);
    EXPECT_EQ(Messages(), QStringList{LineDel()});
    EXPECT_EQ(page->CBoxS1->ItemIndex(), 1);
    EXPECT_EQ(Image().SystemSettings.Com2Function, 2);

    dialogs.Clear();
    dialogs.AnswerMessage(MsgResult::Yes);
    Pick(page->CBoxS1, 0);
    EXPECT_EQ(Messages(), QStringList{LineDel()});
    // The unbroken run is slots 1 and 2, plus the free row 3. The board behind the gap is removed
    // from the image, not just hidden.
    EXPECT_EQ(VisibleRows(page), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Image().SystemSettings.Com2Function, 1);
    EXPECT_EQ(Image().BoardSlotTable[4].BoardType, 0);
}

TEST_F(SystemRulesTest, TreeRebuildKeepsTheChangeTrackingState) {
    TFrame_System* page = OpenWith(BoardConfiguration(2, {4}));
    ASSERT_NE(page, nullptr);
    // Both states are tried, because a rebuild that always ended with tracking on, or always off,
    // would pass one of them. The loop ends with tracking on, which the check of Modified below
    // needs.
    for (bool tracking : {false, true}) {
        form->ChangeTracking = tracking;
        form->GlobalFkt->BuildNavigationTree();
        EXPECT_EQ(form->ChangeTracking, tracking);
    }
    Pick(page->TypeBoxes[2], 1);
    EXPECT_TRUE(form->ChangeTracking);
    EXPECT_TRUE(form->Modified);
}

TEST_F(SystemRulesTest, ChannelBoxes) {
    struct Case {
        const char* name;
        const char* box;
        std::function<void(Configuration&)> prepare;
        QStringList messages;
        bool checkedAfter;
        std::vector<const char*> checked;  // the forced-disconnect boxes checked afterwards
        std::vector<const char*> disabled; // forced-disconnect boxes disabled afterwards
    };
    const std::vector<const char*> voiceBoxes{"CBoxTrennenL_Voice", "CBoxTrennenS_Voice", "CBoxTrennenR_Voice"};
    // Each case is a single click, and prepare decides its direction: with the channel option at 0
    // the click switches the channel on, otherwise off. Switching NSL on checks its three boxes,
    // switching SMS on checks none. A named NSL target blocks switching NSL off, so that box stays
    // checked.
    const Case cases[] = {
        {"NSL off with a named target",
         "CBoxMeldungNSL",
         [](Configuration& c) { SetText(c.Image.NslTargetTable[5].Name, "Leitstelle"); },
         {Text("Allg", "MsgSystemNslUsed")},
         true,
         {"CBoxTrennenL_Voice"},
         {}},
        {"NSL on",
         "CBoxMeldungNSL",
         [](Configuration& c) { c.Options.NslChannelOn = 0; },
         {},
         true,
         {"CBoxTrennenL_NSL", "CBoxTrennenS_NSL", "CBoxTrennenR_NSL", "CBoxTrennenL_Voice"},
         {}},
        {"SMS on",
         "CBoxMeldungSMS",
         [](Configuration& c) { c.Options.SmsChannelOn = 0; },
         {},
         true,
         {"CBoxTrennenL_Voice"},
         {}},
        {"voice off", "CBoxMeldungVoice", [](Configuration&) {}, {}, false, {}, voiceBoxes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = BoardConfiguration(0);
        // One voice box starts out checked. It has to survive changes to the other channels and be
        // cleared when voice is switched off.
        configuration.Image.SystemWordsB.TrennenL_Voice = 1;
        c.prepare(configuration);
        for (SysMsgVoice& record : configuration.Image.SysMsgVoiceTable) {
            // A pattern that the defaults do not contain, so a record left alone can be told from
            // one that was rewritten.
            std::memset(&record, 0x11, sizeof record);
        }
        TFrame_System* page = OpenWith(configuration);
        ASSERT_NE(page, nullptr);
        const ConfigImage before = Image();
        gui::Click(Find<CheckBox>(page, c.box));
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Find<CheckBox>(page, c.box)->Checked(), c.checkedAfter);
        // In this table a message means the click was refused, so the image must not have changed.
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(ImageDifference(Image(), before), "");
        }
        for (const char* name :
             {"CBoxTrennenL_NSL", "CBoxTrennenS_NSL", "CBoxTrennenR_NSL", "CBoxTrennenL_SMS", "CBoxTrennenS_SMS",
              "CBoxTrennenR_SMS", "CBoxTrennenL_Voice", "CBoxTrennenS_Voice", "CBoxTrennenR_Voice"}) {
            SCOPED_TRACE(name);
            // The lists hold C strings, so the text is compared; comparing the pointers would
            // depend on how the literals are stored.
            const bool checked = std::find_if(c.checked.begin(), c.checked.end(), [name](const char* n) {
                                     return std::strcmp(n, name) == 0;
                                 }) != c.checked.end();
            const bool disabled = std::find_if(c.disabled.begin(), c.disabled.end(), [name](const char* n) {
                                      return std::strcmp(n, name) == 0;
                                  }) != c.disabled.end();
            auto* box = Find<CheckBox>(page, name);
            EXPECT_EQ(box->Checked(), checked);
            EXPECT_EQ(box->isEnabled(), !disabled);
        }
        // Switching voice off writes its system messages' defaults.
        SysMsgVoice expected{};
        const bool voiceOff = !page->CBoxMeldungVoice->Checked();
        if (voiceOff) {
            // Only the delays at indexes 3, 4 and 5 differ from zero. The comparison below covers
            // the whole record, so every other field has to be zero as well.
            const std::int32_t delays[7] = {0, 0, 0, 60, 15, 5, 0};
            std::memcpy(expected.EventDelay, delays, sizeof delays);
        } else {
            std::memset(&expected, 0x11, sizeof expected);
        }
        for (const SysMsgVoice& record : Image().SysMsgVoiceTable) {
            EXPECT_EQ(std::memcmp(&record, &expected, sizeof expected), 0);
        }
        EXPECT_EQ(page->ButtonOptionenVo->isHidden(), voiceOff);
        form->DestroyAllFrames();
        dialogs.Clear();
    }
}

TEST_F(SystemRulesTest, PowerFaultReportingOffIsRefusedWhileMainsOrBatteryFaultsAreReported) {
    struct Case {
        const char* name;
        std::function<void(Configuration&)> prepare;
        QStringList messages;
    };
    // Events 3 and 4 are the ones that block switching off, whether a message or a summary output
    // reports them. The voice record has event 4 enabled too, but it does not count because its
    // channel is off.
    const Case cases[] = {
        {"nothing reports them", [](Configuration&) {}, {}},
        {"an NSL message reports mains faults",
         [](Configuration& c) { c.Image.SysMsgNslTable[2].EventEnabled[3] = 1; },
         {Text("FrameSystem", "MsgBeiSysMldgAktiv")}},
        {"a voice message of a channel that is off",
         [](Configuration& c) {
             c.Options.VoiceChannelOn = 0;
             c.Image.SysMsgVoiceTable[0].EventEnabled[4] = 1;
         },
         {}},
        {"the second summary output reports battery faults",
         [](Configuration& c) { c.Image.PortTable[1].Fn6Bits[4] = 1; },
         {Text("FrameSystem", "MsgBeiPortsAktiv")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = BoardConfiguration(0);
        // Item 1 with both sums and a delay of 60 gives the pick something to clear. From empty
        // fields, an accepted choice would look like a refused one.
        configuration.Image.SystemSettings.SpgStoer = 1;
        configuration.Image.SystemSettings.SumNetz = 1;
        configuration.Image.SystemSettings.SumBatt = 1;
        configuration.Image.SystemSettings.SumDelayNetz = 60;
        c.prepare(configuration);
        TFrame_System* page = OpenWith(configuration);
        ASSERT_NE(page, nullptr);
        // Opens the options first, so that the box can take the focus Pick asserts.
        gui::Click(page->ButtonOptionen);
        Pick(page->ComboBoxSpgStoer, 0);
        EXPECT_EQ(Messages(), c.messages);
        // A refusal keeps item 1, the checked sums and the delay of 60. An accepted choice
        // unchecks the mains sum, disables the battery one and sets the delay to 0.
        const bool refused = !c.messages.isEmpty();
        EXPECT_EQ(page->ComboBoxSpgStoer->ItemIndex(), refused ? 1 : 0);
        EXPECT_EQ(page->ChBoxNetz->Checked(), refused);
        EXPECT_EQ(page->ChBoxBatt->isEnabled(), refused);
        EXPECT_EQ(page->EditSumDelayNetz->text(), refused ? "60" : "0");
        form->DestroyAllFrames();
        dialogs.Clear();
    }
}

TEST_F(SystemRulesTest, VdsCodeSelectsItsTypeOrItsGroup) {
    struct Case {
        QString typed;
        QString text;
        QString type;
    };
    // "31" has a type of its own, "3A" has none and falls back to that of its group, and "ZZ" or
    // an empty field becomes "FF". The first literal is split after \x9F because a hex escape
    // takes in every hex digit that follows, and the "e" of "en" is one.
    const Case cases[] = {
        {"31", "31", "Einbruch au\xC3\x9F" "en"},
        {"3A", "3A", "Einbruch"},
        {"ZZ", "FF", "Keine Meldung"},
        {"", "FF", "Keine Meldung"},
    };
    TFrame_System* page = OpenWith(BoardConfiguration(0));
    ASSERT_NE(page, nullptr);
    gui::Click(page->ButtonOptionen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The old code is deleted first, so the case with nothing typed really leaves an empty
        // field. The entry is judged when the focus moves on to the button, so the checks come
        // after that.
        gui::MoveFocus(page->EditVdsCode);
        page->EditVdsCode->selectAll();
        gui::Key(page->EditVdsCode, Qt::Key_Delete);
        QTest::keyClicks(page->EditVdsCode, c.typed);
        gui::MoveFocus(page->ButtonOptionen);
        EXPECT_EQ(page->EditVdsCode->text(), c.text);
        EXPECT_EQ(page->ComboBoxMeldgart->Text(), c.type);
    }
}

TEST_F(SystemRulesTest, VoiceStandardValuesMarkModifiedWhenOneOfThemChanges) {
    using Spoil = std::function<void(TFrame_System*)>;
    // Each case moves one control off its standard value. The names label the trace, and "all
    // standard" is also compared below to tell the one case that must not count as a change.
    const std::pair<const char*, Spoil> cases[] = {
        {"all standard", [](TFrame_System*) {}},
        {"CBoxZielWWCnt", [](TFrame_System* p) { p->CBoxZielWWCnt->SetItemIndex(5); }},
        {"CBoxRetryCnt", [](TFrame_System* p) { p->CBoxRetryCnt->SetItemIndex(0); }},
        {"EditDtmfEingabePause", [](TFrame_System* p) { p->EditDtmfEingabePause->setText("7"); }},
        {"EditDtmfWaitOut", [](TFrame_System* p) { p->EditDtmfWaitOut->setText("11"); }},
        {"EditDtmfWaitIn", [](TFrame_System* p) { p->EditDtmfWaitIn->setText("12"); }},
        {"MaskEditDelayStart", [](TFrame_System* p) { p->MaskEditDelayStart->SetText("030"); }},
        {"MaskEditDelayRetry", [](TFrame_System* p) { p->MaskEditDelayRetry->SetText("040"); }},
        {"MaskEditDelayEinzel", [](TFrame_System* p) { p->MaskEditDelayEinzel->SetText("050"); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        Configuration configuration = BoardConfiguration(0);
        // Gives every value its standard first, so that the spoiled control is the only
        // difference.
        SetTargetParameterDefaults(configuration.Image);
        TFrame_System* page = OpenWith(configuration);
        ASSERT_NE(page, nullptr);
        {
            // Keeps the spoiling itself from counting as a change. The block ends the pause before
            // the clicks, so a set Modified can only come from restoring the standard values.
            const ChangeTrackingPause pause;
            spoil(page);
        }
        gui::Click(page->ButtonOptionenVo);
        gui::Click(page->ButtonVoStandard);
        EXPECT_EQ(form->Modified, std::string(name) != "all standard");
        // The values are read from the image, so the page has to be stored first. All eight must
        // be standard whichever was spoiled: 11 in EditDtmfWaitOut is stored as 10 again.
        ASSERT_TRUE(form->StoreActiveFrame());
        const SystemSettings& s = Image().SystemSettings;
        EXPECT_EQ((std::vector<int>{s.ZielWWCnt, s.RetryCnt, s.DtmfEingabePause, s.DtmfWaitOut, s.DtmfWaitIn,
                                    s.DelayStart, s.DelayRetry, s.DelayEinzel}),
                  (std::vector<int>{2, 1, 5, 10, 10, 20, 20, 10}));
        form->DestroyAllFrames();
    }
}

TEST_F(SystemRulesTest, OptionControlsFollowTheOptionWords) {
    for (bool withOptions : {false, true}) {
        SCOPED_TRACE(withOptions);
        Configuration configuration = BoardConfiguration(0);
        // The same values are stored in both runs. Without the options the page shows its own
        // defaults instead: LED item 0 for the stored 2, and a time of 20 for the stored 50.
        configuration.Image.SystemSettings.ExtLed = 2;
        configuration.Image.SystemSettings.AlertIndTime = 50;
        configuration.Image.SystemSettings.WLokal = 1;
        configuration.Options.ExternalLed = withOptions;
        configuration.Options.NakPort = withOptions;
        configuration.Options.MaintenanceFunctions = withOptions;
        configuration.Options.FeatureBits = withOptions ? 0x40 : 0;
        TFrame_System* page = OpenWith(configuration);
        ASSERT_NE(page, nullptr);
        gui::Click(page->ButtonOptionen);
        EXPECT_EQ(page->ComboBoxExtLed->ItemIndex(), withOptions ? 2 : 0);
        EXPECT_EQ(page->EditAlertIndTime->text(), withOptions ? "50" : "20");
        EXPECT_EQ(page->ButtonSo->isHidden(), !withOptions);
        // QRect::right() is the last column inside the widget, so 1 leads to the column after it
        // and 5 is the gap: a button at x 10 with width 80 ends at 89 and the next starts at 95.
        // When ButtonSo is hidden, the button moves up to ButtonOptionen.
        EXPECT_EQ(page->ButtonOptionenVo->x(),
                  (withOptions ? page->ButtonSo : page->ButtonOptionen)->geometry().right() + 1 + 5);
        EXPECT_EQ(page->EditPQuittSchaltz->isHidden(), !withOptions);
        EXPECT_EQ(page->GroupBoxPQuitt->height(), withOptions ? 105 : 60);
        EXPECT_EQ(page->ChBoxWLokal->isEnabled(), withOptions);
        EXPECT_EQ(page->ChBoxWLokal->Checked(), withOptions);
        EXPECT_EQ(page->CoBoxFctNslEvtAnwahlen->isHidden(), !withOptions);
        // The lower group follows the changing height of the upper one, with a gap of 10. At y 20,
        // a height of 60 puts it at 90 and a height of 105 at 135.
        EXPECT_EQ(page->GroupBoxPSumm->y(), page->GroupBoxPQuitt->geometry().bottom() + 1 + 10);
        form->DestroyAllFrames();
    }
}

} // namespace
