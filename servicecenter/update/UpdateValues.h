#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value forms of a configuration update file. Values are Windows-1252 texts as the ini
// reader returns them (blanks around them dropped).

// The fallback text of every key; it and an empty value mean "leave the field".
inline constexpr std::string_view AbsentValue = "**";

inline bool IsAbsent(std::string_view value) {
    return value.empty() || value == AbsentValue;
}

// A whole decimal number with an optional sign that fits 32 bits; none for anything else (no "$" or
// "0x" hexadecimal, no blanks inside).
std::optional<std::int32_t> ParseDecimal(std::string_view text);
// ParseDecimal, or the fallback.
std::int32_t DecimalOr(std::string_view text, std::int32_t fallback);

// Splits a dotted IPv4 text into the four bytes, first octet first: the first three octets end at
// the next "." (an octet without one is empty), the fourth is the rest; each octet is read as a
// decimal number with fallback 0 and keeps its low 8 bits. An absent text leaves the bytes.
void ParseDottedIp(std::uint8_t (&target)[4], std::string_view text);
