// The main window's menus while the service view is up: they follow the toolbar, and a command that
// leaves the view ends the session first as the view's own Beenden does.
#include "link/forms/Formdatentransfer.h"
#include "model/FieldText.h"
#include "service/Framehlpdsk.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/Main.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace servicetest;

namespace {

constexpr const char* Menus[] = {"MenuDatei", "MenuBearbeiten", "MenuExtra"};
// Entries of those menus that are enabled with an open document outside the view.
constexpr const char* Entries[] = {"MenuDateiNeu", "MenuDateiOeffnen", "MenuDateiClose", "MenuDateiEinstellungen",
                                   "MenuBearbeitenDatentransfer", "MenuExtraReport"};

class ServiceViewMenus : public ServiceSession {
protected:
    QStringList Enabled(std::initializer_list<const char*> names) const {
        QStringList enabled;
        for (const char* name : names) {
            if (form->MenuItem(name)->isEnabled()) {
                enabled << name;
            }
        }
        return enabled;
    }
    QStringList EnabledMenusAndEntries() const {
        QStringList enabled;
        for (const char* name : Menus) {
            enabled << Enabled({name});
        }
        for (const char* name : Entries) {
            enabled << Enabled({name});
        }
        return enabled;
    }
};

// A live session: the three menus and their entries (and so their keys) are off with the toolbar;
// after the session they are back as they were.
TEST_F(ServiceViewMenus, FollowTheToolbarDuringALiveSessionAndComeBackAfterIt) {
    const DeviceOptions device = DeviceWithConfiguration();
    NewDocument("Kunde");
    const QStringList before = EnabledMenusAndEntries();
    ASSERT_EQ(before.size(), 9) << before.join(' ').toStdString();
    StartSession(device);
    EXPECT_FALSE(form->BitBtnNeu->isEnabled());
    EXPECT_EQ(EnabledMenusAndEntries(), QStringList());

    gui::Click(Frame()->ButtonAbbruch);
    EXPECT_TRUE(form->BitBtnNeu->isEnabled());
    EXPECT_EQ(EnabledMenusAndEntries(), before);
}

// After a silent device the view stays up with the main commands back: New then ends the session as
// Beenden does (logout, the user's configuration back) before its dialog, and Abbruch in that dialog
// leaves the user's configuration with the commands on; a file opened later finds them on too.
TEST_F(ServiceViewMenus, NewFromTheViewEndsTheSessionFirst) {
    const DeviceOptions device = DeviceWithConfiguration();
    NewDocument("Kunde");
    StartSession(device);
    WaitForServiceStatus();
    form->GlobalFkt->EnableMainCommands(true); // as the transfer window does when the device fell silent
    ASSERT_TRUE(form->MenuItem("MenuDateiNeu")->isEnabled());

    QString dialogSeen;
    bool viewShownAtDialog = true;
    gui::WhenModal([&](QWidget* dialog) {
        dialogSeen = dialog->objectName();
        viewShownAtDialog = Frame() && Frame()->isVisible();
        gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndAbb"));
    });
    form->MenuItem("MenuDateiNeu")->trigger();
    EXPECT_EQ(dialogSeen, "FormKndNeu");
    EXPECT_FALSE(viewShownAtDialog) << "the view ended before the dialog";
    ASSERT_TRUE(WaitProcessingEvents([&] {
        return linktest::Commands(loopback.Device->Received()).find("1H") != std::string::npos;
    })) << "the logout reached the device";
    EXPECT_EQ(TextOf(form->WorkingImage.SystemName), "Kunde");
    EXPECT_TRUE(form->TreeView->isVisible());
    EXPECT_FALSE(form->TreeViewHlpdsk->isVisible());
    for (QPushButton* button : {form->BitBtnNeu, form->BitBtnOeffnen, form->BitBtnHlpDsk, form->BitBtnDatentrans}) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(form->MenuItem("MenuDatei")->isEnabled());
}

} // namespace
