#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// Statistics dumps (task bit S, states 32-33), the telephone history (T, states 51-52), the
// history dump (H, states 48-50) and the queued switching requests (state 66). Every operation
// returns below 0 when the session is to end.

int RequestStatDump(DeviceConnection& record);
// Closes the statistics file and goes on with the next module that has statistics.
void NextStatDumpModule(DeviceConnection& record);
int HandleStatDumpFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                        const std::uint8_t* payload, int length);

int RequestHistory(DeviceConnection& record);
int HandlePhoneHistoryFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                            const std::uint8_t* payload, int length);

// States 48 (whole dump) and 49 (from the job's start value).
int RequestHistoryDump(DeviceConnection& record, bool fromStartValue);
int HandleHistoryDumpFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                           const std::uint8_t* payload, int length);

int SendQueuedSwitchRequest(DeviceConnection& record);
