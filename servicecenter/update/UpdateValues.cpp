/*
 * Turns the texts of update values into numbers and address bytes; DecimalOr and ParseDottedIp
 * both build on ParseDecimal, so they accept the same number form.
 */
#include "servicecenter/update/UpdateValues.h"

#include <charconv>
#include <string>

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    // from_chars takes "-" but not "+"; a second sign after "+" must fail.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Requiring ptr to reach the end rejects trailing characters such as "12x", which from_chars
    // would read as 12.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::int32_t DecimalOr(std::string_view text, std::int32_t fallback) {
    return ParseDecimal(text).value_or(fallback);
}

void ParseDottedIp(std::uint8_t (&target)[4], std::string_view text) {
    if (IsAbsent(text)) {
        return;
    }
    std::string_view rest = text;
    for (int octet = 0; octet < 4; ++octet) {
        std::string_view part = rest;
        if (octet < 3) {
            const auto dot = rest.find('.');
            if (dot == std::string_view::npos) {
                // rest is not shortened here, so the last octet still reads it: "10.5" gives 10,
                // 0, 0, 5, and "7" gives 0, 0, 0, 7.
                part = {};
            } else {
                part = rest.substr(0, dot);
                rest.remove_prefix(dot + 1);
            }
        }
        target[octet] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(DecimalOr(part, 0)) & 0xFF);
    }
}
