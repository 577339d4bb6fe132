/*
 * Reads and writes little-endian integers byte by byte, so neither alignment nor the machine's
 * byte order matters, and defines the closing file handle and the shared error codes.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

// Little-endian fields of RIFF headers, and the file handle both classes use.

inline std::uint16_t GetLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetLe32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more never
    // reaches a sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void PutLe16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Error codes of the reader and the writer.
enum WavError : std::int32_t {
    // Errors are negative, which leaves 0 and 1 free for the results of RiffWalk::Next.
    kWavOk = 0,
    kWavNotRiff = -1,
    kWavUnsupported = -2,
    kWavReadError = -3,
    kWavNoSuchChannel = -4,
    kWavTooLarge = -5,
    kWavWriteError = -6,
    kWavCannotOpen = -7,
    kWavNoResources = -8,
};
