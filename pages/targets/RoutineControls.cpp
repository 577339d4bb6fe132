/*
 * Supplies the building blocks for routine call frames: reading numbers from text, creating labels
 * and fault-call fields at fixed places, and translating between list items and target numbers. In
 * TargetChoices, Items and Numbers grow together through Add, and item 0 stands for no target.
 */
#include "pages/targets/RoutineControls.h"

#include "shell/Globalfkt.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>

#include <algorithm>

namespace routine {

// The whole trimmed text must be a number: " 12 " gives 12, while "12a", an empty text or a value
// too large for int gives the fallback.
int NumberOf(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QLabel* AddLabel(QWidget* parent, const QString& name, int left, int top, int width, const QString& text) {
    auto* label = NewControl<QLabel>(parent, name, text);
    label->setGeometry(left, top, width, 16);
    return label;
}

void AddLabels(QWidget* parent, std::span<const LabelPlace> places) {
    for (const LabelPlace& place : places) {
        AddLabel(parent, place.Name, place.Left, place.Top, place.Width);
    }
}

FaultCallNumberEdits AddFaultCallNumberEdits(QWidget* parent, int top) {
    FaultCallNumberEdits edits;
    edits.LabelStoeRNb = AddLabel(parent, "LabelStoeRNb", 620, top + 2, 100);
    edits.EditStoeRNb = NewControl<Edit>(parent, "EditStoeRNb");
    edits.EditStoeRNb->setGeometry(725, top, 40, 20);
    AddLabel(parent, "LabelKwz3", 780, top + 2, 30, "Kwz")->hide();
    edits.EditKwz3 = NewControl<Edit>(parent, "EditKwz3");
    edits.EditKwz3->setGeometry(815, top, 40, 20);
    edits.EditKwz3->hide();
    for (Edit* edit : {edits.EditStoeRNb, edits.EditKwz3}) {
        edit->setMaxLength(3);
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    return edits;
}

void TargetChoices::Add(const QString& name, std::int32_t number) {
    Items << name;
    Numbers.push_back(number);
}

// Number 0 and unlisted numbers both lead to the placeholder; of duplicates the first is taken.
int TargetChoices::ItemOf(std::int32_t number) const {
    if (number == 0) {
        return 0;
    }
    const auto found = std::find(Numbers.begin(), Numbers.end(), number);
    return found == Numbers.end() ? 0 : static_cast<int>(found - Numbers.begin());
}

// A box without a selection passes -1 and gets 0, the same as the placeholder.
std::int32_t TargetChoices::NumberAt(int item) const {
    return item > 0 && item < static_cast<int>(Numbers.size()) ? Numbers[static_cast<std::size_t>(item)] : 0;
}

} // namespace routine
