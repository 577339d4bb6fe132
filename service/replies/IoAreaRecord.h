#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>

namespace ServiceReplies {

// HD_KONFIG_IO_BER (sub-type 8): the area (0-15) of every line, port and virtual line.
struct IoAreaRecord {
    static constexpr std::size_t Size = 221;
    static constexpr const char* RecordName = "HD_KONFIG_IO_BER";

    RecordLength Length;
    std::array<std::uint8_t, 256> LineAreas{};       // bytes 1-128
    std::array<std::uint8_t, 152> PortAreas{};       // bytes 129-192, ports 128-151 bytes 209-220
    std::array<std::uint8_t, 32> VirtualLineAreas{}; // bytes 193-208

    bool operator==(const IoAreaRecord&) const = default;

    static IoAreaRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
