/*
 * Codes and decodes the frames of a serial link and collects received bytes between the two.
 * ReceiveBytes moves the receiver from outside to in-frame to complete; DecodeFrame then takes one
 * complete frame, queues its ACK or NAK, and ReleaseFrame brings what follows to the front of the
 * buffer. ReceiveLock covers the receive side and SendLock the transmit buffer and state; where
 * both are held, ReceiveLock is taken first. EncodeFrame takes neither lock.
 */
#include "server/Layer2.h"

#include "common/Cp1252.h"
#include "link/proto/FrameCodes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using namespace FrameCodes;

namespace {

// ---------------------------------------------------------------------------------------------
// Coder

struct Out {
    std::uint8_t* p;
    int capacity;
    int n;
    bool overflow;
    // Drops bytes that no longer fit and remembers it, so EncodeFrame can write without tests and
    // check once at the end.
    void Put(std::uint8_t b) {
        if (n < capacity) {
            p[n++] = b;
        } else {
            overflow = true;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Receiver

bool TextWanted(const LinkState* link) {
    // Decides in ReceiveBytes whether bytes behind a complete frame are sorted at once or just
    // kept.
    return link->TerminalSink != nullptr || LinkLogOn(link->Log, DEBUG_DEVICE);
}

// DeviceText has no terminator, so its length goes along. The log line is UTF-8, hence the
// conversion and the escaped umlaut.
void FlushDeviceText(LinkState* link) {
    const std::string text =
        Cp1252ToUtf8(std::string_view(link->DeviceText, static_cast<std::size_t>(link->DeviceTextLength)));
    LinkLogPrintf(link->Log, DEBUG_DEVICE, "Ger\xc3\xa4t:%s\r\n", text.c_str());
    link->DeviceTextLength = 0;
}

// One byte of device text: to the terminal relay and to the device-text log line.
void DeviceTextByte(LinkState* link, std::uint8_t b) {
    // The relay gets all bytes unchanged, including NUL and carriage return, in pieces that end at
    // a line feed or a full buffer. The sink runs while the receive side is locked.
    if (link->TerminalSink != nullptr) {
        link->TerminalLine[link->TerminalLineLength++] = b;
        if (link->TerminalLineLength >= LINK_TERMINAL_LINE_SIZE || b == '\n') {
            link->TerminalSink(link->TerminalContext, link->TerminalLine, link->TerminalLineLength);
            link->TerminalLineLength = 0;
        }
    }
    // The log drops NUL and carriage return, because the line feed alone ends a line there.
    if (LinkLogOn(link->Log, DEBUG_DEVICE)) {
        if (b == 0 || b == '\r') {
            return;
        }
        if (b == '\n') {
            FlushDeviceText(link);
            return;
        }
        link->DeviceText[link->DeviceTextLength++] = static_cast<char>(b);
        // Emptying the buffer as soon as it is full guarantees room for the next byte; a long line
        // is logged in several parts.
        if (link->DeviceTextLength >= LINK_DEVICE_TEXT_LINE) {
            FlushDeviceText(link);
        }
    }
}

// A byte outside a frame other than STX: shift announcement, stray ETX or device text.
// ACK and NAK were taken by the first pass.
void OutsideByte(LinkState* link, std::uint8_t b) {
    switch (b) {
    case SO:
        // EncodeFrame reads this flag without ReceiveLock, so it is atomic. Relaxed order is
        // enough because no other data depends on it.
        link->ShiftFlag.store(1, std::memory_order_relaxed);
        LinkLogPrintf(link->Log, DEBUG_L2, "Rx%d ASCII_SI-Modus\n", link->ConnectionId);
        break;
    case ETX:
        ++link->Counters.EtxSolo;
        break;
    case ACK:
    case NAK:
        break;
    default:
        DeviceTextByte(link, b);
        break;
    }
}

// First pass: every ACK and NAK of the block updates the send state.
void RecordAckNak(LinkState* link, const std::uint8_t* block, int length) {
    const void* ack = std::memchr(block, ACK, static_cast<std::size_t>(length));
    const void* nak = std::memchr(block, NAK, static_cast<std::size_t>(length));
    // Most work is avoided for blocks with neither byte: SendLock is not taken at all.
    if (ack == nullptr && nak == nullptr) {
        return;
    }
    const std::lock_guard send(link->SendLock);
    // The last one in the block decides: ACK followed by NAK leaves TX_NAK_RECEIVED. Bytes in the
    // middle of a frame count as well, and ReceiveBytes leaves them out of the frame.
    for (int i = 0; i < length; ++i) {
        if (block[i] == ACK) {
            link->TxState = TX_IDLE;
            LinkLogPrintf(link->Log, DEBUG_L2_ERROR, "Rx%d ACK\n", link->ConnectionId);
        } else if (block[i] == NAK) {
            link->TxState = TX_NAK_RECEIVED;
            ++link->Counters.Nak;
            LinkLogPrintf(link->Log, DEBUG_L2_ERROR, "Rx%d NAK\n", link->ConnectionId);
        }
    }
}

// Appends ACK or NAK to the transmit buffer; dropped when it is full.
void QueueControl(LinkState* link, std::uint8_t b) {
    const std::lock_guard send(link->SendLock);
    if (link->TxLength < LINK_TX_BUFFER_SIZE) {
        link->TxBuffer[link->TxLength++] = b;
    }
    LinkLogPrintf(link->Log, DEBUG_L2_ERROR, "Tx%d ACK/NAK: $%02x\n", link->ConnectionId, b);
}

// Step 5 of the decoder: moves what follows the frame's ETX to the front. Bytes up to the next
// STX are outside any frame; from that STX on the buffer is in a frame again.
void ReleaseFrame(LinkState* link, int etx) {
    std::uint8_t* raw = link->RelayBuffer;
    int j = etx + 1;
    // These bytes were kept unsorted behind the frame, so device text among them is passed on only
    // now.
    while (j < link->RelayLength && raw[j] != STX) {
        OutsideByte(link, raw[j]);
        ++j;
    }
    // No further STX, so nothing is worth keeping and the receiver starts afresh.
    if (j >= link->RelayLength) {
        link->RelayLength = 0;
        link->ReceiverState = RX_OUTSIDE;
        link->BehindInFrame = false;
        return;
    }
    ++link->Counters.RxWeit;
    ++j;
    int w = 0;
    link->ReceiverState = RX_IN_FRAME;
    // The bytes move forward in the same buffer; w stays behind j, so no byte is overwritten
    // before it is read.
    for (; j < link->RelayLength; ++j) {
        const std::uint8_t b = raw[j];
        if (link->ReceiverState == RX_IN_FRAME) {
            // An STX inside a frame means that the earlier start was broken off, so collecting
            // begins again at the front.
            if (b == STX) {
                w = 0;
                ++link->Counters.RxDupStx;
                continue;
            }
            raw[w++] = b;
            if (b == ETX) {
                link->ReceiverState = RX_COMPLETE;
            }
        } else {
            // Behind the next complete frame the bytes are kept as they are, STX included, for the
            // next release.
            raw[w++] = b;
        }
    }
    link->RelayLength = w;
    // The flag describes bytes behind a complete frame. If another complete frame is now in front,
    // it stays, because the tail may still end inside an open frame.
    if (link->ReceiverState == RX_IN_FRAME) {
        link->BehindInFrame = false;
    }
}

// Selects the error counter; both kinds are answered with NAK.
enum class DecodeError { None, Struct, Length };

} // namespace

void LinkStateReset(LinkState* link) {
    {
        // This lock ends with its block, before SendLock is taken, so the two are not held
        // together here.
        const std::lock_guard receive(link->ReceiveLock);
        link->ReceiverState = RX_OUTSIDE;
        link->RelayLength = 0;
        link->BehindInFrame = false;
        link->RxNumber = NumberUnset;
        link->DeviceTextLength = 0;
        link->TerminalLineLength = 0;
        link->ShiftFlag.store(0, std::memory_order_relaxed);
        link->Counters = {};
    }
    const std::lock_guard send(link->SendLock);
    link->TxState = TX_IDLE;
    link->TxLength = 0;
    // Makes the next numbered frame carry the reset flag, from which numbering starts again.
    link->TxNumber = NumberUnset;
    link->CapabilityByte = 0;
}

bool EncodeFrame(LinkState* link, std::uint8_t group, std::uint8_t command, const std::uint8_t* payload,
                 int length, std::uint8_t* out, int capacity, int* codedLength) {
    *codedLength = 0;
    // Group and command go out uncoded, so neither may be a control byte. A group with NumberFlag
    // set would look like a frame number to the decoder.
    if (group < FirstPlain || group >= NumberFlag || command < FirstPlain || length < 0 || capacity < 0 ||
        (length > 0 && payload == nullptr)) {
        return false;
    }
    Out o{out, capacity, 0, false};
    o.Put(STX);
    std::uint8_t sum = 0;
    // Counted in a local copy, so a frame that does not fit uses up no number.
    std::uint8_t counter = link->TxNumber;
    if (link->CapabilityByte >= NumberingCapability) {
        std::uint8_t number;
        // The first frame after a reset announces the restart and the next one gets 1; after that
        // the counter wraps within NumberMask.
        if (counter == NumberUnset) {
            number = NumberFlag | NumberResetFlag;
            counter = 1;
        } else {
            number = static_cast<std::uint8_t>(NumberFlag + counter);
            counter = static_cast<std::uint8_t>((counter + 1) & NumberMask);
        }
        o.Put(number);
        sum = number;
    }
    o.Put(group);
    o.Put(command);
    sum = static_cast<std::uint8_t>(sum + group + command);

    // Read once, so a flag that changes meanwhile cannot change the coding in the middle of a
    // frame.
    const bool shiftCapable = link->ShiftFlag.load(std::memory_order_relaxed) != 0;
    bool shifted = false;
    int i = 0;
    while (i < length) {
        const std::uint8_t v = payload[i];
        // Packs four or more equal bytes, but only with at least five bytes left, so exactly four
        // at the very end are sent singly. The length test also keeps the look-ahead inside the
        // payload.
        if (length - i >= 5 && payload[i + 1] == v && payload[i + 2] == v && payload[i + 3] == v) {
            std::uint8_t count = RunCountBase;
            // The count byte stops at $F0; what remains of a longer run is handled by the next
            // pass. The sum takes in all repeated bytes, because the decoder adds up the unpacked
            // data.
            while (i < length && payload[i] == v && count < 0xF0) {
                sum = static_cast<std::uint8_t>(sum + v);
                ++count;
                ++i;
            }
            // A run value is coded the same way in plain and shifted mode, so a run leaves the
            // shift state alone.
            if (IsControl(v)) {
                o.Put(RUN_CTRL);
                o.Put(count);
                o.Put(static_cast<std::uint8_t>(v + CodeOffset));
            } else {
                o.Put(RUN_PLAIN);
                o.Put(count);
                o.Put(v);
            }
            continue;
        }
        sum = static_cast<std::uint8_t>(sum + v);
        if (IsControl(v)) {
            if (shiftCapable && !shifted) {
                // Shifting is used when another control byte follows before any byte from $E0 up,
                // which would force a return to plain mode. Otherwise a single ESC is enough.
                for (int j = i + 1; j < length; ++j) {
                    if (IsControl(payload[j])) {
                        shifted = true;
                        break;
                    }
                    if (payload[j] >= 0xE0) {
                        break;
                    }
                }
                o.Put(shifted ? SI : ESC);
            } else if (!shifted) {
                o.Put(ESC);
            }
            o.Put(static_cast<std::uint8_t>(v + CodeOffset));
        } else if (shifted && v >= 0xE0) {
            o.Put(SO);
            shifted = false;
            o.Put(v);
        } else if (shifted) {
            o.Put(static_cast<std::uint8_t>(v + CodeOffset));
        } else {
            o.Put(v);
        }
        ++i;
    }
    // The check byte can have any value, so it follows the same escape and shift rules as the
    // payload, without the look-ahead.
    const std::uint8_t s = sum;
    if (!shifted && IsControl(s)) {
        o.Put(ESC);
        o.Put(static_cast<std::uint8_t>(s + CodeOffset));
    } else if (shifted && s >= 0xE0) {
        o.Put(SO);
        o.Put(s);
    } else if (shifted) {
        o.Put(static_cast<std::uint8_t>(s + CodeOffset));
    } else {
        o.Put(s);
    }
    o.Put(ETX);
    // On failure the output may hold part of a frame, but codedLength stays 0.
    if (o.overflow) {
        return false;
    }
    // The number counts as used only once the whole frame is coded.
    link->TxNumber = counter;
    *codedLength = o.n;
    return true;
}

bool ReceiveBytes(LinkState* link, const std::uint8_t* block, int length) {
    if (length <= 0 || block == nullptr) {
        return true;
    }
    const std::lock_guard receive(link->ReceiveLock);
    // Runs over the whole block first, so a confirmation takes effect even if the block is then
    // discarded for its length.
    RecordAckNak(link, block, length);

    int i = 0;
    if (link->ReceiverState == RX_OUTSIDE) {
        for (; i < length; ++i) {
            if (block[i] == STX) {
                link->RelayLength = 0;
                link->ReceiverState = RX_IN_FRAME;
                ++i;
                break;
            }
            OutsideByte(link, block[i]);
        }
        if (link->ReceiverState == RX_OUTSIDE) {
            return true;
        }
    }
    // Tested once for the rest of the block, so the loop below needs no bounds check. On overflow
    // the whole buffer is given up, including a complete frame not yet decoded, and the rest of
    // the block is not looked at.
    if (link->RelayLength + (length - i) > LINK_RX_LIMIT) {
        ++link->Counters.Length;
        link->ReceiverState = RX_OUTSIDE;
        link->RelayLength = 0;
        link->BehindInFrame = false;
        return false;
    }
    std::uint8_t* raw = link->RelayBuffer;
    for (; i < length; ++i) {
        const std::uint8_t b = block[i];
        // Already handled by RecordAckNak; they must not enter the frame data or the check sum.
        if (b == ACK || b == NAK) {
            continue;
        }
        if (link->ReceiverState == RX_IN_FRAME) {
            if (b == STX) {
                link->RelayLength = 0;
                ++link->Counters.RxDupStx;
                continue;
            }
            raw[link->RelayLength++] = b;
            if (b == ETX) {
                link->ReceiverState = RX_COMPLETE;
                link->BehindInFrame = false;
            }
        } else if (!TextWanted(link) || link->BehindInFrame) {
            raw[link->RelayLength++] = b;
            if (link->BehindInFrame && b == ETX) {
                link->BehindInFrame = false;
            }
        } else if (b == STX) {
            // The STX is stored too, since ReleaseFrame searches for it to find the next frame.
            raw[link->RelayLength++] = b;
            link->BehindInFrame = true;
        } else {
            OutsideByte(link, b);
        }
    }
    return true;
}

int DecodeFrame(LinkState* link, std::uint8_t* out, int capacity, int* length) {
    *length = 0;
    const std::lock_guard receive(link->ReceiveLock);
    // One frame is handled per call; DECODE_NONE is also the result for a repeated frame that was
    // acknowledged and dropped.
    if (link->ReceiverState != RX_COMPLETE) {
        return DECODE_NONE;
    }
    const std::uint8_t* raw = link->RelayBuffer;
    const void* found = std::memchr(raw, ETX, static_cast<std::size_t>(link->RelayLength));
    if (found == nullptr) { // cannot happen: a complete frame ends in ETX
        link->ReceiverState = RX_OUTSIDE;
        link->RelayLength = 0;
        return DECODE_NONE;
    }
    const int etx = static_cast<int>(static_cast<const std::uint8_t*>(found) - raw);
    const int id = link->ConnectionId;

    int i = 0;
    // A first byte with NumberFlag is the frame number, which EncodeFrame keeps distinct by
    // refusing such groups. The test of etx leaves out an empty frame.
    const bool numbered = etx > 0 && (raw[0] & NumberFlag) != 0;
    const std::uint8_t number = numbered ? raw[0] : 0;
    if (numbered) {
        i = 1;
    }
    std::uint8_t decoded[LINK_DECODED_LARGE];
    // The lower bound leaves room for group, command and check byte; the upper one is the size of
    // the local array.
    const int decodedMax = std::clamp(link->DecodedMax, 3, LINK_DECODED_LARGE);
    const int elementsMax = std::clamp(link->ElementsMax, 3, LINK_ELEMENTS_LARGE);
    int n = 0;
    int elements = 0;
    // The offset of the current mode: 0 in plain mode, CodeOffset after SI. It is taken off
    // ordinary bytes.
    std::uint8_t c = 0;
    DecodeError error = DecodeError::None;
    while (i < etx && error == DecodeError::None) {
        // Counts coded elements, not bytes, so a frame of shift codes that yield no data is
        // limited as well.
        if (++elements > elementsMax) {
            LinkLogPrintf(link->Log, DEBUG_L2_ERROR, "Rx%d-Fehler: L\xc3\xa4nge Dekod.:%d\n", id, n);
            error = DecodeError::Length;
            break;
        }
        const std::uint8_t b = raw[i++];
        if (b == SO) {
            c = 0;
        } else if (b == SI) {
            c = CodeOffset;
        } else if (b == ESC) {
            if (i >= etx || raw[i] < FirstPlain) {
                error = DecodeError::Struct;
            } else if (n >= decodedMax) {
                error = DecodeError::Length;
            } else {
                // In plain mode this turns the coded byte back into its control byte; in shifted
                // mode c cancels CodeOffset and the byte is taken as it stands.
                decoded[n++] = static_cast<std::uint8_t>(raw[i++] + c - CodeOffset);
            }
        } else if (b == RUN_CTRL || b == RUN_PLAIN) {
            // Count and value must both lie before the ETX.
            if (i + 1 >= etx) {
                error = DecodeError::Struct;
                break;
            }
            const int k = raw[i] - RunCountBase;
            std::uint8_t value = raw[i + 1];
            i += 2;
            if (b == RUN_CTRL) {
                value = static_cast<std::uint8_t>(value - CodeOffset);
            }
            // A count byte of RunCountBase + 6 means six bytes. Fewer than four are refused, a
            // count EncodeFrame does not aim for, and the room is tested before memset writes.
            if (k < 4) {
                error = DecodeError::Struct;
            } else if (n + k > decodedMax) {
                error = DecodeError::Length;
            } else {
                std::memset(decoded + n, value, static_cast<std::size_t>(k));
                n += k;
            }
        } else if (n >= decodedMax) {
            error = DecodeError::Length;
        } else {
            decoded[n++] = static_cast<std::uint8_t>(b - c);
        }
    }
    // Group, command and check byte at least.
    if (error == DecodeError::None && n < 3) {
        error = DecodeError::Struct;
    }
    // The last decoded byte is the check byte and does not belong to the frame handed out.
    const int frameLength = n > 0 ? n - 1 : 0;
    const std::uint8_t group = n > 0 ? decoded[0] : 0;
    const std::uint8_t command = n > 1 ? decoded[1] : 0;

    int result = DECODE_FRAME;
    if (error != DecodeError::None) {
        ++(error == DecodeError::Struct ? link->Counters.Struct : link->Counters.Length);
        QueueControl(link, NAK);
        result = DECODE_BAD;
    } else {
        // The sum starts with the frame number, or 0 without one, and wraps at 256: group $30,
        // command $41 and payload $05 give $76.
        std::uint8_t sum = number;
        for (int k = 0; k < n - 1; ++k) {
            sum = static_cast<std::uint8_t>(sum + decoded[k]);
        }
        const std::uint8_t check = decoded[n - 1];
        if (sum != check) {
            ++link->Counters.Crc;
            QueueControl(link, NAK);
            LinkLogPrintf(link->Log, DEBUG_L2_ERROR, "Tx%d NAK:Crc-Fehler: soll$%x ist$%x\n", id, sum, check);
            // Tested before the number rule, so a frame refused for its size does not touch
            // RxNumber.
            result = DECODE_BAD;
        } else if (frameLength > capacity) {
            ++link->Counters.Length;
            QueueControl(link, NAK);
            result = DECODE_BAD;
        } else {
            NumberVerdict verdict = NumberVerdict::Accept;
            // Saved for the log, because the rule gets RxNumber by reference.
            const std::uint8_t oldNumber = link->RxNumber;
            if (numbered) {
                verdict = ApplyNumberRule(number, link->RxNumber);
            }
            // This path queues neither ACK nor NAK.
            if (verdict == NumberVerdict::Error) {
                ++link->Counters.MsgNr;
                LinkLogPrintf(link->Log, DEBUG_L2,
                              "Rx%d Mod%02x Gr%02x Kmd:%02x Len:%d error in mgs.nr old nr:%d\n", id, number,
                              group, command, frameLength, oldNumber);
                // Discard the frame and go on at the next STX, so it is not decoded again.
                ReleaseFrame(link, etx);
                return DECODE_NUMBER_ERROR;
            }
            // A repeated frame is confirmed as well, so the sender stops repeating it, but its
            // data is not delivered a second time.
            QueueControl(link, ACK);
            if (verdict == NumberVerdict::Repeat) {
                ++link->Counters.MsgNr;
                result = DECODE_NONE;
            } else {
                std::memcpy(out, decoded, static_cast<std::size_t>(frameLength));
                *length = frameLength;
            }
        }
    }
    // Comes after the last use of the raw bytes, since it overwrites them. The state logged below
    // is the new one and shows whether another complete frame is waiting.
    ReleaseFrame(link, etx);
    if (LinkLogOn(link->Log, DEBUG_L2)) {
        LinkLogPrintf(link->Log, DEBUG_L2, "Rx%d Mod%02x Gr%02x Kmd:%02x Len:%d Zustand:%d\n", id, number,
                      group, command, frameLength, link->ReceiverState);
    } else {
        LinkLogPrintf(link->Log, DEBUG_L3, "Rx%d Gr%02x Kmd:%02x Len:%d Zustand:%d\n", id, group, command,
                      frameLength, link->ReceiverState);
    }
    if (result == DECODE_BAD) {
        LinkLogPrintf(link->Log, DEBUG_L2 | DEBUG_L3, "Rx%d-Error\n", id);
    }
    return result;
}
