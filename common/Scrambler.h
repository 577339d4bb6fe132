#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Passwords are kept XORed with one byte in configuration files, in the device
// and in the communication server. The value is a control character that no
// password field admits, so a typed password never scrambles to a 0 byte.
inline constexpr std::uint8_t PasswordScrambleByte = 0x1F;

// Scrambles or, applied again, descrambles. The length is kept: a byte that
// becomes 0 does not end the text.
inline std::string ScrambleBytes(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ PasswordScrambleByte);
    }
    return out;
}
