/*
 * Encodes linear samples to A-law and translates A-law bytes to µ-law, both by table lookup. The
 * encoder table is computed at compile time from the segment rule, one entry per magnitude;
 * AlawEncode handles sign and clipping around it. There is no direct µ-law encoder: µ-law output
 * is made by passing an A-law byte through AlawToUlaw.
 */
#include "common/wav/G711.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::int32_t kMaxMagnitude = 2047;

// Segment and step of a magnitude, even bits inverted.
constexpr std::uint8_t SegmentCode(std::int32_t magnitude) {
    // The lowest 32 magnitudes form segment 0 with steps of 2, so the halved magnitude is already
    // the code.
    if (magnitude < 32) {
        return static_cast<std::uint8_t>((magnitude / 2) ^ 0x55);
    }
    std::int32_t segment = 1;
    // Finds the power-of-two range of the magnitude: 100 stops at segment 2 (64..127), its step is
    // (100 - 64) >> 2 = 9, and 0x29 ^ 0x55 gives 0x7C.
    while (magnitude >= (1 << (segment + 5))) {
        ++segment;
    }
    const std::int32_t step = (magnitude - (1 << (segment + 4))) >> segment;
    return static_cast<std::uint8_t>(((segment << 4) | step) ^ 0x55);
}

constexpr std::array<std::uint8_t, kMaxMagnitude + 1> MakeEncoder() {
    std::array<std::uint8_t, kMaxMagnitude + 1> table{};
    for (std::size_t m = 0; m < table.size(); ++m) {
        table[m] = SegmentCode(static_cast<std::int32_t>(m));
    }
    return table;
}

constexpr std::array<std::uint8_t, kMaxMagnitude + 1> kEncoder = MakeEncoder();

constexpr std::array<std::uint8_t, 128> kAlawToUlaw = {
    1,   3,   5,   7,   9,   11,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
    27,  28,  29,  30,  31,  32,  32,  33,  33,  34,  34,  35,  35,  36,  37,  38,  39,  40,  41,
    42,  43,  44,  45,  46,  47,  48,  48,  49,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,
    59,  60,  61,  62,  63,  64,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,
    77,  78,  79,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
};

} // namespace

std::uint8_t AlawEncode(std::int32_t sample) {
    // Both limits are tested before the lookup; they keep the index inside the table and the
    // negation below from overflowing.
    if (sample > kMaxMagnitude) {
        return 0x2A;
    }
    if (sample < -kMaxMagnitude) {
        return 0xAA;
    }
    if (sample >= 0) {
        return kEncoder[static_cast<std::size_t>(sample)];
    }
    return kEncoder[static_cast<std::size_t>(-sample)] | 0x80;
}

std::uint8_t AlawToUlaw(std::uint8_t alaw) {
    if (alaw & 0x80) {
        // The XOR clears bit 7 and restores the even bits, leaving an index of 0..127. Table
        // values stay below 128, so the complement sets bit 7 again: 0xD5 gives index 0, value 1
        // and result 0xFE.
        return static_cast<std::uint8_t>(~kAlawToUlaw[alaw ^ 0xD5]);
    }
    return kAlawToUlaw[alaw ^ 0x55] ^ 0x7F;
}
