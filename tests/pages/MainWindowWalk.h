#pragma once

#include "pages/Pages.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"
#include "tests/support/GuiActions.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// The real main window with every page, in a fresh program directory with the shipped files, for a
// new configuration of the type the test is given: the user's ways to new configurations and nodes.
class MainWindowWalk : public ::testing::TestWithParam<int> {
protected:
    // A tenth of a second of silence, 8 kHz, 16 bit mono: an announcement the pages can offer.
    static std::string SilentWav() {
        constexpr std::uint32_t samples = 800;
        std::string wav;
        const auto put = [&wav](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
            }
        };
        wav += "RIFF";
        put(36 + 2 * samples, 4);
        wav += "WAVEfmt ";
        put(16, 4);
        put(1, 2);    // PCM
        put(1, 2);    // mono
        put(8000, 4); // samples per second
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        wav += "data";
        put(2 * samples, 4);
        wav.append(2 * samples, '\0');
        return wav;
    }
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        const std::filesystem::path shipped = std::filesystem::path(KORVEL_SOURCE_DIR) / "resources";
        for (const char* name : {"KorvelNG.txt", "KorvelNG.fmt"}) {
            std::filesystem::copy_file(shipped / name, dir / name);
        }
        TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=0\r\n");
        std::filesystem::create_directory(dir / "Ansagen");
        TempDir::WriteFile(dir / "Ansagen" / "Tor.wav", SilentWav());
        RegisterConfigurationPages();
        form = std::make_unique<TMainForm>(QString::fromStdString(dir.Path().string()), QString());
        ASSERT_FALSE(form->ExitRequested);
        gui::ShowActive(form.get());
        // A dialog a control opens is closed at once, as a user who cancels it.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                closedDialogs << dialog->objectName();
                dialog->reject();
            }
        });
        closer.start(20);
    }
    void TearDown() override {
        closer.stop();
        form.reset();
    }

    void NewConfiguration(int type) {
        gui::WhenModal([type](QWidget* dialog) {
            gui::Choose(gui::Find<QComboBox>(dialog, "CBoxType"), type);
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
        });
        gui::Click(form->BitBtnNeu);
        // The window is the active one again, so that focus (and each control's exit) goes on.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QList<QTreeWidgetItem*> Nodes() const {
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(form->TreeView); *it; ++it) {
            nodes << *it;
        }
        return nodes;
    }
    QString NodeName(qsizetype position) const {
        QStringList names;
        for (QTreeWidgetItem* item = Nodes()[position]; item != nullptr; item = item->parent()) {
            names.prepend(item->text(0));
        }
        return names.join(" > ");
    }

    // The user's way to a node: the mouse moves to the tree (the page's exit checks run) and clicks
    // the node. False when the page shown refused to be left.
    bool ClickNode(qsizetype position) {
        QTreeWidgetItem* item = Nodes()[position];
        form->TreeViewMouseEnter();
        form->TreeView->scrollToItem(item);
        QTest::mouseClick(form->TreeView->viewport(), Qt::LeftButton, {},
                          form->TreeView->visualItemRect(item).center());
        QApplication::processEvents();
        return form->TreeView->currentItem() == item;
    }

    TempDir dir;
    TempDir runtime;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    QTimer closer;
    QStringList closedDialogs;
};
