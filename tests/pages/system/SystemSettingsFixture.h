#pragma once

#include "pages/system/Framesystem.h"
#include "pages/system/SystemPages.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"

#include <QTreeWidget>

// The system settings page as the main window shows it for its tree node.
class SystemSettingsTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        RegisterSystemPages();
    }
    std::set<std::string> VerbatimSections() const override { return {"VDS_TYP", "TypText"}; }

    // The page as the main window shows it for the tree node 13_System.
    TFrame_System* Open() {
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[13]});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[17]});
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
        form->SelectTreeNode(1);
        auto* page = dynamic_cast<TFrame_System*>(form->ActiveFrame());
        EXPECT_NE(page, nullptr);
        return page;
    }
    template <typename T> T* Find(const TFrame_System* page, const char* name) {
        return gui::Find<T>(page, name);
    }
    QStringList Items(const TFrame_System* page, const char* box) {
        QStringList items;
        auto* combo = Find<ComboBox>(page, box);
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    static QString Use(const char* key) { return Text("FrameSystem", key); }
    // A user's choice of an item of a combo box: focus, then the keys.
    void Choose(ComboBox* box, int item) {
        gui::MoveFocus(box);
        gui::Key(box, Qt::Key_Home);
        for (int i = 0; i < item; ++i) {
            gui::Key(box, Qt::Key_Down);
        }
    }
};
