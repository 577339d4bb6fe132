#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>

// Forwarding a call through the first device to another one ("&W").

// True while a forwarding is requested and not yet sent.
bool ForwardingPending(const DeviceConnection& record);
// Counts the forwarding up and sends '1' 'I' with the 43 bytes (next state 17); false when the
// send failed.
bool SendForwarding(DeviceConnection& record);
// The device's answer '1' 'i': reason 0 goes on with the next device's identification (true),
// any other reason is reported and ends the call (false).
bool ForwardingAnswer(DeviceConnection& record, const std::uint8_t* payload, int length);
