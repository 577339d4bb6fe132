#pragma once

#include "server/EngineClock.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Runs the target in a fresh working directory (in memory where there is one), removed at the
// end, with a fixed clock that can never be set.
inline void EnterFuzzWorkingDirectory() {
    if (::chdir(MakeFuzzTempFolder().c_str()) != 0) {
        std::abort();
    }
    const auto now = std::chrono::system_clock::from_time_t(1710498600);
    SetEngineClock([now] { return now; });
    SetClockSetter([](const timespec&) { return -1; });
}
