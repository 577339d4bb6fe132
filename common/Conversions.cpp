/*
 * Converts between numbers, digit texts and packed nibbles, and sums bytes. The functions keep no
 * state and raise no error on odd characters: HexTextToByte stops at them, DialStringToBcd skips
 * them and DigitsToNibbles masks them.
 */
#include "common/Conversions.h"

#include <cstdio>

namespace {

// Nibble value of a hexadecimal digit, -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::string HexByteToText(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

std::uint8_t HexTextToByte(std::string_view text) {
    // The cut comes before the blanks are skipped, so a blank uses up one of the two places: " 1F"
    // gives 1, not 0x1F.
    text = text.substr(0, 2);
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    unsigned value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint8_t>(value);
}

std::uint32_t DigitsToNibbles(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        // "12" gives 0x12. Eight characters fill the value; with more, the earliest are shifted
        // out.
        value = value * 16 + (static_cast<std::uint8_t>(c) & 15u);
    }
    return value;
}

std::string NumberToNibbleDigits(std::uint32_t value) {
    std::string digits(6, '0');
    for (int i = 0; i < 6; ++i) {
        // The first character takes bits 20 to 23. Nibbles above 9 become the characters ":" to
        // "?", not letters: 0x1A gives "00001:".
        digits[static_cast<std::size_t>(i)] = static_cast<char>(0x30 | ((value >> (4 * (5 - i))) & 15u));
    }
    return digits;
}

std::vector<std::uint8_t> DialStringToBcd(std::string_view dial) {
    std::vector<int> digits;
    for (char c : dial) {
        if (const int digit = HexDigit(c); digit >= 0) {
            digits.push_back(digit);
        }
    }
    std::vector<std::uint8_t> bytes(digits.size() / 2 + 1, 0xFF);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        std::uint8_t& byte = bytes[i / 2];
        if (i % 2 == 0) {
            // The low nibble starts as filler F and is replaced if another digit follows: "123"
            // gives 0x12 0x3F, "12" gives 0x12 0xFF.
            byte = static_cast<std::uint8_t>(digits[i] * 16 + 15);
        } else {
            byte = static_cast<std::uint8_t>((byte & 0xF0) | digits[i]);
        }
    }
    return bytes;
}

std::uint16_t ByteSum16(std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = 0;
    for (std::uint8_t b : bytes) {
        sum = static_cast<std::uint16_t>(sum + b);
    }
    return sum;
}
