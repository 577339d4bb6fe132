/*
 * Stores 16- and 32-bit numbers as bytes and reads them back by shifting, so neither the host's
 * byte order nor the alignment of p matters.
 */
#pragma once

#include <cstdint>

// Numbers of block transfers travel in the device type's byte order: little-endian unless the
// control file says "BIG".

inline void PutDevice16(std::uint8_t* p, std::uint16_t value, bool bigEndian) {
    const std::uint8_t high = static_cast<std::uint8_t>(value >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(value);
    p[0] = bigEndian ? high : low;
    p[1] = bigEndian ? low : high;
}

inline void PutDevice32(std::uint8_t* p, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        // Step i writes bits 8*i upwards: 0x11223344 becomes 44 33 22 11, or 11 22 33 44 when
        // bigEndian.
        p[bigEndian ? 3 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint16_t GetDevice16(const std::uint8_t* p, bool bigEndian) {
    return static_cast<std::uint16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

inline std::uint32_t GetDevice32(const std::uint8_t* p, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened before the shift, since a byte of 0x80 moved up 24 bits would not fit an int.
        value |= static_cast<std::uint32_t>(p[bigEndian ? 3 - i : i]) << (8 * i);
    }
    return value;
}
