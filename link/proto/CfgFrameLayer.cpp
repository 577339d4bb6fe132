/*
 * Turns group, command and payload into coded bytes, and coded bytes back into checked frames
 * handed to the owner. Sending is stateless: BuildFrame adds up the uncoded values while it writes
 * escapes and runs. Receiving is a state machine fed byte by byte: ReceiveByte undoes the coding
 * into frame_, and ETX starts CompleteFrame, which tests the sum, answers ACK or NAK, applies the
 * number rule and dispatches by group. The trace functions share one rule for secrets,
 * SecretPayloadStart, applied to coded bytes when sending and to decoded bytes when receiving.
 */
#include "link/proto/CfgFrameLayer.h"

#include "common/TraceLog.h"
#include "link/proto/Geraetebefehle.h"

#include <algorithm>
#include <optional>

using namespace FrameCodes;

namespace {

// Bounded output: a write past the end is refused and remembered.
class Writer {
public:
    explicit Writer(std::span<std::uint8_t> out) : out_(out) {}
    void Put(std::uint8_t b) {
        if (length_ < out_.size()) {
            out_[length_++] = b;
        } else {
            overflow_ = true;
        }
    }
    // One logical byte: as is, or ESC and the value plus 0x20 for a control value.
    void Code(std::uint8_t v) {
        // Escaping keeps STX and ETX unique on the line: a data byte 0x03 goes out as 1B 23 and
        // cannot end the frame early.
        if (IsControl(v)) {
            Put(ESC);
            Put(static_cast<std::uint8_t>(v + CodeOffset));
        } else {
            Put(v);
        }
    }
    // A truncated frame is unusable, so an overflow yields 0 even though the output already holds
    // its first bytes.
    std::size_t Result() const { return overflow_ ? 0 : length_; }

private:
    std::span<std::uint8_t> out_;
    std::size_t length_ = 0;
    bool overflow_ = false;
};

constexpr char HexDigits[] = "0123456789abcdef";

// Where the secret part of a coded frame starts, as an index into the coded bytes, or nothing.
std::optional<std::size_t> SecretCodedStart(std::span<const std::uint8_t> coded) {
    if (coded.size() < 3 || coded[0] != STX) {
        return std::nullopt;
    }
    std::size_t i = 1;
    // A set top bit marks a message-number byte, which shifts group and command by one.
    if ((coded[i] & NumberFlag) != 0) {
        ++i;
    }
    // Group and command as the program codes them: as is, or escaped.
    std::uint8_t head[2] = {};
    for (auto& value : head) {
        if (i >= coded.size()) {
            return std::nullopt;
        }
        if (coded[i] == ESC && i + 1 < coded.size()) {
            value = static_cast<std::uint8_t>(coded[i + 1] - CodeOffset);
            i += 2;
        } else {
            value = coded[i++];
        }
    }
    const Geraetebefehle::Command cmd{head[0], head[1]};
    // The first payload element, for the commands whose first byte decides.
    std::optional<std::uint8_t> first;
    std::size_t firstLength = 0;
    // ETX here means an empty payload; first then stays empty and a rule that depends on the first
    // byte cannot match.
    if (i < coded.size() && coded[i] != ETX) {
        if (coded[i] == ESC && i + 1 < coded.size()) {
            first = static_cast<std::uint8_t>(coded[i + 1] - CodeOffset);
            firstLength = 2;
        } else if ((coded[i] == RUN_CTRL || coded[i] == RUN_PLAIN) && i + 2 < coded.size()) {
            first =
                coded[i] == RUN_CTRL ? static_cast<std::uint8_t>(coded[i + 2] - CodeOffset) : coded[i + 2];
            firstLength = 3; // a run of the first byte: all of it is blanked below
        } else {
            first = coded[i];
            firstLength = 1;
        }
    }
    const auto start = Geraetebefehle::SecretPayloadStart(cmd, first);
    if (!start) {
        return std::nullopt;
    }
    // A run packs the first byte and its repeats into three coded bytes that cannot be split, so
    // blanking has to begin at the run code. Otherwise the readable first element is skipped: with
    // unescaped group and command, the payload begins at index 3, and an escaped first byte moves
    // the secret start to 5.
    if (*start == 0 || firstLength == 3) {
        return i;
    }
    return i + firstLength;
}

} // namespace

CfgFrameLayer::CfgFrameLayer(Owner& owner, TraceLog* trace) : owner_(owner), trace_(trace) {}

// The old bytes remain in frame_, but length_ 0 hides them. With lastNumber_ unset, the next
// numbered frame is accepted whatever its number.
void CfgFrameLayer::Reset() {
    length_ = 0;
    inFrame_ = false;
    escape_ = false;
    run_ = Run::None;
    runCount_ = 0;
    lastNumber_ = NumberUnset;
}

