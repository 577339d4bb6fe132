#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ServiceReplies {

// The bytes of one service reply record, from its sub-type byte on, copied into a zero-filled
// buffer of the record's full size: fields beyond the received bytes read 0. Numbers are
// little-endian; texts are 8-bit and end at a NUL within their field (or at its end).
class ReplyBytes {
public:
    ReplyBytes(std::span<const std::uint8_t> received, std::size_t fullSize);

    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    std::int8_t S8(std::size_t at) const { return static_cast<std::int8_t>(bytes_[at]); }
    std::uint16_t U16(std::size_t at) const;
    std::uint32_t U32(std::size_t at) const;
    bool Bit(std::size_t at, int bit) const { return (bytes_[at] >> bit & 1) != 0; }
    std::string Text(std::size_t at, std::size_t width) const;
    template <std::size_t N> std::array<std::uint8_t, N> Array(std::size_t at) const {
        std::array<std::uint8_t, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            out[i] = bytes_[at + i];
        }
        return out;
    }
    std::span<const std::uint8_t> Span(std::size_t at, std::size_t width) const {
        return std::span(bytes_).subspan(at, width);
    }

    // Bytes that came, and whether they were fewer than the record's size.
    std::size_t Received() const { return received_; }
    bool Short() const { return received_ < bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t received_;
};

// What every decoded record tells of its length.
struct RecordLength {
    std::size_t Received = 0;
    bool Short = false;
    bool operator==(const RecordLength&) const = default;
};

} // namespace ServiceReplies
