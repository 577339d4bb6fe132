#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <cstdint>
#include <vector>

namespace devsim {

// The payload of '1' 'a' for the identity: every field of the identity at its offset, cut or padded
// with zeros to the identity's length.
std::vector<std::uint8_t> IdentificationRecord(const DeviceIdentity& identity);

// What the device expects in its login frame for the level: the command and the bytes.
struct ExpectedLogin {
    std::uint8_t Command;
    std::vector<std::uint8_t> Bytes;
};
ExpectedLogin ExpectedLoginFrame(const DeviceOptions& options);

} // namespace devsim
