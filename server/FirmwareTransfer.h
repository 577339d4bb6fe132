#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// A firmware file into the device's boot mode (task bit P, states 24-31): the device asks for
// 4,096 bytes at a time with '!'; the session engine handles the answers. Every operation returns
// below 0 when the session is to end.

inline constexpr std::int32_t FirmwareRequestSize = 4096;

// State 24: '1' 'C' with the activation delay, and "BLOCK_START" with the file's length.
int StartFirmwareTransfer(DeviceConnection& record);
// State 26: the next chunk of the current request, or the end of the file.
int SendFirmwareChunk(DeviceConnection& record);
