/*
 * Checks a masked edit from both sides: text set by code and read back, and text typed, deleted,
 * cut and pasted by the user. A mask has three parts split by semicolons: the pattern, 1 or 0 for
 * whether Text() keeps the literals, and the character shown in blank positions. EditText() is
 * what is shown and Text() what a caller reads, so the tables list both. Setting a mask empties
 * the edit, which lets the table tests reuse one control, and the pattern also settles whether the
 * focus may leave.
 */
#include "widgets/MaskEdit.h"
#include "tests/support/GuiActions.h"
#include "widgets/Controls.h"

#include "platform/dialogs/Dialogs.h"

#include <QClipboard>

namespace {

const QString DelayMask = "90,0;0; ";
const QString DaysHoursMask = "99,99;1; ";
// Blank positions are shown as 0 but read back from Text() as spaces, so a caller can tell a blank
// from a typed 0.
const QString MacMask = "cc-cc-cc-cc-cc-cc;1;0";
const QString KeyMask = "cccccccc--cccccccc--cccccccc--cccccccc;0; ";

class MaskEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 100);
        edit = NewControl<MaskEdit>(&window, "EditMacAdr");
        edit->setGeometry(10, 10, 300, 22);
        gui::ShowActive(&window);
    }
    QWidget window;
    MaskEdit* edit = nullptr;
};

TEST_F(MaskEditTest, TextSetByCodeAndReadBack) {
    struct Case {
        QString mask;
        QString set;
        QString shown;
        QString text;
    };
    // With literals off, trailing blanks are cut: 20 is shown as "20, " and read as 20. With
    // literals on the full width stays, so 1 reads as "1 ,  ". In the mask with backslashes the
    // first 9 and the hyphen are literals, and 5 fills the first of the two digit positions behind
    // them.
    const Case cases[] = {
        {DelayMask, "005", "00,5", "005"},
        {DelayMask, "20", "20, ", "20"},
        {DelayMask, "", "  , ", ""},
        {DaysHoursMask, "01,05", "01,05", "01,05"},
        {DaysHoursMask, "0105", "01,05", "01,05"},
        {DaysHoursMask, "1", "1 ,  ", "1 ,  "},
        {DaysHoursMask, "", "  ,  ", "  ,  "},
        {DaysHoursMask, " 1, 2", " 1, 2", " 1, 2"},
        {MacMask, "00-1A-2B-3C-4D-50", "00-1A-2B-3C-4D-50", "00-1A-2B-3C-4D-50"},
        {MacMask, "  -  -  -  -  -  ", "00-00-00-00-00-00", "  -  -  -  -  -  "},
        {MacMask, "", "00-00-00-00-00-00", "  -  -  -  -  -  "},
        {MacMask, "AB-CD", "AB-CD-00-00-00-00", "AB-CD-  -  -  -  "},
        {KeyMask, "0123456789abcdef0123456789ABCDEF", "01234567--89abcdef--01234567--89ABCDEF",
         "0123456789abcdef0123456789ABCDEF"},
        {KeyMask, "0123", "0123    --        --        --        ", "0123"},
        {"\\9\\-99;0;_", "5", "9-5_", "5"},
        {"", "frei; Text", "frei; Text", "frei; Text"},
    };
    for (const Case& c : cases) {
        edit->SetEditMask(c.mask);
        edit->SetText(c.set);
        EXPECT_EQ(edit->EditText(), c.shown) << c.mask.toStdString() << " <- " << c.set.toStdString();
        EXPECT_EQ(edit->Text(), c.text) << c.mask.toStdString() << " <- " << c.set.toStdString();
    }
}

TEST_F(MaskEditTest, TypingFillsPositionsAndStepsOverLiterals) {
    struct Case {
        QString mask;
        QString typed;
        QString shown;
        QString text;
    };
    // A comma typed after one digit jumps behind the mask's comma, so 1,5 leaves the second
    // position blank and reads as "1 5". In MacMask the hyphen is itself a valid character for
    // position 1 and is stored there. Characters that do not fit, and digits past the end, are
    // dropped.
    const Case cases[] = {
        {DelayMask, "123", "12,3", "123"},
        {DelayMask, "a1x", "1 , ", "1"},
        {DaysHoursMask, "1,2", "1 ,2 ", "1 ,2 "},
        {MacMask, "001a2B3c4D5e", "00-1a-2B-3c-4D-5e", "00-1a-2B-3c-4D-5e"},
        {DelayMask, "1,5", "1 ,5", "1 5"},
        {MacMask, "0-", "0--00-00-00-00-00", "0--  -  -  -  -  "},
        {">LL-<ll;1;_", "abCD", "AB-cd", "AB-cd"},
        {DelayMask, "12345", "12,3", "123"},
    };
    for (const Case& c : cases) {
        edit->SetEditMask(c.mask);
        gui::MoveFocus(edit);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->EditText(), c.shown) << c.mask.toStdString() << " <- " << c.typed.toStdString();
        EXPECT_EQ(edit->Text(), c.text) << c.mask.toStdString() << " <- " << c.typed.toStdString();
    }
}

