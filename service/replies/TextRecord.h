#pragma once

#include "service/replies/ReplyBytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ServiceReplies {

// HD_TEXT (sub-type 1): a block of port, line or virtual-line texts.
struct TextRecord {
    static constexpr std::size_t Size = 244;
    static constexpr std::size_t TextRoom = 240;
    static constexpr const char* RecordName = "HD_TEXT";
    static constexpr std::uint8_t PortTexts = 0;
    static constexpr std::uint8_t LineTexts = 1;
    static constexpr std::uint8_t VirtualLineTexts = 2;

    RecordLength Length;
    std::uint8_t Kind = 0;       // byte 1
    std::uint8_t FirstIndex = 0; // byte 2
    std::uint8_t Count = 0;      // byte 3: 0 = no more texts
    // The NUL-ended texts of bytes 4-243, at most Count (a text without its NUL is dropped);
    // Windows-1252 bytes.
    std::vector<std::string> Texts;

    bool operator==(const TextRecord&) const = default;

    static TextRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
