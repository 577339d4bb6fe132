#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The variable section of an image as the encoder builds it: the record area and the two string pools.
// Records start on a multiple of 4; strings are stored with their NUL. Offsets count from the start of
// the area or pool; 0 means no record and reads as the empty string.
class RecordArea {
public:
    static constexpr std::size_t RecordCapacity = 32768;
    static constexpr std::size_t PoolCapacity = 32772;

    RecordArea();

    // Zeroes the area and both pools and sets the three fill counts to 0.
    void ClearBuffers();
    // ClearBuffers, then each fill count 1: offset 0 is never used.
    void StartEncoding();

    // Offset of the appended record; 0 when it does not fit (the area is then marked overflowed).
    std::uint16_t AppendRecord(std::span<const std::uint8_t> record);
    // Offset of the appended text (up to its first NUL); 0 for an empty text or one that does not fit.
    std::uint16_t AddString1(std::string_view text);
    std::uint16_t AddString2(std::string_view text);

    // A record or string did not fit: the image is incomplete and must not be written.
    bool Overflowed() const { return overflowed_; }

    std::span<const std::uint8_t> Records() const { return {records_.data(), recordFill_}; }
    std::span<const std::uint8_t> Pool1() const { return {pool1_.Bytes.data(), pool1_.Fill}; }
    std::span<const std::uint8_t> Pool2() const { return {pool2_.Bytes.data(), pool2_.Fill}; }

private:
    struct Pool {
        std::vector<std::uint8_t> Bytes;
        std::size_t Fill = 0;
    };

    std::uint16_t AddString(Pool& pool, std::string_view text);

    std::vector<std::uint8_t> records_;
    std::size_t recordFill_ = 0;
    Pool pool1_;
    Pool pool2_;
    bool overflowed_ = false;
};
