#pragma once

#include <array>
#include <cstdint>

// Transmit states of the V.21 modem.
enum V21TxState : int {
    V21TxWaiting = 1, // silence
    V21TxMark = 2,    // the mark carrier
    V21TxData = 5,    // characters, mark between them
};

// Transmit centre of the originating mode: mark 980 Hz, space 1,180 Hz.
inline constexpr int V21TransmitCentre = 108;

// The 12 bits of one transmitted character, first to last: 1, 1, start 0, the data bits least
// significant first, and a parity bit that makes the ones among data and parity even.
std::array<std::uint8_t, 12> V21CharacterFrame(std::uint8_t byte);

// The FSK modulator: writes whole blocks of 320 line bytes with a continuous phase.
class V21Modulator {
public:
    void Reset();
    int State() const { return state_; }
    void SetState(int state) { state_ = state; }
    // One block: silence, mark, or in the data state one character when `character` is 0..255.
    void GenerateBlock(std::uint8_t* block, int character);

private:
    void Tone(std::uint8_t* samples, int count, int step);

    int state_ = V21TxWaiting;
    int phase_ = 0;
};
