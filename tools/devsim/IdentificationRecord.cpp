/*
 * Computes the two byte sequences that a device's identity and login options determine: the
 * identification record it sends and the login frame it expects back. Nothing is kept between
 * calls. The two are linked, since the serial number and login words placed in the record also
 * enter the expected login at levels 3 and 5.
 */
#include "tools/devsim/IdentificationRecord.h"

#include "server/LoginData.h"

#include <algorithm>

namespace devsim {

namespace {

constexpr std::size_t RecordSize = 80;
constexpr std::size_t VersionTextMax = 19;

// Writes the low byte first: 0x0102 with width 2 at 18 puts 02 at 18 and 01 at 19. The caller must
// make sure that the bytes lie within the record.
void PutLittle(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        record[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The device's own view of the digit sum: the values of the eight digits.
std::uint8_t DigitSum(const std::string& serial) {
    // Only the first character decides whether the fallback is used.
    if (serial.empty() || serial[0] < '0' || serial[0] > '9') {
        return static_cast<std::uint8_t>(SerialSumFallback);
    }
    // Serial "12345678" gives 36; characters after the eighth do not count.
    unsigned sum = 0;
    for (const char c : serial.substr(0, 8)) {
        sum += static_cast<unsigned>(c - '0');
    }
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t Word(const std::uint8_t* at, bool bigEndian) {
    return bigEndian ? std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3]
                     : std::uint32_t(at[3]) << 24 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[1]) << 8 | at[0];
}

} // namespace

std::vector<std::uint8_t> IdentificationRecord(const DeviceIdentity& identity) {
    // The record is filled at its full 80 bytes and cut or padded only at the end, so the fixed
    // offsets below are valid even for a short Length.
    std::vector<std::uint8_t> record(RecordSize, 0);
    std::copy_n(identity.Serial.begin(), std::min<std::size_t>(identity.Serial.size(), 8), record.begin());
    // This word and the type id at 32 go high byte first, whereas the PutLittle fields go low byte
    // first.
    record[8] = static_cast<std::uint8_t>(identity.Word8 >> 8);
    record[9] = static_cast<std::uint8_t>(identity.Word8);
    record[10] = static_cast<std::uint8_t>(identity.SubType);
    record[11] = identity.RadioClass;
    std::ranges::copy(identity.Bytes12, record.begin() + 12);
    record[14] = identity.VersionMajor;
    record[15] = identity.VersionMinor;
    record[16] = identity.StructureOverride;
    record[17] = identity.NoConfigFlag;
    PutLittle(record, 18, identity.FormatVersion, 2);
    PutLittle(record, 20, identity.Variant, 2);
    PutLittle(record, 22, identity.Features, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        record[32 + i] = static_cast<std::uint8_t>(identity.TypeId >> (24 - 8 * i));
    }
    record[36] = identity.Structure;
    record[38] = identity.CallType;
    std::ranges::copy(identity.CallData, record.begin() + 39);
    std::copy_n(identity.VersionText.begin(), std::min(identity.VersionText.size(), VersionTextMax),
                record.begin() + 42);
    std::ranges::copy(identity.LoginWords, record.begin() + 60);
    record[72] = identity.LevelCheck;
    record[73] = identity.DirectoryByte;
    PutLittle(record, 74, identity.DirectoryWord, 2);
    PutLittle(record, 76, identity.DirectoryLong, 4);
    // A negative Length counts as 0 and gives an empty record.
    record.resize(static_cast<std::size_t>(std::max(identity.Length, 0)), 0);
    return record;
}

ExpectedLogin ExpectedLoginFrame(const DeviceOptions& options) {
    // At most 15 characters are taken, so the last byte stays zero and a longer password counts by
    // its first 15.
    std::array<std::uint8_t, 16> password{};
    std::copy_n(options.Password.begin(), std::min<std::size_t>(options.Password.size(), 15), password.begin());
    const std::size_t length = std::min<std::size_t>(options.Password.size(), 15);
    // The padding is masked as well, so a position past the password's end holds LoginMask itself.
    // The count must not exceed 16.
    const auto masked = [&](std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = password[i] ^ LoginMask;
        }
        return bytes;
    };
    switch (options.Level) {
    case 2:
        return {'B', {password.begin(), password.begin() + 8}};
    // Level 3 is the one that expects 'E'. With serial "12345678" the sum is 0x24, so an 'A'
    // (0x41) becomes 0x65.
    case 3: {
        std::vector<std::uint8_t> bytes(password.begin(), password.begin() + 8);
        const std::uint8_t sum = DigitSum(options.Identity.Serial);
        std::ranges::for_each(bytes, [&](std::uint8_t& b) { b ^= sum; });
        return {'E', bytes};
    }
    // Here the frame is as long as the password, without padding; an empty password gives no
    // bytes.
    case 4:
        return {'B', masked(length)};
    // Each of three words is the product of the masked password word, the device's login word and
    // the previous result, modulo 2^32. Password words 2 and 3 with login words 5 and 7 give 10,
    // then 3 * 7 * 10 = 210. A login word of zero makes its own result and those after it zero.
    case 5: {
        std::vector<std::uint8_t> bytes = masked(12);
        std::uint32_t chain = 1;
        for (std::size_t w = 0; w < 3; ++w) {
            const std::uint32_t own = Word(&bytes[4 * w], true);
            chain = own * Word(&options.Identity.LoginWords[4 * w], options.BigEndian) * chain;
            for (std::size_t k = 0; k < 4; ++k) {
                // The password word was read high byte first, but the result is stored in the
                // device's byte order.
                const std::size_t shift = options.BigEndian ? 24 - 8 * k : 8 * k;
                bytes[4 * w + k] = static_cast<std::uint8_t>(chain >> shift);
            }
        }
        return {'B', bytes};
    }
    // Other levels expect twelve zero bytes, whatever the password.
    default:
        return {'B', std::vector<std::uint8_t>(12, 0)};
    }
}

} // namespace devsim
