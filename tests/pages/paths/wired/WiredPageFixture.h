#pragma once

#include "model/FieldText.h"
#include "pages/paths/PathPages.h"
#include "shell/PageHosting.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

// A wired path page over a configuration, created through the page registry as the main window
// creates it; or, for Back, entered through its tree node so the main window drives it.
template <typename Page, PageKind Kind> class WiredPageTest : public PageHarness {
protected:
    Page* Open(const Configuration& configuration) {
        Load(configuration);
        RegisterPathPages();
        page_.reset();
        auto* page = static_cast<Page*>(CreateConfigurationPage(*form, PageRequest{Kind, 0, 0, 0, 0, 0}));
        form->PlaceFrame(page);
        page_.reset(page);
        return page;
    }
    // The page of the tree node with that key index, made the main window's active page.
    Page* Enter(const Configuration& configuration, int treeKey) {
        Load(configuration);
        RegisterPathPages();
        form->TreeView->clear();
        auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
        new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[treeKey]});
        form->TreeView->expandAll();
        form->TreeView->setVisible(true);
        form->SelectTreeNode(1);
        return dynamic_cast<Page*>(form->ActiveFrame());
    }
    void TearDown() override {
        page_.reset();
        PageHarness::TearDown();
    }

    // Replaces the program settings file; the pages read it when they are built.
    void WriteSettings(const std::string& text) { TempDir::WriteFile(dir / "KorvelNG.ini", text); }
    std::string SettingsPath() const { return (dir / "KorvelNG.ini").string(); }

    QString Value(const QString& name) const { return gui::ValueOf(page_.get(), name); }
    template <typename T> T* Control(const QString& name) const { return gui::Find<T>(page_.get(), name); }

    // A user's choice of a list item, with the keyboard.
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

    std::unique_ptr<Page> page_;
};

// The keys and values of one section as Python's configparser reads the file (keys in lower case).
inline std::map<std::string, std::string> SectionReadByPython(const std::string& file,
                                                              const std::string& section) {
    return KeyValueLinesOf("python3 -c \"import configparser,sys\n"
                           "c=configparser.RawConfigParser(strict=False)\n"
                           "c.read(sys.argv[1],encoding='cp1252')\n"
                           "[print(k+'='+v) for k,v in c.items(sys.argv[2])]\" '" +
                           file + "' '" + section + "'");
}
