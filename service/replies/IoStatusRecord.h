#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>

namespace ServiceReplies {

// HD_STATUS_GER (sub-type 3): the states of lines, ports and virtual lines, the areas and sabotage.
struct IoStatusRecord {
    static constexpr std::size_t Size = 214;
    static constexpr const char* RecordName = "HD_STATUS_GER";
    static constexpr std::uint16_t NoSwitchingLine = 0xFFFF;

    RecordLength Length;
    std::array<bool, 256> LineState{};   // bytes 1-32, 1 normal
    std::array<bool, 152> PortState{};   // bytes 33-48, ports 128-151 bytes 192-194
    // Byte 49: the main board's third and fourth port.
    bool Port4State = false;    // bit 0
    bool Port3State = false;    // bit 1
    bool Port4Inverted = false; // bit 4
    bool Port3Inverted = false; // bit 5
    std::array<bool, 32> VirtualLineState{};              // bytes 50-53
    std::array<bool, 256> LineState2{};                   // bytes 54-85
    std::array<std::uint16_t, 16> AreaSwitchingLine{};    // bytes 86-117, 0-based, 0xFFFF none
    std::uint16_t AreaMask1 = 0, AreaMask2 = 0, AreaMask3 = 0; // bytes 118, 120, 122
    std::array<bool, 256> AreaSwitchingLineFlags{};       // bytes 126-157
    std::uint16_t Sabotage = 0;                           // bytes 158-159, not 0 active
    std::array<bool, 256> LineBlocked{};                  // bytes 160-191
    std::array<bool, 152> PortInverted{};                 // bytes 195-213

    bool operator==(const IoStatusRecord&) const = default;

    static IoStatusRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
