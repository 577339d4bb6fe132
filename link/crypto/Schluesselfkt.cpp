/*
 * Deciphers a key file from a stream, checks its first 24 bytes and puts a key number and five
 * masked key words into the owner's key area. The constructor expands the password's digest, or
 * the default key when the password is empty, into 26 key words; DecodeKeyFile then deciphers,
 * checks and stores, in that order. An empty password also selects the file form: its blocks are
 * not chained, and a sum check applies. Values are little-endian except the record's check value.
 */
#include "link/crypto/Schluesselfkt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <charconv>

namespace {

using namespace KeyFileCipher;

// The casts precede the shifts so that a top byte of 0x80 or more is not shifted as a signed int.
// Bytes 78 56 34 12 give 0x12345678.
std::uint32_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

std::uint16_t ReadKeyNumber(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void WriteKeyNumber(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t number) {
    bytes[offset] = static_cast<std::uint8_t>(number);
    bytes[offset + 1] = static_cast<std::uint8_t>(number >> 8);
}

// With ByteOrder1 the table value of byte 0 lands in byte 2. The order is a permutation, so no two
// bytes meet and OR is enough.
std::uint32_t Substitute(std::uint32_t word, const SubstitutionTable& table,
                         const std::array<int, 4>& order) {
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = table[(word >> (8 * i)) & 0xFF];
        result |= static_cast<std::uint32_t>(byte) << (8 * order[i]);
    }
    return result;
}

int TopFiveBits(std::uint32_t word) {
    return static_cast<int>(word >> 27);
}

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            // The cast drops the bit shifted out at the top. Entry 1 starts as 0x0100, reaches
            // 0x8000 after seven shifts and ends as 0x1021.
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ CrcPolynomial : crc << 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr auto CrcTable = MakeCrcTable();

// The dialog's entry as a decimal key number; 0 when it is not one.
std::uint16_t ParseKeyNumber(const std::string& text) {
    std::uint16_t number = 0;
    const auto* end = text.data() + text.size();
    // Blanks and signs are not accepted, and the whole text must be used: "12a" gives 0, and so
    // does "70000", which does not fit 16 bits.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end ? number : 0;
}

} // namespace

Schluessel_Fkt::Schluessel_Fkt(std::string_view password, std::string_view defaultKey) : password_(password) {
    std::array<std::uint8_t, 20> seed{};
    if (password_.empty()) {
        std::copy_n(defaultKey.begin(), std::min(defaultKey.size(), seed.size()), seed.begin());
        keyReady_ = true;
    } else if (const auto digest = Ripemd160(password_)) {
        seed = *digest;
        keyReady_ = true;
    }
    // After a failed digest this expands a zero seed, but keyReady_ stays false and DecodeKeyFile
    // refuses the result.
    ExpandKey(seed);
    OPENSSL_cleanse(seed.data(), seed.size());
}

Schluessel_Fkt::~Schluessel_Fkt() {
    OPENSSL_cleanse(password_.data(), password_.size());
    OPENSSL_cleanse(key_.data(), sizeof key_);
}

std::optional<Schluessel_Fkt::Digest> Schluessel_Fkt::Ripemd160(std::string_view text) {
    Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_ripemd160(), nullptr) != 1 ||
        size != digest.size()) {
        return std::nullopt;
    }
    return digest;
}

std::uint16_t Schluessel_Fkt::Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = CrcStart;
    for (const auto byte : bytes) {
        crc = static_cast<std::uint16_t>(crc << 8 ^ CrcTable[(crc >> 8 ^ byte) & 0xFF]);
    }
    return static_cast<std::uint16_t>(~crc);
}

// Word 5 is word 0 rotated right by 7, XOR the product of word 2 and the multiplier. The indexes
// are added in a second pass because the recurrence must read words without them; the first five
// stay the seed words.
void Schluessel_Fkt::ExpandKey(std::span<const std::uint8_t, 20> seed) {
    for (std::size_t i = 0; i < DigestWordCount; ++i) {
        key_[i] = ReadWord(seed, 4 * i);
    }
    for (std::size_t i = DigestWordCount; i < key_.size(); ++i) {
        key_[i] = std::rotr(key_[i - 5], ExpansionRotation) ^ key_[i - 3] * ExpansionMultiplier;
    }
    for (std::size_t i = DigestWordCount; i < key_.size(); ++i) {
        key_[i] += static_cast<std::uint32_t>(i);
    }
}

