#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

// The one clock of the server engine (log file names, due jobs, file stamps, activation times).
// Tests replace it to set the time.
using ServerClock = std::function<std::chrono::system_clock::time_point()>;
// Sets the system clock; returns 0 or -1 with errno, as clock_settime does.
using ClockSetter = std::function<int(const timespec&)>;

std::chrono::system_clock::time_point EngineNow();
// EngineNow as local time.
std::tm EngineLocalTime();
// Seconds since 1970 of EngineNow.
std::time_t EngineSeconds();
// Test seam: replaces the clock (default: the system clock).
void SetEngineClock(ServerClock clock);

// The engine's monotonic clock in whole seconds (time-outs and repeats of the sessions).
using MonotonicClock = std::function<std::int64_t()>;

std::int64_t EngineMonotonicSeconds();
// The steady clock in whole seconds: the default of the monotonic clock.
std::int64_t SteadyClockSeconds();
// Test seam: replaces the monotonic clock.
void SetMonotonicClock(MonotonicClock clock);

// Sets CLOCK_REALTIME through the setter (default: clock_settime).
int SetSystemClock(const timespec& time);
// Test seam: replaces the setter, so that tests never set the machine's clock.
void SetClockSetter(ClockSetter setter);
