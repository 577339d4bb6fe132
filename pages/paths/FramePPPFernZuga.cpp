/*
 * Lets the user pick the PPP target of one ISDN remote entry. The constructor lists the named
 * targets of one direction and loads the entry; TransferData loads on 0 and stores otherwise,
 * translating between list position and table index through itemTargets_.
 */
#include "pages/paths/FramePPPFernZuga.h"

#include "model/ConfigImage.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QLabel>

namespace {

IsdnRemoteEntry& EntryOf(int index) {
    return MainForm->WorkingImage.IsdnRemoteTable[index];
}

} // namespace

TFramePPPFernZuga::TFramePPPFernZuga(QWidget* owner, int entryIndex, int directionFilter)
    : QWidget(owner), entryIndex_(entryIndex) {
    resize(125, 24);
    LabelPPPZiel = NewControl<QLabel>(this, "LabelPPPZiel");
    LabelPPPZiel->move(8, 4);
    CoBoxZiel = NewControl<ComboBox>(this, "CoBoxZiel");
    CoBoxZiel->setGeometry(0, 0, 125, 21);
    CoBoxZiel->OnChange = [this](QWidget*) { CoBoxZielChange(); };

    // Lives to the end of the constructor, so it spans both the filling and the first load.
    const ChangeTrackingPause pause;
    QStringList items{"----"};
    // Runs parallel to the items; the 0 here is only a filler for "----". If targets 2 and 5
    // match, it holds 0, 2, 5.
    itemTargets_ = {0};
    const ConfigImage& image = MainForm->WorkingImage;
    for (int index = 0; index < static_cast<int>(PppTargetCount); ++index) {
        const PppTargetEntry& target = image.PppTargetTable[index];
        if (!TextOf(target.Name).empty() && target.PairSelect == directionFilter) {
            items.append(FieldText(target.Name));
            itemTargets_.push_back(index);
        }
    }
    CoBoxZiel->SetItems(items);
    CoBoxZiel->SetItemIndex(0);
    TransferData(0);
}

void TFramePPPFernZuga::TransferData(int direction) {
    IsdnRemoteEntry& entry = EntryOf(entryIndex_);
    if (direction == 0) {
        if (entry.FlagG == 0) {
            CoBoxZiel->SetItemIndex(0);
            return;
        }
        // Searched from the end because target 0 may be listed too: its real item is then found
        // before the filler at position 0.
        for (int item = static_cast<int>(itemTargets_.size()) - 1; item >= 0; --item) {
            if (itemTargets_[static_cast<std::size_t>(item)] == entry.Value2) {
                CoBoxZiel->SetItemIndex(item);
                return;
            }
        }
        return;
    }
    // A locked configuration is left unchanged.
    if (MainForm->WorkingOptionBlock.LockState != 0) {
        return;
    }
    // No selection (-1) counts as "----", which stores FlagG 0 and Value2 0.
    const int item = std::max(CoBoxZiel->ItemIndex(), 0);
    entry.Value1 = 0;
    entry.FlagG = item != 0 ? 1 : 0;
    entry.Value2 = itemTargets_[static_cast<std::size_t>(item)];
}

void TFramePPPFernZuga::CoBoxZielChange() {
    MainForm->GlobalFkt->MarkConfigurationModified();
    // The callback is optional and receives true when no target is chosen.
    if (EnableEntryOptions) {
        EnableEntryOptions(CoBoxZiel->ItemIndex() == 0, entryIndex_);
    }
}
