#pragma once

#include "common/wav/RiffWalk.h"
#include "common/wav/WavBytes.h"
#include "common/wav/WavResampler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

// Reads a sound file and delivers it as 8-bit A-law or µ-law at the target rate: PCM is converted,
// A-law and µ-law are passed through, and what cannot or need not be converted is delivered as it
// is. The work runs in a thread of its own; the caller waits for Done() before it touches the
// object, then checks Error() and Available().
class WavDateiLeseK {
public:
    static constexpr std::int32_t kModeUnchanged = 0;
    static constexpr std::int32_t kModeConvertOrUnchanged = 1;
    static constexpr std::int32_t kModeConvert = 2;

    static constexpr std::uint32_t kOptionUlaw = 0x01;
    static constexpr std::uint32_t kOptionDigest = 0x04;

    // `length` 0 takes the whole file; `channel` 0 mixes all channels, n takes channel n only.
    WavDateiLeseK(const std::filesystem::path& path, std::int32_t mode, std::uint32_t length,
                  std::int32_t quality, std::int32_t channel, std::int32_t targetRate, std::uint32_t options);
    ~WavDateiLeseK();

    WavDateiLeseK(const WavDateiLeseK&) = delete;
    WavDateiLeseK& operator=(const WavDateiLeseK&) = delete;

    // Released once when the result is ready or the work has failed.
    std::binary_semaphore& Done() { return done_; }

    std::int32_t Error() const { return error_; }
    std::uint32_t Available() const { return available_; }
    // MD5 of the delivered bytes, with kOptionDigest.
    const std::array<std::uint8_t, 16>& Digest() const { return digest_; }

    // Copies up to `size` of the next bytes; 0 when not ready, at the end or for a negative size.
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size);
    void Rewind();
    bool AtEnd() const { return !ready_ || position_ >= available_; }

private:
    // The format chunk as read.
    struct Format {
        std::uint16_t tag = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t bytesPerSecond = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
        std::uint16_t extraSize = 0;
    };
    // How a walk ends: 0, or the error code and whether mode 1 then delivers the file unchanged.
    struct Outcome {
        std::int32_t code = kWavOk;
        bool fallback = false;
    };
    class ChunkFrames;

    void Work();
    Outcome Count();
    Outcome CountFormat(const RiffWalk::Chunk& chunk);
    Outcome CountPcmFormat();
    Outcome CountCodedFormat();
    bool Convertible() const;
    Outcome CountData(const RiffWalk::Chunk& chunk);
    void BecomeConverted();
    Outcome Convert();
    Outcome ConvertData(const RiffWalk::Chunk& chunk, WavResampler& resampler);
    bool ReadFormat(const RiffWalk::Chunk& chunk);
    std::int32_t CheckFormat() const;
    void Finish(const Outcome& outcome);
    void DeliverUnchanged();
    void ComputeDigest();
    void RestartWalk();

    std::uint32_t ReadStream(std::uint8_t* buffer, std::uint32_t size);
    bool NextStreamChunk();
    std::int32_t StreamFormat(const RiffWalk::Chunk& chunk);
    std::uint32_t StreamCoded(std::uint8_t* buffer, std::uint32_t size);
    std::uint32_t StreamPcm(std::uint8_t* buffer, std::uint32_t size);
    std::int32_t PcmStreamValue(const std::uint8_t* frame) const;
    std::uint8_t Code(std::int32_t sample) const;

    std::binary_semaphore done_{0};
    std::uint32_t available_ = 0;
    std::array<std::uint8_t, 16> digest_{};
    std::int32_t error_ = kWavOk;
    std::atomic<bool> stop_{false};
    std::thread worker_;
    std::int32_t mode_;
    std::int32_t kind_ = 0;
    std::uint32_t fileLength_ = 0;
    std::unique_ptr<char[]> fileBuffer_; // the stdio buffer of file_, which it outlives
    FilePtr file_;
    std::uint32_t position_ = 0;
    bool ready_ = false;
    std::int32_t quality_;
    std::uint32_t targetRate_;
    std::uint32_t options_;
    RiffWalk walk_;
    std::uint32_t streamRest_ = 0; // bytes the current data chunk still delivers
    bool streamEnded_ = false;
    std::uint16_t streamTag_ = 0;
    Format format_;
    std::uint64_t fifths_ = 0; // kind 1: fifths of a second of data counted
    std::unique_ptr<std::uint8_t[]> output_;
    std::uint32_t outputSize_ = 0;
    std::vector<std::uint8_t> scratch_;
    std::int32_t channel_;
};
