/*
 * Builds eight target lists with number labels on a parent widget and moves their selections to
 * and from a byte array. The constructor gives each list just the no-target entry and left edge 0,
 * so Arrange has to place them before they can be used. Load fills the lists and Store reads them
 * back. Load also selects items in lists that Arrange has hidden, so Arrange must run again after
 * Load to reset those.
 */
#include "pages/targets/FaultTargetLists.h"

#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QLabel>

namespace {

constexpr int RowTops[] = {56, 80};
constexpr int ListWidth = 125;
constexpr int NumberLabelWidth = 8;
constexpr int NumberLabelOffset = 10; // a number label starts this far left of its list

} // namespace

FaultTargetLists::FaultTargetLists(QWidget* parent, const Layout& layout, std::function<void()> onChange)
    : layout_(layout) {
    LabelPrim2 = routine::AddLabel(parent, "LabelPrim2", layout.PrimaryLabelLeft, RowTops[0] + 3, 60);
    LabelSek2 = routine::AddLabel(parent, "LabelSek2", layout.PrimaryLabelLeft, RowTops[1] + 3, 60);
    for (int k = 0; k < Count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto* list = NewControl<ComboBox>(parent, "CBoxR2WegZ" + QString::number(k + 1));
        list->resize(ListWidth, 21);
        SetTop(list, RowTops[k % 2]);
        list->SetItems({routine::NoTarget});
        list->SetItemIndex(0);
        list->OnChange = [onChange](QWidget*) { onChange(); };
        Lists[i] = list;
        NumberLabels[i] =
            routine::AddLabel(parent, layout.NumberLabelNames[i], 0, RowTops[k % 2] + 3, NumberLabelWidth);
        NumberLabels[i]->setAlignment(Qt::AlignRight);
    }
}

void FaultTargetLists::Arrange(bool primaryAlternative) {
    for (int k = 0; k < Count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const auto column = static_cast<std::size_t>(k / 2);
        // With k = 6 or 7 the column is 3, outside the three primary columns, so both lists are
        // hidden. The continue below also keeps that column from indexing past the end of
        // PrimaryColumns.
        const bool shown = !primaryAlternative || column < layout_.PrimaryColumns.size();
        Lists[i]->setVisible(shown);
        NumberLabels[i]->setVisible(shown);
        if (!shown) {
            Lists[i]->SetItemIndex(0);
            continue;
        }
        const int left = primaryAlternative ? layout_.PrimaryColumns[column] : layout_.NormalColumns[column];
        SetLeft(Lists[i], left);
        SetLeft(NumberLabels[i], left - NumberLabelOffset);
        // Primary numbering counts pairs: k = 4 and k = 5 both show 3, while the normal layout
        // shows 5 and 6.
        NumberLabels[i]->setText(QString::number(primaryAlternative ? k / 2 + 1 : k + 1));
    }
    LabelPrim2->setVisible(primaryAlternative);
    LabelSek2->setVisible(primaryAlternative);
}

void FaultTargetLists::Load(const routine::TargetChoices& choices, const std::uint8_t* targets) {
    for (int k = 0; k < Count; ++k) {
        ComboBox* list = Lists[static_cast<std::size_t>(k)];
        list->SetItems(choices.Items);
        list->SetItemIndex(choices.ItemOf(targets[k]));
    }
}

void FaultTargetLists::Store(const routine::TargetChoices& choices, std::uint8_t* targets) const {
    // With a single item the lists have no real target to offer, and storing would replace the
    // saved targets with that one entry, so the bytes stay untouched.
    if (Lists[0]->count() <= 1) {
        return;
    }
    for (int k = 0; k < Count; ++k) {
        targets[k] =
            static_cast<std::uint8_t>(choices.NumberAt(Lists[static_cast<std::size_t>(k)]->ItemIndex()));
    }
}

void FaultTargetLists::SelectNone() {
    for (ComboBox* list : Lists) {
        list->SetItemIndex(0);
    }
}
