/*
 * Feeds a modulator with characters and keeps its samples flowing to a sink. Start sends the whole
 * ring once; after that the output is paced by QuarterConfirmed, where one confirmed quarter
 * brings forth exactly one new one. Characters come in through OfferBlock and leave one per
 * modulator block while the modulator is in the data state. The lock covers the character buffer
 * and the rest, not the ring and its counters.
 */
#include "server/V21Transmitter.h"

#include <algorithm>
#include <cstring>

void V21Transmitter::Start(const RawSink& sink) {
    {
        std::lock_guard guard(bufferLock_);
        bufferCount_ = 0;
        bufferRead_ = 0;
        restPending_ = false;
        rest_.clear();
        restPosition_ = 0;
    }
    modulator_.Reset();
    writeBlock_ = 0;
    nextQuarter_ = 0;
    for (int quarter = 0; quarter < QuarterCount; ++quarter) {
        GenerateQuarter();
        SendQuarter(sink);
    }
}

V21Transmitter::Offer V21Transmitter::OfferBlock(const std::uint8_t* data, int length, int handle) {
    std::lock_guard guard(bufferLock_);
    // A waiting rest refuses even when the buffer has run empty; otherwise the new block's bytes
    // would overtake the older ones.
    if (restPending_) {
        return {};
    }
    int taken = 0;
    if (bufferCount_ == 0) {
        // With 100 bytes and an empty buffer, 64 are taken and 36 become the rest. If even one old
        // byte is still buffered, all 100 wait.
        taken = std::min(length, BufferSize);
        std::memcpy(buffer_.data(), data, static_cast<std::size_t>(taken));
        bufferCount_ = taken;
        bufferRead_ = 0;
    }
    if (taken == length) {
        return {true, true};
    }
    rest_.assign(data + taken, data + length);
    restPosition_ = 0;
    restHandle_ = handle;
    restPending_ = true;
    return {true, false};
}

// Under bufferLock_.
int V21Transmitter::FeedRest() {
    if (!restPending_ || bufferCount_ != 0) {
        return -1;
    }
    const std::size_t taken = std::min(rest_.size() - restPosition_, static_cast<std::size_t>(BufferSize));
    std::memcpy(buffer_.data(), rest_.data() + restPosition_, taken);
    bufferCount_ = static_cast<int>(taken);
    bufferRead_ = 0;
    restPosition_ += taken;
    // A rest of 86 bytes needs two feeds: 64 bytes return -1, the last 22 return the handle. The
    // handle thus comes when the last bytes enter the buffer, before they are modulated.
    if (restPosition_ < rest_.size()) {
        return -1;
    }
    restPending_ = false;
    rest_.clear();
    return restHandle_;
}

int V21Transmitter::TakeCharacter() {
    std::lock_guard guard(bufferLock_);
    if (bufferCount_ == 0) {
        return -1;
    }
    --bufferCount_;
    return buffer_[static_cast<std::size_t>(bufferRead_++)];
}

void V21Transmitter::GenerateQuarter() {
    for (int i = 0; i < QuarterBlocks; ++i) {
        // Outside the data state no character is taken, so buffered ones wait; -1 stands for none.
        const int character = modulator_.State() == V21TxData ? TakeCharacter() : -1;
        modulator_.GenerateBlock(ring_.data() + writeBlock_ * V21BlockSamples, character);
        writeBlock_ = (writeBlock_ + 1) % RingBlocks;
    }
}

void V21Transmitter::SendQuarter(const RawSink& sink) {
    const int quarter = nextQuarter_;
    nextQuarter_ = (nextQuarter_ + 1) % QuarterCount;
    sink(ring_.data() + quarter * QuarterBytes, QuarterBytes, quarter);
}

int V21Transmitter::QuarterConfirmed(const RawSink& sink) {
    int confirmed = -1;
    {
        // The lock ends before GenerateQuarter, because TakeCharacter locks the same non-recursive
        // mutex. Feeding first lets the refilled bytes go out in this very quarter.
        std::lock_guard guard(bufferLock_);
        confirmed = FeedRest();
    }
    GenerateQuarter();
    SendQuarter(sink);
    return confirmed;
}
