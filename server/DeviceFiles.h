#pragma once

#include "server/DeviceConnection.h"

#include <string>

inline constexpr std::size_t DevicePathMax = 259;

// The path of a file in the device's directory (the name itself when the directory is empty).
std::string DeviceFilePath(const DeviceConnection& record, const std::string& name);

// Opens the name in the device's directory as the connection's OpenFile (closing a file still
// open, creating the directory if needed); false, with "PATH_ERROR" to the own client, when it
// does not open.
bool OpenDeviceFile(DeviceConnection& record, const std::string& name, const char* mode);

// Closes OpenFile if it is open.
void CloseOpenFile(DeviceConnection& record);
