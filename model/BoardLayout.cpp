/*
 * Works out which line and port numbers each board slot covers and which tree node it shows.
 * BuildBoardLayout numbers the slots from the image's board table, then lets three panel steps
 * overwrite parts of the result, so the numbering has to run first and a later step wins where two
 * apply. Each panel step gives the lowest lines to the units from slot 1 up and moves the main
 * board in slot 0 behind them. DeviceLastLineAndPort reads the finished ranges to find the
 * device's end.
 */
#include "model/BoardLayout.h"

#include "model/BoardCapacity.h"

#include <algorithm>

namespace {

// Node kind of each board code; code 0 (empty slot) has none.
constexpr std::array<int, BoardCodeCount> NodeKindByCode{0,  25, 26, 27, 28, 39, 37,
                                                         24, 29, 24, 24, 30, 31, 24};

constexpr int DavCode = 3;
constexpr int Miw1Code = 11;
constexpr int Miw3Code = 12;
constexpr int PanelComUse = 6;
constexpr int PanelComUseAlternative = 7;

// Leaves ports and BoardCode alone, so a panel step can replace just the lines of a slot.
void SetLines(BoardRange& range, int first, int last) {
    range.FirstLine = first;
    range.LastLine = last;
}

void SetPorts(BoardRange& range, int first, int last) {
    range.FirstPort = first;
    range.LastPort = last;
}

bool AnyComUse(const SystemSettings& settings, int use) {
    return settings.Com2Function == use || settings.Com3Function == use || settings.Com4Function == use;
}

void NumberBoards(BoardLayout& layout, const ConfigImage& image, const OptionBlock& options) {
    const BoardCountTable& lines = BoardLineCounts(options.LineFunctionOption != 0);
    const BoardCountTable& ports = BoardPortCounts(options.LineFunctionOption != 0);
    // Both counters hold the first number for slot 0 but the last used number after it, hence the
    // + 1 in running numbering.
    int nextLine = 1;
    int nextPort = 1;
    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const int code = image.BoardSlotTable[k].BoardType;
        if (code == 0) {
            continue;
        }
        BoardRange& range = layout.Ranges[k];
        const int slot = static_cast<int>(k);
        // A code outside the table gets node kind 0, yet the slot still counts as occupied because
        // BoardCode is not 0.
        layout.NodeKinds[k] = BoardCount(NodeKindByCode, code);
        range.BoardCode = code;
        layout.HasDavBoard = layout.HasDavBoard || code == DavCode;
        layout.HasMiwBoard = layout.HasMiwBoard || code == Miw1Code || code == Miw3Code;
        if (k == 0) {
            SetLines(range, nextLine, BoardCount(lines, code));
            SetPorts(range, nextPort, BoardCount(ports, code));
            nextLine = range.LastLine;
            nextPort = range.LastPort;
        } else if (options.RunningNumbering == 0) {
            // Fixed numbering reserves 15 lines per slot whatever the board provides: slot 1 gets
            // 9-23, slot 2 gets 24-38.
            SetLines(range, 15 * slot - 6, 15 * slot + 8);
            SetPorts(range, 8 * slot - 6, 8 * slot + 1);
        } else if (options.RunningNumbering == 1) {
            SetLines(range, nextLine + 1, nextLine + BoardCount(lines, code));
            SetPorts(range, nextPort + 1, nextPort + BoardCount(ports, code));
            nextLine = range.LastLine;
            nextPort = range.LastPort;
        }
    }
}

void ApplyPanelInterface(BoardLayout& layout, int panelInterface) {
    static constexpr int MainBoardFirstLine[] = {0, 9, 17, 65};
    static constexpr int Units[] = {0, 1, 1, 4};
    // Must precede the lookups below, as the value indexes both four-entry tables.
    if (panelInterface < 1 || panelInterface > 3) {
        return;
    }
    const int unitLines = panelInterface == 1 ? 8 : 16;
    for (int unit = 1; unit <= Units[panelInterface]; ++unit) {
        layout.NodeKinds[static_cast<std::size_t>(unit)] = PanelInterfaceNodeKind;
        SetLines(layout.Ranges[static_cast<std::size_t>(unit)], (unit - 1) * unitLines + 1, unit * unitLines);
    }
    const int first = MainBoardFirstLine[panelInterface];
    SetLines(layout.Ranges[0], first, first + 7);
    SetPorts(layout.Ranges[0], 1, 2);
}

void ApplyGmaVariant(BoardLayout& layout, int gmaVariant) {
    if (gmaVariant != 1 && gmaVariant != 2) {
        return;
    }
    for (int unit = 1; unit <= gmaVariant; ++unit) {
        BoardRange& range = layout.Ranges[static_cast<std::size_t>(unit)];
        layout.NodeKinds[static_cast<std::size_t>(unit)] = GmaNodeKind;
        SetLines(range, (unit - 1) * 16 + 1, unit * 16);
        SetPorts(range, (unit - 1) * 8 + 1, unit * 8);
    }
    const int first = gmaVariant * 16 + 1;
    SetLines(layout.Ranges[0], first, first + 7);
    SetPorts(layout.Ranges[0], 9, 10);
}

void ApplyHagerDaitem(BoardLayout& layout, const ConfigImage& image) {
    const int variant = image.SystemTypeWords.PanelVariant;
    // The variant counts only while one of COM 2 to 4 has the panel use.
    if (!AnyComUse(image.SystemSettings, PanelComUse) || (variant != 1 && variant != 2)) {
        return;
    }
    layout.PanelNameVariant = variant;
    const int unitLines = variant == 1 ? 8 : 16;
    for (int unit = 1; unit <= variant; ++unit) {
        layout.NodeKinds[static_cast<std::size_t>(unit)] = HagerDaitemNodeKind;
        SetLines(layout.Ranges[static_cast<std::size_t>(unit)], (unit - 1) * unitLines + 1, unit * unitLines);
    }
    SetPorts(layout.Ranges[1], 1, 4);
    const int first = variant * unitLines + 1;
    SetLines(layout.Ranges[0], first, first + 7);
    SetPorts(layout.Ranges[0], 5, 6);
}

} // namespace

BoardLayout BuildBoardLayout(const ConfigImage& image, const OptionBlock& options) {
    BoardLayout layout;
    NumberBoards(layout, image, options);
    ApplyPanelInterface(layout, image.SystemFlagsTail.PanelInterface);
    ApplyGmaVariant(layout, image.SystemTypeWords.GmaVariant);
    ApplyHagerDaitem(layout, image);
    return layout;
}

DeviceEnd DeviceLastLineAndPort(const ConfigImage& image, const BoardRangeTable& ranges) {
    const int panelInterface = image.SystemFlagsTail.PanelInterface;
    const bool mainBoardEnds = (panelInterface >= 1 && panelInterface <= 3) ||
                               AnyComUse(image.SystemSettings, PanelComUse) ||
                               AnyComUse(image.SystemSettings, PanelComUseAlternative);
    DeviceEnd end;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (ranges[k].BoardCode != 0) {
            // Each occupied slot overwrites the result, so the last one decides; with no board
            // both numbers stay 0.
            const BoardRange& taken = mainBoardEnds ? ranges[0] : ranges[k];
            end = {taken.LastLine, taken.LastPort};
        }
    }
    return end;
}
