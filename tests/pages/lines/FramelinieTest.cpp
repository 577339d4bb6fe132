/*
 * Drives the line page through its rows, page buttons, tabs and store, and checks the outcome in
 * the form's working image. A typical test lays out a board, fills line records and targets in
 * that image, opens the page on it, and then either reads the controls or changes them and stores
 * with TransferData(1). The image is prepared before the page opens because opening loads the rows
 * and may itself change records. Later tests also save to a file and read it back, follow the
 * messages about texts that are not kept, and check that user input marks the configuration
 * modified.
 */
#include "pages/lines/Framelinie.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "model/NewConfiguration.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LinePages.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Boards of the fixture: one board of the kind under test in slot 1, lines 9 on, ports 3 on.
class LinePageTest : public PageHarness {
protected:
    // The base set-up comes first because Image() reaches the working image through form.
    // ReferenceImage is copied after the line defaults are in, so both images start out equal.
    void SetUp() override {
        PageHarness::SetUp();
        SetLineDefaults(Image(), false);
        form->ReferenceImage = Image();
    }
    // The page was built on form, so it has to be gone before the base class tears its own state
    // down.
    void TearDown() override {
        page.reset();
        PageHarness::TearDown();
    }
    std::set<std::string> VerbatimSections() const override {
        return {"VDS_TYP", "WOPAN_TYP", "VDS_WOPAN_TYP"};
    }

    // These helpers return references into the form, not copies. A test that changes the image
    // after Open changes what the open page stores into, and a test that wants a before-state has
    // to copy it explicitly.
    ConfigImage& Image() { return form->WorkingImage; }
    OptionBlock& Options() { return form->WorkingOptionBlock; }
    LineEntry& Line(int index) { return Image().LineTable[index]; }

    // A board of that type code in slot 1 with `lines` lines from line 9 and ports from 3.
    void Board(int typeCode, int lines, int ports = 4) {
        Image().BoardSlotTable[1].BoardType = typeCode;
        form->BoardRangeTable[0] = {1, 1, 8, 1, 2};
        form->BoardRangeTable[1] = {typeCode, 9, 8 + lines, 3, 2 + ports};
        // Port numbers equal the table index plus nothing, so the board's first port, port 3, is
        // the entry at index 2. Ten entries reach past port 6, the last one the default of four
        // ports gives.
        for (int port = 0; port < 10; ++port) {
            Image().PortTable[port].PortNumber = port;
        }
    }
    TFrame_Linie* Open(int kind, int slot = 1, int virtualLine = 0) {
        // The old page is destroyed before the new one is built. With the second reset alone, the
        // new page would be constructed first and the old one's destructor would run afterwards,
        // on a form the new page already uses.
        page.reset();
        page.reset(new TFrame_Linie(form.get(), slot, kind, virtualLine));
        return page.get();
    }
    // A missing control is recorded as a failure and comes back as null; the test itself runs on.
    template <typename T> T* Find(const char* name) const {
        T* control = page->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Shown(const char* name) const { return !Find<QWidget>(name)->isHidden(); }
    // Counts by isHidden rather than isVisible: many tests do not show the page, and Qt reports a
    // child of an unshown window as not visible even when nothing has hidden it.
    int ButtonsShown() const {
        int count = 0;
        for (QPushButton* button : page->Button) {
            count += button->isHidden() ? 0 : 1;
        }
        return count;
    }
    // Rows whose panels on the header and on the NSL tab are shown.
    int RowsShown() const {
        // A row with just one of its two panels shown adds nothing, so a mismatch between header
        // and tab makes the count come out too low.
        int count = 0;
        for (const TFrame_Linie::LineRow& row : page->Row) {
            count += !row.Panel->isHidden() && !row.NslPanel->isHidden() ? 1 : 0;
        }
        return count;
    }
    // The page marks the button of the rows on display by underlining its font; that underline is
    // what "current" means in these tests.
    bool Current(int button) const {
        return page->Button[static_cast<std::size_t>(button)]->font().underline();
    }
    // QPushButton::click runs the connected handler before it returns, so the result can be
    // checked on the next line. On a disabled button it does nothing.
    void Click(int button) { page->Button[static_cast<std::size_t>(button)]->click(); }
    // The table index t counts from zero, while a line's Target entry counts from one and keeps 0
    // for no target: the name set at index 2 is the one a Target value of 3 selects.
    void NameNslTarget(int t, const char* name) { SetText(Image().NslTargetTable[t].Name, name); }
    // The configuration as the working one, its tree built; the slot of its base board (lines from 1).
    int LoadWithTree(const Configuration& configuration) {
        Load(configuration);
        form->GlobalFkt->BuildNavigationTree();
        const auto base = std::find_if(form->BoardRangeTable.begin(), form->BoardRangeTable.end(),
                                       [](const BoardRange& range) { return range.FirstLine == 1; });
        EXPECT_NE(base, form->BoardRangeTable.end());
        return static_cast<int>(base - form->BoardRangeTable.begin());
    }
    // A tenth of a second of silence, 8 kHz, 16 bit mono: an announcement the page can offer.
    static std::string SilentWav() {
        std::string wav = "RIFF";
        // Writes the low byte first, as RIFF requires. The size 1636 is 0x664 and goes out as 64
        // 06 00 00.
        const auto put = [&wav](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
            }
        };
        // The size counts what follows it: 36 bytes of headers plus 1600 bytes of samples. At 8000
        // samples a second and 2 bytes a sample, 1600 bytes are 800 samples, or 0.1 s.
        put(36 + 1600, 4);
        wav += "WAVEfmt ";
        // Pairs of value and width in bytes. The byte rate has to agree with the rest: 8000
        // samples times 2 bytes is 16000. The first pair spells out its type so that the plain
        // braces after it can follow.
        for (const auto& [value, bytes] :
             {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {16000u, 4}, {2u, 2}, {16u, 2}}) {
            put(value, bytes);
        }
        wav += "data";
        put(1600, 4);
        wav.append(1600, '\0');
        return wav;
    }
    // The edit's text replaced by what the user types.
    static void Retype(Edit* edit, const QString& text) {
        // End and then Shift+Home select the whole text, so the first typed character replaces it.
        // Going through key events instead of setText makes the change count as user input.
        gui::MoveFocus(edit);
        gui::Key(edit, Qt::Key_End);
        gui::Key(edit, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(edit, text);
    }
    // Saved as `name` in the program directory, the image cleared and the file opened again.
    void SaveAndReopen(const std::string& name) {
        // Overwriting lets a test call this more than once; without it copy_file throws when the
        // target exists.
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.fmt",
                                   dir / "KorvelNG.fmt", std::filesystem::copy_options::overwrite_existing);
        const QString path = QString::fromStdString((dir / name).string());
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // whatever the image holds.
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
        // Clearing between saving and opening makes sure that what the test reads afterwards comes
        // from the file and is not left over in memory.
        Clear(form->WorkingImage);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();
    }

