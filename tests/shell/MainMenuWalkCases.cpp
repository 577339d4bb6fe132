#include "tests/shell/CommandsFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>

namespace {

using MenuWalkTest = CommandsFixture;

// QObject's own check, reached through its member pointer.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};
bool Connected(const QObject* object, const QMetaMethod& signal) {
    constexpr bool (QObject::*check)(const QMetaMethod&) const = &SignalPeek::isSignalConnected;
    return (object->*check)(signal);
}

// Every entry a user can reach runs a handler: each shown menu item (the hidden test menu's too, it is
// opened on purpose) and each button of the tool bar.
TEST_F(MenuWalkTest, EveryMenuItemAndToolButtonHasAHandler) {
    const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    const QMetaMethod clicked = QMetaMethod::fromSignal(&QPushButton::clicked);
    QStringList unhandled;
    int items = 0;
    for (QMenu* menu : form->menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu() || !action->isVisible()) {
                continue;
            }
            ++items;
            if (!Connected(action, triggered)) {
                unhandled << action->objectName();
            }
        }
    }
    for (const char* name : {"BitBtnNeu", "BitBtnOeffnen", "BitBtnHlpDsk", "BitBtnSpeichern", "BitBtnBack",
                             "BitBtnDatentrans", "BitBtnBeenden", "BitBtnCfgCheck", "ButtonPlay", "ButtonStopp"}) {
        auto* button = form->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        if (!Connected(button, clicked)) {
            unhandled << name;
        }
    }
    EXPECT_GT(items, 30);
    EXPECT_EQ(unhandled, QStringList());
}

} // namespace
