/*
 * Drives the sub-page of one line's function through its real widgets and checks the result in the
 * controls, in the line record and in the port records. A test usually fills the record first,
 * then builds the page, which loads that record, then types, clicks or calls the page and reads
 * both sides again. The line record names its outputs by slot and port, while the port records
 * carry the claim made for them, so tests on assignments have to set up both sides consistently.
 * The page lives in one fixture member, and building another page destroys the one before it.
 */
#include "pages/lines/Framelisecfkt.h"
#include "tests/pages/lines/LinesFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int FirstLine = 8; // the RUJ board's first line; row 0 is line 8

// Adds the page under test to the lines harness, with helpers that find controls by object name,
// so hidden controls can be read and set as well as visible ones.
class SecFktTest : public LinesHarness {
protected:
    void TearDown() override {
        // The page is a child of the form's central widget but owned by the unique_ptr. Deleting
        // it first unhooks it from its Qt parent, so the form cannot delete it a second time.
        frame.reset();
        LinesHarness::TearDown();
    }

    // The sub-page of row `row` as the lines page creates and loads it.
    TFrame_SecFkt& Make(int lineFunction, const QString& caption = "1", int row = 0) {
        frame.reset();
        Line(FirstLine + row).Kind = lineFunction;
        frame = std::make_unique<TFrame_SecFkt>(form->centralWidget(), caption, lineFunction, row, FirstLine,
                                                "Funktion");
        frame->move(0, 0);
        frame->show();
        // Direction 0 loads the record into the controls; direction 1, used by the store tests,
        // writes the controls back.
        frame->TransferData(0);
        return *frame;
    }
    bool Shown(const char* name) const {
        // isVisibleTo answers relative to the page, so the result does not depend on whether the
        // main window itself is on screen.
        return gui::Find<QWidget>(frame.get(), name)->isVisibleTo(frame.get());
    }
    QString Value(const char* name) const { return gui::ValueOf(frame.get(), name); }
    void SetValue(const char* name, const QString& text) {
        gui::Find<QLineEdit>(frame.get(), name)->setText(text);
    }
    // Enters and leaves the edit as the user does with the Tab key.
    void Leave(const char* name) {
        gui::MoveFocus(gui::Find<QWidget>(frame.get(), name));
        gui::MoveFocus(other);
    }
    // Clicks the button of an assignment and lets `user` work the picker.
    void Pick(const char* button, std::function<void(TFormPortAusw&)> user) {
        gui::WhenModal([user](QWidget* dialog) {
            auto* picker = dynamic_cast<TFormPortAusw*>(dialog);
            ASSERT_NE(picker, nullptr);
            user(*picker);
        });
        gui::Click(gui::Find<QPushButton>(frame.get(), button));
    }
    // The row is captured by value, as the returned function runs after Take has ended.
    static std::function<void(TFormPortAusw&)> Take(int row) {
        return [row](TFormPortAusw& picker) {
            ClickRow(picker, row);
            gui::Click(picker.ButtonUebern);
        };
    }
    static void Remove(TFormPortAusw& picker) { gui::Click(picker.ButtonDelPort); }
    // Port row of record 1-19 in the picker's tree with the line-function option off.
    static int RowOf(int recordNumber) {
        if (recordNumber <= 2) {
            return recordNumber + 1;
        }
        return recordNumber < 17 ? recordNumber + 2 : recordNumber - 1;
    }
    // The label right after a pick, built from the port's caption. The port counts from 1 here but
    // from 0 in the line record, so stored port 1 is passed as 2.
    static QString Label(int slot, int kind, int port) {
        return QString("(%1) ").arg(slot) + BoardText(kind) + "/" + PortCaption(port);
    }
    // The label as a load shows an assignment.
    static QString LoadedLabel(int slot, int kind, int port) {
        return QString("(%1) ").arg(slot) + BoardText(kind) + "/Port" + QString::number(port);
    }
    // PortNumber is left out on purpose: a freed record keeps its number, only the claim is
    // cleared.
    static bool IsFree(const PortEntry& port) {
        return TextOf(port.Text).empty() && port.Function == 0 && port.LineKind == 0 && port.Assigned == 0 &&
               port.LineCode == 0 && port.BoardSlot == 0 && port.BoardType == 0;
    }

