#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ServiceReplies {

// HD_SYSTEM_INFO (sub-type 0). Texts are Windows-1252 bytes.
struct SystemInfoRecord {
    static constexpr std::size_t Size = 96;
    static constexpr const char* RecordName = "HD_SYSTEM_INFO";

    RecordLength Length;
    bool Valid = false;         // byte 1 bit 0
    bool Maintenance = false;   // byte 1 bit 1
    std::uint32_t DeviceClock = 0; // bytes 3-6: seconds since 1970 in the device's local time
    std::string CustomerName;      // bytes 7-46
    std::string ConfigurationNote; // bytes 47-66
    std::string SerialNumber;      // bytes 67-75
    std::uint8_t PanelVariant = 0; // byte 76
    std::array<std::uint8_t, 16> SlotBoardTypes{}; // bytes 77-92
    std::uint16_t InactiveSlotMask = 0;            // bytes 93-94
    std::uint8_t SecondPanelVariant = 0;           // byte 95, used when byte 76 is 0

    bool operator==(const SystemInfoRecord&) const = default;

    static SystemInfoRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