    // Owned by the fixture and null until Open. The helpers that read rows or buttons dereference
    // it, so they need an open page.
    std::unique_ptr<TFrame_Linie> page;
};

// Checks how the lines of a board are split into pages of rows. Kinds 30 and 31 show three rows
// and the other populated kinds up to four: 8 lines need 2 buttons, 15 lines need 4, and 9 lines
// in threes need 3. A board that fits on one page shows no buttons.
TEST_F(LinePageTest, RowsButtonsAndCaptionsByKind) {
    struct Case {
        int Kind;
        int TypeCode;
        int Lines;
        int SpecialLine;
        int Rows;
        int Buttons;
        const char* Button4;
    };
    const Case cases[] = {
        {25, 1, 8, 0, 4, 2, "13 - 15"},  {26, 2, 15, 0, 4, 4, "13 - 15"}, {26, 2, 16, 1, 4, 4, "13 - 16"},
        {27, 3, 2, 0, 2, 0, "13 - 15"},  {28, 4, 8, 0, 4, 2, "13 - 15"},  {30, 11, 3, 0, 3, 0, "13 - 15"},
        {31, 12, 9, 0, 3, 3, "13 - 15"}, {37, 6, 15, 0, 4, 4, "13 - 15"}, {38, 10, 16, 0, 4, 4, "13 - 16"},
        {39, 5, 2, 0, 2, 0, "13 - 15"},  {32, 0, 8, 0, 0, 0, "13 - 15"},  {36, 0, 8, 0, 0, 0, "13 - 15"},
    };
    for (const Case& c : cases) {
        Board(c.TypeCode, c.Lines);
        // Board leaves Option8 as the previous case set it, so each case writes its own value
        // before the page opens.
        Image().BoardSlotTable[1].Option8 = c.SpecialLine;
        Open(c.Kind);
        EXPECT_EQ(RowsShown(), c.Rows) << c.Kind;
        EXPECT_EQ(ButtonsShown(), c.Buttons) << c.Kind;
        // The caption is compared even where the button is hidden. It ends in 16 for kind 38 and
        // for kind 26 with the special word set; the other cases expect 15.
        EXPECT_EQ(page->Button[3]->text(), c.Button4) << c.Kind;
        EXPECT_EQ(page->PageControlLinie->isTabVisible(TFrame_Linie::TabBitm), c.Kind == 37) << c.Kind;
        // The bit-pattern rows of kind 37 hide it again.
        EXPECT_EQ(page->Row[0].ChBoxNeg->isHidden(), c.Kind != 25 && c.Kind != 26 && c.Kind != 28) << c.Kind;
    }
    EXPECT_TRUE(MissingKeys().empty());
}

// The board has 16 lines in each case, so the differences come from the two words alone. Kind 33
// is tested by PanelInterface and kind 35 by PanelVariant: 0 gives an empty page, 1 gives two
// buttons, and 3 or 2 respectively gives four.
TEST_F(LinePageTest, PanelKindsFollowTheirWords) {
    struct Case {
        int Kind;
        int PanelInterface;
        int PanelVariant;
        int Rows;
        int Buttons;
    };
    const Case cases[] = {{33, 0, 0, 0, 0}, {33, 1, 0, 4, 2}, {33, 3, 0, 4, 4},
                          {35, 0, 0, 0, 0}, {35, 0, 1, 4, 2}, {35, 0, 2, 4, 4}};
    for (const Case& c : cases) {
        Board(c.Kind == 33 ? 7 : 9, 16);
        Image().SystemFlagsTail.PanelInterface = c.PanelInterface;
        Image().SystemTypeWords.PanelVariant = c.PanelVariant;
        Open(c.Kind);
        EXPECT_EQ(RowsShown(), c.Rows) << c.Kind << " " << c.PanelInterface << " " << c.PanelVariant;
        EXPECT_EQ(ButtonsShown(), c.Buttons) << c.Kind << " " << c.PanelInterface << " " << c.PanelVariant;
    }
}