    // Empty until a test builds a page; the helpers above dereference it without a check.
    std::unique_ptr<TFrame_SecFkt> frame;
};

// The controls each line function shows (the area option on).
struct LayoutCase {
    int LineFunction;
    // Names from LayoutControls that must be visible; a name missing here is expected to be
    // hidden.
    std::set<std::string> Shown;
};

// The full set tested for each function. A control not listed here is not checked at all, even if
// a case names it.
const char* const LayoutControls[] = {"PanelBereich",   "LabelFreigZeit", "EditFreigabe",  "ChBoxFlag",
                                      "ChBoxDisKamera", "PortPara1",      "PortParaFrei1", "PortParaFolge",
                                      "LabelSaboRueck", "EditSaboRueck"};

const LayoutCase LayoutCases[] = {
    {1, {"PortPara1", "LabelFreigZeit", "EditFreigabe"}},
    {2, {"PortPara1", "PanelBereich", "PortParaFolge"}},
    {3, {"PortPara1"}},
    {4, {"PortPara1", "PortParaFrei1", "PortParaFolge", "PanelBereich", "ChBoxFlag"}},
    {5, {"PortPara1", "ChBoxDisKamera"}},
    {7, {"LabelSaboRueck", "EditSaboRueck"}},
    {0, {}},
    {6, {}},
};

TEST_F(SecFktTest, EachLineFunctionShowsItsControls) {
    // Without this option the area panel stays hidden, and the cases for functions 2 and 4 would
    // fail.
    form->WorkingOptionBlock.GroupOption = 1;
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.LineFunction);
        Make(c.LineFunction);
        for (const char* name : LayoutControls) {
            EXPECT_EQ(Shown(name), c.Shown.contains(name)) << name;
        }
        EXPECT_EQ(Value("LabelFkt1"), "Funktion");
    }
    EXPECT_TRUE(MissingKeys().empty()) << ::testing::PrintToString(MissingKeys());
}

// Positions beside a panel are derived from its right edge plus 10, so they follow the panel's
// width. Each page is checked before the next Make, since its reference dangles afterwards.
TEST_F(SecFktTest, LayoutPlacesThePanelsAndSetsCaptionsOfTheFunction) {
    form->WorkingOptionBlock.GroupOption = 1;
    TFrame_SecFkt& blockLock = Make(4);
    EXPECT_EQ(blockLock.PortPara1->pos(), QPoint(2, 15));
    EXPECT_EQ(blockLock.PortParaFrei1->pos(), QPoint(2, 39));
    EXPECT_EQ(blockLock.PortParaFolge->pos(), QPoint(2, 64));
    EXPECT_EQ(blockLock.PanelBereich->pos(), QPoint(Right(blockLock.PortPara1) + 10, 18));
    EXPECT_EQ(blockLock.ChBoxFlag->pos(), QPoint(Right(blockLock.PortParaFolge) + 10, 61));
    EXPECT_EQ(Value("Button1PAusw"), Text("Linie", "ButtonStrBlSchlQuitt"));
    EXPECT_EQ(Value("Button2PAusw"), Text("Linie", "ButtonStrBlSchlFreig"));
    EXPECT_EQ(Value("Button3PAusw"), Text("Linie", "ButtonStrScharfschalte"));
    EXPECT_EQ(blockLock.EditPortZeitFreig->toolTip(), Text("Linie", "HintBLPortSchaltFreigabe"));
    EXPECT_EQ(Value("LabelTime"), Text("Linie", "LabelTimeSek"));
    // Block lock counts this time in seconds with up to three digits; hold-up below counts its
    // third time in minutes with up to two.
    EXPECT_EQ(blockLock.EditPortZeit->maxLength(), 3);

    TFrame_SecFkt& holdUp = Make(5);
    EXPECT_EQ(Value("LabelTimeFreigFolge"), Text("Linie", "LabelTimeMin"));
    EXPECT_EQ(holdUp.EditPortZeitFolge->maxLength(), 2);
    EXPECT_EQ(holdUp.ChBoxDisKamera->pos(), QPoint(Right(holdUp.PortPara1) + 10, 12));
    EXPECT_EQ(Value("Button2PAusw"), Text("Linie", "ButtonStrUeberfQuitt"));

    TFrame_SecFkt& sabotage = Make(7);
    EXPECT_EQ(sabotage.EditSaboRueck->pos(), QPoint(282, 25));
    EXPECT_EQ(sabotage.LabelSaboRueck->y(), 28);

    // The option is read when the page is built, so it is changed before Make.
    form->WorkingOptionBlock.GroupOption = 0;
    Make(2);
    EXPECT_FALSE(Shown("PanelBereich"));
}

