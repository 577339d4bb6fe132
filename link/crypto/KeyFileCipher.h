#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// Constants of the key file cipher, shared by the decoder and the key file writer.
// Key files made with other values do not decode, so none of them may change.
namespace KeyFileCipher {

inline constexpr std::size_t BlockSize = 8;
inline constexpr std::size_t KeyWordCount = 26;
inline constexpr std::size_t DigestWordCount = 5;
inline constexpr int RoundCount = 12;

// Record at the start of the deciphered file: key number, five key words, check value.
inline constexpr std::size_t RecordSize = 24;
inline constexpr std::size_t RecordKeyNumberOffset = 0;
inline constexpr std::size_t RecordKeyWordsOffset = 2;
inline constexpr std::size_t RecordCheckOffset = 22;
inline constexpr std::size_t KeyWordCountInRecord = 5;

inline constexpr std::uint32_t ExpansionMultiplier = 0x5851F42Du;
inline constexpr int ExpansionRotation = 7;

// L := R * M1 + c * M2; R := c * M3 - R * M4. M1 * M3 + M2 * M4 is odd, so the step inverts.
inline constexpr std::uint32_t RoundMultiplier1 = 0x9E3779B1u;
inline constexpr std::uint32_t RoundMultiplier2 = 0x7F4A7C16u;
inline constexpr std::uint32_t RoundMultiplier3 = 0x85EBCA77u;
inline constexpr std::uint32_t RoundMultiplier4 = 0xC2B2AE3Du;

// Byte i of a word lands at byte ByteOrder[i] after substitution (byte 0 = least significant).
inline constexpr std::array<int, 4> ByteOrder1 = {2, 0, 3, 1};
inline constexpr std::array<int, 4> ByteOrder2 = {1, 3, 0, 2};

// CRC-16, most significant bit first, complemented at the end.
inline constexpr std::uint16_t CrcPolynomial = 0x1021;
inline constexpr std::uint16_t CrcStart = 0xFFFF;

// Mask over each key word of a key block, from a key file or typed in; the device removes it again.
inline constexpr std::uint32_t KeyWordMask = 0x5A3C96E1u;
// Mask over each byte of a typed-in AES key; the device removes it again.
inline constexpr std::uint8_t KeyByteMask = 0xC3u;

// Default of the setting that stands in for the password digest when the password is empty.
inline constexpr std::string_view DefaultKey = "KorvelNG-Keyfile-v01";
inline constexpr std::size_t DefaultKeySize = 20;

using SubstitutionTable = std::array<std::uint8_t, 256>;

// A fixed permutation of 0..255: a Fisher-Yates shuffle driven by xorshift32 from the seed.
constexpr SubstitutionTable MakeSubstitutionTable(std::uint32_t seed) {
    SubstitutionTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = seed;
    for (std::uint32_t i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(table[i], table[state % (i + 1)]);
    }
    return table;
}

inline constexpr SubstitutionTable Substitution1 = MakeSubstitutionTable(0x2545F491u);
inline constexpr SubstitutionTable Substitution2 = MakeSubstitutionTable(0x6C078965u);

} // namespace KeyFileCipher