TEST_F(MaskEditTest, DeletingSelectingAndPasting) {
    edit->SetEditMask(MacMask);
    edit->SetText("00-1A-2B-3C-4D-5E");
    edit->setCursorPosition(3);
    gui::Key(edit, Qt::Key_Backspace); // steps over the literal before the cursor
    EXPECT_EQ(edit->Text(), "0 -1A-2B-3C-4D-5E");
    edit->setCursorPosition(2);
    // The cursor stands before the literal at 2, so Delete blanks position 3, the 1 of 1A; the
    // characters behind it keep their places.
    gui::Key(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "0 - A-2B-3C-4D-5E");
    edit->selectAll();
    gui::Key(edit, Qt::Key_F);
    EXPECT_EQ(edit->Text(), "f -  -  -  -  -  ") << "typing replaces the selection";
    edit->setCursorPosition(0);
    QApplication::clipboard()->setText("AABBCCDDEEFF99");
    // Fourteen digits meet twelve positions: the last 99 is dropped.
    gui::Key(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "AA-BB-CC-DD-EE-FF");
    edit->selectAll();
    gui::Key(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "  -  -  -  -  -  ");
    EXPECT_EQ(QApplication::clipboard()->text(), "AA-BB-CC-DD-EE-FF");
}

TEST_F(MaskEditTest, PastedLiteralsTakeTheMasksLiteralsAndThePasteIsOneChange) {
    edit->SetEditMask(MacMask);
    int changes = 0;
    edit->OnChange = [&](QWidget*) { ++changes; };
    const struct {
        QString start;
        // Positions count the literals: 3 to 8 covers 22-33, and 0 to 17 is the whole text (12
        // digits, 5 hyphens). What is selected but not refilled becomes blank, as after 77-88.
        int from;
        int to; // selection end; == from for none
        QString pasted;
        QString text;
    } cases[] = {
        {"", 0, 0, "00-1A-2B-3C-4D-5E", "00-1A-2B-3C-4D-5E"},
        {"", 0, 0, "00-1A-2B-3C-4D-5G", "00-1A-2B-3C-4D-5G"},
        {"", 0, 0, "001A2B", "00-1A-2B-  -  -  "},
        {"11-22-33-44-55-66", 3, 8, "AA-BB", "11-AA-BB-44-55-66"},
        {"11-22-33-44-55-66", 0, 17, "77-88", "77-88-  -  -  -  "},
    };
    for (const auto& c : cases) {
        edit->SetText(c.start);
        edit->setSelection(c.from, c.to - c.from);
        if (c.to == c.from) {
            edit->setCursorPosition(c.from);
        }
        QApplication::clipboard()->setText(c.pasted);
        changes = 0;
        gui::Key(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->Text(), c.text) << c.pasted.toStdString();
        EXPECT_EQ(changes, 1) << c.pasted.toStdString();
    }
}

TEST_F(MaskEditTest, KeyFilterRunsBeforeTheMaskAndChangeRunsForEveryChange) {
    int changes = 0;
    edit->OnChange = [&](QWidget*) { ++changes; };
    Events(edit).OnKeyPress = [](QWidget*, QChar& key) {
        // Control characters pass, so editing keys get through; the mask itself would accept a G
        // at c, thus only this filter stops it.
        if (!QString("0123456789ABCDEFabcdef").contains(key) && key.unicode() >= ' ') {
            key = QChar();
        }
    };
    edit->SetEditMask(MacMask);
    changes = 0;
    edit->SetText("00-11-22-33-44-55");
    gui::MoveFocus(edit);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "G9");
    EXPECT_EQ(edit->Text(), "90-11-22-33-44-55");
    // One for SetText and one for the 9, which overwrites the 0 at position 0; the dropped G
    // counts for nothing.
    EXPECT_EQ(changes, 2);
    edit->SetEditMask(MacMask);
    EXPECT_EQ(edit->Text(), "  -  -  -  -  -  ") << "setting the mask again empties the edit";
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// Leaving with a required position blank keeps the focus and skips OnExit; an empty edit or one
// whose blanks are all optional may be left.
TEST_F(MaskEditTest, LeavingWithARequiredPositionBlankKeepsTheFocus) {
    auto* next = NewControl<Edit>(&window, "EditNext");
    next->setGeometry(10, 40, 100, 22);
    next->show();
    struct Case {
        QString mask;
        QString typed;
        bool refused;
    };
    // 0 and L must be filled, 9 and l may stay blank: 12 in the first mask leaves the digit after
    // the comma open and is refused, 123 is not. A single a leaves the second L blank.
    const Case cases[] = {
        {DelayMask, "5", true},   {DelayMask, "12", true},  {DelayMask, "", false},
        {DelayMask, "123", false}, {DaysHoursMask, "1", false}, {"LL-ll;1;_", "a", true},
        {"LL-ll;1;_", "ab", false}, {"", "x", false},
    };
    ScriptedDialogs dialogs;
    int exits = 0;
    Events(edit).OnExit = [&](QWidget*) { ++exits; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString() + " <- " + c.typed.toStdString());
        edit->SetEditMask(c.mask);
        gui::MoveFocus(edit);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, c.typed);
        dialogs.Clear();
        exits = 0;
        gui::MoveFocus(next);
        EXPECT_EQ(dialogs.MessageTexts(),
                  c.refused ? QStringList{"Ungültiger Eingabewert: bitte alle Stellen ausfüllen."} : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), c.refused ? static_cast<QWidget*>(edit) : next);
        EXPECT_EQ(exits, c.refused ? 0 : 1);
        EXPECT_EQ(edit->RequiredPositionsFilled(), !c.refused);
        if (c.refused) {
            // A refused edit still has the focus; emptying it lets the focus go, so that the next
            // case enters it afresh.
            edit->SetText(QString());
            gui::MoveFocus(next);
            EXPECT_EQ(QApplication::focusWidget(), next) << "emptied, it may be left";
        }
    }
}

} // namespace
