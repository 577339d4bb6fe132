#pragma once

#include "server/DeviceConnection.h"

#include <string>

// Opens `name` inside the device directory as the connection's one open file (a forgotten file
// is closed first, the directory created when needed); on failure "PATH_ERROR" goes to the
// ordering configurator.
bool OpenDeviceFile(DeviceConnection& record, const std::string& name, const char* mode);
// Closes the connection's open file, if any.
void CloseDeviceFile(DeviceConnection& record);
// Appends a line to the call log "Logfile.txt" of the device directory.
void AppendCallLog(const DeviceConnection& record, const std::string& line);
// "DD.MM.YYYY hh:mm:ss" of the engine's local time.
std::string CallLogTime();
