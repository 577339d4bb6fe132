#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <string>

// The layer-4 state machine that runs over a device line: identification, login, then the
// connection's task bits one transfer after the other.

// Results of RunSession.
inline constexpr int SessionGoOn = 0;
inline constexpr int SessionOver = -1;
inline constexpr int SessionDialGivenUp = 1;
inline constexpr int SessionTakenByClient = -2;

// One step of a call's session; the caller repeats it with a 1 ms pause. With `broadcast` the
// session's general reports go to every client (incoming calls); `number` is the calling number
// shown in the reports of incoming calls.
int RunSession(DeviceConnection& record, bool broadcast, const std::string& number);

// A line to every client when `broadcast`, else to the call's own client; logged.
void ReportSessionLine(const DeviceConnection& record, bool broadcast, const std::string& text);

// "FWENDE ..." with the first four bytes and the rest as text, to the own client.
void ReportServiceEnd(DeviceConnection& record, const std::uint8_t* data, int length);

// True for a big-endian device type.
bool DeviceIsBigEndian(const DeviceConnection& record);