TEST_F(LinePageTest, Miw3PagesShowThreeLinesEach) {
    Board(12, 9, 3);
    Open(31);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(page->Button[static_cast<std::size_t>(k)]->text(),
                  "Linie.TxtBMA " + QString::number(k + 1));
    }
    const int firsts[] = {1, 4, 7};
    // Starts with the second button and ends on the first, so the way back from the last page is
    // covered as well.
    for (int k : {1, 2, 0}) {
        Click(k);
        EXPECT_TRUE(Current(k));
        // FirstLine is a zero-based index over the whole table, whereas the row labels count
        // within the board. For the second button it is 8 + 4 - 1 = 11, and the labels read 4, 5
        // and 6.
        EXPECT_EQ(page->FirstLine, 8 + firsts[k] - 1);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(page->Row[static_cast<std::size_t>(row)].LabelNr->text(),
                      QString::number(firsts[k] + row));
        }
        EXPECT_EQ(RowsShown(), 3);
    }
}

// With word 0 the board has 15 lines and its last page 3 rows. With word 1 a sixteenth line
// appears in the fourth row, whose function is a fixed text the user cannot change.
TEST_F(LinePageTest, RujLastPageBySpecialFunctionWord) {
    for (const int word : {0, 1}) {
        Board(2, 15 + word);
        Image().BoardSlotTable[1].Option8 = word;
        Open(26);
        Click(3);
        // If the switch were refused, the rows would still be those of another page and the checks
        // below would say nothing.
        ASSERT_TRUE(Current(3));
        EXPECT_EQ(page->RowCount, 3 + word);
        EXPECT_EQ(!page->Row[3].Panel->isHidden(), word == 1);
        const ComboBox* function = page->Row[3].CBoxLiFkt;
        EXPECT_EQ(function->isEnabled(), word == 0);
        if (word == 1) {
            EXPECT_EQ(function->GetStyle(), ComboBox::Style::Text);
            EXPECT_EQ(function->Text(), "Linie.StrSoFktMl");
        }
        // Turning the page reuses the same row controls, so the fixed text and the disabled state
        // of the last page have to be undone for an ordinary line.
        Click(0);
        EXPECT_EQ(function->GetStyle(), ComboBox::Style::List);
        EXPECT_TRUE(function->isEnabled());
        EXPECT_EQ(RowsShown(), 4);
    }
}

TEST_F(LinePageTest, CurrentButtonStoresNothingAndAFirstClickStores) {
    Board(1, 8);
    Open(25);
    // After opening no button is underlined, although the first rows are on display. This is why
    // the first click on button 0 counts as a change of page and stores.
    for (int k = 0; k < 8; ++k) {
        EXPECT_FALSE(Current(k));
    }
    page->Row[0].EditLiTxt->setText("Tür");
    Click(0);
    EXPECT_TRUE(Current(0));
    EXPECT_EQ(FieldText(Line(8).Text), "Tür");
    // Button 0 is current now, so clicking it again neither stores the new text nor reloads the
    // row: the image keeps "Tür" and the edit keeps "Fenster".
    page->Row[0].EditLiTxt->setText("Fenster");
    Click(0);
    EXPECT_EQ(FieldText(Line(8).Text), "Tür");
    EXPECT_EQ(page->Row[0].EditLiTxt->text(), "Fenster");
}

TEST_F(LinePageTest, RefusedSwitchKeepsPageRowsAndButton) {
    Board(2, 16);
    Open(26);
    Click(1);
    ASSERT_TRUE(Current(1));
    const int first = page->FirstLine;
    page->Row[0].EditLiTxt->setText("offen");
    // A store that leaves the store-error flag set: the lock word stores nothing.
    Options().LockState = 2;
    // The flag is set by hand to stand for a failed store. As the locked store does not reset it,
    // the page sees an error after storing and has to refuse the switch.
    form->StoreError = true;
    Click(2);
    EXPECT_TRUE(Current(1));
    EXPECT_FALSE(Current(2));
    EXPECT_EQ(page->FirstLine, first);
    // The second button begins at the board's fifth line. Label 5 together with the unsaved text
    // shows that the rows were neither moved nor reloaded.
    EXPECT_EQ(page->Row[0].LabelNr->text(), "5");
    EXPECT_EQ(page->Row[0].EditLiTxt->text(), "offen");
}

TEST_F(LinePageTest, RefusedStoreVetoesTheTabChange) {
    Board(1, 8);
    Open(25);
    ASSERT_EQ(page->PageControlLinie->currentIndex(), TFrame_Linie::TabNsl);
    Options().LockState = 2;
    form->StoreError = true;
    EXPECT_FALSE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
    EXPECT_EQ(page->PageControlLinie->currentIndex(), TFrame_Linie::TabNsl);
    // Only the lock is lifted; StoreError is left set by the test. The change is expected to
    // succeed all the same, so a stale flag must not block a store that goes through.
    Options().LockState = 0;
    EXPECT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
    EXPECT_EQ(page->PageControlLinie->currentIndex(), TFrame_Linie::TabSms);
}

// With the NSL channel off the page opens on the next suitable tab: the SMS tab, or the function
// tab as soon as a line on the page has a line function.
TEST_F(LinePageTest, FirstTabWithoutTheNslChannel) {
    for (const int function : {0, 2}) {
        Board(1, 8);
        Options().NslChannelOn = 0;
        // Index 10 is the third row, so a function on a line other than the first is enough to
        // decide the tab.
        Line(10).Kind = function;
        Open(25);
        EXPECT_EQ(page->PageControlLinie->currentIndex(),
                  function == 0 ? TFrame_Linie::TabSms : TFrame_Linie::TabSecFct)
            << function;
        EXPECT_FALSE(page->PageControlLinie->isTabVisible(TFrame_Linie::TabNsl));
    }
}

