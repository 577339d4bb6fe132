#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>

namespace ServiceReplies {

// HD_STATUS_IPDEV (sub-type 9): the state of one network interface.
struct IpDeviceStatusRecord {
    static constexpr std::size_t Size = 47;
    static constexpr const char* RecordName = "HD_STATUS_IPDEV";
    static constexpr std::uint8_t SecondInterface = 2;

    RecordLength Length;
    std::uint8_t Interface = 0;              // byte 1
    bool Dhcp = false;                       // byte 5 bit 0
    bool LinkUp = false;                     // byte 6 bit 7
    std::array<std::uint8_t, 4> IpAddress{}; // bytes 9-12
    std::array<std::uint8_t, 4> SubnetMask{}; // bytes 13-16
    std::array<std::uint8_t, 4> Gateway{};   // bytes 17-20
    std::array<std::uint8_t, 6> MacAddress{}; // bytes 37-42
    bool Fault = false;                      // byte 46 bit 7

    bool operator==(const IpDeviceStatusRecord&) const = default;

    static IpDeviceStatusRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
