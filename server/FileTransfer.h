#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// Files to the device (task bit D, states 53-59) and from the device (task bits d and e,
// states 60-61); the session engine hands over the answers. Every operation returns below 0
// when the session is to end.

inline constexpr std::int32_t FileWindow = 4096;
inline constexpr int ReceiveErrorsMax = 10;
inline constexpr std::size_t ReceivedNameMax = 260;

// State 53: sums up the files of the send list and announces the total.
int StartSendFiles(DeviceConnection& record);
// State 54: opens the file search of the next send-list entry.
int NextSendEntry(DeviceConnection& record);
// Announces the next found file with 'K' or 'L' (named entries through SendNextNamedFile).
int SendNextFile(DeviceConnection& record, std::uint8_t command);
int SendNextNamedFile(DeviceConnection& record, std::uint8_t command);
// State 57: the next data frame, or the end frame.
int SendFileData(DeviceConnection& record);
// Answer 5: the device has the file already; it counts as sent.
int SkipUnchangedFile(DeviceConnection& record);

// State 60 (first) and after each size answer: asks the device for files of the receive list.
int RequestFiles(DeviceConnection& record, bool first);
int ReceiveFileSize(DeviceConnection& record, const std::uint8_t* payload, int length);
int ReceiveFileHeader(DeviceConnection& record, const std::uint8_t* payload, int length);
int ReceiveFileData(DeviceConnection& record, const std::uint8_t* payload, int length);
// Closes a channel's file or writer; true when the channel had an error.
bool CloseReceiveChannel(DeviceConnection& record, int channel);
// Errors counted on the receive channels of the current job.
int ReceiveErrorCount(const DeviceConnection& record);
