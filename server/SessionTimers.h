#pragma once

#include "server/DeviceConnection.h"

// The two time-outs of a session, on the engine's monotonic clock.

// Starts the state time-out of `seconds`; 0 stops it.
void StartStateTimer(DeviceConnection& record, int seconds);
// True once when the running state time-out has been exceeded by whole seconds; it then stops.
bool StateTimerExpired(DeviceConnection& record);

// Starts the inactivity time-out of `seconds`; every received block restarts it.
void StartInactivityTimer(DeviceConnection& record, int seconds);
// True once when the running inactivity time-out has been exceeded; it then stops.
bool InactivityExpired(DeviceConnection& record);
