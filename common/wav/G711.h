#pragma once

#include <cstdint>

inline constexpr std::uint8_t kAlawSilence = 0x55;
inline constexpr std::uint8_t kUlawSilence = 0x7E;

// A-law byte of a sample in the range -2,047..2,047 (clipped beyond it); negative samples carry bit 7.
std::uint8_t AlawEncode(std::int32_t sample);

// µ-law byte of an A-law byte.
std::uint8_t AlawToUlaw(std::uint8_t alaw);
