#include "pages/targets/RoutineControls.h"

#include "widgets/Controls.h"

#include <QLabel>

#include <algorithm>

namespace routine {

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

void TargetChoices::Add(const QString& name, std::int32_t number) {
    Items << name;
    Numbers.push_back(number);
}

int TargetChoices::ItemOf(std::int32_t number) const {
    if (number == 0) {
        return 0;
    }
    const auto found = std::find(Numbers.begin(), Numbers.end(), number);
    return found == Numbers.end() ? 0 : static_cast<int>(found - Numbers.begin());
}

std::int32_t TargetChoices::NumberAt(int item) const {
    return item > 0 && item < static_cast<int>(Numbers.size()) ? Numbers[static_cast<std::size_t>(item)] : 0;
}

} // namespace routine
