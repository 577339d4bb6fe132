#pragma once

#include "server/DeviceConnection.h"

// Statistics dumps (task bit S, state 32), the telephone history (T, state 51) and the queued
// switching requests (state 66); the session engine handles the answers. Every operation
// returns below 0 when the session is to end.

int RequestStatDump(DeviceConnection& record);
// An empty statistics answer: closes the file and goes on with the next module that has
// statistics.
int NextStatDumpModule(DeviceConnection& record);
int RequestHistory(DeviceConnection& record);
int SendQueuedSwitchRequest(DeviceConnection& record);