TEST_F(LinePageTest, NakOptionOffResetsEveryLineAndHidesTheColumns) {
    Board(1, 8);
    for (std::size_t line = 0; line < LineCount; ++line) {
        // The start values are the opposite of what the reset writes, so the reset shows in all
        // three tables. Its direction differs: NakFlag ends at 1, while FlagB and FlagC end at 0.
        Image().LineNslTable[line].NakFlag = 0;
        Image().LineSmsTable[line].FlagB = 1;
        Image().LineVoiceTable[line].FlagC = 1;
    }
    Options().NakPort = 1;
    Open(25);
    EXPECT_EQ(Image().LineNslTable[200].NakFlag, 0);
    EXPECT_FALSE(page->Row[0].ChBoxNak->isHidden());
    Options().NakPort = 0;
    Open(25);
    // Opening alone triggers the reset, without any store, and it covers the whole line table
    // rather than just the lines on the page.
    for (std::size_t line = 0; line < LineCount; ++line) {
        ASSERT_EQ(Image().LineNslTable[line].NakFlag, 1) << line;
        ASSERT_EQ(Image().LineSmsTable[line].FlagB, 0) << line;
        ASSERT_EQ(Image().LineVoiceTable[line].FlagC, 0) << line;
    }
    EXPECT_TRUE(page->Row[0].ChBoxNak->isHidden());
    EXPECT_TRUE(page->LabelNak->isHidden());
    page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms);
    EXPECT_TRUE(page->Row[0].ChBoxSmsNak->isHidden());
}

TEST_F(LinePageTest, VirtualLinesHideTheMessageTabsOfBoardPages) {
    Board(1, 8);
    // With this word set the message tabs belong to the virtual lines page. A board page then has
    // no tab left here and hides the whole tab control.
    Image().SystemSettings.MeldgartLock = 1;
    Open(25);
    for (int tab : {TFrame_Linie::TabNsl, TFrame_Linie::TabSms, TFrame_Linie::TabVoice}) {
        EXPECT_FALSE(page->PageControlLinie->isTabVisible(tab)) << tab;
    }
    EXPECT_TRUE(page->PageControlLinie->isHidden());
    // The virtual lines take slot 0. Their 32 lines in rows of four need 8 buttons.
    Open(VirtualLinesBoardKind, 0);
    EXPECT_TRUE(page->PageControlLinie->isTabVisible(TFrame_Linie::TabNsl));
    EXPECT_EQ(ButtonsShown(), 8);
    EXPECT_EQ(page->LabelLiNr->text(), "TreeView.34_VIRTDEV   1 - 32");
}

TEST_F(LinePageTest, LoadShowsTheLineRecords) {
    Board(1, 8);
    NameNslTarget(2, "Leitstelle");
    LineEntry& line = Line(9);
    SetText(line.Text, "Haustor");
    // The stored value is not the position in the list: 5 belongs to the entry at index 2, as the
    // test that saves and reopens shows.
    line.Mode = 5;
    line.FlagA = 1;
    line.FlagB = 1;
    line.Kind = 2;
    // The code is shown in hexadecimal, so 0x20 reads "20" in the edit, and it also selects the
    // message type in the list.
    Image().LineNslTable[9].Mode = 0x20;
    Image().LineNslTable[9].Target[1] = 3;
    Open(25);
    const TFrame_Linie::LineRow& row = page->Row[1];
    EXPECT_EQ(row.EditLiTxt->text(), "Haustor");
    // A line without a stored text shows a default made from its line number: index 8 gives
    // "Linie9".
    EXPECT_EQ(page->Row[0].EditLiTxt->text(), "Linie9");
    EXPECT_EQ(row.CBoxRTyp->Text(), "Linie.TextSabo");
    EXPECT_TRUE(row.ChBoxAbs->Checked());
    EXPECT_TRUE(row.ChBoxNeg->Checked());
    EXPECT_EQ(row.CBoxLiFkt->Text(), "Linie.TxtScharf");
    EXPECT_EQ(row.EditVDSCode->text(), "20");
    EXPECT_EQ(row.CBoxTyp->Text(), "Brand");
    EXPECT_EQ(row.Nsl[1]->Text(), "Leitstelle");
    EXPECT_EQ(row.Nsl[0]->Text(), "----------");
    // A line function on the second row brings a frame of its own, and its name counts rows from
    // one.
    EXPECT_NE(page->findChild<TFrame_SecFkt*>("FrameZ2"), nullptr);
    EXPECT_TRUE(page->PageControlLinie->isTabVisible(TFrame_Linie::TabSecFct));
}

TEST_F(LinePageTest, NoNamedTargetDisablesTypesAndCodes) {
    Board(1, 8);
    Open(25);
    for (const TFrame_Linie::LineRow& row : page->Row) {
        EXPECT_FALSE(row.CBoxTyp->isEnabled());
        EXPECT_FALSE(row.EditVDSCode->isEnabled());
        // The single entry is the one that stands for no target.
        EXPECT_EQ(row.Nsl[0]->count(), 1);
    }
}

