#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ServiceReplies {

// HD_KONFIG_ZIELE (sub-type 5): one NSL destination. Texts are Windows-1252 bytes.
struct DestinationRecord {
    static constexpr std::size_t Size = 108;
    static constexpr const char* RecordName = "HD_KONFIG_ZIELE";
    static constexpr std::uint8_t NoDestination = 255;

    RecordLength Length;
    bool ViaPath2 = false;    // byte 1 bit 7 (clear: path 1)
    std::uint8_t Number = 0;  // byte 2: 0-7, 255 = none under the asked number
    std::string Name;         // bytes 3-23
    std::array<std::string, 4> CallNumbers; // bytes 24, 45, 66, 87, 21 each

    bool Configured() const { return Number != NoDestination; }
    bool operator==(const DestinationRecord&) const = default;
    static DestinationRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