// An output in use normally brings its panel into view, so all three are set to show that this row
// suppresses them regardless. The assignment is still loaded into the hidden label.
TEST_F(SecFktTest, RowSixteenNeverShowsAPortPanel) {
    for (const int lineFunction : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(lineFunction);
        LineEntry& line = Line(FirstLine + 3);
        // The order is on, slot, port, time. {1, 1, 0, 1} is slot 1, port 0, time 1, which the
        // label shows as Port1.
        line.Out1 = {1, 1, 0, 1};
        line.Out2 = {1, 1, 1, 1};
        line.Out3 = {1, 1, 2, 1};
        Make(lineFunction, "16", 3);
        for (const char* panel : {"PortPara1", "PortParaFrei1", "PortParaFolge"}) {
            EXPECT_FALSE(Shown(panel)) << panel;
        }
        EXPECT_EQ(Value("LabelPortPara"), LoadedLabel(1, 26, 1));
    }
}

TEST_F(SecFktTest, LoadShowsTheRecordAndEveryAssignmentInUse) {
    LineEntry& line = Line(FirstLine);
    line.Kind1Value = 25;
    line.Kind7Value = 4;
    // Both flags are 1 by default, so 0 proves that the boxes were loaded and not just left as
    // created.
    line.Kind4Flag = 0;
    line.Kind5Flag = 0;
    // Only the second output is used, leaving a gap before it. Slot 3, port 2 must appear as Port3
    // in the second panel, while the first shows the dashes of an empty assignment.
    line.Out2 = {1, 3, 2, 30};
    Make(2);
    EXPECT_EQ(Value("EditFreigabe"), "25");
    EXPECT_EQ(Value("EditSaboRueck"), "4");
    EXPECT_EQ(Value("ChBoxFlag"), "0");
    EXPECT_EQ(Value("ChBoxDisKamera"), "0");
    EXPECT_EQ(Value("LabelPortPara"), "---");
    EXPECT_EQ(Value("LabelPortParaFreig"), LoadedLabel(3, 31, 3));
    EXPECT_EQ(Value("EditPortZeitFreig"), "30");
    EXPECT_TRUE(Shown("PortParaFrei1")) << "arming never offers it, but it is in use";
    EXPECT_FALSE(form->Modified);
}

// The second panel appears once the first output is in use, the third once the second is too. Out1
// stays set for the second Make.
TEST_F(SecFktTest, SwitchingPortsAreOfferedOneAfterTheOther) {
    Line(FirstLine).Out1 = {1, 0, 1, 3};
    Make(3);
    EXPECT_TRUE(Shown("PortParaFrei1"));
    EXPECT_FALSE(Shown("PortParaFolge"));
    Line(FirstLine).Out2 = {1, 0, 0, 3};
    Make(3);
    EXPECT_TRUE(Shown("PortParaFolge"));
}

