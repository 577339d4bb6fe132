#include "link/forms/Formsystem.h"
#include "model/NewConfiguration.h"
#include "tests/shell/CommandsFixture.h"

#include <QAction>
#include <QDialog>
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

namespace {

class DialogCommandsTest : public CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        TMainForm::ShowSystemSettings = [](TMainForm& main) {
            TFormSystem dialog(&main);
            dialog.exec();
        };
        auto image = std::make_unique<ConfigImage>();
        auto options = std::make_unique<OptionBlock>();
        NewConfigurationChoice choice;
        choice.ConfigType = 6;
        choice.SystemName = "Kunde";
        ASSERT_TRUE(BuildNewConfiguration(*image, *options, choice));
        form->WorkingImage = *image;
        form->WorkingOptionBlock = *options;
        form->EnableDocumentMenus(true);
    }
    void TearDown() override {
        TMainForm::ShowSystemSettings = nullptr;
        CommandsFixture::TearDown();
    }
};

TEST_F(DialogCommandsTest, EachDialogCommandOpensItsWindow) {
    const std::pair<const char*, QString> commands[] = {
        {"MenuDateiEinstellungen", "FormSystem"},
        {"MenuExtraErwCfg", "FormErw_Cfg"},
        {"MenuHilfeInfo", "AboutBox"},
    };
    for (const auto& [item, window] : commands) {
        SCOPED_TRACE(item);
        QString shown;
        commands::WhenNewModal([&shown](QWidget* modal) {
            shown = modal->objectName();
            qobject_cast<QDialog*>(modal)->reject();
        });
        QAction* action = form->MenuItem(item);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(shown, window);
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    // Its menu item is hidden, so the command is run directly.
    QString shown;
    commands::WhenNewModal([&shown](QWidget* modal) {
        shown = modal->objectName();
        qobject_cast<QDialog*>(modal)->reject();
    });
    form->MenuExtraLtgParaClick();
    EXPECT_EQ(shown, "FormLtgPara");
}

} // namespace
