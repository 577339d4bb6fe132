#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "pages/paths/Frameweggsm.h"
#include "pages/paths/Framewegumts.h"
#include "pages/paths/PathPages.h"
#include "pages/system/SystemPages.h"
#include "shell/ImageText.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

// Tree nodes of the pages.
inline constexpr int NodeGsm = 2;
inline constexpr int NodeGprs = 11;
inline constexpr int NodeUmts = 12;
inline constexpr int NodeSystem = 13;

// The pages with an access point name: GPRS of type 7 and UMTS of type 11.
struct PageCase {
    const char* name;
    int type;
    int node;
};
inline constexpr PageCase ApnPages[] = {{"GPRS", 7, NodeGprs}, {"UMTS", 11, NodeUmts}};

// The mobile path pages as the main window shows them, through the navigation tree, over a settings
// file with providers numbered 1, 3 and 6 (none 2, an empty 5, one without ';').
class MobilePageTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        RegisterPathPages();
        RegisterSystemPages();
    }
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n"
               "[GSM Provider]\r\n"
               "Provider1=Alpha;26201\r\nProviderAPN1=apn.alpha\r\n"
               "Provider3=Gamma;26203\r\nProviderAPN3=apn.gamma\r\n"
               "Provider5=\r\nProviderAPN5=apn.empty\r\n"
               "Provider6=26206\r\n";
    }

    // A configuration of the type whose page of that node has its path switched on or off.
    static Configuration MobileConfiguration(int type, int node, bool on) {
        Configuration configuration = ConfigurationOfType(type);
        Path(configuration.Image, node).ModemType = 3;
        Path(configuration.Image, node).Activ = on ? 1 : 0;
        Path(configuration.Image, node).OpMode = 1;
        return configuration;
    }
    static GsmPathBlock& Path(ConfigImage& image, int node) {
        return node == NodeUmts ? image.UmtsPathBlock.Path : image.GsmPathBlock;
    }
    GsmPathBlock& Path(int node) { return Path(form->WorkingImage, node); }

    // Loads the configuration and selects the page's node (the system page's node follows it).
    MobilePathPage* Open(const Configuration& configuration, int node) {
        form->DestroyAllFrames();
        Load(configuration);
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[node]});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[NodeSystem]});
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
        form->SelectTreeNode(1);
        auto* page = dynamic_cast<MobilePathPage*>(form->ActiveFrame());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Leaves the page for the system page: the page stores, or refuses and stays.
    void LeaveToSystemPage() { form->SelectTreeNode(2); }

    QString Value(const char* name) const { return gui::ValueOf(form->ActiveFrame(), name); }
    template <typename T> T* Find(const char* name) const { return gui::Find<T>(form->ActiveFrame(), name); }

    // Chooses the item as a user does with the keyboard.
    static void Choose(ComboBox* combo, int index) {
        gui::MoveFocus(combo);
        gui::Key(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            gui::Key(combo, Qt::Key_Down);
        }
        ASSERT_EQ(combo->currentIndex(), index);
    }
    // Empties the edit and types the text.
    static void Retype(Edit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::Key(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static QStringList Lines(const QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) {
            lines.append(list->item(i)->text());
        }
        return lines;
    }

    // A provider record as the device link writes it.
    static void SetProvider(GsmPathBlock& block, int index, std::uint8_t status, const char* name,
                            std::uint32_t code) {
        ProviderEntry& entry = block.ProviderTable[index];
        entry = ProviderEntry{};
        entry.ProviderStatus = status;
        SetText(entry.ProviderName, name);
        entry.ProviderCode = code;
    }
};