// Runs the rounds backwards, taking the key words from last to first: 25, then the pairs 24 and 23
// down to 2 and 1, then 0.
void Schluessel_Fkt::DecipherBlock(std::uint32_t& left, std::uint32_t& right) const {
    right ^= key_[25];
    for (int k = 0; k < RoundCount; ++k) {
        const std::uint32_t a = key_[24 - 2 * k];
        const std::uint32_t b = key_[23 - 2 * k];
        left ^= a;
        // This rotation count comes from the right half before the round replaces it; the rotation
        // back below takes its count from the new left half.
        const std::uint32_t c = std::rotl(Substitute(left, Substitution1, ByteOrder1), TopFiveBits(right));
        const std::uint32_t newLeft = right * RoundMultiplier1 + c * RoundMultiplier2;
        const std::uint32_t newRight = c * RoundMultiplier3 - right * RoundMultiplier4;
        left = newLeft;
        right = Substitute(std::rotr(newRight, TopFiveBits(newLeft)), Substitution2, ByteOrder2) ^ b;
    }
    left ^= key_[0];
}

// Deciphers every whole block into the output; returns the sum of the deciphered words.
std::uint32_t Schluessel_Fkt::DecipherFile(std::istream& file, std::vector<std::uint8_t>& output) const {
    const bool chained = !password_.empty();
    std::array<std::uint8_t, BlockSize> block{};
    std::array<std::uint8_t, BlockSize> previous{};
    std::uint32_t sum = 0;
    for (std::size_t index = 0;; ++index) {
        file.read(reinterpret_cast<char*>(block.data()), block.size());
        // A trailing piece shorter than a block ends the loop and is dropped.
        if (file.gcount() != static_cast<std::streamsize>(block.size())) {
            break;
        }
        std::uint32_t left = ReadWord(block, 0);
        std::uint32_t right = ReadWord(block, 4);
        DecipherBlock(left, right);
        sum += left + right;
        if (chained && index > 0) {
            left ^= ReadWord(previous, 0);
            right ^= ReadWord(previous, 4);
        }
        // The chain value is the block as read, still enciphered; the first block is not combined
        // with one.
        previous = block;
        const std::size_t at = output.size();
        output.resize(at + BlockSize);
        WriteWord(output, at, left);
        WriteWord(output, at + 4, right);
    }
    return sum;
}

// The sum includes the last block, so that block's first word cancels out and its second must
// negate the sum of all earlier words: if those add up to 5, it must be 0xFFFFFFFB.
bool Schluessel_Fkt::SumMatches(const std::vector<std::uint8_t>& output, std::uint32_t sum) {
    return output.size() >= BlockSize && ReadWord(output, output.size() - BlockSize) == sum;
}

bool Schluessel_Fkt::RecordMatches(const std::vector<std::uint8_t>& output) {
    if (output.size() < RecordSize) {
        return false;
    }
    const std::uint16_t crc = Crc16(std::span(output).first(RecordCheckOffset));
    return output[RecordCheckOffset] == (crc >> 8) && output[RecordCheckOffset + 1] == (crc & 0xFF);
}

// Needs the 24 bytes that RecordMatches has checked. A cancelled dialog returns false without an
// error box and leaves the file's number in the area, the key words still zero.
bool Schluessel_Fkt::StoreRecord(std::vector<std::uint8_t>& output, Owner& owner) {
    KeyArea& area = owner.KeyFileArea();
    const std::uint16_t fileNumber = ReadKeyNumber(output, RecordKeyNumberOffset);
    WriteKeyNumber(area, KeyAreaNumberOffset, fileNumber);
    const auto entry = owner.AskKeyNumber(std::to_string(fileNumber));
    if (!entry) {
        return false;
    }
    WriteKeyNumber(area, KeyAreaNumberOffset, ParseKeyNumber(*entry));
    for (std::size_t k = 0; k < KeyWordCountInRecord; ++k) {
        const std::size_t at = RecordKeyWordsOffset + 4 * k;
        const std::uint32_t word = ReadWord(output, at) ^ KeyWordMask;
        // The output gets the masked word too, while its check value still belongs to the unmasked
        // ones.
        WriteWord(output, at, word);
        WriteWord(area, KeyAreaWordsOffset + 4 * k, word);
    }
    return true;
}

bool Schluessel_Fkt::DecodeKeyFile(std::istream& file, std::vector<std::uint8_t>& output, Owner& owner) {
    // Cleared first, so a file that fails its checks leaves no earlier key in the area.
    owner.KeyFileArea().fill(0);
    output.clear();
    const std::uint32_t sum = DecipherFile(file, output);
    // Files made without a password carry a sum check; their record is checked and stored all the same.
    const bool sumMatches = !password_.empty() || SumMatches(output, sum);
    if (!keyReady_ || !sumMatches || !RecordMatches(output)) {
        owner.ShowKeyFileError();
        return false;
    }
    return StoreRecord(output, owner);
}
