#pragma once

#include <cstdint>

// The software V.21 modem of the one ISDN call of connection kind 10 (V21ConnectionId): the
// server calls, so it works in the originating mode. Its receiver and the pacing of its
// transmitter run in the CAPI receive thread; the core's send path feeds the transmit buffer.

// Clears the modem state and sends the first 640 ms (silence). Mode 0 is the originating mode.
void V21Start(int mode);
// A block from the core: true when taken, false when dropped (a rest of an earlier block still
// waits).
bool V21Send(int connectionId, const std::uint8_t* data, int length, int handle);
// A sent quarter was confirmed.
void V21SendConfirmed(int connectionId, int handle);
// Samples from the B channel.
void V21Receive(int connectionId, const std::uint8_t* samples, int length);
// One DATA_B3_REQ on the V.21 call's NCCI; nothing without a V.21 call.
void V21SendRaw(const std::uint8_t* samples, int length, int handle);
