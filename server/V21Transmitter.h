#pragma once

#include "server/V21LineCode.h"
#include "server/V21Modulator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The V.21 transmit path: a buffer of characters fed by the core, and the pacing of the
// modulator's blocks over a ring of 16 blocks sent a quarter (4 blocks, 160 ms) at a time, with
// four quarters always on their way. Each confirmed quarter is generated anew and sent again, so
// the line gets one continuous, phase-coherent signal.
class V21Transmitter {
public:
    static constexpr int RingBlocks = 16;
    static constexpr int QuarterBlocks = 4;
    static constexpr int QuarterCount = RingBlocks / QuarterBlocks;
    static constexpr int QuarterBytes = QuarterBlocks * V21BlockSamples;
    static constexpr int BufferSize = 64;

    // Puts a quarter of line bytes on the line, with the quarter number as data handle.
    using RawSink = std::function<void(const std::uint8_t* samples, int length, int handle)>;

    struct Offer {
        bool Accepted = false; // false: a rest of an earlier block is still pending
        bool Confirmed = false; // every byte was taken: the block is confirmed now
    };

    // Clears the state and sends the first four quarters (640 ms of silence).
    void Start(const RawSink& sink);
    // A block from the core: the empty buffer takes up to 64 bytes; a rest waits for the next
    // confirmations that find the buffer empty.
    Offer OfferBlock(const std::uint8_t* data, int length, int handle);
    // A sent quarter was confirmed: feeds a pending rest, generates the next quarter and sends it.
    // The handle of the block whose rest was used up now, else -1.
    int QuarterConfirmed(const RawSink& sink);

    // The transmit state (V21TxState); the receiver switches it.
    int State() const { return modulator_.State(); }
    void SetState(int state) { modulator_.SetState(state); }

private:
    int TakeCharacter();
    int FeedRest();
    void GenerateQuarter();
    void SendQuarter(const RawSink& sink);

    V21Modulator modulator_;
    std::array<std::uint8_t, RingBlocks * V21BlockSamples> ring_{};
    int writeBlock_ = 0;
    int nextQuarter_ = 0;

    std::mutex bufferLock_; // the buffer and the pending rest: the core's send path feeds them
    std::array<std::uint8_t, BufferSize> buffer_{};
    int bufferCount_ = 0;
    int bufferRead_ = 0;
    bool restPending_ = false;
    std::vector<std::uint8_t> rest_; // a copy: the core reuses its send buffer
    std::size_t restPosition_ = 0;
    int restHandle_ = 0;
};
