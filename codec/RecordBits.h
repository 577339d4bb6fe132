#pragma once

#include "model/ConfigImage.h"

#include <cstddef>
#include <cstdint>

// Flags and area masks of the line and port records.

// A word as the unsigned bits the record holds.
inline constexpr std::uint32_t Word(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// A flag word (set when not 0) as bit `bit` of a byte.
inline std::uint8_t Bit(std::int32_t flag, unsigned bit) {
    return static_cast<std::uint8_t>((flag != 0 ? 1U : 0U) << bit);
}

// Bit 0 of a flag word, moved to `bit`.
inline std::uint32_t FlagBit(std::int32_t flag, int bit) {
    return static_cast<std::uint32_t>(flag & 1) << bit;
}

inline std::int32_t BitOf(std::uint32_t bits, int bit) {
    return static_cast<std::int32_t>((bits >> bit) & 1);
}

// An area mask of 16 flag words as a 16-bit value, bit k = entry k.
inline std::uint32_t MaskBits(const std::int32_t (&mask)[AreaCount]) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < AreaCount; ++k) {
        bits |= FlagBit(mask[k], static_cast<int>(k));
    }
    return bits;
}

inline void SetMaskBits(std::int32_t (&mask)[AreaCount], std::uint32_t bits) {
    for (std::size_t k = 0; k < AreaCount; ++k) {
        mask[k] = BitOf(bits, static_cast<int>(k));
    }
}

// A target byte of a channel record: the 1-based target number less one, 0xFF for none.
inline constexpr std::uint8_t NoTargetByte = 0xFF;

inline std::uint32_t TargetByte(std::int32_t target) {
    return target == 0 ? NoTargetByte : static_cast<std::uint32_t>(target - 1);
}

inline std::int32_t TargetOf(std::uint8_t byte) {
    return byte == NoTargetByte ? 0 : byte + 1;
}
