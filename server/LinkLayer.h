#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// The server's send path towards a device: one frame in flight per connection, kept as a saved
// copy and sent again until the device acknowledges it or the repeats run out.

// Results of SendCommand.
inline constexpr int SEND_QUEUED = 0;
inline constexpr int SEND_BUSY = 1; // nothing queued: a frame is outstanding or TxBuffer is full
inline constexpr int SEND_FAILED = 2;

// Group 0 only checks the repeats of the outstanding frame; any other group queues a frame
// (group 32..127, command 32..255).
int SendCommand(DeviceConnection& record, std::uint8_t group, std::uint8_t command, const std::uint8_t* data,
                int length);
// Sends and moves the session to `nextState` when queued; busy changes nothing. False only when
// the send failed (logged, SessionState 13).
bool SendAndEnter(DeviceConnection& record, std::int32_t nextState, std::uint8_t group, std::uint8_t command,
                  const std::uint8_t* data = nullptr, int length = 0);
// TxState under bSendInUse; TX_IDLE means the last frame was acknowledged.
std::int32_t GetTxState(DeviceConnection& record);

// Points the record's link at the server log with its connection id (for the receiver's traces).
void AttachLinkLog(DeviceConnection& record);
