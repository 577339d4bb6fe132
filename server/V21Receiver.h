#pragma once

#include "server/V21Discriminator.h"

#include <array>
#include <cstdint>

// Signals of a received block besides the characters 0..255.
inline constexpr int V21ParityError = -3;
inline constexpr int V21CarrierPresent = -4;
inline constexpr int V21CarrierAbsent = -5;

// What one block of 320 samples gave, in order. A 300 bit/s peer completes up to two characters
// in a block; every one is kept.
struct V21BlockSignals {
    std::array<int, 8> Values{};
    int Count = 0;

    void Add(int value) {
        if (Count < static_cast<int>(Values.size())) {
            Values[static_cast<std::size_t>(Count++)] = value;
        }
    }
};

// The receive decisions of the originating mode: carrier detection (answer tone, the peer's mark,
// long silence) before the data state and the character framing in it (start bit, 8 data bits
// least significant first, even parity, each bit the majority of its quads).
class V21Receiver {
public:
    // Demodulates one block. `txState` is the transmitter's state (V21TxState), switched here
    // when the answer tone, silence or the peer's mark is heard.
    V21BlockSignals ProcessBlock(const std::uint8_t* block, int& txState);

private:
    // One quad before the data state; true when it switched to the data state.
    bool HuntCarrier(int value, int& txState);
    // One quad in the data state; a completed character or parity error goes to `signals`.
    void FrameCharacter(int value, V21BlockSignals& signals);
    void DecideBit(V21BlockSignals& signals);

    V21Discriminator discriminator_;
    int quietQuads_ = 0;
    int answerQuads_ = 0;
    int markQuads_ = 0;
    int bitsLeft_ = 0;
    int quadsToDecision_ = 0;
    int bitMarks_ = 0;
    int bitSpaces_ = 0;
    // Space quads in a row. A start bit that begins while the receiver still waits after the
    // parity bit (a peer without a pause between characters) keeps its first quads.
    int spaceRun_ = 0;
    int bitIndex_ = 0;
    int shiftRegister_ = 0;
    int ones_ = 0;
};
