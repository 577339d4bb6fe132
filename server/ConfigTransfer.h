#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Configuration modules to the device (task bits K and X, states 36-39) and from the device
// (task bit k, states 34-35). Every operation returns below 0 when the session is to end.

// State 36: scans the modules at the start of the job, then loads the current module and sends 'A'.
int SendConfigModule(DeviceConnection& record);
// Opens the module-to-device file "rb" and remembers its path; none when it does not open.
std::FILE* OpenModuleFile(DeviceConnection& record, int index, std::string& path);
// State 38: the next block, or the end of the module.
int SendConfigData(DeviceConnection& record);
// One 'B' block with its progress line.
int SendConfigBlock(DeviceConnection& record);
// State 39: the device's answer to a module; the next module or the end of the job.
int NextConfigModule(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length);
// Call log line and "BLOCK_NAK '%s' %s" to every configurator.
void ReportConfigNak(DeviceConnection& record, const char* text);

// State 34: opens the file of the next module and sends 'C', or finishes the job.
int RequestConfigRead(DeviceConnection& record);
// State 35, a frame of the current group: true when the block was written. False ends the
// module: complete at an empty block; failed at any other frame, which is reported, ends the
// session (state 13) and leaves the job due.
bool ReceiveConfigBlock(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length);
