#pragma once

#include "common/wav/WavBytes.h"

#include <cstdint>
#include <filesystem>

// Writes a mono 8-bit A-law (tag 6) or µ-law (tag 7) WAVE file at 8,000 or 9,600 Hz. The sizes in
// its headers are filled in when the writer is destroyed.
class WavDateiSchrK {
public:
    WavDateiSchrK(const std::filesystem::path& path, std::int32_t rate, std::int32_t tag);
    ~WavDateiSchrK();

    WavDateiSchrK(const WavDateiSchrK&) = delete;
    WavDateiSchrK& operator=(const WavDateiSchrK&) = delete;

    std::int32_t Error() const { return error_; }

    // Appends samples; returns the bytes written (0 without a file or for a negative length).
    std::int32_t Write(const std::uint8_t* data, std::int32_t length);

private:
    void WriteAt(long offset, const std::uint8_t* bytes, std::size_t count);
    void Close();

    std::int32_t error_ = kWavOk;
    FilePtr file_;
    std::uint32_t riffSize_ = 4; // "RIFF", size, "WAVE"
    std::uint32_t dataSize_ = 0; // "data", size
};
