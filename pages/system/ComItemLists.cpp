/*
 * Decides which uses the COM2, COM3 and COM4 boxes offer, and translates between a use and the
 * function and baud codes kept for a port. ComListsFor starts from the configuration type and the
 * panel port and lets the device family replace the COM2 list at the end. The order inside a list
 * is the item order of the box, so reordering one changes what an index means. No state is kept;
 * results depend on the arguments alone.
 */
#include "pages/system/ComItemLists.h"

#include <algorithm>
#include <array>

namespace {

using enum ComUse;

const std::vector<ComUse> ListA{None, IoBus, Modem, Serial, Panel};
const std::vector<ComUse> ListB{None, Modem, Serial, Panel};
const std::vector<ComUse> ListC{None, IoBus, Serial, Panel};
const std::vector<ComUse> ListD{None, Serial, Panel};
const std::vector<ComUse> ListE{None, Modem, Panel};
const std::vector<ComUse> ListF{None, IoBus, Panel};

bool HasGsmPath(int configType) {
    constexpr std::array<int, 7> types{1, 3, 4, 7, 8, 10, 11};
    return std::find(types.begin(), types.end(), configType) != types.end();
}

// The types whose fixed-port families keep their COM2 list of the general rule.
bool KeepsGeneralCom2(int configType) {
    constexpr std::array<int, 7> types{0, 1, 2, 4, 5, 6, 8};
    return std::find(types.begin(), types.end(), configType) != types.end();
}

// The count must not exceed the size of the list. The callers take 3 of 4 and 2 of 3 entries,
// which drops Panel from the end.
std::vector<ComUse> Leading(const std::vector<ComUse>& list, std::size_t count) {
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace

ComItemLists ComListsFor(int configType, int deviceFamily, int panelComPort) {
    const bool panelBeyondCom2 = panelComPort == 3 || panelComPort == 4;
    ComItemLists lists;
    if (HasGsmPath(configType)) {
        lists = {panelBeyondCom2 ? ListB : ListA, Leading(ListB, 3), ListB};
    } else {
        lists = {panelBeyondCom2 ? ListD : ListC, Leading(ListD, 2), ListD};
    }
    // Has to come last, as it replaces the COM2 list chosen above: type 3 in family 2 ends with
    // ListF, without Modem and Serial.
    if (IsFixedComFamily(deviceFamily) && !KeepsGeneralCom2(configType)) {
        lists.Com2 = configType == 11 ? ListE : ListF;
    }
    return lists;
}

std::optional<ComUse> ComUseOfFunction(int function) {
    // Several codes share a use (1 and 2, 3 and 8, 6 and 7), so ComCodesOfUse needs more than the
    // use to find the way back.
    constexpr std::array<ComUse, 9> uses{None, IoBus, IoBus, Modem, Serial, None, Panel, Panel, Modem};
    if (function < 0 || function >= static_cast<int>(uses.size())) {
        return std::nullopt;
    }
    return uses[static_cast<std::size_t>(function)];
}

std::optional<ComCodes> ComCodesOfUse(ComUse use, int port, int configType, int s1Item, int baudItem,
                                      int panelFunction) {
    switch (use) {
    case Modem:
        if (port == 2 && configType == 11) {
            return ComCodes{8, 3};
        }
        return ComCodes{3, configType == 7 || configType == 8 ? 3 : 1};
    case Serial:
        return ComCodes{4, baudItem};
    case IoBus:
        return ComCodes{s1Item == 0 ? 1 : 2, 1};
    case Panel:
        if (panelFunction == 0) {
            return std::nullopt;
        }
        return ComCodes{panelFunction, baudItem};
    default:
        return ComCodes{0, 0};
    }
}