std::size_t CfgFrameLayer::BuildFrame(std::uint8_t group, std::uint8_t command,
                                      std::span<const std::uint8_t> payload, std::span<std::uint8_t> output) {
    if ((group & NumberFlag) != 0) {
        return 0; // would be taken for a message-number byte
    }
    Writer w(output);
    w.Put(STX);
    // The sum runs over the values before coding, modulo 256, because the receiver adds up what it
    // has decoded.
    std::uint8_t sum = group;
    w.Code(group);
    sum = static_cast<std::uint8_t>(sum + command);
    w.Code(command);
    const std::size_t n = payload.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t v = payload[i];
        // A run costs three bytes, so it starts at four equal values. That minimum also keeps the
        // count byte at 0x20 or above, outside the control values. Five zeros become 1C 21 20.
        if (n - i >= 4 && payload[i + 1] == v && payload[i + 2] == v && payload[i + 3] == v) {
            const bool control = IsControl(v);
            w.Put(control ? RUN_CTRL : RUN_PLAIN);
            std::uint8_t count = RunCountBase;
            // The count byte stops at 0xFF, which is 227 values. Of 230 equal bytes, the remaining
            // three are then coded singly.
            while (i < n && payload[i] == v && count < 0xFF) {
                sum = static_cast<std::uint8_t>(sum + v);
                ++count;
                ++i;
            }
            w.Put(count);
            w.Put(control ? static_cast<std::uint8_t>(v + CodeOffset) : v);
        } else {
            sum = static_cast<std::uint8_t>(sum + v);
            w.Code(v);
            ++i;
        }
    }
    // The check byte can itself be a control value and therefore needs the same escaping as data.
    w.Code(sum);
    w.Put(ETX);
    return w.Result();
}

bool CfgFrameLayer::CheckFrameSum(std::span<const std::uint8_t> frame) {
    if (frame.size() < 4) {
        return false;
    }
    std::uint8_t sum = 0;
    // Skips STX at the front and the check byte at the end; a number byte is included. For 02 31
    // 41 72 the sum is 0x31 + 0x41 = 0x72, a match.
    for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
        sum = static_cast<std::uint8_t>(sum + frame[i]);
    }
    return sum == frame.back();
}

void CfgFrameLayer::SendControlByte(std::uint8_t byte) {
    if (byte != ACK && byte != NAK) {
        return;
    }
    owner_.RestartControlTimer();
    owner_.WriteControlByte(byte);
}

void CfgFrameLayer::Trace(const char* text) const {
    if (trace_) {
        trace_->LogLine(text);
    }
}

bool CfgFrameLayer::DumpOn() const {
    if (!trace_) {
        return false;
    }
    const int level = trace_->Level();
    // The levels are matched exactly, not as a threshold: 3 to 8 give no byte dump.
    return level == 2 || level == 9;
}

// True while the bytes coming in belong to the secret part of the frame being received.
bool CfgFrameLayer::DumpBlanked() const {
    // With fewer than two stored bytes, frame_[1] would still be left over from an earlier frame.
    if (!inFrame_ || length_ < 2) {
        return false;
    }
    const std::size_t head = (frame_[1] & NumberFlag) != 0 ? 2 : 1;
    if (length_ < head + 2) {
        return false;
    }
    // Counts the payload bytes already decoded; ReceiveByte asks before it processes the current
    // byte, so that byte is not included.
    const std::size_t stored = length_ - head - 2;
    std::optional<std::uint8_t> first;
    if (stored > 0) {
        first = frame_[head + 2];
    }
    const auto start = Geraetebefehle::SecretPayloadStart({frame_[head], frame_[head + 1]}, first);
    return start && stored >= *start;
}

void CfgFrameLayer::Store(std::uint8_t value) {
    // Bytes past the buffer are dropped without notice; the check byte test then fails.
    if (length_ < frame_.size()) {
        frame_[length_++] = value;
    }
}

