#pragma once

#include "link/crypto/KeyFileCipher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Decoder of key files: deciphers a file with the key made from its password, checks the
// record and stores the key number and the five key words in its owner's key area.
class Schluessel_Fkt {
public:
    // The key area has the layout of the key block sent to the device.
    static constexpr std::size_t KeyAreaSize = 24;
    static constexpr std::size_t KeyAreaNumberOffset = 2;
    static constexpr std::size_t KeyAreaWordsOffset = 4;
    using KeyArea = std::array<std::uint8_t, KeyAreaSize>;
    using Digest = std::array<std::uint8_t, 20>;

    // What the decoder needs of the window that runs it.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual KeyArea& KeyFileArea() = 0;
        // The key number dialog, preset with the text; nothing when it was cancelled.
        virtual std::optional<std::string> AskKeyNumber(const std::string& numberText) = 0;
        // Error box with the key file error text.
        virtual void ShowKeyFileError() = 0;
    };

    // The password is in Windows-1252; an empty one selects the default key (a setting).
    Schluessel_Fkt(std::string_view password, std::string_view defaultKey);
    ~Schluessel_Fkt();
    Schluessel_Fkt(const Schluessel_Fkt&) = delete;
    Schluessel_Fkt& operator=(const Schluessel_Fkt&) = delete;

    // Replaces the output with the deciphered file; true when the record was stored.
    bool DecodeKeyFile(std::istream& file, std::vector<std::uint8_t>& output, Owner& owner);

    static std::optional<Digest> Ripemd160(std::string_view text);
    // Complemented CRC-16 of the key file record.
    static std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

private:
    void ExpandKey(std::span<const std::uint8_t, 20> seed);
    void DecipherBlock(std::uint32_t& left, std::uint32_t& right) const;
    std::uint32_t DecipherFile(std::istream& file, std::vector<std::uint8_t>& output) const;
    static bool SumMatches(const std::vector<std::uint8_t>& output, std::uint32_t sum);
    static bool RecordMatches(const std::vector<std::uint8_t>& output);
    static bool StoreRecord(std::vector<std::uint8_t>& output, Owner& owner);

    std::string password_;
    std::array<std::uint32_t, KeyFileCipher::KeyWordCount> key_{};
    bool keyReady_ = false;
};
