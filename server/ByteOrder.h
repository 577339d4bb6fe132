#pragma once

#include <cstdint>

// Numbers exchanged with a device in the byte order of its device type (little-endian unless
// the control file says "BIG").

// An unsigned number of 1 to 4 bytes.
inline std::uint32_t GetOrdered(const std::uint8_t* at, int width, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int index = bigEndian ? i : width - 1 - i;
        value = value << 8 | at[index];
    }
    return value;
}

inline void PutOrdered32(std::uint8_t* at, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        at[bigEndian ? 3 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void PutOrdered16(std::uint8_t* at, std::uint16_t value, bool bigEndian) {
    at[bigEndian ? 0 : 1] = static_cast<std::uint8_t>(value >> 8);
    at[bigEndian ? 1 : 0] = static_cast<std::uint8_t>(value);
}
