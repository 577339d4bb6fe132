/*
 * Each bounds test covers the whole field, so a U16 or U32 that straddles the end of the span is
 * left unwritten instead of half written. Nothing tells the caller of a field that did not fit: a
 * read gives the same 0 as a stored zero, so sizes that matter must be checked beforehand.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian fields of byte layouts. A field that does not lie wholly inside the span is not written
// and reads as 0.

inline void PutU8(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    if (offset < bytes.size()) {
        bytes[offset] = static_cast<std::uint8_t>(value);
    }
}

inline void PutU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    if (offset + 2 <= bytes.size()) {
        bytes[offset] = static_cast<std::uint8_t>(value);
        bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

inline void PutU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    if (offset + 4 <= bytes.size()) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
}

inline std::uint8_t GetU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}

inline std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) {
        return 0;
    }
    // The shift binds tighter than the OR: bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the cast the byte would be shifted as a signed int, and a top byte of 0x80 or
        // more would reach the sign bit.
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}
