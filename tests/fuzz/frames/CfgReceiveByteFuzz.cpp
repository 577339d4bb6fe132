// Fuzz target of the configuration program's frame receiver (CfgFrameLayer::ReceiveByte).
// Input: one flag byte (bit 0: trace at level 9), then the received bytes. Every frame the
// receiver hands up must come back unchanged when coded again and received by a fresh layer.

#include "common/TraceLog.h"
#include "link/proto/CfgFrameLayer.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The defaulted comparison covers group, command and payload, which is what the round trip at the
// end relies on.
struct Frame {
    std::uint8_t group;
    std::uint8_t command;
    std::vector<std::uint8_t> payload;
    bool operator==(const Frame&) const = default;
};

// Collects what the layer hands up in the form BuildFrame takes. The handlers aren't told the
// group, so each one adds its own character.
struct Owner : CfgFrameLayer::Owner {
    std::vector<Frame> frames;
    std::size_t written = 0;
    void HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        frames.push_back({'0', command, {payload.begin(), payload.end()}});
    }
    void HandleControlFrame(std::span<const std::uint8_t> p) override {
        if (p.empty()) {
            __builtin_trap();
        }
        // A control frame arrives with its command as the first payload byte. It is split off
        // here, so 41 05 becomes command 41 with the payload 05; the check above keeps p[0] inside
        // the span.
        frames.push_back({'1', p[0], {p.begin() + 1, p.end()}});
    }
    void HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        frames.push_back({'2', command, {payload.begin(), payload.end()}});
    }
    void HandleAckNak(std::uint8_t byte) override {
        // 0x06 is ACK and 0x15 is NAK; no other byte may arrive here.
        if (byte != 0x06 && byte != 0x15) {
            __builtin_trap();
        }
    }
    void RestartControlTimer() override {}
    void WriteControlByte(std::uint8_t) override { ++written; }
};

TraceLog& Log() {
    // Made on first use and kept for the whole process, so the inputs share one temporary folder.
    static TraceLog log(MakeFuzzTempFolder());
    return log;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool trace = (data[0] & 1) != 0;
    Log().SetLevel(trace ? 9 : 0);
    Owner owner;
    CfgFrameLayer layer(owner, trace ? &Log() : nullptr);
    std::size_t etxInFrame = 0;
    for (std::size_t i = 1; i < size; ++i) {
        // InFrame has to be asked before the byte is handed over, since that byte may end the
        // frame. An ETX outside a frame isn't counted, as no answer is expected for it.
        if (data[i] == 0x03 && layer.InFrame()) {
            ++etxInFrame;
        }
        layer.ReceiveByte(data[i]);
        if (layer.StoredFrame().size() > CfgFrameLayer::FrameBufferSize) {
            __builtin_trap();
        }
    }
    // Every frame end is answered with exactly one ACK or NAK.
    if (owner.written != etxInFrame) {
        __builtin_trap();
    }
    // The log outlives the input, so its size is checked each time to keep it from growing over a
    // long run.
    Log().DeleteIfOversized();

    Owner again;
    // One layer receives all the frames in their order, so anything a frame leaves behind that
    // disturbs the next one shows up too.
    CfgFrameLayer fresh(again, nullptr);
    for (const auto& frame : owner.frames) {
        if (frame.payload.size() > CfgFrameLayer::FrameBufferSize - 4) {
            __builtin_trap();
        }
        // MaxCodedLength gives room for the worst case; n is the length really used, and only
        // those bytes are fed back.
        std::vector<std::uint8_t> coded(CfgFrameLayer::MaxCodedLength(frame.payload.size()));
        const std::size_t n = CfgFrameLayer::BuildFrame(frame.group, frame.command, frame.payload, coded);
        if (n == 0) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < n; ++i) {
            fresh.ReceiveByte(coded[i]);
        }
    }
    // Compares number, order and content, so a lost or an extra frame fails as well.
    if (again.frames != owner.frames) {
        __builtin_trap();
    }
    return 0;
}
