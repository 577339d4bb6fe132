/*
 * Keeps two independent time-outs per connection, each as a start time and a length in seconds.
 * Nothing fires by itself: the expiry tests have to be polled, and each reports an expiry once by
 * clearing the length.
 */
#include "server/SessionTimers.h"

#include "server/EngineClock.h"
#include "server/LinkLog.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

void StartStateTimer(DeviceConnection& record, int seconds) {
    record.StateTimerStart = EngineMonotonicSeconds();
    record.StateTimerLength = seconds;
}

bool StateTimerExpired(DeviceConnection& record) {
    // The limit itself does not count as expired: 18 seconds started at second 100 run out at 119,
    // not at 118.
    if (record.StateTimerLength <= 0 || EngineMonotonicSeconds() - record.StateTimerStart <= record.StateTimerLength) {
        return false;
    }
    record.StateTimerLength = 0;
    if ((gServerOptions.DebugMask & (DEBUG_L2 | DEBUG_L3)) != 0) {
        ServerLog("timeout %d Zustand %d\r\n", record.LastConnectionId, record.SessionState.load());
    }
    return true;
}

void StartInactivityTimer(DeviceConnection& record, int seconds) {
    record.InactivityStart = EngineMonotonicSeconds();
    record.InactivityLength = seconds;
}

bool InactivityExpired(DeviceConnection& record) {
    const std::int32_t length = record.InactivityLength;
    if (length <= 0 || EngineMonotonicSeconds() - record.InactivityStart <= length) {
        return false;
    }
    record.InactivityLength = 0;
    return true;
}
