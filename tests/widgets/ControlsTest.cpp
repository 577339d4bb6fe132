/*
 * Pins down how the controls behave for the user and for code: when their change handlers run,
 * what text and selection they keep, how key handlers filter input, and how trees and run-time
 * geometry are built. A test adds its control to the window, hangs a handler on it where events
 * matter, drives it through setters and simulated keys and clicks, then compares a count or log.
 * Keys and focus need an active window, so SetUp shows it before a control is added.
 */
#include "widgets/Controls.h"
#include "tests/support/GuiActions.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/KeyCodes.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "widgets/TreeText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        gui::ShowActive(&window);
    }
    template <typename T> T* Add(const QString& name) {
        T* control = NewControl<T>(&window, name);
        // The new control is already a child of the window here, so the count includes it: the
        // first control lands at y 40, the second at 70, and with a height of 22 they do not
        // overlap.
        control->setGeometry(10, 10 + 30 * window.children().size(), 200, 22);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        control->show();
        return control;
    }
    QWidget window;
    int changes = 0;
    ControlEvents::Handler counter = [this](QWidget*) { ++changes; };
};

TEST_F(ControlsTest, EditChangeRunsOnEveryTextChangeByUserAndCode) {
    auto* edit = Add<Edit>("EditKndName");
    edit->OnChange = counter;
    edit->setText("Muster");
    edit->setText("Muster"); // no change
    gui::TypeInto(edit, "ab");
    edit->clear();
    // One for the first setText, none for the repeated one, two for the keys a and b, one for
    // clear.
    EXPECT_EQ(changes, 4);
}

TEST_F(ControlsTest, MemoTextHasCrLfAndItsLimitHoldsForTypingAndPasting) {
    auto* memo = Add<Memo>("KndMemo");
    memo->OnChange = counter;
    // Six characters are just filled by ab, CR LF and cd (2 + 2 + 2), so the typed xyz finds no
    // room. Later the single a leaves room for five, and the paste is cut to 12345 rather than
    // refused.
    memo->SetMaxLength(6);
    memo->SetText("ab\r\ncd");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo->Text(), "ab\r\ncd");
    memo->moveCursor(QTextCursor::End);
    gui::TypeInto(memo, "xyz");
    EXPECT_EQ(memo->Text(), "ab\r\ncd") << "the limit counts the line break as two";
    memo->SetText("a");
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("123456789");
    gui::Key(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "a12345");
}

TEST_F(ControlsTest, ComboChangeRunsOnUserSelectionAndTypingOnly) {
    auto* combo = Add<ComboBox>("CBoxProtokoll");
    combo->OnChange = counter;
    combo->SetItems({"DSS1", "1TR6", "X.31"});
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    combo->setCurrentIndex(2);
    combo->SetText("DSS1");
    EXPECT_EQ(changes, 0) << "code never runs the handler";
    EXPECT_EQ(combo->ItemIndex(), 0);

    gui::MoveFocus(combo);
    gui::Key(combo, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Text(), "1TR6");

    combo->SetStyle(ComboBox::Style::Text);
    EXPECT_EQ(combo->ItemIndex(), 1) << "the style switch keeps the selection";
    combo->SetMaxLength(6);
    changes = 0;
    gui::TypeInto(combo->lineEdit(), "9");
    EXPECT_EQ(changes, 1);
    combo->lineEdit()->selectAll();
    gui::TypeInto(combo->lineEdit(), "X.31");
    EXPECT_EQ(combo->ItemIndex(), 2) << "typed text equal to an item selects it";
    // X.31 takes four of the six characters, so only a and b still fit; the text then equals no
    // item and the index drops to -1.
    gui::TypeInto(combo->lineEdit(), "abcdef");
    EXPECT_EQ(combo->Text(), "X.31ab");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->count(), 3) << "typed text is never added to the list";

    combo->SetText("frei");
    EXPECT_EQ(combo->Text(), "frei");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetStyle(ComboBox::Style::List);
    // In list style a text outside the items cannot stand, so the selection and the text both end
    // up empty.
    combo->SetText("fehlt");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(ControlsTest, CheckBoxClickRunsWhenCodeOrUserChangesIt) {
    auto* box = Add<CheckBox>("ChBoxPing");
    box->OnClick = counter;
    box->SetChecked(true);
    // The second call changes nothing and is not counted; the click is the second change and
    // clears the box again.
    box->SetChecked(true);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(box->Checked());
}

class PageControlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        pages = Add<PageControl>("PageControlZiele");
        pages->resize(300, 150);
        for (const char* name : {"TabSheetNSL", "TabSheetSMS", "TabSheetVoice"}) {
            pages->addTab(NewControl<QWidget>(pages, name), name);
        }
        // Both handlers read the current page when they run: OnChanging still sees the page being
        // left, OnChange the one arrived at.
        pages->OnChanging = [this](QWidget*, bool& allow) {
            log << "changing " + pages->currentWidget()->objectName();
            allow = allowChange;
        };
        pages->OnChange = [this](QWidget*) { log << "change " + pages->currentWidget()->objectName(); };
    }
    void ClickTab(int index) {
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
    }
    PageControl* pages = nullptr;
    bool allowChange = true;
    QStringList log;
};

