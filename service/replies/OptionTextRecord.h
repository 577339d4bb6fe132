#pragma once

#include "service/replies/ReplyBytes.h"

#include <cstdint>
#include <span>

namespace ServiceReplies {

// The first 50 bytes of the device's option text (the data of the data-access read a service
// session makes after the system information): single characters at fixed positions, each the
// digit of one option word.
struct OptionTextRecord {
    static constexpr std::size_t Size = 50;
    static constexpr const char* RecordName = "D_DATYP_KORVEL_PARA";

    RecordLength Length;
    bool NslChannel = false;   // position 2
    bool VoiceChannel = false; // position 4
    bool SmsChannel = false;   // position 6
    bool Areas = false;        // position 28
    bool SixteenLines = false; // position 34
    std::uint8_t FeatureBits = 0; // bits 0-2 of the character code at position 42

    bool operator==(const OptionTextRecord&) const = default;

    static OptionTextRecord Decode(std::span<const std::uint8_t> data);
};

} // namespace ServiceReplies