bool CfgFrameLayer::ReceiveByte(std::uint8_t b) {
    if (DumpOn()) {
        const bool blank = b != STX && b != ETX && DumpBlanked();
        trace_->LogDataByte(blank ? 0 : b, b == ETX ? 1 : 0, {});
    }
    switch (b) {
    case STX:
        Trace("<-- STX");
        // STX restarts reception even in the middle of a frame, dropping the partial frame and any
        // pending escape or run.
        inFrame_ = true;
        length_ = 0;
        escape_ = false;
        run_ = Run::None;
        runCount_ = 0;
        frame_[length_++] = STX;
        return true;
    case ETX:
        if (!inFrame_) {
            return false; // a stray ETX must not test and deliver the last frame again
        }
        Trace("<-- ETX");
        // Cleared before the frame is completed, so that bytes arriving while the ACK is sent can
        // open a new frame.
        inFrame_ = false;
        CompleteFrame();
        return true;
    case ACK:
    case NAK:
        // Passed on without touching the receive state, so an acknowledgement between two frame
        // bytes leaves the frame intact.
        owner_.HandleAckNak(b);
        return true;
    case ESC:
    case RUN_CTRL:
    case RUN_PLAIN:
        if (!inFrame_) {
            return false; // device text
        }
        if (b == ESC) {
            escape_ = true;
        } else {
            run_ = b == RUN_CTRL ? Run::ControlCount : Run::PlainCount;
        }
        return true;
    default:
        break;
    }
    if (!inFrame_ || IsControl(b)) {
        return false;
    }
    switch (run_) {
    case Run::ControlCount:
    case Run::PlainCount:
        // Control values were refused above, so b is at least 0x20 and the count at least 4; the
        // subtraction cannot go below zero. 1D 20 41 stores 0x41 four times.
        runCount_ = static_cast<std::size_t>(b - RunCountBase);
        run_ = run_ == Run::ControlCount ? Run::ControlValue : Run::PlainValue;
        return true;
    case Run::ControlValue:
    case Run::PlainValue: {
        const std::uint8_t value = run_ == Run::PlainValue ? b : static_cast<std::uint8_t>(b - CodeOffset);
        run_ = Run::None;
        // The buffer limit also ends the run, since a count can reach 227 and the buffer holds 255
        // bytes.
        for (std::size_t k = 0; k < runCount_ && length_ < frame_.size(); ++k) {
            frame_[length_++] = value;
        }
        return true;
    }
    case Run::None:
        break;
    }
    if (escape_) {
        escape_ = false;
        // Undoes Writer::Code: after ESC, 0x22 is stored as 0x02.
        Store(static_cast<std::uint8_t>(b - CodeOffset));
    } else {
        Store(b);
    }
    return true;
}

void CfgFrameLayer::CompleteFrame() {
    // Work on a copy: sending the ACK may bring the next bytes in before the handlers run.
    std::array<std::uint8_t, FrameBufferSize> frame;
    const std::size_t length = length_;
    std::copy(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(length), frame.begin());

    const bool numbered = length >= 2 && (frame[1] & NumberFlag) != 0;
    const std::size_t head = numbered ? 2 : 1;
    // The smallest frame has STX, group, command and check byte, plus the number byte if there is
    // one: four or five bytes. This also keeps the payload length below from going negative.
    if (!CheckFrameSum({frame.data(), length}) || length < head + 3) {
        Trace("--> NAK");
        SendControlByte(NAK);
        return;
    }
    Trace("--> ACK");
    SendControlByte(ACK);
    if (numbered) {
        Trace("<-- BL_ZAEHLER_FL");
        // Accepting stores the new number in lastNumber_. A frame without a number skips this test
        // and leaves lastNumber_ unchanged.
        if (ApplyNumberRule(frame[1], lastNumber_) != NumberVerdict::Accept) {
            return; // a repetition or a number error: acknowledged, not delivered
        }
    }
    const std::uint8_t group = frame[head];
    const std::uint8_t command = frame[head + 1];
    // Points into the local copy, so a handler must copy whatever it keeps after returning. With
    // length 6 and no number byte, the payload is the two bytes at index 3 and 4.
    const std::span<const std::uint8_t> payload(frame.data() + head + 2, length - head - 3);
    switch (group) {
    case Geraetebefehle::GROUP_BOOT:
        owner_.HandleBootFrame(command, payload);
        break;
    case Geraetebefehle::GROUP_CONTROL:
        owner_.HandleControlFrame({frame.data() + head + 1, payload.size() + 1});
        break;
    case Geraetebefehle::GROUP_DATA:
        owner_.HandleDataFrame(command, payload);
        break;
    default:
        break; // acknowledged and ignored
    }
}

std::optional<CfgFrameLayer::Range> CfgFrameLayer::SecretPart(std::span<const std::uint8_t> coded) {
    const auto start = SecretCodedStart(coded);
    if (!start) {
        return std::nullopt;
    }
    // ETX ends the secret part; it is the last byte of a coded frame.
    return Range{*start, coded.size() - 1};
}

std::vector<std::string> CfgFrameLayer::FormatSentHex(std::span<const std::uint8_t> bytes,
                                                      std::size_t limit) {
    // Looks for the secret part from index 0, so the bytes must start at STX; for a write that
    // starts elsewhere, the caller supplies the range.
    return FormatSentHex(bytes, limit, SecretPart(bytes));
}

std::vector<std::string> CfgFrameLayer::FormatSentHex(std::span<const std::uint8_t> bytes, std::size_t limit,
                                                      std::optional<Range> secret) {
    constexpr std::size_t PerLine = 32;
    const std::size_t count = std::min(limit, bytes.size());
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        // A new line starts at every 32nd byte: 70 bytes give lines of 32, 32 and 6, and an empty
        // write gives no line.
        if (i % PerLine == 0) {
            if (!line.empty()) {
                lines.push_back(std::move(line));
            }
            line = "--> Hex:";
        }
        // The range counts from the start of the whole write, as i does, so blanking carries on
        // across line breaks.
        if (secret && i >= secret->From && i < secret->To) {
            line += "**";
        } else {
            line += HexDigits[bytes[i] >> 4];
            line += HexDigits[bytes[i] & 0x0F];
        }
        line += '-';
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}
