/*
 * Gives the engine its wall clock, monotonic clock and clock setter through three replaceable
 * functions, all guarded by one mutex. EngineSeconds and EngineLocalTime both derive from
 * EngineNow, so replacing that one clock changes them too.
 */
#include "server/EngineClock.h"

#include <mutex>

namespace {

// The functions run while this lock is held, so a replacement must not call back into the
// functions below that take it.
std::mutex gClockLock;
ServerClock gClock = [] { return std::chrono::system_clock::now(); };
MonotonicClock gMonotonic = SteadyClockSeconds;
ClockSetter gSetter = [](const timespec& time) { return ::clock_settime(CLOCK_REALTIME, &time); };

} // namespace

std::chrono::system_clock::time_point EngineNow() {
    std::lock_guard guard(gClockLock);
    return gClock();
}

std::tm EngineLocalTime() {
    const std::time_t seconds = EngineSeconds();
    std::tm local{};
    // localtime_r fills the caller's struct, so threads do not share a result buffer.
    localtime_r(&seconds, &local);
    return local;
}

std::time_t EngineSeconds() {
    return std::chrono::system_clock::to_time_t(EngineNow());
}

void SetEngineClock(ServerClock clock) {
    std::lock_guard guard(gClockLock);
    gClock = std::move(clock);
}

std::int64_t SteadyClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t EngineMonotonicSeconds() {
    std::lock_guard guard(gClockLock);
    return gMonotonic();
}

void SetMonotonicClock(MonotonicClock clock) {
    std::lock_guard guard(gClockLock);
    gMonotonic = std::move(clock);
}

int SetSystemClock(const timespec& time) {
    std::lock_guard guard(gClockLock);
    return gSetter(time);
}

void SetClockSetter(ClockSetter setter) {
    std::lock_guard guard(gClockLock);
    gSetter = std::move(setter);
}
