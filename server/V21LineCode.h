#pragma once

#include <array>
#include <cstdint>

// The B channel's line code of the software V.21 modem: G.711 A-law with the bit order of each
// byte reversed, 8,000 samples a second; and the modem's waveform and timing tables. One cycle
// is 800 phase steps, so k steps a sample are a tone of 10·k Hz.

inline constexpr int V21PhaseSteps = 800;
inline constexpr int V21BlockSamples = 320; // 40 ms
inline constexpr int V21QuadSamples = 4;
inline constexpr std::uint8_t V21Silence = 0xAA;

// The linear value of each line byte, ±2..±4,096 (0xAA is +2).
extern const std::array<std::int16_t, 256> V21Decode;
// 4,096·sin(2πk/800), truncated toward zero.
extern const std::array<std::int16_t, V21PhaseSteps> V21Oscillator;
// One sine period as line codes, peak ±496.
extern const std::array<std::uint8_t, V21PhaseSteps> V21SineCode;
// Quads per received bit; the first entry only times the start bit.
inline constexpr std::array<std::uint8_t, 12> V21RxBitQuads{6, 7, 7, 6, 7, 7, 6, 7, 7, 6, 3, 0};
// Samples per transmitted bit (sum 320: one character a block).
inline constexpr std::array<std::uint8_t, 12> V21TxBitSamples{27, 26, 27, 27, 26, 27, 27, 26, 27, 27, 26, 27};

// Keeps a phase in 0..799.
inline int WrapV21Phase(int phase) {
    phase %= V21PhaseSteps;
    return phase < 0 ? phase + V21PhaseSteps : phase;
}
