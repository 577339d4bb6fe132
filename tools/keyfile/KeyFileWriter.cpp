/*
 * Builds one key record and enciphers it in blocks of two 32-bit words. The constructor turns the
 * password digest or the default key into 26 round words; Write lays out the record, adds a sum
 * block when there is no password, and passes each block through EncipherBlock in place. The
 * helpers above them are inverses of the decoder's steps, so a change to a round constant must
 * keep those steps invertible.
 */
#include "tools/keyfile/KeyFileWriter.h"

#include "link/crypto/KeyFileCipher.h"
#include "link/crypto/Schluesselfkt.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>

namespace {

using namespace KeyFileCipher;

// The table must be a permutation: a value that occurred twice would overwrite one entry and leave
// another at 0. With table[3] = 7, inverse[7] becomes 3.
SubstitutionTable Invert(const SubstitutionTable& table) {
    SubstitutionTable inverse{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        inverse[table[i]] = static_cast<std::uint8_t>(i);
    }
    return inverse;
}

const SubstitutionTable Inverse1 = Invert(Substitution1);
const SubstitutionTable Inverse2 = Invert(Substitution2);

// Undoes the substitution with the inverse table: byte i comes back from byte order[i].
std::uint32_t Unsubstitute(std::uint32_t word, const SubstitutionTable& inverse,
                           const std::array<int, 4>& order) {
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        // With order[0] = 2, the low result byte comes from bits 16 to 23 of the word.
        const auto byte = inverse[(word >> (8 * order[i])) & 0xFF];
        result |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return result;
}

// Inverse of an odd number modulo 2^32 by Newton's iteration.
constexpr std::uint32_t InverseOdd(std::uint32_t value) {
    // An odd number is its own inverse modulo 8, so the start has 3 correct bits and each round
    // doubles them: 6, 12, 24, 48. For 3 the first round gives 3 * (2 - 9) = -21, and 3 * -21 =
    // -63 is 1 modulo 64.
    std::uint32_t inverse = value;
    for (int i = 0; i < 5; ++i) {
        inverse *= 2 - value * inverse;
    }
    return inverse;
}

// The decoder's mixing is left = M1 * oldRight + M2 * c and right = M3 * c - M4 * oldRight. This
// is the determinant of that pair of equations; an even one would have no inverse modulo 2^32.
constexpr std::uint32_t Determinant =
    RoundMultiplier1 * RoundMultiplier3 + RoundMultiplier2 * RoundMultiplier4;
static_assert(Determinant % 2 == 1, "the round step must be invertible");
constexpr std::uint32_t InverseDeterminant = InverseOdd(Determinant);

// Bit by bit, unlike the decoder's table.
std::uint16_t CheckValue(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::uint16_t crc = CrcStart;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ CrcPolynomial : crc << 1);
        }
    }
    // The remainder is stored complemented, so a reader has to complement it too.
    return static_cast<std::uint16_t>(~crc);
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

std::uint32_t GetWord(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        word |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return word;
}

std::vector<std::uint8_t> MakeRecord(std::uint16_t keyNumber, const KeyFileWriter::KeyWords& words) {
    std::vector<std::uint8_t> record(RecordSize, 0);
    record[RecordKeyNumberOffset] = static_cast<std::uint8_t>(keyNumber);
    record[RecordKeyNumberOffset + 1] = static_cast<std::uint8_t>(keyNumber >> 8);
    for (std::size_t k = 0; k < words.size(); ++k) {
        PutWord(record, RecordKeyWordsOffset + 4 * k, words[k]);
    }
    // The check value covers the bytes before its own field, so it is computed after the key
    // number and words are in place. It is stored high byte first, unlike the other fields.
    const std::uint16_t check = CheckValue(record, RecordCheckOffset);
    record[RecordCheckOffset] = static_cast<std::uint8_t>(check >> 8);
    record[RecordCheckOffset + 1] = static_cast<std::uint8_t>(check);
    return record;
}

