/*
 * Checks the port picker of a line's outputs: which boards and ports it lists, which ports it
 * marks free, occupied or configured, and what it hands back. The tests write port records and
 * line outputs into the fixture first and open the picker afterwards, then compare its rows or
 * click through them. Three numberings meet here: the port within its board from 0, the port
 * record running over all boards from 1, and the tree row, where the root and each board take a
 * row too.
 */
#include "pages/lines/Formportauswahl.h"
#include "tests/pages/lines/LinesFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QPushButton>

#include <memory>
#include <vector>

namespace {

constexpr int PickerLine = 8; // the first line of the RUJ board

class PortPickerTest : public LinesHarness {
protected:
    // Slot and port, both counted from 0, name the line's current assignment: 1 and 2 go with the
    // text "(1) RUJ/Port3". The tests pass 0, 0 and "---" for a line without one. The caller owns
    // the picker.
    std::unique_ptr<TFormPortAusw> Open(int slot, int port, const QString& text, int functionType = 1) {
        auto picker = std::make_unique<TFormPortAusw>(form.get(), slot, port, text, "Kopf", "Zeile",
                                                      functionType, PickerLine);
        picker->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
        return picker;
    }
    // The row of a port in tree order with the line-function option off.
    static int RowOfRecord(int recordNumber) {
        // Each pair is a board's first record and the row of that port; the last pair not above
        // the record wins. Record 5 gives 5 + 5 - 3 = row 7. Records 13 to 16 have no row, so they
        // must not be asked for.
        static const std::pair<int, int> firstRecordAndRow[] = {{1, 2}, {3, 5}, {17, 16}, {20, 20}};
        int row = 0;
        for (const auto& [first, firstRow] : firstRecordAndRow) {
            if (recordNumber >= first) {
                row = firstRow + recordNumber - first;
            }
        }
        return row;
    }
};

// A listed board: its slot, kind, first port record and the ports listed.
struct ListedBoard {
    int Slot;
    int Kind;
    int FirstRecord;
    int Ports;
};

// Builds the expected rows in tree order, the root first, then each board followed by its ports,
// and walks the tree and the picker's rows in step. RowState is not compared here;
// PortStatesAndImagesFollowTheirRecords covers it.
void ExpectRows(const TFormPortAusw& picker, const std::vector<ListedBoard>& boards) {
    std::vector<PortPickerRow> expected(1);
    std::vector<QString> captions{"---"};
    for (const ListedBoard& board : boards) {
        expected.push_back({board.Kind, 0, board.Slot, 0, 0, 0, {}, {}});
        captions.push_back(QString("(%1) ").arg(board.Slot) + BoardText(board.Kind));
        for (int port = 0; port < board.Ports; ++port) {
            expected.push_back({board.Kind, board.FirstRecord + port, board.Slot, port, 1, 1, {}, {}});
            captions.push_back(PortCaption(port + 1));
        }
    }
    const std::vector<PortPickerRow>& rows = picker.Rows();
    // Asserted, not expected, because the loop below indexes the rows by tree position.
    ASSERT_EQ(rows.size(), expected.size());
    int row = 0;
    for (QTreeWidgetItemIterator it(picker.TreeViewL1); *it; ++it, ++row) {
        SCOPED_TRACE(row);
        const PortPickerRow& got = rows[static_cast<std::size_t>(row)];
        const PortPickerRow& want = expected[static_cast<std::size_t>(row)];
        EXPECT_EQ((*it)->text(0), captions[static_cast<std::size_t>(row)]);
        EXPECT_EQ(got.RowBoardKind, want.RowBoardKind);
        EXPECT_EQ(got.RowPortIndex, want.RowPortIndex);
        EXPECT_EQ(got.RowBoardSlot, want.RowBoardSlot);
        EXPECT_EQ(got.RowPortNumber, want.RowPortNumber);
        EXPECT_EQ(got.RowIsPort, want.RowIsPort);
        // Only port rows carry a board text; its wording is not checked.
        EXPECT_EQ(got.RowBoardText.isEmpty(), want.RowIsPort == 0);
    }
    // A tree with fewer items than rows would pass every comparison in the loop; the count catches
    // it.
    EXPECT_EQ(row, static_cast<int>(expected.size()));
}

TEST_F(PortPickerTest, ListsEveryBoardWithItsPortsAndEachPortsRecord) {
    const auto picker = Open(0, 0, "---");
    EXPECT_EQ(picker->windowTitle(), Text("FormPortAusw", "FormName") + "-->Zeile Kopf");
    // The type-7 board in slot 2 is not listed, yet the MIW3 ports behind it keep records 17-19.
    ExpectRows(*picker, {{0, 25, 1, 2}, {1, 26, 3, 10}, {3, 31, 17, 3}, {5, 38, 20, 8}});
    EXPECT_TRUE(picker->TreeViewL1->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(MissingKeys().empty()) << ::testing::PrintToString(MissingKeys());
}

TEST_F(PortPickerTest, LineFunctionOptionDropsTheLastTwoRujPortsAndLaterRecordsStayAligned) {
    form->WorkingOptionBlock.LineFunctionOption = 1;
    const auto picker = Open(0, 0, "---");
    // Slot 1 now lists records 3 to 10 only. Records 11 and 12 stay reserved, so slot 3 still
    // begins at 17, but its rows move up by two and RowOfRecord no longer fits them.
    ExpectRows(*picker, {{0, 25, 1, 2}, {1, 26, 3, 8}, {3, 31, 17, 3}, {5, 38, 20, 8}});
}

// The state and image of a port row from its record, by function type of the line.
struct StateCase {
    const char* Name;
    int Function;
    int LineKind;
    int UseKind;
    int FunctionType;
    bool Free;
};

// Function 0 is free and a function other than 1 is occupied, whatever the use. With function 1
// the port is free only where the line asking shares its kind of use: 3 and 4 for function type 3,
// or 5 and 5 for function type 5.
const StateCase StateCases[] = {
    {"unused", 0, 0, 0, 1, true},
    {"board function", 7, 0, 0, 1, false},
    {"board function with a switching use", 3, 0, 4, 3, false},
    {"claimed by a line", 1, 2, 7, 1, false},
    {"another line's switching port, remote release", 1, 3, 4, 1, false},
    {"another line's switching port, switching line", 1, 3, 4, 3, true},
    {"another line's hold-up port, hold-up line", 1, 5, 5, 5, true},
    {"another line's hold-up port, block lock", 1, 5, 5, 4, false},
};

TEST_F(PortPickerTest, PortStatesAndImagesFollowTheirRecords) {
    for (const StateCase& c : StateCases) {
        SCOPED_TRACE(c.Name);
        PortEntry& port = Port(4);
        // All three fields are written for each case, so nothing is left over from the case
        // before. The picker is opened only after that.
        port.Function = c.Function;
        port.LineKind = c.LineKind;
        port.LineCode = c.UseKind;
        const auto picker = Open(0, 0, "---", c.FunctionType);
        const int row = RowOfRecord(4);
        EXPECT_EQ(picker->Rows()[row].RowState, c.Free ? 1 : 0);
        EXPECT_EQ(picker->RowImage(row), c.Free ? TFormPortAusw::ImageFree : TFormPortAusw::ImageOccupied);
        // The neighbouring record was not touched and must stay free, whatever the case does to
        // record 4.
        EXPECT_EQ(picker->RowImage(RowOfRecord(3)), TFormPortAusw::ImageFree);
        EXPECT_EQ(picker->RowImage(0), -1);
        EXPECT_EQ(picker->RowImage(1), -1) << "board row";
        EXPECT_FALSE(picker->TreeViewL1->topLevelItem(0)->child(0)->child(0)->icon(0).isNull());
    }
}

TEST_F(PortPickerTest, TheLinesOwnSwitchingPortsAreNotOfferedAgain) {
    // Line 8 switches record 6 (slot 1, port 3); line 30 switches record 7.
    Line(PickerLine).Out2 = {1, 1, 3, 0};
    ClaimByLine(6, 3, 4);
    Line(30).Out1 = {1, 1, 4, 0};
    ClaimByLine(7, 3, 4);
    const auto picker = Open(0, 0, "---", 3);
    EXPECT_EQ(picker->Rows()[RowOfRecord(6)].RowState, 0);
    EXPECT_EQ(picker->Rows()[RowOfRecord(7)].RowState, 1);
}

TEST_F(PortPickerTest, CurrentPortIsPreselectedShownConfiguredAndCanBeTakenOrRemoved) {
    // Slot 1, port 2 is record 3 + 2 = 5. The record's Nibble and FlagA are what the area box and
    // the invert box must show.
    Line(PickerLine).Out1 = {1, 1, 2, 0};
    ClaimByLine(5, 1, 3, "Tor");
    Port(5).Nibble = 6;
    Port(5).FlagA = 1;
    const auto picker = Open(1, 2, "(1) RUJ/Port3");
    const int row = RowOfRecord(5);
    EXPECT_EQ(picker->PreviousRow(), row);
    EXPECT_EQ(picker->SelectedRow(), row);
    EXPECT_EQ(picker->RowImage(row), TFormPortAusw::ImageConfigured);
    EXPECT_EQ(picker->Rows()[row].RowState, 0) << "occupied by the line itself";
    EXPECT_EQ(picker->EditPortBez->text(), "Tor");
    EXPECT_EQ(picker->CoBoxBereich->currentIndex(), 6);
    EXPECT_TRUE(picker->CBoxInvers->Checked());
    // The port counts as occupied, yet it can be taken again because it is the line's own.
    EXPECT_TRUE(picker->ButtonUebern->isEnabled());
    EXPECT_TRUE(picker->ButtonDelPort->isEnabled());
    EXPECT_TRUE(picker->EditPortBez->isEnabled());
    // The area controls are hidden for this function type, but the index behind them is still
    // filled and kept.
    EXPECT_FALSE(picker->CoBoxBereich->isVisible());
    EXPECT_FALSE(picker->LabelBereich->isVisible());

    // Another free port: its name, with the area and invert flag kept; the delete button goes.
    SetText(Port(3).Text, "Sirene");
    ClickRow(*picker, RowOfRecord(3));
    EXPECT_EQ(picker->EditPortBez->text(), "Sirene");
    EXPECT_TRUE(picker->CBoxInvers->Checked());
    EXPECT_EQ(picker->CoBoxBereich->currentIndex(), 6);
    EXPECT_FALSE(picker->ButtonDelPort->isEnabled());
    EXPECT_TRUE(picker->ButtonUebern->isEnabled());

    ClickRow(*picker, row);
    gui::Click(picker->ButtonDelPort);
    EXPECT_EQ(form->LastResult, 0);
    // Removal is confirmed with result 0, as taking a port is; the selected row 0, the root, is
    // what tells the two apart.
    EXPECT_EQ(picker->SelectedRow(), 0);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(PortPickerTest, CurrentPortWithoutNameShowsTheRecordNumber) {
    Line(PickerLine).Out3 = {1, 3, 1, 0};
    ClaimByLine(18, 2, 8);
    // Slot 3, port 1 is record 17 + 1 = 18. The name falls back to the record number 18, not to
    // the 2 of the port's caption in the tree.
    const auto picker = Open(3, 1, "(3) MIW3/Port2");
    EXPECT_EQ(picker->PreviousRow(), RowOfRecord(18));
    EXPECT_EQ(picker->EditPortBez->text(), PortCaption(18).left(20)) << "an edit of 20 characters";
}

TEST_F(PortPickerTest, CurrentAssignmentOnNoListedPortSelectsTheRootRow) {
    // Slot 2, port 1 is record 13 + 1 = 14, on the board that is not listed. Its area and invert
    // flag are set so that the test would notice if they reached the controls.
    Port(14).Nibble = 5;
    Port(14).FlagA = 1;
    const auto picker = Open(2, 1, "(2) alt/Port2");
    EXPECT_EQ(picker->PreviousRow(), 0);
    EXPECT_EQ(picker->SelectedRow(), 0);
    EXPECT_EQ(picker->RowImage(0), TFormPortAusw::ImageConfigured);
    EXPECT_EQ(picker->EditPortBez->text(), "---");
    EXPECT_EQ(picker->CoBoxBereich->currentIndex(), 0);
    EXPECT_FALSE(picker->CBoxInvers->Checked());
    EXPECT_FALSE(picker->ButtonDelPort->isEnabled());
}

TEST_F(PortPickerTest, WithoutAssignmentOnlyAFreePortCanBeTaken) {
    Port(4).Function = 7;
    const auto picker = Open(0, 0, "---");
    EXPECT_EQ(picker->SelectedRow(), 0);
    EXPECT_EQ(picker->PreviousRow(), 0);
    EXPECT_EQ(picker->EditPortBez->text(), "---");
    for (QWidget* control : std::initializer_list<QWidget*>{picker->ButtonUebern, picker->ButtonDelPort,
                                                            picker->EditPortBez, picker->CBoxInvers}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }

    ClickRow(*picker, 1);
    EXPECT_EQ(picker->EditPortBez->text(), "---") << "board row";
    EXPECT_FALSE(picker->ButtonUebern->isEnabled());

    // Double-clicking the occupied port takes nothing.
    const int occupied = RowOfRecord(4);
    ClickRow(*picker, occupied);
    // A port that is not the line's own falls back to its number on the board: record 4 is the
    // second port of slot 1.
    EXPECT_EQ(picker->EditPortBez->text(), PortCaption(2).left(20));
    EXPECT_FALSE(picker->ButtonUebern->isEnabled());
    const QRect rect = picker->TreeViewL1->visualItemRect(picker->TreeViewL1->currentItem());
    QTest::mouseDClick(picker->TreeViewL1->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(picker->isVisible());
    // The result already reads 5 while the picker is open, so a double click that took the port
    // would show as a change.
    EXPECT_EQ(form->LastResult, 5);

    ClickRow(*picker, RowOfRecord(5));
    ASSERT_TRUE(picker->ButtonUebern->isEnabled());
    picker->EditPortBez->clear();
    gui::TypeInto(picker->EditPortBez, "Blitzleuchte im Hof links");
    gui::Click(picker->CBoxInvers);
    gui::Click(picker->ButtonUebern);
    EXPECT_EQ(form->LastResult, 0);
    EXPECT_EQ(picker->SelectedRow(), RowOfRecord(5));
    // The 25 characters typed are cut at 20, which leaves the blank after "Hof" at the end.
    EXPECT_EQ(picker->PortName(), "Blitzleuchte im Hof ");
    EXPECT_EQ(picker->Area(), 0);
    EXPECT_EQ(picker->Invert(), 1);
    EXPECT_TRUE(form->Modified);
}

TEST_F(PortPickerTest, CancelAndTheCloseBoxGiveFive) {
    auto picker = Open(0, 0, "---");
    // A free port is selected first, so cancelling has a choice to discard.
    ClickRow(*picker, RowOfRecord(1));
    gui::Click(picker->ButtonAbbruch);
    EXPECT_EQ(form->LastResult, 5);
    EXPECT_FALSE(picker->isVisible());

    // The second picker is opened before the assignment destroys the first.
    picker = Open(0, 0, "---");
    ClickRow(*picker, RowOfRecord(1));
    picker->close();
    EXPECT_EQ(form->LastResult, 5);
}

} // namespace