TEST_F(SecFktTest, StoreWritesTheFieldsWithDefaultsForWhatIsNoNumber) {
    LineEntry& line = Line(FirstLine);
    line.KindMask[3] = 1;
    Make(5);
    // Neither an empty text nor a letter is a number, so the store falls back to 15 for this field
    // and to 0 for the next.
    SetValue("EditFreigabe", "");
    SetValue("EditSaboRueck", "x");
    frame->ChBoxFlag->SetChecked(false);
    frame->ChBoxDisKamera->SetChecked(false);
    // Both times are valid numbers, yet they are replaced by 10 because neither output is
    // assigned; the store also puts the 10 back into the edit.
    SetValue("EditPortZeit", "7");
    SetValue("EditPortZeitFreig", "8");
    frame->ChBoxP1[5]->SetChecked(true);
    frame->TransferData(1);
    EXPECT_EQ(line.Kind1Value, 15);
    EXPECT_EQ(line.Kind7Value, 0);
    EXPECT_EQ(line.Kind4Flag, 0);
    EXPECT_EQ(line.Kind5Flag, 0);
    // Unassigned ports get the default time of hold-up.
    EXPECT_EQ(line.Out1.Time, 10);
    EXPECT_EQ(line.Out2.Time, 10);
    EXPECT_EQ(Value("EditPortZeit"), "10");
    EXPECT_EQ(line.KindMask[3], 1) << "areas belong to arming and block lock only";

    line.Kind = 4;
    // With the output assigned, the entered 7 is kept instead of being replaced by a default.
    line.Out1 = {1, 0, 0, 0};
    Make(4);
    SetValue("EditPortZeit", "7");
    SetValue("EditSaboRueck", "12");
    frame->ChBoxP1[5]->SetChecked(true);
    frame->TransferData(1);
    EXPECT_EQ(line.Out1.Time, 7);
    EXPECT_EQ(line.Kind7Value, 12);
    EXPECT_EQ(line.KindMask[3], 0);
    // Block lock stores its area boxes, unlike hold-up above, where ticking box 5 left the mask
    // alone.
    EXPECT_EQ(line.KindMask[5], 1);
}

// The same entry is stored three times: locked, during Back, and with both conditions lifted. The
// last store succeeds, which shows that the value itself was not the reason for the earlier
// refusals.
TEST_F(SecFktTest, StoreWritesNothingWhileLockedOrDuringBack) {
    Make(1);
    SetValue("EditFreigabe", "44");
    LockCustomer();
    frame->TransferData(1);
    EXPECT_EQ(Line(FirstLine).Kind1Value, 15);
    form->WorkingOptionBlock.LockState = 0;
    form->Reverting = true;
    frame->TransferData(1);
    form->Reverting = false;
    EXPECT_EQ(Line(FirstLine).Kind1Value, 15);
    frame->TransferData(1);
    EXPECT_EQ(Line(FirstLine).Kind1Value, 44);
}

// What an edit reads after the user leaves it.
struct ExitCase {
    int LineFunction;
    const char* Edit;
    const char* Entered;
    const char* After;
};

// Function 7 caps its entry at 30, so 45 becomes 30 and 30 stays. Function 5 turns 0, empty or a
// letter into 10, while functions 3 and 4 accept 0 and use it for an empty edit. Function 1 falls
// back to 15.
const ExitCase ExitCases[] = {
    {7, "EditSaboRueck", "45", "30"},  {7, "EditSaboRueck", "30", "30"}, {7, "EditSaboRueck", "7", "7"},
    {5, "EditPortZeit", "0", "10"},    {5, "EditPortZeit", "", "10"},    {5, "EditPortZeit", "4", "4"},
    {5, "EditPortZeit", "x", "10"},    {3, "EditPortZeit", "", "0"},     {4, "EditPortZeitFreig", "0", "0"},
    {4, "EditPortZeitFolge", "", "0"}, {1, "EditFreigabe", "", "15"},    {1, "EditFreigabe", "20", "20"},
    {1, "EditFreigabe", "2a", "15"},
};

TEST_F(SecFktTest, ExitValidatorsPutValidValuesIntoTheEdits) {
    for (const ExitCase& c : ExitCases) {
        SCOPED_TRACE(::testing::Message() << c.LineFunction << " " << c.Edit << " '" << c.Entered << "'");
        Make(c.LineFunction);
        // Messages of earlier cases must go, because the check below compares the whole list.
        dialogs.Clear();
        SetValue(c.Edit, c.Entered);
        Leave(c.Edit);
        EXPECT_EQ(Value(c.Edit), c.After);
        // The pattern also matches an empty text: leaving an edit empty gives the default
        // silently, whereas "x" and "2a" also bring up one message.
        const bool digits = QString(c.Entered).contains(QRegularExpression("^[0-9]*$"));
        EXPECT_EQ(Messages(), digits ? QStringList{} : QStringList{Text("Allg", "MsgOnlyNumeric")});
    }
}

