/*
 * Builds the modem's lookup tables at program start: line byte to linear value, the receiver's
 * oscillator and the transmitter's sine in line codes. The sine codes are found by searching the
 * decode table, so that one must be filled first. Static initialisers in other source files must
 * not read the tables, because the order between files is not fixed.
 */
#include "server/V21LineCode.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double SinePeak = 496.0;

std::uint8_t ReverseBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        reversed = static_cast<std::uint8_t>(reversed << 1 | ((byte >> bit) & 1));
    }
    return reversed;
}

std::array<std::int16_t, 256> BuildDecode() {
    std::array<std::int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        // Undoes the line's bit order, then the A-law inversion of the even bits. Byte 0xAA
        // reverses to 0x55 and becomes code 0, which is segment 0, step 0 and so +2.
        const int code = ReverseBits(static_cast<std::uint8_t>(byte)) ^ 0x55;
        const int segment = (code >> 4) & 7;
        const int step = code & 0x0F;
        // Segment 0 is linear in steps of 2 and ends at 32; segment 1 goes on at 34, and each
        // later segment doubles the step. The top code gives 32 << 7 = 4096, which still fits 16
        // bits.
        const int magnitude = segment == 0 ? 2 * (step + 1) : (17 + step) << segment;
        table[static_cast<std::size_t>(byte)] = static_cast<std::int16_t>((code & 0x80) != 0 ? -magnitude : magnitude);
    }
    return table;
}

double Sine(int phase) {
    return std::sin(2.0 * std::numbers::pi * phase / V21PhaseSteps);
}

std::array<std::int16_t, V21PhaseSteps> BuildOscillator() {
    std::array<std::int16_t, V21PhaseSteps> table{};
    for (int k = 0; k < V21PhaseSteps; ++k) {
        table[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::trunc(4096.0 * Sine(k)));
    }
    return table;
}

// The entries whose codes are fixed; the others are the codes nearest to the sine.
struct FixedCode {
    int Phase;
    std::uint8_t Code;
};
constexpr FixedCode FixedSineCodes[] = {{0, 0xAA},   {50, 0xC6},  {100, 0x08}, {200, 0xD8},
                                        {400, 0xAA}, {401, 0xAB}, {600, 0xD9}};

// Tries all 256 bytes. The strict comparison keeps the lowest byte on a tie, as for 0, which is
// equally far from +2 and -2.
std::uint8_t NearestCode(double value) {
    int best = 0;
    for (int byte = 1; byte < 256; ++byte) {
        if (std::abs(V21Decode[static_cast<std::size_t>(byte)] - value) <
            std::abs(V21Decode[static_cast<std::size_t>(best)] - value)) {
            best = byte;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::array<std::uint8_t, V21PhaseSteps> BuildSineCode() {
    std::array<std::uint8_t, V21PhaseSteps> table{};
    for (int k = 0; k < V21PhaseSteps; ++k) {
        table[static_cast<std::size_t>(k)] = NearestCode(SinePeak * Sine(k));
    }
    // Written after the search so that the fixed codes win over the nearest ones.
    for (const FixedCode& fixed : FixedSineCodes) {
        table[static_cast<std::size_t>(fixed.Phase)] = fixed.Code;
    }
    return table;
}

} // namespace

// In this order: the sine codes are chosen on the decode table.
const std::array<std::int16_t, 256> V21Decode = BuildDecode();
const std::array<std::int16_t, V21PhaseSteps> V21Oscillator = BuildOscillator();
const std::array<std::uint8_t, V21PhaseSteps> V21SineCode = BuildSineCode();