TEST_F(LinePageTest, StoreRoundTripPerKind) {
    struct Case {
        int Kind;
        int TypeCode;
        int Lines;
    };
    const Case cases[] = {{25, 1, 8}, {26, 2, 15}, {27, 3, 2}, {31, 12, 9}, {38, 10, 16}, {39, 5, 2}};
    for (const Case& c : cases) {
        // The page goes before Load replaces the configuration it works on. Reloading for each
        // kind keeps the records of the previous case out of the next.
        page.reset();
        Load(ConfigurationOfType(1));
        SetLineDefaults(Image(), false);
        Board(c.TypeCode, c.Lines);
        NameNslTarget(0, "A");
        NameNslTarget(1, "B");
        for (int index = 8; index < 12; ++index) {
            SetText(Line(index).Text, "Linie " + std::to_string(index));
            // A different value for each line shows up a row that is stored to the wrong line.
            Line(index).Value16 = index;
            Image().LineNslTable[index].Mode = 0x30;
            Image().LineNslTable[index].Target[0] = 2;
            Image().LineNslTable[index].Target[2] = 1;
        }
        Options().LineDelays = 1;
        Open(c.Kind);
        // Copied after Open, because opening can already change the image. The comparison then
        // concerns the store alone.
        const ConfigImage before = Image();
        page->TransferData(1);
        ASSERT_FALSE(form->StoreError) << c.Kind;
        // A store covers the rows on display, so the loop ends at RowCount: for kind 31 it checks
        // indices 8 to 10 and leaves 11 out.
        for (int index = 8; index < 8 + page->RowCount; ++index) {
            EXPECT_EQ(FieldText(Line(index).Text), FieldText(before.LineTable[index].Text)) << c.Kind;
            EXPECT_EQ(Line(index).Value16, index) << c.Kind;
            EXPECT_EQ(Image().LineNslTable[index].Mode, 0x30) << c.Kind;
            EXPECT_EQ(Image().LineNslTable[index].Target[0], 2) << c.Kind;
            EXPECT_EQ(Image().LineNslTable[index].Target[2], 1) << c.Kind;
            // The store also stamps each line with its place: board slot, board type, and index
            // within the board, which for table index 10 is 2.
            EXPECT_EQ(Line(index).BoardSlot, 1) << c.Kind;
            EXPECT_EQ(Line(index).BoardType, BoardTypeCodeOfKind(c.Kind, 0)) << c.Kind;
            EXPECT_EQ(Line(index).IndexInBoard, index - 8) << c.Kind;
        }
    }
}

