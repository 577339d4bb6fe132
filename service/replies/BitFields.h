#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstddef>

namespace ServiceReplies {

// Flag i of a bit field from byte `at` on: bit (i mod 8) of byte at + i / 8, written from element `first`.
template <std::size_t N>
void ReadBits(const ReplyBytes& r, std::size_t at, std::array<bool, N>& flags, std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        flags[first + i] = r.Bit(at + i / 8, static_cast<int>(i % 8));
    }
}

// Number i of a field of 4-bit numbers from byte `at` on, the even index in the low nibble.
template <std::size_t N>
void ReadNibbles(const ReplyBytes& r, std::size_t at, std::array<std::uint8_t, N>& numbers, std::size_t first,
                 std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = r.U8(at + i / 2);
        numbers[first + i] = static_cast<std::uint8_t>(i % 2 == 0 ? byte & 0x0F : byte >> 4);
    }
}

} // namespace ServiceReplies
