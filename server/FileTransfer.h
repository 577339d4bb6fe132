#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// Firmware and file transfers, called by the session engine in their session states. A negative
// result ends the session; 0 or 1 carry on.

int StartFirmwareTransfer(DeviceConnection& record); // state 24
int SendFirmwareChunk(DeviceConnection& record);     // state 26
int StartSendFiles(DeviceConnection& record);        // state 53
int NextSendEntry(DeviceConnection& record);         // state 54
int SendNextFile(DeviceConnection& record, std::uint8_t command); // state 55 and the answers
int SendFileData(DeviceConnection& record);          // state 57
int SkipUnchangedFile(DeviceConnection& record);     // header answer 5
int RequestFiles(DeviceConnection& record, bool first); // state 60
int ReceiveFileSize(DeviceConnection& record, const std::uint8_t* payload, int length);   // 'm'
int ReceiveFileHeader(DeviceConnection& record, const std::uint8_t* payload, int length); // 'k'
int ReceiveFileData(DeviceConnection& record, const std::uint8_t* payload, int length);   // 'l'
