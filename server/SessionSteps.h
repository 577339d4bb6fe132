#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <optional>
#include <string>

// The parts of one session step, shared by the engine's files.

struct SessionStep {
    DeviceConnection& Record;
    bool Broadcast;
    const std::string& Number;
};

// A value: the step ends and RunSession returns it. Nothing: the step goes on.
using StepResult = std::optional<int>;
inline constexpr StepResult StepGoesOn = std::nullopt;

// The action of the current state in the sending phase.
StepResult SendingPhase(SessionStep& step);
// State 15: picks the next transfer from the task bits.
StepResult DispatchTasks(DeviceConnection& record);
// One received frame (group, command, payload).
StepResult HandleFrame(SessionStep& step, std::uint8_t* frame, int length);
// Ends the session: state 13 and the result -1.
StepResult EndSession(DeviceConnection& record);
