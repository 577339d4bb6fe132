#pragma once

#include "server/LinkLog.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The communication server's side of the device frame protocol: the coder
// `EncodeFrame` with message numbering and shift mode, the block receiver `ReceiveBytes` and the
// decoder `DecodeFrame`, on the link-state record that the connection record (`DeviceConnection`)
// embeds. Plain records and functions.

inline constexpr int LINK_RX_BUFFER_SIZE = 10240; // RelayBuffer
inline constexpr int LINK_RX_LIMIT = 8192;        // raw bytes of the frame being assembled and behind it
inline constexpr int LINK_TX_BUFFER_SIZE = 2048;  // TxBuffer in use
inline constexpr int LINK_TX_BUFFER_RESERVED = 4096;
inline constexpr int LINK_DECODED_MAX = 255;  // decoded bytes of a frame including the check byte
inline constexpr int LINK_ELEMENTS_MAX = 504; // coded elements before ETX
// The raised limits of a receiver that takes 750-byte firmware chunks.
inline constexpr int LINK_DECODED_LARGE = 1024;
inline constexpr int LINK_ELEMENTS_LARGE = 2048;
inline constexpr int LINK_DEVICE_TEXT_SIZE = 250;
inline constexpr int LINK_DEVICE_TEXT_LINE = 248; // characters that end a device-text log line
inline constexpr int LINK_TERMINAL_LINE_SIZE = 130;
// Largest payload the decoder delivers: LINK_DECODED_MAX less group, command and check byte.
inline constexpr int LINK_PAYLOAD_MAX = LINK_DECODED_MAX - 3;
// What DecodeFrame writes at most: group, command, payload.
inline constexpr int LINK_DECODE_OUT_MAX = LINK_DECODED_MAX - 1;
inline constexpr int LINK_DECODE_OUT_LARGE = LINK_DECODED_LARGE - 1;

// Worst case of a coded frame: STX, number, group, command, every payload byte and the check
// byte as two bytes, ETX.
constexpr int EncodedFrameMax(int payloadLength) {
    return 2 * payloadLength + 7;
}

// Receiver state (the raw buffer state).
inline constexpr std::int32_t RX_OUTSIDE = 0;
inline constexpr std::int32_t RX_IN_FRAME = 1;
inline constexpr std::int32_t RX_COMPLETE = 2;

// TxState.
inline constexpr std::int32_t TX_IDLE = 0;
inline constexpr std::int32_t TX_OUTSTANDING = 1;
inline constexpr std::int32_t TX_NAK_RECEIVED = 2;

// Results of DecodeFrame.
inline constexpr int DECODE_FRAME = 0;        // a new frame: group, command, payload
inline constexpr int DECODE_NONE = 1;         // no complete frame, or a repetition
inline constexpr int DECODE_BAD = 2;          // bad frame, NAK queued
inline constexpr int DECODE_NUMBER_ERROR = 3; // message-number error, nothing queued

// The receiver's counters and the send path's two (the error-statistics line).
struct LinkCounters {
    std::uint32_t RxDupStx; // "Rx.dup.stx": STX inside a frame restarted it
    std::uint32_t EtxSolo;  // "Etx solo": ETX outside a frame
    std::uint32_t Length;   // "len.": receive-buffer overflow, too many elements or decoded bytes
    std::uint32_t Struct;   // "struct.": coding errors
    std::uint32_t Crc;      // "Crc": check-byte errors
    std::uint32_t MsgNr;    // "MsgNr": repeated frames and message-number errors
    std::uint32_t Nak;      // "Nak": NAKs received
    std::uint32_t RxWeit;   // "RxWeit": a further frame found behind a decoded one
    std::uint32_t TxRep;    // "Tx.rep."
    std::uint32_t Abort;    // "abort"
};

struct LinkState {
    std::int32_t ConnectionId = -1; // "Rx%d" / "Tx%d" in the traces
    const LinkLog* Log = nullptr;   // may be null: no traces
    // Terminal relay: while set, device text goes to it in pieces of at most 130 bytes, each sent
    // at 130 bytes or at a line feed (the connection's CallbackSocket).
    void (*TerminalSink)(void* context, const std::uint8_t* bytes, int length) = nullptr;
    void* TerminalContext = nullptr;
    // Receiver limits: decoded bytes of a frame and coded elements before ETX, at most
    // LINK_DECODED_LARGE and LINK_ELEMENTS_LARGE. Kept by LinkStateReset.
    int DecodedMax = LINK_DECODED_MAX;
    int ElementsMax = LINK_ELEMENTS_MAX;

    // Receive side, guarded by ReceiveLock (bReceiveInUse).
    std::mutex ReceiveLock;
    std::int32_t ReceiverState = RX_OUTSIDE;
    std::uint8_t RelayBuffer[LINK_RX_BUFFER_SIZE] = {};
    std::int32_t RelayLength = 0;
    // Behind a complete frame, while text goes to the relay or log: inside a further STX..ETX.
    bool BehindInFrame = false;
    std::uint8_t RxNumber = 0xFF; // last accepted message number, 0xFF none
    char DeviceText[LINK_DEVICE_TEXT_SIZE] = {};
    std::int16_t DeviceTextLength = 0;
    std::uint8_t TerminalLine[LINK_TERMINAL_LINE_SIZE] = {};
    std::int16_t TerminalLineLength = 0;
    // Set by the receiver on SO, never cleared; read by the coder on the sending thread.
    std::atomic<std::uint8_t> ShiftFlag{0};

    // Send side, guarded by SendLock (bSendInUse).
    std::mutex SendLock;
    std::int32_t TxState = TX_IDLE;
    std::uint8_t TxBuffer[LINK_TX_BUFFER_RESERVED] = {};
    std::int32_t TxLength = 0;
    std::uint8_t TxNumber = 0xFF; // transmit counter, 0xFF unset
    // The device's answer to '0' '%': numbering from 0x40 on.
    std::uint8_t CapabilityByte = 0;

    LinkCounters Counters = {};
};

// Back to the state of a new connection (hooks and id are kept).
void LinkStateReset(LinkState* link);

// Codes one frame into out (capacity bytes). Numbers it when CapabilityByte is 0x40 or above
// and shifts when the device announced SO. False, with nothing counted and the transmit counter
// unchanged, when the group is not 0x20..0x7F, the command is below 0x20, the length is
// negative or the coded frame would not fit; out then holds nothing usable. Call it under SendLock.
bool EncodeFrame(LinkState* link, std::uint8_t group, std::uint8_t command, const std::uint8_t* payload,
                 int length, std::uint8_t* out, int capacity, int* codedLength);

// Takes one received block. Records ACK and NAK in TxState, hands device text to the relay and
// the log, assembles the frame. False when the block overflowed the receive buffer and its rest
// was dropped. Takes ReceiveLock and SendLock itself; the caller holds neither.
bool ReceiveBytes(LinkState* link, const std::uint8_t* block, int length);

// Decodes the complete frame, if any, queues its ACK or NAK in TxBuffer and releases it. On
// DECODE_FRAME out holds group, command and payload and *length counts them. out must hold
// 'capacity' bytes; a frame that would not fit is treated as bad (LINK_DECODE_OUT_MAX always
// fits). A message-number error discards the frame too, so it is never decoded again. Takes
// ReceiveLock and SendLock itself.
int DecodeFrame(LinkState* link, std::uint8_t* out, int capacity, int* length);
