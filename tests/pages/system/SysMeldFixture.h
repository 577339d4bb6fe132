#pragma once

#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/OptionFlags.h"
#include "pages/system/Framesysmeldg.h"
#include "shell/Globalfkt.h"
#include "tests/pages/system/SystemPageFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QTabBar>
#include <QTreeWidget>

#include <cstdlib>
#include <string>

using Event = TFrame_SysMeldEvent;

// The system messages page over a configuration of type 1 (ISDN + GSM) of the family QXL with the message
// defaults of a new configuration, power-fault reporting on and three named targets in every channel.
class SysMeldTest : public SystemPageTest<TFrame_SysMeldg, PageKind::SysMeldg> {
protected:
    static Configuration MessageConfiguration(int configType = 1, int subType = 0) {
        Configuration configuration = ConfigurationOfType(configType, subType);
        configuration.Options.DeviceFamily = 2;
        configuration.Image.SystemSettings.SpgStoer = 1;
        SetSystemMessageDefaults(configuration.Image, configuration.Options, AllChannels);
        for (int t = 0; t < 3; ++t) {
            const std::string n = std::to_string(t + 1);
            SetText(configuration.Image.NslTargetTable[t].Name, "Leitstelle " + n);
            SetText(configuration.Image.SmsTargetTable[t].Name, "Handy " + n);
            SetText(configuration.Image.SmsTargetTable[t].Number, "0170" + n);
            SetText(configuration.Image.VoiceTargetTable[t].Name, "Telefon " + n);
            SetText(configuration.Image.VoiceTargetTable[t].Number1, "030" + n);
        }
        return configuration;
    }

    // The page as the main window shows it for its tree node; node 2 is the page after it.
    TFrame_SysMeldg* OpenInTree(const Configuration& configuration) {
        Load(configuration);
        RegisterSystemPages();
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[18]});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[17]});
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
        form->SelectTreeNode(1);
        auto* page = dynamic_cast<TFrame_SysMeldg*>(form->ActiveFrame());
        EXPECT_NE(page, nullptr);
        return page;
    }

    TFrame_SysMeldEvent* Row(int channel, int event) const {
        return page_->Rows(channel)[static_cast<std::size_t>(event)];
    }
    void Store() {
        dialogs.Clear();
        page_->TransferData(1);
    }
    // A click on the tab, as the user changes tabs.
    void ClickTab(int index) {
        QTabBar* bar = page_->PageControlLinie->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // The user's choice of a list item with the keyboard (also for lists with an edit field).
    static void Choose(ComboBox* box, int index) {
        gui::MoveFocus(box);
        const int steps = index - box->ItemIndex();
        for (int step = 0; step < std::abs(steps); ++step) {
            gui::Key(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    static void Retype(Edit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::Key(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    SysMsgNsl& Nsl(int set = 0) { return form->WorkingImage.SysMsgNslTable[set]; }
    SysMsgSms& Sms(int set = 0) { return form->WorkingImage.SysMsgSmsTable[set]; }
    SysMsgVoice& Voice(int set = 0) { return form->WorkingImage.SysMsgVoiceTable[set]; }
};
