#pragma once

#include "link/proto/FrameCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TraceLog;

// The frame layer of the configuration program's device session `Cfg_Daten_Fkt`:
// the coder (`BuildFrame`), the byte receiver (`ReceiveByte`) with its check-byte test and
// message-number rule, and the acknowledgement byte (`SendControlByte`). The session owns one
// and implements its Owner; the layer has no transport and no timer of its own, so it is
// driven and tested byte by byte. The configuration program never numbers its frames and
// speaks no shift mode.
class CfgFrameLayer {
public:
    // The receive buffer: STX, number byte, group, command, payload and check byte.
    static constexpr std::size_t FrameBufferSize = 255;
    // The largest payload the program sends: a 750-byte firmware chunk.
    static constexpr std::size_t MaxSendPayload = 750;
    // Worst case of a coded frame: STX, group and command escaped, every payload byte escaped,
    // the check byte escaped, ETX.
    static constexpr std::size_t MaxCodedLength(std::size_t payloadLength) { return 2 * payloadLength + 8; }
    // A send buffer of this size takes every frame the program sends.
    static constexpr std::size_t SendBufferSize = 2 * MaxSendPayload + 8; // MaxCodedLength(MaxSendPayload)
    // Longest run the coder writes (count byte 0xFF).
    static constexpr std::size_t MaxRun = 0xFF - FrameCodes::RunCountBase;

    // What the frame layer needs of the session that owns it.
    class Owner {
    public:
        virtual ~Owner() = default;
        // Group '0': the boot-mode handler.
        virtual void HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) = 0;
        // Group '1': the control handler with the command followed by the payload.
        virtual void HandleControlFrame(std::span<const std::uint8_t> commandAndPayload) = 0;
        // Group '2': the data handler.
        virtual void HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) = 0;
        // An ACK or NAK byte from the device, in or outside a frame.
        virtual void HandleAckNak(std::uint8_t byte) = 0;
        // SendControlByte: restart the owner's Ctrl timer, then write the single byte.
        virtual void RestartControlTimer() = 0;
        virtual void WriteControlByte(std::uint8_t byte) = 0;
    };

    // The trace log may be null (no traces).
    CfgFrameLayer(Owner& owner, TraceLog* trace);
    CfgFrameLayer(const CfgFrameLayer&) = delete;
    CfgFrameLayer& operator=(const CfgFrameLayer&) = delete;

    // Receiver idle, flags cleared, no message number accepted yet (the session's construction).
    void Reset();

    // Codes one frame into the output; returns the coded length, or 0 (nothing usable written)
    // when the frame does not fit into the output or the group byte is 0x80 or above. An output
    // of MaxCodedLength(payload size) bytes always fits.
    static std::size_t BuildFrame(std::uint8_t group, std::uint8_t command,
                                  std::span<const std::uint8_t> payload, std::span<std::uint8_t> output);

    // Feeds one received byte. False when the byte is not protocol: device text outside a frame
    // (also ETX, ESC and the run codes there), or a control value inside a frame that is not one
    // of STX, ETX, ACK, NAK, ESC, 0x1C, 0x1D; such a byte is not stored.
    bool ReceiveByte(std::uint8_t byte);

    // The check-byte test over a stored frame (STX first, check byte last): the sum of the bytes
    // between them equals the check byte. False for a frame shorter than STX, group, command and
    // check byte.
    static bool CheckFrameSum(std::span<const std::uint8_t> frame);

    // Restarts the owner's Ctrl timer and writes ACK or NAK; other values are ignored.
    void SendControlByte(std::uint8_t byte);

    // The "--> Hex:" trace lines of one write: each byte as two hex digits and "-",
    // 32 bytes per line, at most 'limit' bytes. The payload and check byte of a frame that carries
    // a password or key are shown as "**".
    static std::vector<std::string> FormatSentHex(std::span<const std::uint8_t> bytes, std::size_t limit);
    // Bytes [From, To) of a write.
    struct Range {
        std::size_t From = 0;
        std::size_t To = 0;
    };
    // The payload and check byte of a coded frame that carries a password or key, or nothing.
    static std::optional<Range> SecretPart(std::span<const std::uint8_t> coded);
    // The trace lines of a write whose secret bytes are given.
    static std::vector<std::string> FormatSentHex(std::span<const std::uint8_t> bytes, std::size_t limit,
                                                  std::optional<Range> secret);

    bool InFrame() const { return inFrame_; }
    std::span<const std::uint8_t> StoredFrame() const { return {frame_.data(), length_}; }
    // The last accepted message number, or FrameCodes::NumberUnset.
    std::uint8_t LastNumber() const { return lastNumber_; }

private:
    enum class Run : std::uint8_t { None, ControlCount, PlainCount, ControlValue, PlainValue };

    void Store(std::uint8_t value);
    void CompleteFrame();
    void Trace(const char* text) const;
    bool DumpOn() const;
    bool DumpBlanked() const;

    Owner& owner_;
    TraceLog* trace_;
    std::array<std::uint8_t, FrameBufferSize> frame_{};
    std::size_t length_ = 0;
    bool inFrame_ = false;
    bool escape_ = false;
    Run run_ = Run::None;
    std::size_t runCount_ = 0;
    std::uint8_t lastNumber_ = FrameCodes::NumberUnset;
};