// The 45 would be cut to 30 on leaving the edit, but here it has to survive the change of focus.
TEST_F(SecFktTest, ExitValidatorsWaitWhileThePointerRestsOnBack) {
    Make(7);
    form->BackButtonHover = true;
    SetValue("EditSaboRueck", "45");
    Leave("EditSaboRueck");
    EXPECT_EQ(Value("EditSaboRueck"), "45");
}

// Whether the sub-page holds a setting after the user's change.
struct ConfiguredCase {
    const char* Name;
    int LineFunction;
    // Works on the controls only. Nothing is stored afterwards, so the answer has to come from the
    // page and not from the line record.
    std::function<void(TFrame_SecFkt&)> Change;
    bool Configured;
};

// A new block lock already counts as configured because its flag is on by default. A value in a
// control that the function does not show is ignored, as the hidden release time of arming
// demonstrates.
TEST_F(SecFktTest, IsConfiguredWhenAnyControlDiffersFromItsDefault) {
    const auto set = [](const char* name, const char* text) {
        return [name, text](TFrame_SecFkt& f) { gui::Find<QLineEdit>(&f, name)->setText(text); };
    };
    const ConfiguredCase cases[] = {
        {"block lock as new", 4, [](TFrame_SecFkt&) {}, true},
        {"block lock, flag off", 4, [](TFrame_SecFkt& f) { f.ChBoxFlag->SetChecked(false); }, false},
        {"block lock, release time", 4,
         [&](TFrame_SecFkt& f) {
             f.ChBoxFlag->SetChecked(false);
             set("EditPortZeitFreig", "0")(f);
         },
         true},
        {"remote release as new", 1, [](TFrame_SecFkt&) {}, false},
        {"remote release, 20 minutes", 1, set("EditFreigabe", "20"), true},
        {"hold-up as new", 5, [](TFrame_SecFkt&) {}, false},
        {"hold-up, third time", 5, set("EditPortZeitFolge", "5"), true},
        {"sabotage as new", 7, [](TFrame_SecFkt&) {}, false},
        {"sabotage, reset 3", 7, set("EditSaboRueck", "3"), true},
        {"arming, hidden release time", 2, set("EditFreigabe", "20"), false},
        {"arming, an area", 2, [](TFrame_SecFkt& f) { f.ChBoxP1[3]->SetChecked(true); }, true},
        {"switching, a port", 3, [](TFrame_SecFkt& f) { f.LabelPortPara->setText("(0) x/Port1"); }, true},
    };
    for (const ConfiguredCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Change(Make(c.LineFunction));
        EXPECT_EQ(frame->IsConfigured(), c.Configured);
    }
}

TEST_F(SecFktTest, ChangingBlockLockToRemoteReleaseFreesItsPortsAndResetsTheRecord) {
    LineEntry& line = Line(FirstLine);
    line.Kind1Value = 20;
    line.Kind4Flag = 0;
    line.Kind7Value = 12;
    // The outputs match the claims below: slot 0 port 1 is record 2, slot 1 port 0 is record 3,
    // and slot 3 port 2 is record 19.
    line.Out1 = {1, 0, 1, 5};
    line.Out2 = {1, 1, 0, 7};
    line.Out3 = {1, 3, 2, 9};
    ClaimByLine(2, 4, 1, "Quittung");
    ClaimByLine(3, 4, 2, "Freigabe");
    ClaimByLine(19, 4, 8, "Scharf");
    Make(4);
    ASSERT_EQ(Value("LabelPortParaFolge"), LoadedLabel(3, 31, 3));

    // The record already holds the new function when the page is told of it, so the page has to
    // rely on its own knowledge of the old one to tell that something changed.
    line.Kind = 1;
    // The last argument marks a change by the user; with false the call is a reload and keeps the
    // assignments.
    frame->ApplyLineFunction(1, "Fernfreigabe", true);
    for (const int record : {2, 3, 19}) {
        EXPECT_TRUE(IsFree(Port(record))) << record;
        EXPECT_EQ(Port(record).PortNumber, record - 1);
    }
    for (const OutputGroup* group : {&line.Out1, &line.Out2, &line.Out3}) {
        EXPECT_EQ(group->On, 0);
        EXPECT_EQ(group->Slot, 0);
        EXPECT_EQ(group->Port, 0);
        // The default depends on the new function: 0 here, where hold-up would get 10.
        EXPECT_EQ(group->Time, 0) << "the default time of remote release";
    }
    EXPECT_EQ(line.Kind1Value, 15);
    EXPECT_EQ(line.Kind4Flag, 1);
    EXPECT_EQ(line.Kind7Value, 0);
    EXPECT_EQ(Value("LabelFkt1"), "Fernfreigabe");
    EXPECT_TRUE(Shown("EditFreigabe"));
}

