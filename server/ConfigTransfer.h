#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// Block transfers of configuration modules, statistics and history, and the helpdesk and
// switching relays, called by the session engine in their session states. A negative result
// ends the session; 0 or 1 carry on.

int SendConfigModule(DeviceConnection& record);  // state 36
int SendConfigData(DeviceConnection& record);    // state 38
// A frame of the current block group in state 39.
int NextConfigModule(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length);
int RequestConfigRead(DeviceConnection& record); // state 34
// A frame of the current block group in state 35; false: the module is complete.
bool ReceiveConfigBlock(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length);
int RequestStatDump(DeviceConnection& record);    // state 32
int NextStatDumpModule(DeviceConnection& record); // an empty statistics answer
int RequestHistory(DeviceConnection& record);     // state 51
void RelayHelpdeskData(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length);
void RelayHelpdeskAck(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length);
int SendQueuedSwitchRequest(DeviceConnection& record); // state 66

// Until a transfer is built: logs that it is not available and ends the session (-1).
int TransferNotAvailable(DeviceConnection& record, const char* operation);