TEST_F(LinePageTest, MiwBoardFunctionLinksTheChannelPort) {
    struct Case {
        int Function;
        int NegativeChoice;
        int PositiveTime;
        int NegativeTime;
        int Flag;
    };
    const Case cases[] = {{2, 1, 2, 240, 1}, {4, 1, 2, 240, 0}, {5, 1, 2, 240, 0}, {3, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Board(11, 3, 1);
        // The port is rewritten only when the function changes, so the line is put back to 0
        // before each case.
        Line(8).LineSelect = 0;
        PortEntry& port = Image().PortTable[2];
        // No case expects 7, so a field the store fails to write cannot pass by accident. The
        // board has the single port 3, hence index 2.
        port.Fn7Mode = port.Time = port.Fn7Value = port.Opt1 = 7;
        Open(30);
        page->Row[0].CBoxLiFkt->SetItemIndex(c.Function);
        page->TransferData(1);
        EXPECT_EQ(Line(8).LineSelect, c.Function);
        // A board function is kept in LineSelect; Kind, which holds the ordinary line function,
        // stays 0.
        EXPECT_EQ(Line(8).Kind, 0);
        EXPECT_EQ(port.Fn7Mode, c.NegativeChoice) << c.Function;
        EXPECT_EQ(port.Time, c.PositiveTime) << c.Function;
        EXPECT_EQ(port.Fn7Value, c.NegativeTime) << c.Function;
        EXPECT_EQ(port.Opt1, c.Flag) << c.Function;
    }
    // An unchanged board function leaves the port alone.
    Image().PortTable[2].Time = 9;
    Open(30);
    page->TransferData(1);
    EXPECT_EQ(Image().PortTable[2].Time, 9);
}

TEST_F(LinePageTest, ZajFirstRowStoresItsBoardFunction) {
    Board(5, 2);
    // The second line starts with leftover values. Storing the first row's board function must
    // clear them as well as fill the first line.
    Line(9).ZajA = 12;
    Line(9).LineSelect = 3;
    Open(39);
    page->Row[0].CBoxLiFkt->SetItemIndex(1);
    page->TransferData(1);
    EXPECT_EQ(Line(8).LineSelect, 1);
    EXPECT_EQ(Line(8).Kind, 0);
    EXPECT_EQ(Line(9).LineSelect, 0);
    EXPECT_EQ(Line(9).ZajA, 0);
}

TEST_F(LinePageTest, StoredCodesAndTexts) {
    struct Case {
        bool Gof;
        const char* Code;
        int Mode;
        int Value;
    };
    // A single digit is taken as the high one, so "4" becomes 0x40, while "3A" becomes 0x3A and an
    // empty edit 255. With GofDevice set the text is read as decimal and goes to Value: "17" gives
    // 17 with Mode 0, and "0" gives 0 with Mode 255.
    const Case cases[] = {{false, "4", 0x40, -1},
                          {false, "", 255, -1},
                          {false, "3A", 0x3A, -1},
                          {true, "0", 255, 0},
                          {true, "17", 0, 17}};
    for (const Case& c : cases) {
        Board(1, 8);
        // The code edit is disabled until some target has a name, so one is named here.
        NameNslTarget(0, "A");
        form->GofDevice = c.Gof;
        // A preset of -1 shows whether the store touched Value at all.
        Image().LineNslTable[8].Value = -1;
        Open(25);
        page->Row[0].EditVDSCode->setText(c.Code);
        page->TransferData(1);
        EXPECT_EQ(Image().LineNslTable[8].Mode, c.Mode) << c.Code;
        EXPECT_EQ(Image().LineNslTable[8].Value, c.Value) << c.Code;
    }
    form->GofDevice = false;
    Open(25);
    // Sixty characters are offered and 59 are kept: the store cuts an overlong text instead of
    // refusing it.
    page->Row[0].EditLiTxt->setText(QString(60, 'x'));
    page->TransferData(1);
    EXPECT_EQ(FieldText(Line(8).Text), QString(59, 'x'));
}

TEST_F(LinePageTest, SmsTabStoreLeavesNslAndVoiceTargets) {
    Board(1, 8);
    NameNslTarget(0, "A");
    SetText(Image().SmsTargetTable[0].Name, "Handy");
    SetText(Image().SmsTargetTable[0].Number, "0171");
    Image().LineNslTable[8].Target[0] = 1;
    Image().LineNslTable[8].Mode = 0x20; // a message type, so the NSL tab's check lets it go
    Image().LineVoiceTable[8].Target[0] = 1;
    Open(25);
    ASSERT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
    // Cleared after the tab change, which has already stored the NSL tab. The NSL and voice boxes
    // still show target 1, so a store that also wrote those tabs would bring the 1 back.
    Image().LineNslTable[8].Target[0] = 0;
    Image().LineVoiceTable[8].Target[0] = 0;
    page->Row[0].Sms[0]->SetItemIndex(1);
    page->TransferData(1);
    EXPECT_EQ(Image().LineSmsTable[8].Target[0], 1);
    EXPECT_EQ(Image().LineNslTable[8].Target[0], 0);
    EXPECT_EQ(Image().LineVoiceTable[8].Target[0], 0);
}

TEST_F(LinePageTest, LockedStoreWritesNothing) {
    Board(1, 8);
    LockCustomer();
    Open(25);
    EXPECT_FALSE(page->PanelSperr1->isEnabled());
    // Paging stays possible under the lock so that the lines can still be looked at; after turning
    // the page the rows have to be locked again.
    EXPECT_TRUE(page->Button[1]->isEnabled());
    const ConfigImage before = Image();
    page->Row[0].EditLiTxt->setText("neu");
    page->TransferData(1);
    // Comparing the whole image also catches a write outside the edited line.
    EXPECT_EQ(std::memcmp(&before, &Image(), sizeof(ConfigImage)), 0);
    Click(1);
    EXPECT_FALSE(page->PanelSperr1->isEnabled());
    EXPECT_FALSE(page->TabSheetNSL->isEnabled());
}

TEST_F(LinePageTest, EmptyAnnouncementShowsDashes) {
    Board(1, 8);
    SetText(Image().LineVoiceTable[9].Announcement, "Alarm");
    Open(25);
    EXPECT_EQ(page->Row[0].CBoxVoice->Text(), "-----");
    // The test writes no announcement file, so the name has to come from the line's record alone.
    EXPECT_EQ(page->Row[1].CBoxVoice->Text(), "Alarm");
}

TEST_F(LinePageTest, BackOnADavPageSetsTheBoardDefaultsFirst) {
    Board(3, 2, 3);
    // The snapshot is taken before Open, which is what fills in the board's default texts; going
    // back therefore restores an image without them.
    form->ReferenceImage = Image();
    Open(27);
    // Back: the snapshot without the board defaults, then the page's reload.
    Image() = form->ReferenceImage;
    // Confirms that the texts are really missing, as the checks after the reload would otherwise
    // prove nothing.
    ASSERT_EQ(FieldText(Line(8).Text), "");
    page->ReloadAfterBack();
    EXPECT_EQ(FieldText(Line(8).Text), "Brand");
    EXPECT_EQ(page->Row[0].EditLiTxt->text(), "Brand");
    EXPECT_EQ(page->Row[1].EditLiTxt->text(), "Störung");
}

TEST_F(LinePageTest, LeavingFillsEmptyRowTexts) {
    Board(1, 8);
    Open(25);
    page->Row[2].EditLiTxt->clear();
    page->BeforeLeave();
    // The third row is index 10, so its default text carries line number 11.
    EXPECT_EQ(page->Row[2].EditLiTxt->text(), "Linie11");
}

// With this feature bit the NSL tab shows its targets as primary and alternative, which leaves the
// seventh box hidden and at its empty entry although the record holds a target there. Changing to
// the SMS tab restores the plain layout, and the fourth number goes from 2 back to 4.
TEST_F(LinePageTest, PrimaryAlternativeLayoutOnTheNslTab) {
    Board(1, 8);
    NameNslTarget(0, "A");
    Image().LineNslTable[8].Target[6] = 1;
    Options().FeatureBits = 0x01;
    Open(25);
    const TFrame_Linie::LineRow& row = page->Row[0];
    EXPECT_TRUE(row.Nsl[6]->isHidden());
    EXPECT_EQ(row.Nsl[6]->ItemIndex(), 0);
    EXPECT_FALSE(row.LabelPrim->isHidden());
    EXPECT_EQ(row.NslNumbers[3]->text(), "2");
    ASSERT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms));
    EXPECT_FALSE(row.Nsl[6]->isHidden());
    EXPECT_EQ(row.NslNumbers[3]->text(), "4");
}

