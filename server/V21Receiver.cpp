/*
 * Decides from the discriminator's values when the peer is on the line and which characters it
 * sends. ProcessBlock takes a block quad by quad: HuntCarrier runs until it sets the data state,
 * then FrameCharacter finds start bits and DecideBit assembles the bits. The transmit state is
 * shared with the caller and selects between the two phases, even within a block.
 */
#include "server/V21Receiver.h"

#include "server/V21LineCode.h"
#include "server/V21Modulator.h"

namespace {

constexpr int QuietLevel = 75;
constexpr int SilenceQuads = 12'000;      // 6 s
constexpr int AnswerToneQuads = 1'000;    // 0.5 s
constexpr int PeerMarkQuads = 200;        // 100 ms
constexpr int AnswerToneLow = 195 - V21ReceiveCentre; // 1,950 Hz
constexpr int AnswerToneHigh = 225 - V21ReceiveCentre; // 2,250 Hz
// Accepts 1,580 to 1,720 Hz, around the peer's mark at -10.
constexpr int PeerMarkLow = -17;
constexpr int PeerMarkHigh = -3;
constexpr int StartBitSpaces = 2;
constexpr int CharacterBits = 11;

} // namespace

// Each kind of quad clears the other counters, so only an unbroken run counts. Silence and answer
// tone merely start our mark; the data state needs the peer's mark.
bool V21Receiver::HuntCarrier(int value, int& txState) {
    if (discriminator_.Level() < QuietLevel) {
        answerQuads_ = 0;
        markQuads_ = 0;
        if (++quietQuads_ > SilenceQuads) {
            txState = V21TxMark;
        }
        return false;
    }
    quietQuads_ = 0;
    if (value >= AnswerToneLow && value <= AnswerToneHigh) {
        markQuads_ = 0;
        if (++answerQuads_ >= AnswerToneQuads) {
            txState = V21TxMark;
        }
        return false;
    }
    answerQuads_ = 0;
    if (value < PeerMarkLow || value > PeerMarkHigh) {
        markQuads_ = 0;
        return false;
    }
    if (++markQuads_ < PeerMarkQuads) {
        return false;
    }
    txState = V21TxData;
    return true;
}

void V21Receiver::DecideBit(V21BlockSignals& signals) {
    --bitsLeft_;
    // A tie counts as space.
    const bool mark = bitMarks_ > bitSpaces_;
    // The start bit is shifted in too, but the eight data bits push it out again, so the register
    // ends with the data alone.
    if (bitsLeft_ > 1) {
        shiftRegister_ >>= 1;
        if (mark) {
            shiftRegister_ |= 0x80;
            ++ones_;
        }
    } else if (bitsLeft_ == 1) {
        ones_ += mark ? 1 : 0;
        signals.Add((ones_ & 1) != 0 ? V21ParityError : shiftRegister_ & 0xFF);
    }
    ++bitIndex_;
    quadsToDecision_ = bitIndex_ < static_cast<int>(V21RxBitQuads.size()) ? V21RxBitQuads[bitIndex_] : 0;
    bitMarks_ = 0;
    bitSpaces_ = 0;
}

void V21Receiver::FrameCharacter(int value, V21BlockSignals& signals) {
    if (value < 0) {
        ++bitMarks_;
        spaceRun_ = 0;
    } else {
        // The third space quad in a row opens a character. The two before it are credited to the
        // start bit, which leaves 6 - 2 = 4 quads including this one.
        if (bitsLeft_ == 0 && spaceRun_ >= StartBitSpaces) {
            bitsLeft_ = CharacterBits;
            ones_ = 0;
            bitIndex_ = 0;
            bitMarks_ = 0;
            bitSpaces_ = spaceRun_;
            shiftRegister_ = 0;
            quadsToDecision_ = V21RxBitQuads[0] - spaceRun_;
        }
        ++bitSpaces_;
        ++spaceRun_;
    }
    if (bitsLeft_ > 0 && --quadsToDecision_ <= 0) {
        DecideBit(signals);
    }
}

V21BlockSignals V21Receiver::ProcessBlock(const std::uint8_t* block, int& txState) {
    V21BlockSignals signals;
    bool quiet = txState != V21TxData;
    for (int at = 0; at < V21BlockSamples; at += V21QuadSamples) {
        const int value = discriminator_.ProcessQuad(block + at);
        if (txState != V21TxData) {
            if (HuntCarrier(value, txState)) {
                signals.Add(V21CarrierPresent);
                quiet = false;
            }
        } else if (discriminator_.Level() < QuietLevel) {
            quiet = true;
        } else {
            FrameCharacter(value, signals);
        }
    }
    // Absence is reported only when the block gave nothing else, so a character finished just
    // before the level dropped is still delivered alone.
    if (signals.Count == 0 && quiet) {
        signals.Add(V21CarrierAbsent);
    }
    return signals;
}
