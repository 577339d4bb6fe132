#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <cstdint>
#include <vector>

namespace devsim {

// The payload of '1' 'a' for the identity: serial number, firmware version 5.54, device type id,
// call type and data, version text, login words, the level byte and the directory values, cut
// or padded to the identity's length.
std::vector<std::uint8_t> IdentificationRecord(const DeviceIdentity& identity);

// What the device expects in its login frame for the level: the command and the bytes.
struct ExpectedLogin {
    std::uint8_t Command;
    std::vector<std::uint8_t> Bytes;
};
ExpectedLogin ExpectedLoginFrame(const DeviceOptions& options);

} // namespace devsim
