// Fuzz target of the server's link-layer receiver (ReceiveBytes + DecodeFrame).
// Input: one flag byte (bit 0 terminal relay attached, bit 1 every debug bit on, bit 2 device
// shift capable, bit 3 numbering capability), then blocks, each a length byte and that many
// bytes. Every decoded frame must come back unchanged when coded again by EncodeFrame.

#include "server/Layer2.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

std::size_t relayed = 0;
void RelaySink(void*, const std::uint8_t*, int length) {
    // A relayed piece must hold at least one byte and at most one full terminal line.
    if (length <= 0 || length > LINK_TERMINAL_LINE_SIZE) {
        __builtin_trap();
    }
    relayed += static_cast<std::size_t>(length);
}
void LineSink(void*, const char* line) {
    // strlen walks the line to its terminator, so the line must be terminated as well as shorter
    // than 1024 characters.
    if (std::strlen(line) >= 1024) {
        __builtin_trap();
    }
}

LinkLog log;

// The frame is laid out as group, command and payload, and the caller has made sure that it has at
// least two bytes. It is coded by one link state and decoded by another, and must match byte for
// byte.
void CheckRoundTrip(const std::uint8_t* frame, int length, bool shift, bool numbered) {
    if (frame[0] < 0x20 || frame[0] >= 0x80 || frame[1] < 0x20) {
        return; // the coder refuses such groups and commands
    }
    // Both states are allocated once and reset for each frame, so nothing of an earlier frame can
    // affect the result.
    static const auto sender = std::make_unique<LinkState>();
    static const auto receiver = std::make_unique<LinkState>();
    LinkStateReset(sender.get());
    LinkStateReset(receiver.get());
    // Only the sender takes the two settings. The receiver stays as the reset left it and has to
    // get the frame back from the coded bytes.
    sender->ShiftFlag = shift ? 1 : 0;
    sender->CapabilityByte = numbered ? 0x40 : 0;
    std::uint8_t coded[EncodedFrameMax(LINK_PAYLOAD_MAX)];
    int codedLength = 0;
    if (!EncodeFrame(sender.get(), frame[0], frame[1], frame + 2, length - 2, coded, sizeof coded,
                     &codedLength)) {
        __builtin_trap();
    }
    if (!ReceiveBytes(receiver.get(), coded, codedLength)) {
        __builtin_trap();
    }
    std::uint8_t out[LINK_DECODE_OUT_MAX];
    int outLength = 0;
    // The length is compared before the contents, so memcmp runs only over bytes that the decoder
    // reported.
    if (DecodeFrame(receiver.get(), out, sizeof out, &outLength) != DECODE_FRAME || outLength != length ||
        std::memcmp(out, frame, static_cast<std::size_t>(length)) != 0) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The state is reused between inputs, so it is reset first and then given the settings of this
    // input's flag byte.
    static const auto link = std::make_unique<LinkState>();
    LinkStateReset(link.get());
    const std::uint8_t flags = data[0];
    link->TerminalSink = (flags & 1) ? &RelaySink : nullptr;
    log.Sink = &LineSink;
    log.DebugMask = (flags & 2) ? 0xFFFF : 0;
    link->Log = &log;
    link->ShiftFlag = (flags & 4) ? 1 : 0;
    link->CapabilityByte = (flags & 8) ? 0x40 : 0;

    std::size_t at = 1;
    while (at < size) {
        // The length byte is cut to what is left: with size 6 and a length byte of 10 at position
        // 1, the block has 4 bytes and the loop ends. A length of 0 still moves on by one byte.
        const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
        const std::uint8_t* block = data + at + 1;
        at += 1 + n;
        std::size_t etx = 0;
        for (std::size_t i = 0; i < n; ++i) {
            etx += block[i] == 0x03 ? 1 : 0;
        }
        ReceiveBytes(link.get(), block, static_cast<int>(n));
        // Each decode releases one frame: at most one per ETX received.
        std::size_t decodes = 0;
        while (link->ReceiverState == RX_COMPLETE) {
            // This also bounds the loop: a block with two ETX bytes may give three decodes, and
            // the fourth traps.
            if (++decodes > etx + 1) {
                __builtin_trap();
            }
            std::uint8_t out[LINK_DECODE_OUT_MAX];
            // Starts at an impossible value, so a decode that leaves the length unset fails the
            // range check below.
            int length = -1;
            const int result = DecodeFrame(link.get(), out, sizeof out, &length);
            if (result < DECODE_FRAME || result > DECODE_NUMBER_ERROR || length < 0 ||
                length > LINK_DECODE_OUT_MAX) {
                __builtin_trap();
            }
            // Only a decoded frame may report a length, and it needs at least group and command;
            // any other result must leave 0.
            if (result == DECODE_FRAME) {
                if (length < 2) {
                    __builtin_trap();
                }
                CheckRoundTrip(out, length, (flags & 4) != 0, (flags & 8) != 0);
            } else if (length != 0) {
                __builtin_trap();
            }
        }
        // Checked after each block rather than once at the end, so a counter that runs over is
        // caught close to the bytes that caused it.
        if (link->RelayLength < 0 || link->RelayLength > LINK_RX_LIMIT ||
            link->TxLength > LINK_TX_BUFFER_SIZE || link->DeviceTextLength >= LINK_DEVICE_TEXT_SIZE ||
            link->TerminalLineLength >= LINK_TERMINAL_LINE_SIZE) {
            __builtin_trap();
        }
    }
    return 0;
}
