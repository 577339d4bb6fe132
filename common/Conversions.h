#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Upper-case hexadecimal with at least two digits.
std::string HexByteToText(std::uint32_t value);
// Up to two hexadecimal digits from the first two characters (leading blanks skipped); 0 when none.
std::uint8_t HexTextToByte(std::string_view text);
// value := value * 16 + (character AND 15) for each character: decimal digits become packed BCD.
std::uint32_t DigitsToNibbles(std::string_view text);
// The low 24 bits as six characters, most significant nibble first, each 0x30 OR nibble.
std::string NumberToNibbleDigits(std::uint32_t value);
// Two digits a byte, the first in the high nibble, filler F after an odd count. The result has
// count / 2 + 1 bytes, so an even count ends with a whole filler byte 0xFF. "0"-"9" and "A"-"F" (either
// case) are digits; other characters are skipped.
std::vector<std::uint8_t> DialStringToBcd(std::string_view dial);
// Sum of the bytes modulo 65,536.
std::uint16_t ByteSum16(std::span<const std::uint8_t> bytes);
