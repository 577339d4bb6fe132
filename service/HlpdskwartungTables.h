/*
 * Gives the maintenance test page one way to read three parallel sets of configuration tables.
 * Each reader that takes a channel switches to the SMS or voice table for 1 or 2 and to the NSL
 * table for any other value. FillRows asks them which rows to build, and MarkedDestinations turns
 * the returned destination slots into the list of a row. The slots are views into the
 * configuration image, not copies, so they must not outlive it. No reader checks its indexes; that
 * is left to the caller.
 */
#pragma once

#include "common/Cp1252.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <span>

// What the maintenance test page and its rows read of the configuration, by channel
// (0 NSL, 1 SMS, 2 voice). Lines are absolute, 1 to 256.
namespace wartung {

inline constexpr int LineNotReported = 255;
inline constexpr int LastLine = static_cast<int>(LineCount);

using Targets = std::span<const std::int32_t, TargetSlotCount>;

// One system-message item: its language key, the system-message kind it is tested as, the console
// LED that mirrors it and its slot among the record's message codes.
struct SystemItem {
    const char* Key;
    int Kind;
    const char* Led;
    int CodeSlot;
};

// The position in this table is the item number and also the index into EventEnabled, so entries
// cannot be reordered freely. Kinds begin at 3 because SelectRow uses 1 for lines and 2 for
// routine calls; 0 means no kind.
inline constexpr SystemItem SystemItems[SysEventCount] = {
    {"Weg1", 3, "ImageLedISDN", 0},      {"Weg2", 4, "ImageLed2Weg", 1},       {"Lan2", 0, nullptr, 2},
    {"NetzStoeAL", 5, "ImageLedNetzSpg", 3}, {"AkkuStoeAL", 6, "ImageLedBattSpg", 4}, {"S1Stoer", 7, "ImageLEDPort3", 5},
    {"Sabotage", 8, "ImageSaboAktiv", 9}, {"Reset", 9, nullptr, 6},           {"Revision", 10, "ImageLedWartung", 8},
};

inline std::size_t At(int index) {
    return static_cast<std::size_t>(index);
}

inline Targets LineTargets(const ConfigImage& image, int channel, int line) {
    const std::size_t l = At(line - 1);
    switch (channel) {
    case 1:
        return Targets(image.LineSmsTable[l].Target);
    case 2:
        return Targets(image.LineVoiceTable[l].Target);
    default:
        return Targets(image.LineNslTable[l].Target);
    }
}

// The mark for an unused line differs by channel: Mode 0 for SMS and voice, but 255 for NSL, where
// 0 counts as used.
inline bool LineUsed(const ConfigImage& image, int channel, int line) {
    const std::size_t l = At(line - 1);
    switch (channel) {
    case 1:
        return image.LineSmsTable[l].Mode != 0;
    case 2:
        return image.LineVoiceTable[l].Mode != 0;
    default:
        return image.LineNslTable[l].Mode != LineNotReported;
    }
}

inline Targets RoutineTargets(const ConfigImage& image, int channel, int record) {
    switch (channel) {
    case 1:
        return Targets(image.RoutineSmsTable[At(record)].Targets);
    case 2:
        return Targets(image.RoutineVoiceTable[At(record)].Targets);
    default:
        return Targets(image.RoutineNslTable[At(record)].Targets);
    }
}

inline Targets SystemTargets(const ConfigImage& image, int channel, int record) {
    switch (channel) {
    case 1:
        return Targets(image.SysMsgSmsTable[At(record)].TargetNo);
    case 2:
        return Targets(image.SysMsgVoiceTable[At(record)].TargetNo);
    default:
        return Targets(image.SysMsgNslTable[At(record)].TargetNo);
    }
}

inline bool SystemItemOn(const ConfigImage& image, int channel, int record, int item) {
    switch (channel) {
    case 1:
        return image.SysMsgSmsTable[At(record)].EventEnabled[At(item)] != 0;
    case 2:
        return image.SysMsgVoiceTable[At(record)].EventEnabled[At(item)] != 0;
    default:
        return image.SysMsgNslTable[At(record)].EventEnabled[At(item)] != 0;
    }
}

inline bool AnyTarget(Targets targets) {
    return std::any_of(targets.begin(), targets.end(), [](std::int32_t v) { return v != 0; });
}

inline QString FieldString(std::span<const char> field) {
    // The fields hold Windows-1252 text, while fromStdString expects UTF-8, hence the conversion
    // in between.
    return QString::fromStdString(Cp1252ToUtf8(TextOf(field)));
}

} // namespace wartung
