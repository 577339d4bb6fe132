#pragma once

#include "pages/targets/RoutineControls.h"

#include <array>
#include <cstdint>
#include <functional>

class ComboBox;
class QLabel;
class QWidget;

// The eight NSL target lists of a timed fault call (CBoxR2WegZ1..CBoxR2WegZ8) in four columns of two
// rows, each with its number label; with the primary/alternative option three columns of a primary
// (upper) and a secondary (lower) target, lists 7 and 8 hidden and set to no target.
class FaultTargetLists {
public:
    static constexpr int Count = 8;

    struct Layout {
        std::array<int, 4> NormalColumns;
        std::array<int, 3> PrimaryColumns;
        int PrimaryLabelLeft; // LabelPrim2 and LabelSek2
        std::array<const char*, Count> NumberLabelNames;
    };

    // A change of a list runs `onChange`.
    FaultTargetLists(QWidget* parent, const Layout& layout, std::function<void()> onChange);

    void Arrange(bool primaryAlternative);
    // Every list gets the choices and selects the item of its stored target (no target when not offered).
    void Load(const routine::TargetChoices& choices, const std::uint8_t* targets);
    // Stores the lists' targets into the first eight bytes, only while the lists offer any target.
    void Store(const routine::TargetChoices& choices, std::uint8_t* targets) const;
    void SelectNone();

    std::array<ComboBox*, Count> Lists{};
    std::array<QLabel*, Count> NumberLabels{};
    QLabel* LabelPrim2 = nullptr;
    QLabel* LabelSek2 = nullptr;

private:
    Layout layout_;
};
