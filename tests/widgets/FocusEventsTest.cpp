#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QMessageBox>
#include <QTimer>

namespace {

// Two edits and a combo box in one window; every enter and exit is logged as "+Name" and "-Name".
class FocusEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        first = NewControl<Edit>(&window, "EditFirst");
        second = NewControl<Edit>(&window, "EditSecond");
        combo = NewControl<ComboBox>(&window, "CBoxThird");
        combo->SetItems({"a", "b"});
        SetGeometry();
        for (QWidget* control :
             {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(combo)}) {
            Events(control).OnEnter = [this](QWidget* sender) { log << "+" + sender->objectName(); };
            Events(control).OnExit = [this](QWidget* sender) { log << "-" + sender->objectName(); };
        }
        gui::ShowActive(&window);
        gui::MoveFocus(first);
        log.clear();
    }
    void SetGeometry() {
        first->setGeometry(10, 10, 100, 20);
        second->setGeometry(10, 40, 100, 20);
        combo->setGeometry(10, 70, 100, 20);
    }

    QWidget window;
    Edit* first = nullptr;
    Edit* second = nullptr;
    ComboBox* combo = nullptr;
    QStringList log;
};

TEST_F(FocusEventsTest, FocusMovesInsideTheWindowExitThenEnter) {
    gui::MoveFocus(second);
    second->setFocus(Qt::MouseFocusReason); // already there: nothing
    gui::MoveFocus(combo);
    EXPECT_EQ(log, (QStringList{"-EditFirst", "+EditSecond", "-EditSecond", "+CBoxThird"}));
    EXPECT_TRUE(Events(combo).Entered());
}

TEST_F(FocusEventsTest, AnotherWindowOrAPopupNeitherExitsNorEnters) {
    QWidget other;
    other.resize(100, 100);
    gui::ShowActive(&other);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);

    gui::MoveFocus(combo);
    log.clear();
    combo->showPopup();
    QApplication::processEvents();
    combo->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList{});
    EXPECT_EQ(QApplication::focusWidget(), combo);
}

// A real message box from an exit handler takes the focus away and gives it back: the control
// that was left exits once, the next one enters once, and nothing runs for the box.
TEST_F(FocusEventsTest, MessageBoxFromAnExitHandler) {
    struct Case {
        const char* name;
        bool focusBack; // the exit handler puts the focus back on the control it left
        QStringList log;
        QWidget* focusAfter;
    };
    const Case cases[] = {
        {"focus moves on", false, {"-EditFirst", "box", "+EditSecond"}, second},
        {"focus put back", true, {"-EditFirst", "box", "+EditFirst"}, first},
    };
    for (const Case& c : cases) {
        gui::MoveFocus(first);
        log.clear();
        Events(first).OnExit = [&](QWidget* sender) {
            log << "-" + sender->objectName();
            QTimer::singleShot(50, [this] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box->accept();
                }
                // As the window manager does when the box is gone; the window is active again
                // while the box's loop still runs.
                window.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            });
            QMessageBox box(QMessageBox::Information, "Test", "Ungültige Eingabe", QMessageBox::Ok, &window);
            box.exec();
            log << "box";
            if (c.focusBack) {
                first->setFocus(Qt::OtherFocusReason);
            }
        };
        gui::MoveFocus(second);
        // The enter comes when the window is active again.
        WaitProcessingEvents([&] { return log.size() >= c.log.size() && QApplication::focusWidget() == c.focusAfter; });
        QApplication::processEvents();
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter) << c.name;
        Events(first).OnExit = [this](QWidget* sender) { log << "-" + sender->objectName(); };
    }
}

TEST_F(FocusEventsTest, DestroyingTheFocusedControlRunsNoExit) {
    gui::MoveFocus(second);
    log.clear();
    delete second;
    EXPECT_EQ(log, QStringList{});
}

TEST_F(FocusEventsTest, MouseEnterAndLeave) {
    QStringList hover;
    Events(second).OnMouseEnter = [&](QWidget*) { hover << "in"; };
    Events(second).OnMouseLeave = [&](QWidget*) { hover << "out"; };
    QTest::mouseMove(second, second->rect().center());
    QTest::mouseMove(&window, QPoint(250, 180));
    EXPECT_EQ(hover, (QStringList{"in", "out"}));
}

TEST_F(FocusEventsTest, ClickRunsOnClick) {
    int clicks = 0;
    Events(second).OnClick = [&](QWidget* sender) {
        EXPECT_EQ(sender, second);
        ++clicks;
    };
    gui::Click(second);
    QTest::mousePress(second, Qt::LeftButton, {}, second->rect().center());
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(-5, -5)); // released outside
    EXPECT_EQ(clicks, 1);
}

} // namespace