TEST_F(SecFktTest, ReloadsAndBackFreeNothing) {
    LineEntry& line = Line(FirstLine);
    line.Out1 = {1, 0, 1, 5};
    ClaimByLine(2, 4, 1);
    Make(4);
    frame->ApplyLineFunction(1, "Fernfreigabe", false);
    EXPECT_EQ(line.Out1.On, 1) << "a reload";
    form->Reverting = true;
    frame->ApplyLineFunction(2, "Scharf", true);
    form->Reverting = false;
    EXPECT_EQ(line.Out1.On, 1) << "during Back";
    // Function 2 was already applied during Back, so applying it again is no change and must not
    // free the port, even though the call is marked as the user's.
    frame->ApplyLineFunction(2, "Scharf", true);
    EXPECT_EQ(line.Out1.On, 1) << "the function Back restored";
    EXPECT_EQ(Port(2).LineKind, 4);
}

TEST_F(SecFktTest, ArmingClaimsItsPortsWithTheirRoles) {
    Make(2);
    // Record 4 is slot 1, port 1. The label shows it as port 2, and its PortNumber is 3.
    Pick("Button1PAusw", Take(RowOf(4)));
    EXPECT_EQ(Value("LabelPortPara"), Label(1, 26, 2));
    EXPECT_EQ(form->LastResult, 0);
    Pick("Button3PAusw", Take(RowOf(17)));
    EXPECT_EQ(Value("LabelPortParaFolge"), Label(3, 31, 1));

    const LineEntry& line = Line(FirstLine);
    EXPECT_EQ(line.Out1.On, 1);
    EXPECT_EQ(line.Out1.Slot, 1);
    EXPECT_EQ(line.Out1.Port, 1);
    EXPECT_EQ(line.Out3.Slot, 3);
    EXPECT_EQ(line.Out3.Port, 0);
    const PortEntry& acknowledge = Port(4);
    EXPECT_EQ(acknowledge.PortNumber, 3);
    EXPECT_EQ(acknowledge.BoardSlot, 1);
    EXPECT_EQ(acknowledge.IndexInBoard, 1);
    EXPECT_EQ(acknowledge.BoardType, 2);
    EXPECT_EQ(acknowledge.Function, 1);
    EXPECT_EQ(acknowledge.LineKind, 2);
    EXPECT_EQ(acknowledge.Assigned, 1);
    // The code tells the role of the port within its function: arming uses 7 for its first output
    // and 8 for its third.
    EXPECT_EQ(acknowledge.LineCode, 7);
    // The port's text takes at most 20 characters of the caption.
    EXPECT_EQ(std::string(TextOf(acknowledge.Text)), PortCaption(2).left(20).toStdString());
    EXPECT_EQ(Port(17).LineCode, 8);
    EXPECT_EQ(Port(17).BoardType, 12);
    EXPECT_TRUE(form->Modified);
}

TEST_F(SecFktTest, ASharedPortStaysClaimedUntilItsLastUserLeaves) {
    // Lines 8 and 30 both acknowledge on record 5 (slot 1, port 2).
    Line(FirstLine).Out1 = {1, 1, 2, 0};
    Line(30).Out1 = {1, 1, 2, 0};
    ClaimByLine(5, 1, 3, "Quittung");
    Make(1);
    Pick("Button1PAusw", Take(RowOf(6)));
    EXPECT_EQ(Line(FirstLine).Out1.Port, 3);
    EXPECT_EQ(std::string(TextOf(Port(5).Text)), "Quittung");
    EXPECT_EQ(Port(6).LineCode, 3);

    frame.reset();
    Line(30).Kind = 1;
    frame = std::make_unique<TFrame_SecFkt>(form->centralWidget(), "7", 1, 0, 30, "Fernfreigabe");
    frame->show();
    frame->TransferData(0);
    Pick("Button1PAusw", Remove);
    EXPECT_EQ(Value("LabelPortPara"), "---");
    EXPECT_EQ(Line(30).Out1.On, 0);
    EXPECT_TRUE(IsFree(Port(5)));
    EXPECT_EQ(Port(6).LineKind, 1) << "line 8's port";
}

