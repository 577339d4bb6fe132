/*
 * Derives the login bytes for a device from its password, with a digit sum, a mask or chained
 * products depending on the level.
 */
#include "server/LoginData.h"

#include "server/ByteOrder.h"

#include <cstring>

std::uint32_t SerialDigitSum(std::span<const std::uint8_t, 8> serial) {
    if (serial[0] < '0' || serial[0] > '9') {
        return SerialSumFallback;
    }
    std::uint32_t sum = 0;
    // "12345678" gives 36. Only the first byte was checked, so the caller must supply digits in
    // the rest.
    for (const std::uint8_t digit : serial) {
        sum += static_cast<std::uint32_t>(digit - '0');
    }
    return sum;
}

void PrepareLoginData(DeviceConnection& record, int level, std::uint32_t digitSum,
                      std::span<const std::uint8_t, LoginWordsLength> deviceWords, bool bigEndian) {
    const auto* password = reinterpret_cast<const std::uint8_t*>(record.Password.data());
    record.PasswordLength = static_cast<std::int32_t>(strnlen(record.Password.data(), record.Password.size()));
    std::uint8_t* login = record.LoginData.data();
    if (level >= 3) {
        for (int i = 0; i < 8; ++i) {
            login[i] = password[i] ^ static_cast<std::uint8_t>(digitSum);
        }
    }
    // Overwrites only PasswordLength bytes: with a password of 5, bytes 5 to 7 keep their
    // digit-sum form.
    if (level == 4) {
        for (int i = 0; i < record.PasswordLength; ++i) {
            login[i] = password[i] ^ LoginMask;
        }
    }
    if (level >= 5) {
        for (std::size_t i = 0; i < LoginWordsLength; ++i) {
            login[i] = password[i] ^ LoginMask;
        }
        // Each product feeds the next word, so the order of the words counts. The products wrap at
        // 32 bits.
        std::uint32_t previous = 1;
        for (std::size_t word = 0; word < 3; ++word) {
            std::uint8_t* at = login + 4 * word;
            const std::uint32_t value = GetOrdered(at, 4, true);
            const std::uint32_t product = value * GetOrdered(deviceWords.data() + 4 * word, 4, bigEndian) * previous;
            PutOrdered32(at, product, bigEndian);
            previous = product;
        }
    }
}
