#pragma once

#include "common/wav/Wavdateischrk.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

inline constexpr int ReceiveChannelCount = 32;
inline constexpr std::int32_t ReceivedAudioRate = 8000;
inline constexpr std::int32_t ReceivedAudioTag = 6; // A-law

// One of the channels on which a device sends files: a plain file or, for converted entries, a
// WAV writer.
class ReceiveChannel {
public:
    ReceiveChannel() = default;
    ~ReceiveChannel() { Close(); }
    ReceiveChannel(const ReceiveChannel&) = delete;
    ReceiveChannel& operator=(const ReceiveChannel&) = delete;

    // Opens the file; false (with the error flag set) when it cannot be created.
    bool Open(const std::string& path, std::uint32_t announcedSize, bool convert);
    // Closes the file; true when the channel had its error flag set.
    bool Close();
    bool IsOpen() const { return file_ != nullptr || writer_ != nullptr; }
    // Writes a piece at the offset; a gap or a short write sets the error flag.
    void Write(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length);
    // True when a piece at this offset ends the file: no data, or past a known size.
    bool EndsAt(std::uint32_t offset, std::uint32_t length) const {
        return length == 0 || (announcedSize_ != 0 && offset >= announcedSize_);
    }
    bool HasError() const { return error_ != 0; }
    std::uint32_t Received() const { return received_; }

private:
    std::uint32_t announcedSize_ = 0;
    std::uint32_t received_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<WavDateiSchrK> writer_;
    std::uint8_t error_ = 0;
};
