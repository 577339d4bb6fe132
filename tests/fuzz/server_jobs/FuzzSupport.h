#pragma once

#include "server/EngineClock.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::string gFuzzDirectory;

// Runs the target in a fresh working directory, removed at the end, with a fixed clock that
// can never be set.
inline void EnterFuzzWorkingDirectory() {
    gFuzzDirectory = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
    if (::mkdtemp(gFuzzDirectory.data()) == nullptr || ::chdir(gFuzzDirectory.c_str()) != 0) {
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gFuzzDirectory, ec);
    });
    const auto now = std::chrono::system_clock::from_time_t(1710498600);
    SetEngineClock([now] { return now; });
    SetClockSetter([](const timespec&) { return -1; });
}