// Without a password a closing block makes the first word of the last block the sum of all words.
void AppendSumBlock(std::vector<std::uint8_t>& plain) {
    std::uint32_t sum = 0;
    for (std::size_t offset = 0; offset < plain.size(); offset += 4) {
        sum += GetWord(plain, offset);
    }
    const std::size_t at = plain.size();
    plain.resize(at + BlockSize);
    PutWord(plain, at, 0);
    // The negated sum brings the total of all words to 0 modulo 2^32, equal to the 0 in the
    // block's first word. A sum of 5 gives 0xFFFFFFFB here.
    PutWord(plain, at + 4, 0u - sum);
}

} // namespace

KeyFileWriter::KeyFileWriter(std::string_view password, std::string_view defaultKey)
    : withPassword_(!password.empty()) {
    std::array<std::uint8_t, 20> seed{};
    if (!withPassword_) {
        // A default key longer than 20 bytes is cut; a shorter one is filled up with zero bytes.
        std::copy_n(defaultKey.begin(), std::min(defaultKey.size(), seed.size()), seed.begin());
        keyReady_ = true;
    } else if (const auto digest = Schluessel_Fkt::Ripemd160(password)) {
        seed = *digest;
        keyReady_ = true;
    }
    std::array<std::uint32_t, 26> words{};
    for (std::size_t i = 0; i < 5; ++i) {
        words[i] = static_cast<std::uint32_t>(seed[4 * i]) |
                   static_cast<std::uint32_t>(seed[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(seed[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(seed[4 * i + 3]) << 24;
    }
    for (std::size_t i = 5; i < words.size(); ++i) {
        // Each word needs the ones 5 and 3 places before it, so the loop must run upwards.
        words[i] = std::rotr(words[i - 5], ExpansionRotation) ^ words[i - 3] * ExpansionMultiplier;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The index is added in a pass of its own because the expansion works on the words without
        // it.
        key_[i] = words[i] + (i >= 5 ? static_cast<std::uint32_t>(i) : 0);
    }
    OPENSSL_cleanse(seed.data(), seed.size());
    OPENSSL_cleanse(words.data(), sizeof words);
}

KeyFileWriter::~KeyFileWriter() {
    OPENSSL_cleanse(key_.data(), sizeof key_);
}

// The decoder's rounds run backwards.
void KeyFileWriter::EncipherBlock(std::uint32_t& left, std::uint32_t& right) const {
    left ^= key_[0];
    for (int k = RoundCount - 1; k >= 0; --k) {
        // The last round, k = 0, uses key_[24] and key_[23]; key_[0] and key_[25] are applied
        // outside the rounds.
        const std::uint32_t a = key_[24 - 2 * k];
        const std::uint32_t b = key_[23 - 2 * k];
        const std::uint32_t newLeft = left;
        const std::uint32_t newRight =
            std::rotl(Unsubstitute(right ^ b, Inverse2, ByteOrder2), newLeft >> 27);
        // Solves the two mixing equations. oldRight comes first because its top five bits, 0 to
        // 31, are the rotation count that frees c.
        const std::uint32_t oldRight =
            InverseDeterminant * (RoundMultiplier3 * newLeft - RoundMultiplier2 * newRight);
        const std::uint32_t c =
            InverseDeterminant * (RoundMultiplier4 * newLeft + RoundMultiplier1 * newRight);
        left = Unsubstitute(std::rotr(c, oldRight >> 27), Inverse1, ByteOrder1) ^ a;
        right = oldRight;
    }
    right ^= key_[25];
}

std::optional<std::vector<std::uint8_t>> KeyFileWriter::Write(std::uint16_t keyNumber,
                                                              const KeyWords& words) const {
    if (!keyReady_) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> data = MakeRecord(keyNumber, words);
    if (!withPassword_) {
        AppendSumBlock(data);
    }
    // With a password each block is mixed with the enciphered block before it, starting from zero.
    // Without one both chain words stay zero and the blocks are independent.
    std::uint32_t chainLeft = 0;
    std::uint32_t chainRight = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += BlockSize) {
        std::uint32_t left = GetWord(data, offset) ^ chainLeft;
        std::uint32_t right = GetWord(data, offset + 4) ^ chainRight;
        EncipherBlock(left, right);
        PutWord(data, offset, left);
        PutWord(data, offset + 4, right);
        if (withPassword_) {
            chainLeft = left;
            chainRight = right;
        }
    }
    return data;
}