TEST_F(LinePageTest, SavedAndReopenedLineTablesReadBack) {
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 6;
    choice.SystemName = "Linien";
    ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
    configuration.Options.LineDelays = 1;
    configuration.Options.GroupOption = 1;
    configuration.Options.SmsChannelOn = 1;
    SetText(configuration.Image.NslTargetTable[0].Name, "Leitstelle");
    SetText(configuration.Image.NslTargetTable[0].CallNumber[0], "0301234");
    SetText(configuration.Image.SmsTargetTable[0].Name, "Handy");
    SetText(configuration.Image.SmsTargetTable[0].Number, "0171234");
    Open(25, LoadWithTree(configuration));
    const TFrame_Linie::LineRow& row = page->Row[1];
    row.EditLiTxt->setText("Keller");
    row.CBoxRTyp->SetItemIndex(2);
    row.ChBoxNeg->SetChecked(true);
    row.ChBoxScharf->SetChecked(true);
    row.EditLVerz->setText("45");
    row.CBoxBereich->SetItemIndex(3);
    row.EditVDSCode->setText("30");
    row.Nsl[0]->SetItemIndex(1);
    // Changing the tab stores the header and NSL values entered so far; the SMS values below are
    // stored by TransferData.
    ASSERT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabSms))
        << Messages().join("|").toStdString();
    row.EditSMSText->setText("Wasser im Keller");
    row.CBoxSmsAusl->SetItemIndex(3);
    row.Sms[0]->SetItemIndex(1);
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    // The page is closed before the image beneath it is cleared and loaded anew.
    page.reset();

    SaveAndReopen("Linien.PSTN");
    const LineEntry& line = Line(1);
    EXPECT_EQ(FieldText(line.Text), "Keller");
    EXPECT_EQ(line.Mode, 5);
    EXPECT_EQ(line.FlagB, 1);
    EXPECT_EQ(line.FlagC, 1);
    EXPECT_EQ(line.Value16, 45);
    EXPECT_EQ(line.GroupKey, 3);
    EXPECT_EQ(Image().LineNslTable[1].Mode, 0x30);
    EXPECT_EQ(Image().LineNslTable[1].Target[0], 1);
    EXPECT_EQ(FieldText(Image().LineSmsTable[1].Text), "Wasser im Keller");
    EXPECT_EQ(Image().LineSmsTable[1].Mode, 3);
    EXPECT_EQ(Image().LineSmsTable[1].Target[0], 1);
}

// A line's record is written only with a target or a line function: the text of a row that has
// neither is not kept, and the page says so when it is stored.
TEST_F(LinePageTest, TextOfALineWithoutRecordIsReportedAndOnlyTheStoredOneReadsBack) {
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 0;
    choice.SystemName = "Tresor";
    ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
    SetText(configuration.Image.NslTargetTable[0].Name, "Leitstelle");
    SetText(configuration.Image.NslTargetTable[0].CallNumber[0], "0301234");
    Open(25, LoadWithTree(configuration));
    // The first row gets a type and a target and so earns a record. The second gets only a text,
    // which makes it the one the message has to name.
    gui::Choose(page->Row[0].CBoxTyp, 1);
    gui::Choose(page->Row[0].Nsl[0], 1);
    Retype(page->Row[0].EditLiTxt, "Eingang Tresor");
    Retype(page->Row[1].EditLiTxt, "Keller");
    // Dropping earlier messages leaves just those of the store to compare.
    dialogs.Clear();
    page->TransferData(1);
    page->AfterStore();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(Messages(), QStringList{Text("Linie", "MsgLinieNichtGespeichert") + "\n2: Keller"});

    // Told once: a second store of the same rows says nothing.
    dialogs.Clear();
    page->TransferData(1);
    page->AfterStore();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    page.reset();

    SaveAndReopen("Tresor.ISDN");
    EXPECT_EQ(FieldText(Line(0).Text), "Eingang Tresor");
    EXPECT_EQ(Image().LineNslTable[0].Target[0], 1);
    EXPECT_EQ(FieldText(Line(1).Text), "");
}