TEST_F(SecFktTest, SwitchingPortsMoveUpWhenTheFirstIsRemoved) {
    LineEntry& line = Line(FirstLine);
    // Slot 1 port 0, slot 1 port 1 and slot 3 port 0 are records 3, 4 and 17. The different times
    // 5, 6 and 7 make it visible which output moved where.
    line.Out1 = {1, 1, 0, 5};
    line.Out2 = {1, 1, 1, 6};
    line.Out3 = {1, 3, 0, 7};
    for (const int record : {3, 4, 17}) {
        ClaimByLine(record, 3, 4);
    }
    Make(3);
    const QString second = Value("LabelPortParaFreig");
    const QString third = Value("LabelPortParaFolge");
    // Removing the first port shifts label, slot, port and time together: times 5, 6, 7 become 6,
    // 7, 0. Only record 3 is freed, as the other two ports merely change panels.
    Pick("Button1PAusw", Remove);
    EXPECT_EQ(Value("LabelPortPara"), second);
    EXPECT_EQ(Value("LabelPortParaFreig"), third);
    EXPECT_EQ(Value("LabelPortParaFolge"), "---");
    EXPECT_EQ(Value("EditPortZeit"), "6");
    EXPECT_EQ(Value("EditPortZeitFreig"), "7");
    EXPECT_EQ(Value("EditPortZeitFolge"), "0");
    EXPECT_EQ(line.Out1.On, 1);
    EXPECT_EQ(line.Out1.Port, 1);
    EXPECT_EQ(line.Out2.Slot, 3);
    EXPECT_EQ(line.Out3.On, 0);
    EXPECT_TRUE(IsFree(Port(3)));
    EXPECT_TRUE(Shown("PortParaFrei1"));
    EXPECT_TRUE(Shown("PortParaFolge")) << "offered for a third port again";

    // The last port gone: the first panel alone.
    Pick("Button2PAusw", Remove);
    Pick("Button1PAusw", Remove);
    EXPECT_EQ(Value("LabelPortPara"), "---");
    EXPECT_FALSE(Shown("PortParaFrei1"));
    EXPECT_FALSE(Shown("PortParaFolge"));
    EXPECT_EQ(line.Out1.On + line.Out2.On + line.Out3.On, 0);
}

TEST_F(SecFktTest, HoldUpOffersTheNextPanelAfterEachPort) {
    Make(5);
    EXPECT_FALSE(Shown("PortParaFrei1"));
    Pick("Button1PAusw", Take(RowOf(1)));
    EXPECT_TRUE(Shown("PortParaFrei1"));
    EXPECT_FALSE(Shown("PortParaFolge"));
    Pick("Button2PAusw", Take(RowOf(2)));
    EXPECT_TRUE(Shown("PortParaFolge"));
    // The second hold-up port carries its own role code, 5.
    EXPECT_EQ(Port(2).LineCode, 5);
}

TEST_F(SecFktTest, CancelledPickerChangesNothing) {
    Line(FirstLine).Out1 = {1, 0, 1, 0};
    ClaimByLine(2, 1, 3, "Quittung");
    Make(1);
    // A copy taken before the picker opens, since Image() refers to the live configuration that
    // the page works on.
    const auto before = std::make_unique<ConfigImage>(Image());
    const QString label = Value("LabelPortPara");
    Pick("Button1PAusw", [](TFormPortAusw& picker) {
        // A row is selected before cancelling, so the test also shows that selecting alone claims
        // nothing.
        ClickRow(picker, RowOf(5));
        gui::Click(picker.ButtonAbbruch);
    });
    EXPECT_EQ(Value("LabelPortPara"), label);
    EXPECT_EQ(std::memcmp(before.get(), &Image(), sizeof(ConfigImage)), 0);
    // Cancelling leaves 5 here, while a completed pick leaves 0.
    EXPECT_EQ(form->LastResult, 5);
}

} // namespace
