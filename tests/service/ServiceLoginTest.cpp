// What the main window shows when a service job logs in to the device: the view, its tree and its
// commands with the traffic indicator running, and the switch to a parked configuration when one
// was open.
#include "link/forms/Formdatentransfer.h"
#include "service/Framehlpdsk.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/support/GuiActions.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace servicetest;

namespace {

class ServiceLogin : public ServiceSession {
protected:
    void LogIn() {
        gui::Click(form->BitBtnHlpDsk);
        ASSERT_NE(Frame(), nullptr);
        Frame()->hide(); // as while the transfer window shows
        form->ShowServiceViewAtLogin();
        form->SessionCommand(4); // the session's next step: the transfer window hides
        EXPECT_FALSE(Transfer()->isVisible());
    }
    void ExpectViewWithItsCommands() {
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_TRUE(form->TreeViewHlpdsk->isVisible());
        EXPECT_FALSE(form->TreeView->isVisible());
        EXPECT_TRUE(CommandsEnabled());
        EXPECT_EQ(Frame()->ButtonTrennen->text(), Frame()->Texts.ButtonTrennen);
        EXPECT_TRUE(Frame()->TimerHlpDskTraffic->Enabled());
        EXPECT_TRUE(form->PanelDaten->isVisible());
    }
};

TEST_F(ServiceLogin, WithAParkedConfigurationTheSwitchShowsBelowShorterTrees) {
    NewDocument("Kunde");
    LogIn();
    ExpectViewWithItsCommands();
    EXPECT_TRUE(form->ButtonChKndHlpDsk->isVisible());
    EXPECT_EQ(form->ButtonChKndHlpDsk->text(), form->Texts.DefaultKndNameHlpDesk);
    EXPECT_EQ(form->TreeViewHlpdsk->height(), 610);
    EXPECT_EQ(form->TreeView->height(), 610);
}

TEST_F(ServiceLogin, WithoutAConfigurationThereIsNoSwitch) {
    LogIn();
    ExpectViewWithItsCommands();
    EXPECT_FALSE(form->ButtonChKndHlpDsk->isVisible());
}

} // namespace
