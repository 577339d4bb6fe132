/*
 * Turns characters into FSK line samples, one block at a time. GenerateBlock chooses silence,
 * steady mark or a framed character by the state, and Tone writes the samples from the sine table.
 * The phase is kept across bits and blocks, so the waveform does not jump when the frequency
 * changes.
 */
#include "server/V21Modulator.h"

#include "server/V21LineCode.h"

#include <bit>
#include <cstring>

namespace {

constexpr int MarkStep = V21TransmitCentre - 10;
constexpr int SpaceStep = V21TransmitCentre + 10;

} // namespace

// For 0x43 the data bits are 1, 1, 0, 0, 0, 0, 1, 0; three ones make the parity bit 1.
std::array<std::uint8_t, 12> V21CharacterFrame(std::uint8_t byte) {
    std::array<std::uint8_t, 12> bits{1, 1, 0};
    for (int i = 0; i < 8; ++i) {
        bits[static_cast<std::size_t>(3 + i)] = static_cast<std::uint8_t>((byte >> i) & 1);
    }
    bits[11] = static_cast<std::uint8_t>(std::popcount(byte) & 1);
    return bits;
}

void V21Modulator::Reset() {
    state_ = V21TxWaiting;
    phase_ = 0;
}

void V21Modulator::Tone(std::uint8_t* samples, int count, int step) {
    for (int i = 0; i < count; ++i) {
        samples[i] = V21SineCode[static_cast<std::size_t>(phase_)];
        phase_ = WrapV21Phase(phase_ + step);
    }
}

void V21Modulator::GenerateBlock(std::uint8_t* block, int character) {
    if (state_ == V21TxWaiting) {
        std::memset(block, V21Silence, V21BlockSamples);
        return;
    }
    // The data state without a character idles on mark, which keeps the carrier up for the peer.
    if (state_ != V21TxData || character < 0) {
        Tone(block, V21BlockSamples, MarkStep);
        return;
    }
    const std::array<std::uint8_t, 12> bits = V21CharacterFrame(static_cast<std::uint8_t>(character));
    int at = 0;
    for (std::size_t j = 0; j < bits.size(); ++j) {
        Tone(block + at, V21TxBitSamples[j], bits[j] != 0 ? MarkStep : SpaceStep);
        at += V21TxBitSamples[j];
    }
}
