/*
 * Opens the ports page over the harness's form, works its controls as a user would and stores them
 * back into the working image. SetBoard and Port write straight into the form's tables, Open
 * builds the page, and Store carries the controls back. The helpers that look up controls need a
 * page that is already open.
 */
#pragma once

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "pages/system/FrameSumStoerP.h"
#include "pages/system/Frame_Ports.h"
#include "pages/system/SystemPages.h"
#include "shell/Globalfkt.h"
#include "shell/PageHosting.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

// The ports page of one board, opened through the page registry.
class PortsFixture : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        RegisterSystemPages();
    }
    void TearDown() override {
        // The page was built over the harness's form, so it goes before the harness is torn down.
        page.reset();
        PageHarness::TearDown();
    }

    // The board in `slot` holds the ports first..last (1-based).
    void SetBoard(int slot, int first, int last) {
        form->BoardRangeTable[static_cast<std::size_t>(slot)].FirstPort = first;
        form->BoardRangeTable[static_cast<std::size_t>(slot)].LastPort = last;
    }
    TFrame_Ports* Open(int kind, int slot) {
        page.reset();
        PageRequest request;
        request.Kind = PageKind::Ports;
        request.BoardKind = kind;
        request.BoardNumber = slot;
        page.reset(static_cast<TFrame_Ports*>(CreateConfigurationPage(*form, request)));
        page->show();
        return page.get();
    }
    void Store() {
        // The pause lasts until the method returns and so covers the whole transfer.
        const ChangeTrackingPause pause;
        page->TransferData(1);
    }

    PortEntry& Port(int index) { return form->WorkingImage.PortTable[index]; }
    static void SetName(PortEntry& port, const char* text) { SetText(port.Text, text); }

    template <typename T> T* Control(const QString& name) { return gui::Find<T>(page.get(), name); }
    // Selects the entry as the user does: the box is entered, then the entry chosen.
    void Choose(const QString& box, int index) {
        auto* combo = Control<QComboBox>(box);
        gui::MoveFocus(combo);
        combo->setCurrentIndex(index);
        // Qt sends activated for user actions but not for setCurrentIndex, so it is emitted by
        // hand.
        emit combo->activated(index);
    }
    QStringList Entries(const QString& box) {
        QStringList items;
        auto* combo = Control<QComboBox>(box);
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    // Asks relative to the page, so a hidden window around the page does not turn the answer to
    // false.
    bool Shown(const QString& name) { return Control<QWidget>(name)->isVisibleTo(page.get()); }

    std::unique_ptr<TFrame_Ports> page;
};
