#pragma once

#include <cstdint>

// Control values and limits of the device frame protocol, shared by the
// configuration program's frame layer and the communication server's link layer.
namespace FrameCodes {

inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t SO = 0x0E; // server only: shift off; outside a frame: device speaks shift mode
inline constexpr std::uint8_t SI = 0x0F; // server only: shift on
inline constexpr std::uint8_t NAK = 0x15;
inline constexpr std::uint8_t ESC = 0x1B;       // next byte is a control value plus 0x20
inline constexpr std::uint8_t RUN_CTRL = 0x1C;  // run of a control value: count, value + 0x20
inline constexpr std::uint8_t RUN_PLAIN = 0x1D; // run of a plain value: count, value

// A value below this is a control value and is never sent as is inside a frame.
inline constexpr std::uint8_t FirstPlain = 0x20;
// Offset added to a control value when it is escaped, and the shift offset.
inline constexpr std::uint8_t CodeOffset = 0x20;
// The count byte of a run is this base plus the run length.
inline constexpr std::uint8_t RunCountBase = 0x1C;

// Message-number byte: 0x80 + n, or 0xC0 + n for the reset form.
inline constexpr std::uint8_t NumberFlag = 0x80;
inline constexpr std::uint8_t NumberResetFlag = 0x40;
inline constexpr std::uint8_t NumberMask = 0x07;
// "Unset" of the server's transmit counter and of a receiver's last number.
inline constexpr std::uint8_t NumberUnset = 0xFF;

// Numbering capability: the byte of the device's answer to '0' '%' at or above which the
// server numbers its frames.
inline constexpr std::uint8_t NumberingCapability = 0x40;

// The message-number rule of both sides.
enum class NumberVerdict { Accept, Repeat, Error };

// Applies the rule to the number byte; 'last' is the last accepted number or NumberUnset and
// is updated on acceptance.
constexpr NumberVerdict ApplyNumberRule(std::uint8_t numberByte, std::uint8_t& last) {
    const std::uint8_t n = numberByte & NumberMask;
    if ((numberByte & NumberResetFlag) != 0 || last == NumberUnset || n == ((last + 1) & NumberMask)) {
        last = n;
        return NumberVerdict::Accept;
    }
    return n == last ? NumberVerdict::Repeat : NumberVerdict::Error;
}

constexpr bool IsControl(std::uint8_t b) {
    return b < FirstPlain;
}

} // namespace FrameCodes
