#pragma once

#include "platform/capi/CapiSimulator.h"
#include "tests/support/WaitUntil.h"

#include <cstdint>

// Runs `send`, which sends `frames` far-end frames, and waits until the simulated exchange has
// handled them.
template <typename Send> bool HandledByExchange(Send send, std::uint64_t frames = 1) {
    const std::uint64_t before = gCapiSimulator.FarEndFramesHandled();
    send();
    return WaitUntil([&] { return gCapiSimulator.FarEndFramesHandled() >= before + frames; });
}