TEST_F(LinePageTest, TurningThePageNamesTheTextsItWillNotKeep) {
    Board(1, 8);
    Open(25)->show();
    Retype(page->Row[1].EditLiTxt, "Keller");
    // Read before the click, since the same label shows another line's number once the page has
    // turned.
    const QString position = page->Row[1].LabelNr->text();
    Click(1);
    ASSERT_TRUE(Current(1)) << Messages().join("|").toStdString();
    EXPECT_EQ(Messages(),
              QStringList{Text("Linie", "MsgLinieNichtGespeichert") + "\n" + position + ": Keller"});

    // Back on the first rows the text stands as typed; leaving it unchanged says nothing more.
    dialogs.Clear();
    // The text is missing only from the saved file; in memory it survives paging. Only a changed
    // text is reported again, so leaving these rows a second time stays silent.
    Click(0);
    EXPECT_EQ(page->Row[1].EditLiTxt->text(), "Keller");
    Click(1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Turning the rows' page while the voice tab is shown refreshes the announcement lists first; the
// announcements the rows show are stored all the same.
TEST_F(LinePageTest, TurningThePageOnTheVoiceTabKeepsTheAnnouncements) {
    Board(1, 8);
    std::filesystem::create_directories(dir / "Ansagen");
    // The file has to exist before the page opens and fills its list; it is offered under its name
    // without the extension.
    TempDir::WriteFile(dir / "Ansagen" / "Tor.wav", SilentWav());
    SetText(Image().VoiceTargetTable[0].Name, "V");
    // With the NSL and SMS channels off, the page opens directly on the voice tab.
    Options().NslChannelOn = 0;
    Options().SmsChannelOn = 0;
    Open(25)->show();
    ASSERT_EQ(page->PageControlLinie->currentIndex(), TFrame_Linie::TabVoice);
    const TFrame_Linie::LineRow& row = page->Row[0];
    gui::Choose(row.CBoxVoice, 1);
    gui::Choose(row.CBoxVoAusl, 1);
    gui::Choose(row.Voice[0], 1);
    ASSERT_EQ(row.CBoxVoice->Text(), "Tor");
    Click(1);
    ASSERT_TRUE(Current(1)) << Messages().join("|").toStdString();
    EXPECT_EQ(FieldText(Image().LineVoiceTable[8].Announcement), "Tor");
    Click(0);
    ASSERT_TRUE(Current(0)) << Messages().join("|").toStdString();
    EXPECT_EQ(row.CBoxVoice->Text(), "Tor");
    EXPECT_EQ(row.CBoxVoAusl->ItemIndex(), 1);
}

// Each row control whose value is taken at the store marks the configuration modified when the user
// changes it, on every board kind, whichever way the user comes into it.
TEST_F(LinePageTest, EveryRowControlMarksModifiedOnEveryBoardKind) {
    struct Case {
        int Kind;
        int TypeCode;
        int Lines;
    };
    const Case cases[] = {{25, 1, 8},  {26, 2, 15},  {27, 3, 2}, {28, 4, 8},  {29, 8, 8},
                          {30, 11, 3}, {31, 12, 9},  {33, 7, 8}, {34, 0, 32}, {35, 9, 8},
                          {37, 6, 15}, {38, 10, 16}, {39, 5, 2}};
    // Unmarked controls are collected instead of ending the test at the first, so one run names
    // every kind and control concerned.
    QStringList unmarked;
    int changes = 0;
    for (const Case& c : cases) {
        page.reset();
        Load(ConfigurationOfType(1));
        SetLineDefaults(Image(), false);
        Board(c.TypeCode, c.Lines);
        // Kind 33 shows no rows while PanelInterface is 0, and kind 34 is the virtual lines page,
        // so each gets the word it needs and the other kinds get 0.
        Image().SystemFlagsTail.PanelInterface = c.Kind == 33 ? 1 : 0;
        Image().SystemSettings.MeldgartLock = c.Kind == 34 ? 1 : 0;
        NameNslTarget(0, "A");
        SetText(Image().SmsTargetTable[0].Name, "S");
        SetText(Image().VoiceTargetTable[0].Name, "V");
        // The page is really shown here, because the controls to try are chosen by isVisible.
        Open(c.Kind, c.Kind == 34 ? 0 : 1)->show();
        QApplication::processEvents();
        // Controls the kind does not have, hides or disables are skipped. For the others both
        // marks, the Modified flag and the save button, are cleared first, so a mark left by the
        // previous control cannot count.
        const auto expectMarks = [&](QWidget* control, const std::function<void(QWidget*)>& change) {
            if (control == nullptr || !control->isVisible() || !control->isEnabled()) {
                return;
            }
            form->Modified = false;
            form->BitBtnSpeichern->setEnabled(false);
            ++changes;
            change(control);
            if (!form->Modified || !form->BitBtnSpeichern->isEnabled()) {
                unmarked << QString("kind %1: %2").arg(c.Kind).arg(control->objectName());
            }
        };
        const auto typed = [](QWidget* edit) { gui::TypeInto(edit, "7"); };
        const auto clicked = [](QWidget* edit) {
            gui::Click(edit);
            QTest::keyClicks(edit, "8");
        };
        const auto toggled = [](QWidget* box) { gui::Click(box); };
        const auto chosen = [](QWidget* control) {
            auto* box = static_cast<ComboBox*>(control);
            // Takes the next entry and wraps from the last to the first, so the value changes
            // wherever the list has more than one entry: with three entries, index 2 goes to 0.
            gui::Choose(box, box->currentIndex() + 1 < box->count() ? box->currentIndex() + 1 : 0);
        };
        // The header controls are tried again under each tab, as the marking must not depend on
        // which tab is shown.
        for (int tab : {TFrame_Linie::TabNsl, TFrame_Linie::TabSms, TFrame_Linie::TabVoice}) {
            if (page->PageControlLinie->isTabVisible(tab)) {
                page->PageControlLinie->SelectByUser(tab);
            }
            expectMarks(page->CheckBoxPulse, toggled);
            for (int row = 0; row < TFrame_Linie::Rows; ++row) {
                const TFrame_Linie::LineRow& r = page->Row[static_cast<std::size_t>(row)];
                expectMarks(r.EditLiTxt, typed);
                expectMarks(r.EditLiTxt, clicked);
                expectMarks(r.EditLVerz, typed);
                expectMarks(r.CBoxRTyp, chosen);
                for (QWidget* box :
                     {r.ChBoxNeg, r.ChBoxAbs, r.ChBoxScharf, r.ChBoxSirene, r.ChBoxNak, r.ChBoxAlertInd,
                      r.ChBoxNslOne, r.ChBoxSmsNak, r.ChBoxSmsOne, r.ChBoxVoNak, r.ChBoxOne}) {
                    expectMarks(box, toggled);
                }
                expectMarks(r.CBoxSmsAusl, chosen);
                expectMarks(r.CBoxVoAusl, chosen);
                expectMarks(r.Sms[0], chosen);
                expectMarks(r.Voice[0], chosen);
            }
        }
    }
    // Guards the check below: if most controls were skipped, the list of unmarked ones would be
    // empty without having shown anything.
    EXPECT_GT(changes, 300);
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join("\n").toStdString();
}

TEST_F(LinePageTest, RegisteredForTheLinesNode) {
    RegisterLinePages();
    Board(1, 8);
    PageRequest request{PageKind::Linie, 25, 0, 25, 1, 0};
    std::unique_ptr<PageFrame> created(CreateConfigurationPage(*form, request));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(static_cast<void*>(form->LinesPage), static_cast<void*>(created.get()));
    // The caller owns the created page and the form merely points to it, so destroying the page
    // has to clear LinesPage or the form would keep a dangling pointer.
    created.reset();
    EXPECT_EQ(form->LinesPage, nullptr);
}

} // namespace
