#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <cstdint>
#include <span>

// The device's answers: one handler per request. Frames without a handler are only acknowledged
// (and recorded). Each table lives in its own file; the first table that has a handler wins.
namespace devsim {

// A group of 0 stands for every group above '1' (the module groups of a device type).
inline constexpr std::uint8_t AnyModuleGroup = 0;

struct Answer {
    std::uint8_t Group;
    std::uint8_t Command;
    void (*Handler)(SimulatedDevice& device, const ReceivedFrame& frame);
};

// Identification, protocol, login, forwarding, end of service and the history dump.
std::span<const Answer> ControlAnswers();
// Configuration, statistics, history, firmware and file transfers.
std::span<const Answer> TransferAnswers();
// The configuration program's requests in direct mode, searched before the others.
std::span<const Answer> DirectAnswers();

// The handler of the frame, or null.
const Answer* FindAnswer(std::uint8_t group, std::uint8_t command, bool direct = false);

} // namespace devsim
