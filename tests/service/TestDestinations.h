#pragma once

#include "service/Framehlpdsk.h"
#include "widgets/ComboBox.h"

#include <array>
#include <vector>

// One alarm destination as the destination query stores it for the check panels.
struct TestDestination {
    QString Name;
    std::array<QString, 4> Numbers;
    QString Number;
};

// The destination list as the destination query leaves it: records and box items, item 0
// selected, then the box's change handler.
inline void StoreDestinations(TFrame_HlpDsk& frame, const char* comboName,
                              const std::vector<TestDestination>& destinations) {
    auto* combo = frame.Get<ComboBox>(comboName);
    combo->clear();
    for (std::size_t k = 0; k < destinations.size(); ++k) {
        const TestDestination& d = destinations[k];
        frame.DestinationList[k].Texts = {d.Name,       d.Numbers[0], d.Numbers[1],
                                          d.Numbers[2], d.Numbers[3], d.Number};
        combo->addItem(d.Name);
    }
    combo->setCurrentIndex(destinations.empty() ? -1 : 0);
    if (QString(comboName) == "CBoxZiel1") {
        frame.CBoxZiel1Change();
    } else {
        frame.CBoxInbZiel1Change();
    }
}
