/*
 * Tells whether optional features are in use in a configuration image, and clears or resets the
 * fields behind them. The query functions take the image as const, while the clearing ones change
 * it in place and return nothing. Two further functions build text lists of line or target
 * numbers. No state is kept between calls, so the functions can be used on their own and in any
 * order.
 */
#include "model/ExtendedOptions.h"

#include "common/Ipv4Address.h"
#include "model/FieldText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace ExtendedOptions {
namespace {

constexpr std::int32_t NoNslMessage = 255;
constexpr int MaintenanceFunction = 10;
constexpr int AnyPathWord = 2;
// Weg1, Weg2, NetzStoeAL, AkkuStoeAL, S1Stoer, Reset, Revision.
constexpr std::size_t SystemRowsWithLineNumbers[] = {0, 1, 3, 4, 5, 7, 8};
// Entries 7 and 8 of the twelve target entries.
constexpr std::size_t AlternativeSlots[] = {6, 7};

// Five dashes stand for no announcement, the same as an empty name.
bool HasAnnouncement(std::string_view name) {
    return !name.empty() && name != "-----";
}

template <typename Table, typename Predicate> bool Any(const Table& table, Predicate predicate) {
    return std::any_of(std::begin(table), std::end(table), predicate);
}

// Taking the array by reference with its size accepts only full target arrays, so slots 6 and 7
// are sure to exist.
template <typename Entry> void ClearAlternativeSlots(Entry (&targets)[TargetSlotCount]) {
    for (const std::size_t slot : AlternativeSlots) {
        targets[slot] = 0;
    }
}

} // namespace

// nslOnly limits the test of the lines to NSL messages. The ports are examined in either case, and
// one field that is not at its default is enough.
bool LinesOrPortsInUse(const ConfigImage& image, bool nslOnly) {
    for (std::size_t i = 0; i < LineCount; ++i) {
        if (image.LineNslTable[i].Mode != NoNslMessage ||
            (!nslOnly && (!TextOf(image.LineSmsTable[i].Text).empty() ||
                          HasAnnouncement(TextOf(image.LineVoiceTable[i].Announcement))))) {
            return true;
        }
    }
    return Any(image.PortTable, [](const PortEntry& port) {
        return port.Function != 0 || !TextOf(port.Text).empty() || port.Opt1 != 0 || port.Opt2 != 0 ||
               port.Opt3 != 0;
    });
}

bool BoardFitted(const ConfigImage& image, int boardType) {
    return Any(image.BoardSlotTable,
               [boardType](const BoardSlotEntry& slot) { return slot.BoardType == boardType; });
}

bool AnyMultilockBoard(const ConfigImage& image) {
    return Any(image.BoardSlotTable, [](const BoardSlotEntry& slot) { return slot.Option8 != 0; });
}

bool AnySpecialLineFunction(const ConfigImage& image) {
    return Any(image.LineTable, [](const LineEntry& line) {
        // Kinds 0, 1, 2, 3 and 11 are the ordinary ones. Everything else counts as special, for
        // example the maintenance kind 10.
        return line.Kind != 0 && line.Kind != 1 && line.Kind != 2 && line.Kind != 3 && line.Kind != 11;
    });
}

bool AnyExtendedLineFunction(const ConfigImage& image) {
    return Any(image.LineTable, [](const LineEntry& line) { return line.LineSelect != 0; });
}

void ClearExtendedLineFunctions(ConfigImage& image) {
    for (LineEntry& line : image.LineTable) {
        line.LineSelect = 0;
    }
}

void ResetLineNumbers(ConfigImage& image) {
    for (std::size_t i = 0; i < LineCount; ++i) {
        // Address counts from 0, so the first line gets 0 and is shown as number 1. Afterwards all
        // numbers are unique.
        image.LineTable[i].Address = static_cast<std::int32_t>(i);
    }
}

void ClearSystemLineNumbers(ConfigImage& image) {
    for (SysMsgNsl& set : image.SysMsgNslTable) {
        // Only the rows listed above are cleared; the other rows of LineNo keep their values.
        for (const std::size_t row : SystemRowsWithLineNumbers) {
            set.LineNo[row] = 0;
        }
    }
    for (RoutineNslCall& call : image.RoutineNslTable) {
        call.LineNumber = 0;
    }
}

