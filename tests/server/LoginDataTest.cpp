/*
 * Checks how login bytes are derived from a password, a serial's digit sum and a device's words:
 * each row fills a fresh record, has it prepared for one level and compares the first bytes of the
 * result with a fixed vector.
 */
#include "server/LoginData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> Serial = {'1', '2', '3', '4', '5', '6', '7', '8'};
constexpr std::array<std::uint8_t, LoginWordsLength> DeviceWords = {1,    2,    3,    4,    0x10, 0x20,
                                                                     0x30, 0x40, 0xA1, 0xB2, 0xC3, 0xD4};

struct LoginCase {
    const char* Name;
    int Level;
    bool BigEndian;
    Bytes LoginData; // the first bytes of LoginData
};

// Vectors computed apart from the code: mask 0xA5, digit sum 36, the words multiplied in 32 bits.
TEST(LoginData, EachLevelPreparesItsBytes) {
    // Level 3 combines each password byte with the digit sum by XOR: 'g' is 0x67, and with 36
    // (0x24) it gives 0x43. Level 4 takes the mask instead: 0x67 with 0xA5 gives 0xC2.
    const LoginCase cases[] = {
        {"level 2 keeps the password", 2, false, Bytes(12, 0)},
        {"level 3 with the digit sum", 3, false, {0x43, 0x41, 0x4C, 0x41, 0x4D, 0x49, 0x15, 0x16}},
        {"level 4 with the mask", 4, false, {0xC2, 0xC0, 0xCD, 0xC0, 0xCC, 0xC8, 0x94, 0x97}},
        {"level 5 little-endian", 5, false, {0xC0, 0x4D, 0x9C, 0xAD, 0x00, 0xC4, 0xD5, 0x09, 0x00, 0xD4, 0x97, 0xBF}},
        {"level 5 big-endian", 5, true, {0xA8, 0xEC, 0x77, 0x00, 0x5A, 0xBC, 0x40, 0x00, 0xEB, 0x59, 0x00, 0x00}},
    };
    for (const LoginCase& row : cases) {
        SCOPED_TRACE(row.Name);
        auto record = std::make_unique<DeviceConnection>(-1);
        std::memcpy(record->Password.data(), "geheim12", 8);
        PrepareLoginData(*record, row.Level, SerialDigitSum(Serial), DeviceWords, row.BigEndian);
        EXPECT_EQ(record->PasswordLength, 8);
        // As many bytes are compared as the row lists, so at levels 3 and 4 nothing after the
        // eighth byte is looked at.
        EXPECT_EQ(Bytes(record->LoginData.begin(), record->LoginData.begin() + static_cast<long>(row.LoginData.size())),
                  row.LoginData);
    }
}

TEST(LoginData, SerialWithoutLeadingDigitUsesTheFallback) {
    EXPECT_EQ(SerialDigitSum(Serial), 36u);
    // One letter in front is enough for the fallback: the seven digits after it, which add up to
    // 28, are not used.
    constexpr std::array<std::uint8_t, 8> named = {'A', '1', '2', '3', '4', '5', '6', '7'};
    EXPECT_EQ(SerialDigitSum(named), SerialSumFallback);
}

} // namespace
