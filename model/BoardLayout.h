#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <array>

// Line and port ranges of the board slots as the image's boards and panel settings give them, and what
// the navigation tree shows for each slot.
struct BoardLayout {
    BoardRangeTable Ranges{};
    // Navigation-tree node kind of each slot; 0 = the slot has no node.
    std::array<int, BoardSlotCount> NodeKinds{};
    bool HasDavBoard = false; // some slot holds code 3
    bool HasMiwBoard = false; // some slot holds code 11 or 12
    // The panel variant whose name the panel node shows (1 or 2), 0 when none.
    int PanelNameVariant = 0;
};

// Node kinds of the panel overrides.
inline constexpr int PanelInterfaceNodeKind = 33;
inline constexpr int HagerDaitemNodeKind = 35;
inline constexpr int GmaNodeKind = 38;

BoardLayout BuildBoardLayout(const ConfigImage& image, const OptionBlock& options);

// The device's last line and port (1-based): where the lines and ports beyond the device begin as 0-based
// indexes.
struct DeviceEnd {
    int LastLine = 0;
    int LastPort = 0;
};

DeviceEnd DeviceLastLineAndPort(const ConfigImage& image, const BoardRangeTable& ranges);
