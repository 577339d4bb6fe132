#pragma once

#include "model/ConfigImage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

// Schedule and target rules of the routine calls and of the timed fault calls.

enum class RoutineChannel { Nsl = 0, Sms = 1, Voice = 2 };

// A start time needs both lists set; an interval needs any of its three parts.
template <typename Call> bool HasStartTime(const Call& call) {
    return call.StartHour != 0 && call.StartMinute != 0;
}
template <typename Call> bool HasInterval(const Call& call) {
    return call.IntervalDays != 0 || call.IntervalHours != 0 || call.IntervalMinutes != 0;
}
template <typename Call> std::int64_t IntervalLengthMinutes(const Call& call) {
    return std::int64_t{call.IntervalDays} * 1440 + std::int64_t{call.IntervalHours} * 60 + call.IntervalMinutes;
}

// A hazard alarm panel that can trigger a routine call is configured.
bool RoutinePanelPresent(const ConfigImage& image);

// The failed rule of a stored routine call: the [Allg] key of its message, and whether the message
// carries the routine prefix. Key null: the call passes.
struct RoutineCheckResult {
    const char* Key = nullptr;
    bool Prefixed = true;
};

// The rules after the line-number check, on routine call `index` (0-3) of the channel.
RoutineCheckResult CheckRoutineCall(const ConfigImage& image, RoutineChannel channel, int index);

// A bound pair refused: the maximum is given and not above the minimum.
inline bool RangeRefused(std::int64_t minimum, std::int64_t maximum) {
    return maximum != 0 && minimum >= maximum;
}

// Window minutes are 0-59, or 99 for no time limit.
inline bool WindowMinutesValid(std::int32_t minutes) {
    return minutes <= 59 || minutes == 99;
}

// A window takes part when it has a duration and an interval minimum.
inline bool WindowComplete(std::int64_t hours, std::int64_t minutes, std::int64_t intervalMin) {
    return (hours != 0 || minutes != 0) && intervalMin != 0;
}

// Sub-type 3 makes NSL target 2 the substitute of target 1: 2 alone is refused.
template <typename Slot> bool SubstituteWithoutPrimary(const Slot (&targets)[TargetSlotCount]) {
    const auto has = [&](int t) { return std::find(std::begin(targets), std::end(targets), t) != std::end(targets); };
    return has(2) && !has(1);
}

// The window and target rules of a timed fault call: the [Allg] key of the first that fails, or null.
const char* CheckFaultCallWindows(const FaultCallRecord& record, int configSubType);
