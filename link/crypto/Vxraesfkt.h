#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class TraceLog;
struct evp_cipher_ctx_st;

// An OpenSSL cipher context; freeing it wipes its key schedule.
struct CipherContextFree {
    void operator()(evp_cipher_ctx_st* context) const;
};
using CipherContext = std::unique_ptr<evp_cipher_ctx_st, CipherContextFree>;

// AES-128 in cipher block chaining mode with zero padding for the enciphered relay traffic.
// The chaining values of both directions run on from one message to the next. The key is
// shared by all objects; each object enciphers with its own whole copy of the key schedule,
// so objects on different threads may run at once (each object on one thread at a time).
class VXRAESFkt {
public:
    static constexpr std::size_t KeySize = 16;
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t MaxLength = 1504;

    explicit VXRAESFkt(TraceLog* traceLog);
    ~VXRAESFkt();
    VXRAESFkt(const VXRAESFkt&) = delete;
    VXRAESFkt& operator=(const VXRAESFkt&) = delete;

    // Sets the key of every object (from its next message on); false when the cipher could not
    // be set up, and then no object enciphers until a key is set.
    static bool SetKey(std::span<const std::uint8_t, KeySize> key);

    // Enciphers at most MaxLength bytes, zero-padded to whole blocks; false (nothing written)
    // when the input is too long, the output too small or no key is set.
    bool EncryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                    std::size_t& outputLength);
    // Deciphers at most MaxLength bytes of whole blocks into as many output bytes (in place
    // when input and output are the same bytes).
    bool DecryptCbc(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
    // The first block of the next deciphered message is taken without a chaining value.
    void SetFirstBlock();

private:
    bool UseCurrentKey();

    TraceLog* traceLog_;
    // One CBC context per direction; each carries its chaining value (zero in a new object).
    CipherContext encrypt_;
    CipherContext decrypt_;
    std::uint64_t keyGeneration_ = 0;
    bool firstBlock_ = false;
};