TEST_F(PageControlTest, UserTabChangeAsksFirstAndCanBeRefused) {
    allowChange = false;
    ClickTab(1);
    gui::Key(pages->tabBar(), Qt::Key_Right);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(log, (QStringList{"changing TabSheetNSL", "changing TabSheetNSL"}));

    log.clear();
    allowChange = true;
    ClickTab(2);
    gui::Key(pages->tabBar(), Qt::Key_Left);
    gui::Key(pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(log, (QStringList{"changing TabSheetNSL", "change TabSheetVoice", "changing TabSheetVoice",
                                "change TabSheetSMS", "changing TabSheetSMS", "change TabSheetVoice"}));
}

TEST_F(PageControlTest, CodeAndTheSameOrAHiddenTabRunNothing) {
    pages->SetActivePage(2);
    ClickTab(2);
    pages->setTabVisible(1, false);
    // SetActivePage and the click on the current tab leave the log empty, so its two entries come
    // from this key alone.
    gui::Key(pages->tabBar(), Qt::Key_Left);
    EXPECT_EQ(pages->currentIndex(), 0) << "the hidden tab is stepped over";
    EXPECT_EQ(log, (QStringList{"changing TabSheetVoice", "change TabSheetNSL"}));
}

TEST_F(ControlsTest, KeyPressTakesTheKeyByReference) {
    auto* edit = Add<Edit>("EditPlz");
    QString seen;
    // Logs the key before changing it, control characters as ^ and their code: Backspace ^8,
    // Ctrl+C ^3, Ctrl+V ^22. Left and Tab make no key press and leave no trace.
    Events(edit).OnKeyPress = [&](QWidget*, QChar& key) {
        seen += key.unicode() < 32 ? QString("^%1").arg(key.unicode()) : QString(key);
        if (key == ';') {
            key = QChar();
        } else if (key == 'x') {
            key = 'X';
        }
    };
    gui::TypeInto(edit, "a;x1");
    EXPECT_EQ(edit->text(), "aX1");
    QApplication::clipboard()->setText("9;");
    gui::Key(edit, Qt::Key_Backspace);
    gui::Key(edit, Qt::Key_C, Qt::ControlModifier);
    gui::Key(edit, Qt::Key_V, Qt::ControlModifier);
    gui::Key(edit, Qt::Key_Left);
    gui::Key(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), "aX9;") << "paste is not filtered";
    EXPECT_EQ(seen, "a;x1^8^3^22");

    Events(edit).OnKeyPress = [](QWidget*, QChar& key) {
        if (key.unicode() == 22) {
            key = QChar();
        }
    };
    gui::Key(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "aX9;") << "a dropped Ctrl+V pastes nothing";
}

TEST_F(ControlsTest, KeyDownTellsTheMainFullStopFromTheKeypad) {
    auto* first = Add<Edit>("EditAdr0");
    auto* next = Add<Edit>("EditAdr1");
    QList<int> codes;
    Events(first).OnKeyDown = [&](QWidget*, int& key, Qt::KeyboardModifiers) {
        codes << key;
        if (key == KeyCode::FullStop) {
            // Zero drops the key before it becomes text; the focus can then move on without a full
            // stop being typed.
            key = 0;
            next->setFocus(Qt::TabFocusReason);
        }
    };
    gui::MoveFocus(first);
    gui::Key(first, Qt::Key_Period, Qt::KeypadModifier);
    gui::Key(first, Qt::Key_Delete);
    gui::Key(first, Qt::Key_Period);
    EXPECT_EQ(codes, (QList<int>{KeyCode::KeypadDecimal, KeyCode::Delete, KeyCode::FullStop}));
    EXPECT_EQ(first->text(), ".") << "the keypad key passes, the main full stop is dropped";
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(ControlsTest, TreeFromTabIndentedText) {
    auto* tree = Add<QTreeWidget>("TreeViewL1");
    // The number of tabs gives the level. The empty line makes no node, and the last line, with
    // four tabs below a line with one, becomes a child at level two.
    LoadTreeFromText(
        tree, "---\r\n\t(0) Basis\r\n\t\tPort 1\r\n\t\tPort 2\r\n\r\n\t(3) Erweiterung\r\n\t\t\t\tPort 1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "---");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "(0) Basis");
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(root->child(0)->child(1)->text(0), "Port 2");
    EXPECT_EQ(root->child(1)->childCount(), 1) << "a jump of levels goes one level deeper";
    LoadTreeFromText(tree, "neu");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
}

TEST_F(ControlsTest, RunTimeControlsHaveTheirNamesAndPixelGeometry) {
    auto* label = NewControl<QLabel>(&window, "NLabel3");
    label->setGeometry(5, 6, 70, 17);
    SetLeft(label, 281);
    // Bottom is the first row below the label, 6 + 17 = 23, not the 22 of QRect::bottom, so the
    // new top is 26; Right is likewise 281 + 190 = 471.
    SetTop(label, Bottom(label) + 3);
    SetWidth(label, 190);
    EXPECT_EQ(window.findChild<QLabel*>("NLabel3"), label);
    EXPECT_EQ(label->geometry(), QRect(281, 26, 190, 17));
    EXPECT_EQ(Right(label), 471);
}

} // namespace
