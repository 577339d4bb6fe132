#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class TraceLog;

// AES-128 in cipher block chaining mode with zero padding for the enciphered relay traffic.
// The chaining values of both directions run on from one message to the next. The key is
// shared by all objects, so one enciphered session runs at a time (GUI thread only).
class VXRAESFkt {
public:
    static constexpr std::size_t KeySize = 16;
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t MaxLength = 1504;

    explicit VXRAESFkt(TraceLog* traceLog);
    ~VXRAESFkt();
    VXRAESFkt(const VXRAESFkt&) = delete;
    VXRAESFkt& operator=(const VXRAESFkt&) = delete;

    // Sets the key of every object; false when the cipher could not be set up.
    static bool SetKey(std::span<const std::uint8_t, KeySize> key);

    // Enciphers at most MaxLength bytes, zero-padded to whole blocks; false (nothing written)
    // when the input is too long, the output too small or no key is set.
    bool EncryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                    std::size_t& outputLength);
    // Deciphers at most MaxLength bytes of whole blocks into as many output bytes.
    bool DecryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
    // The first block of the next deciphered message is taken without a chaining value.
    void SetFirstBlock();

private:
    using Block = std::array<std::uint8_t, BlockSize>;

    TraceLog* traceLog_;
    // A new object chains from zero in both directions.
    Block sendChain_{};
    Block receiveChain_{};
    bool firstBlock_ = false;
};