void ClearLineDelays(ConfigImage& image) {
    for (LineEntry& line : image.LineTable) {
        line.Value16 = 0;
    }
}

void ClearVirtualLines(ConfigImage& image) {
    // The table is an array inside the image, so sizeof covers all entries and not just a pointer.
    std::memset(image.VirtualLineTable, 0, sizeof image.VirtualLineTable);
}

void ClearAreas(ConfigImage& image) {
    for (LineEntry& line : image.LineTable) {
        line.GroupKey = 0;
    }
    for (PortEntry& port : image.PortTable) {
        std::fill(std::begin(port.Mask), std::end(port.Mask), 0);
        // After clearing, the first mask element is set again, so every port stays assigned to one
        // area instead of none.
        port.Mask[0] = 1;
    }
}

void ClearRoutineLeadTimes(ConfigImage& image) {
    for (std::size_t c = 0; c < RoutineCallCount; ++c) {
        image.RoutineNslTable[c].LeadTime = 0;
        image.RoutineSmsTable[c].LeadTime = 0;
        image.RoutineVoiceTable[c].LeadTime = 0;
    }
}

void ClearAlarmSimulation(ConfigImage& image) {
    for (PortEntry& port : image.PortTable) {
        port.FeatureBit = 0;
    }
}

// Empties target entries 7 and 8 in all NSL records, whichever way the option is switched. When it
// is on, the records are also set to use all targets.
void ApplyPrimaryAlternative(ConfigImage& image, bool on) {
    for (LineNslEntry& line : image.LineNslTable) {
        ClearAlternativeSlots(line.Target);
    }
    for (SysMsgNsl& set : image.SysMsgNslTable) {
        ClearAlternativeSlots(set.TargetNo);
    }
    for (RoutineNslCall& call : image.RoutineNslTable) {
        ClearAlternativeSlots(call.Targets);
    }
    ClearAlternativeSlots(image.RoutineTwoWayRecord.Targets);
    ClearAlternativeSlots(image.SingleDetectorBlock.Destination);
    // Switching off ends here, and the flags set below keep the values they have.
    if (!on) {
        return;
    }
    image.SingleDetectorBlock.Option2 = 1;
    for (LineNslEntry& line : image.LineNslTable) {
        line.FlagB = 1;
    }
    for (SysMsgNsl& set : image.SysMsgNslTable) {
        set.AllTargets = 1;
    }
    for (RoutineNslCall& call : image.RoutineNslTable) {
        call.AllTargets = 1;
        // Alternating is cleared together with setting AllTargets, so a routine call does not end
        // up with both.
        call.Alternating = 0;
    }
    image.RoutineTwoWayRecord.AllTargets = 1;
}

std::string MaintenanceLineList(const ConfigImage& image) {
    std::string list;
    for (std::size_t i = 0; i < LineCount; ++i) {
        if (image.LineTable[i].Kind == MaintenanceFunction) {
            list += std::to_string(i + 1) + ";";
        }
    }
    return list;
}

std::string HostNameList(const ConfigImage& image, int pathWord) {
    std::string list;
    for (std::size_t t = 0; t < NslTargetCount; ++t) {
        const NslTargetEntry& target = image.NslTargetTable[t];
        // A pathWord of 2 accepts targets on every path; other values must match PathSelect
        // exactly.
        if (pathWord != AnyPathWord && target.PathSelect != pathWord) {
            continue;
        }
        for (std::size_t k = 0; k < CallNumberCount; ++k) {
            const std::string_view number = TextOf(target.CallNumber[k]);
            if (!number.empty() && !LooksLikeIpAddress(number)) {
                // Adds target and number position, both counted from 1, with a blank before the
                // semicolon. A host name in the first number of target 3 gives "3.1 ;".
                list += std::to_string(t + 1) + "." + std::to_string(k + 1) + " ;";
            }
        }
    }
    return list;
}

} // namespace ExtendedOptions
