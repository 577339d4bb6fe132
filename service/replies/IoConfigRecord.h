#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>

namespace ServiceReplies {

// HD_KONFIG_IO (sub-type 4): which lines, ports and virtual lines the device has configured.
struct IoConfigRecord {
    static constexpr std::size_t Size = 111;
    static constexpr const char* RecordName = "HD_KONFIG_IO";
    static constexpr std::uint8_t NoSwitchOff = 255;

    RecordLength Length;
    std::array<bool, 256> LineConfigured{};        // bytes 1-32
    std::array<bool, 152> PortConfigured{};        // bytes 33-48, ports 128-151 bytes 105-107
    std::array<bool, 152> PortSwitchable{};        // bytes 49-64, ports 128-151 bytes 108-110
    std::array<bool, 32> VirtualLineConfigured{};  // bytes 67-70
    std::uint8_t SwitchOffDevice = 0;              // byte 71, 255 none
    std::uint8_t SwitchOffAddress = 0;             // byte 72, the address less 1, 255 none
    std::array<bool, 256> LineBlockingAllowed{};   // bytes 73-104

    bool operator==(const IoConfigRecord&) const = default;

    static IoConfigRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
