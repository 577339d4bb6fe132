/*
 * Holds the expected bytes for coding and receiving device frames, with small builders to write
 * them down. A test walks CoderVectors() to compare coded output, or ReceiverVectors() to feed
 * blocks and compare what is handed up and answered, and skips rows whose mask lacks its side. A
 * frame consists of STX 0x02, an optional number byte from 0x80 up, group, command, payload, check
 * byte and ETX 0x03. The check byte is the low byte of the sum of the uncoded bytes between STX
 * and itself.
 */
#pragma once

// Byte-exact vectors of the device frame protocol, one table shared by the tests of
// the configuration program's frame layer (tests/link/proto) and of the server's link layer
// (tests/server). Every edge case of the protocol is here; where the two sides differ, each
// side has its own row. The coded bytes were worked out by a separate reference, not taken from
// either implementation.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace FrameVectors {

using Bytes = std::vector<std::uint8_t>;

// "02 31 41" -> {0x02, 0x31, 0x41}; blanks are ignored.
inline Bytes Hex(std::string_view text) {
    // Digits are not validated: what is neither 0-9 nor A-F is treated as a lower-case digit, so
    // the text may hold hexadecimal digits and blanks only. 'B' gives 66 - 65 + 10 = 11.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return c - 'a' + 10;
    };
    Bytes out;
    // -1 means that no first digit is waiting. 0 could not mark this, being a valid digit.
    int high = -1;
    for (char c : text) {
        // A blank leaves a waiting digit alone, so grouping is free: "0 2" gives 0x02 as well.
        if (c == ' ') {
            continue;
        }
        if (high < 0) {
            high = nibble(c);
        } else {
            // The shift binds tighter than the or. For "1B", 1 << 4 is 16, and 16 | 11 is 0x1B.
            out.push_back(static_cast<std::uint8_t>(high << 4 | nibble(c)));
            high = -1;
        }
    }
    // Digits have to come in pairs; a single one left at the end produces no byte.
    return out;
}

inline Bytes Repeat(std::uint8_t value, std::size_t count) {
    // The parentheses matter: braces would mean a list of two elements, not `count` copies of
    // `value`.
    return Bytes(count, value);
}

// Joins the parts in the given order, for blocks such as device text, a frame and more text. An
// empty part adds nothing.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Character codes without a terminating zero, which a string_view of a literal leaves out: "ok"
// gives 6F 6B.
inline Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Bits, not alternatives: Both is Program | Server, so a test finds its rows with `sides &
// Program` or `sides & Server`.
enum Side : unsigned { Program = 1, Server = 2, Both = 3 };

// One frame coded by BuildFrame (program) or EncodeFrame (server).
struct CoderVector {
    // Shown with a failure to tell which row it was; it takes no part in the comparison.
    const char* name;
    unsigned sides;
    // Group and command are given uncoded, even where their coded form would need an escape.
    std::uint8_t group;
    std::uint8_t command;
    Bytes payload;
    // The whole frame as it goes over the wire, from STX to ETX, with number byte and check byte.
    Bytes coded;
    // Server coder state: numbering capability, shift capability, transmit counter before and
    // after (0xFF unset).
    std::uint8_t capability = 0;
    // Lets the server's coder use shift mode: SI 0x0F switches it on, SO 0x0E off, and bytes in
    // between go out plus 0x20 without ESC. Payload 01 02 41 becomes 0F 21 22 61, and its check
    // byte 0xB6 goes out as D6. From 0xE0 up, adding 0x20 would overflow a byte, so SO comes
    // first. A single control value before ordinary data stays escaped as 1B 21.
    bool shift = false;
    // With capability 0x40 or 0x60, an unset counter gives number byte 0xC0, the reset form of
    // number 0. After that the rolling form 0x80 plus the counter is used: 1 gives 0x81.
    std::uint8_t txBefore = 0xFF;
    // One more than the number just sent, from 7 back to 0. It stays 0xFF if the frame was not
    // numbered, as with capability 0x3F.
    std::uint8_t txAfter = 0xFF;
};

// The coded bytes follow from a few rules. A control value goes out as ESC 0x1B and the value plus
// 0x20, so 0x03 becomes 1B 23. A run goes out as 0x1D, its length plus 0x1C, and the value: five
// 0x41 become 1D 21 41. For a control value the run starts with 0x1C and the value gets 0x20
// added: ten zeros become 1C 26 20. The check byte is summed first and then coded like data: 31 +
// 41 + 03 + 8D is 0x102, whose low byte 0x02 goes out as 1B 22.
inline const std::vector<CoderVector>& CoderVectors() {
    // The coders cut runs differently, hence the paired rows. The program's run of 227 has the
    // highest possible count byte, 0xFF; of 230 equal bytes three remain, too few for a run. The
    // server stops at 212, count byte 0xF0, so the same 230 bytes end in a run of 18. Four equal
    // bytes at the end of a payload are a run for the program but single bytes for the server,
    // while five are a run for both. In a new row, designated initialisers must follow the order
    // of the members.
    static const std::vector<CoderVector> table = {
        {.name = "group 1, command A, empty payload",
         .sides = Both,
         .group = '1',
         .command = 'A',
         .payload = {},
         .coded = Hex("02 31 41 72 03")},
        {.name = "0x41 x 300: program runs of 227 and 73",
         .sides = Program,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x41, 300),
         .coded = Hex("02 32 44 1D FF 41 1D 65 41 A2 03")},
        {.name = "0x41 x 300: server runs of 212 and 88",
         .sides = Server,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x41, 300),
         .coded = Hex("02 32 44 1D F0 41 1D 74 41 A2 03")},
        {.name = "0x41 x 230: program run of 227, then three single bytes",
         .sides = Program,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x41, 230),
         .coded = Hex("02 32 44 1D FF 41 41 41 41 DC 03")},
        {.name = "0x41 x 230: server runs of 212 and 18",
         .sides = Server,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x41, 230),
         .coded = Hex("02 32 44 1D F0 41 1D 2E 41 DC 03")},
        {.name = "payload byte 0x03 as ESC 0x23, check sum 0x02 as ESC 0x22",
         .sides = Both,
         .group = '1',
         .command = 'A',
         .payload = Hex("03 8D"),
         .coded = Hex("02 31 41 1B 23 8D 1B 22 03")},
        {.name = "four equal bytes at the end: a run in the program's coder",
         .sides = Program,
         .group = '2',
         .command = 'D',
         .payload = Hex("10 41 41 41 41"),
         .coded = Hex("02 32 44 1B 30 1D 20 41 8A 03")},
        {.name = "four equal bytes at the end: no run in the server's coder",
         .sides = Server,
         .group = '2',
         .command = 'D',
         .payload = Hex("10 41 41 41 41"),
         .coded = Hex("02 32 44 1B 30 41 41 41 41 8A 03")},
        {.name = "five equal bytes at the end: a run on both sides",
         .sides = Both,
         .group = '2',
         .command = 'D',
         .payload = Hex("10 41 41 41 41 41"),
         .coded = Hex("02 32 44 1B 30 1D 21 41 CB 03")},
        {.name = "four zero bytes: a control run in the program's coder",
         .sides = Program,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x00, 4),
         .coded = Hex("02 32 44 1C 20 20 76 03")},
        {.name = "four zero bytes: escaped singly by the server",
         .sides = Server,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x00, 4),
         .coded = Hex("02 32 44 1B 20 1B 20 1B 20 1B 20 76 03")},
        {.name = "ten zero bytes: a control run",
         .sides = Both,
         .group = '2',
         .command = 'D',
         .payload = Repeat(0x00, 10),
         .coded = Hex("02 32 44 1C 26 20 76 03")},
        {.name = "every control value escaped",
         .sides = Both,
         .group = '0',
         .command = '"',
         .payload = Hex("00 02 03 06 15 1B 1C 1D 20 FF"),
         .coded = Hex("02 30 22 1B 20 1B 22 1B 23 1B 26 1B 35 1B 3B 1B 3C 1B 3D 20 FF E5 03")},
        {.name = "server: first numbered frame is 0xC0",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = {},
         .coded = Hex("02 C0 31 41 32 03"),
         .capability = 0x40,
         .txBefore = 0xFF,
         .txAfter = 1},
        {.name = "server: then 0x81",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = {},
         .coded = Hex("02 81 31 41 F3 03"),
         .capability = 0x40,
         .txBefore = 1,
         .txAfter = 2},
        {.name = "server: counter 7 wraps to 0",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = {},
         .coded = Hex("02 87 31 41 F9 03"),
         .capability = 0x60,
         .txBefore = 7,
         .txAfter = 0},
        {.name = "server: capability 0x3F numbers nothing",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = {},
         .coded = Hex("02 31 41 72 03"),
         .capability = 0x3F,
         .txBefore = 0xFF,
         .txAfter = 0xFF},
        {.name = "server: shift on for two control values",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 02 41"),
         .coded = Hex("02 31 41 0F 21 22 61 D6 03"),
         .shift = true},
        {.name = "server: shift off before a byte of 0xE0 or above",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 02 E5"),
         .coded = Hex("02 31 41 0F 21 22 0E E5 5A 03"),
         .shift = true},
        {.name = "server: look-ahead ends at a byte of 0xE0 or above",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 E0 02"),
         .coded = Hex("02 31 41 1B 21 E0 1B 22 55 03"),
         .shift = true},
        {.name = "server: shifted check byte of 0xE0 or above after SO",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 02 6E"),
         .coded = Hex("02 31 41 0F 21 22 8E 0E E3 03"),
         .shift = true},
        {.name = "server: a run inside shift mode",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 02 07 07 07 07 07 03"),
         .coded = Hex("02 31 41 0F 21 22 1C 21 27 23 BB 03"),
         .shift = true},
        {.name = "server: shift capable, one control value stays escaped",
         .sides = Server,
         .group = '1',
         .command = 'A',
         .payload = Hex("01 41"),
         .coded = Hex("02 31 41 1B 21 41 B4 03"),
         .shift = true},
    };
    // A local static of an inline function: built at the first call, shared by the translation
    // units of a program, and still valid after the return, so a caller may keep the reference.
    return table;
}

// A frame handed up by a receiver.
struct Delivered {
    // A number byte is not reported: 02 C5 31 41 37 03 gives '1', 'A' and an empty payload.
    std::uint8_t group;
    std::uint8_t command;
    // Decoded, with escapes resolved and runs expanded, and without the check byte.
    Bytes payload;
};

// Bytes received, in blocks (the program side takes them one by one, the server block by
// block, decoding after each block while a frame is complete), and what the receiver does.
struct ReceiverVector {
    const char* name;
    // Where the sides answer differently, the same bytes stand in two rows with one bit each, as
    // for a gap in the message numbers.
    unsigned sides;
    // The borders are part of the test. A frame may be spread over blocks, as in 02 31, 41 72, 03,
    // and one block may hold several frames.
    std::vector<Bytes> blocks;
    // Can be shorter than `controlSent`, because a repeated frame is acknowledged but not handed
    // up again.
    std::vector<Delivered> delivered;
    // ACK and NAK the receiver sends (program: SendControlByte; server: queued in TxBuffer).
    Bytes controlSent;
    // ACK and NAK from the peer (program: HandleAckNak; server: TxState and the Nak counter).
    Bytes ackNakSeen = {};
    // Server: the DecodeFrame results, in order.
    std::vector<int> serverResults = {};
    // Program: how many bytes ReceiveByte took as not protocol.
    int programRejected = 0;
};

// The number rows follow one sequence. 0xC5 carries 5 in the reset form, 0x86 carries 6 in the
// rolling form. After 5, the 6 is delivered; the same 6 again is only acknowledged; then 7 is
// delivered. If 7 comes straight after 5, the program acknowledges and drops it, while the server
// sends nothing. The last number stays 5 on both sides, since the 6 that follows is still
// delivered. 0x83 as the first numbered frame has no predecessor to be compared with and is
// accepted.
inline const std::vector<ReceiverVector>& ReceiverVectors() {
    // The check byte is 0x31 + 0x41 = 0x72. The rows take copies, so the static table does not
    // depend on this local once the first call has returned.
    const Bytes frame1A = Hex("02 31 41 72 03");
    // The size rows sit around the program's 255-byte buffer. Runs of 227 and 24 make 251 payload
    // bytes and fill it exactly. With 252 the check byte no longer fits; the last stored 0x41
    // stands in its place, does not match the sum 0x31, and a NAK follows. The server still
    // decodes 252 and refuses 253. In the row with count byte 0x1F the check byte 0x39 would be
    // right for three 0x41 (0x76 + 0xC3 = 0x139), so the NAK shows that the run was not expanded.
    static const std::vector<ReceiverVector> table = {
        {.name = "group 1, command A, empty payload",
         .sides = Both,
         .blocks = {frame1A},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "wrong check byte",
         .sides = Both,
         .blocks = {Hex("02 31 41 73 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "escaped payload byte and escaped check byte",
         .sides = Both,
         .blocks = {Hex("02 31 41 1B 23 8D 1B 22 03")},
         .delivered = {{'1', 'A', Hex("03 8D")}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "plain and control runs",
         .sides = Both,
         .blocks = {Hex("02 32 44 1B 30 1D 21 41 1C 26 20 CB 03")},
         .delivered = {{'2', 'D', Cat({Hex("10"), Repeat(0x41, 5), Repeat(0x00, 10)})}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "reset frame 5, then 6 accepted, 6 again a repetition, 7 next",
         .sides = Both,
         .blocks = {Hex("02 C5 31 41 37 03"), Hex("02 86 31 41 F8 03"), Hex("02 86 31 41 F8 03"),
                    Hex("02 87 31 41 F9 03")},
         .delivered = {{'1', 'A', {}}, {'1', 'A', {}}, {'1', 'A', {}}},
         .controlSent = Hex("06 06 06 06"),
         .serverResults = {0, 0, 1, 0}},
        {.name = "a first numbered frame in the rolling form is accepted",
         .sides = Both,
         .blocks = {Hex("02 83 31 41 F5 03")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "program: message-number error is acknowledged and dropped",
         .sides = Program,
         .blocks = {Hex("02 C5 31 41 37 03 02 87 31 41 F9 03 02 86 31 41 F8 03")},
         .delivered = {{'1', 'A', {}}, {'1', 'A', {}}},
         .controlSent = Hex("06 06 06")},
        {.name = "server: message-number error queues nothing, the next frame follows",
         .sides = Server,
         .blocks = {Hex("02 C5 31 41 37 03 02 87 31 41 F9 03 02 86 31 41 F8 03")},
         .delivered = {{'1', 'A', {}}, {'1', 'A', {}}},
         .controlSent = Hex("06 06"),
         .serverResults = {0, 3, 0}},
        {.name = "server: message-number error, the next frame in a later block",
         .sides = Server,
         .blocks = {Hex("02 C5 31 41 37 03"), Hex("02 87 31 41 F9 03"), Hex("02 86 31"), Hex("41 F8 03")},
         .delivered = {{'1', 'A', {}}, {'1', 'A', {}}},
         .controlSent = Hex("06 06"),
         .serverResults = {0, 3, 0}},
        {.name = "NAK inside a frame goes to the send side, the frame still arrives",
         .sides = Both,
         .blocks = {Hex("02 31 15 41 72 03")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .ackNakSeen = Hex("15"),
         .serverResults = {0}},
        {.name = "ACK before, inside and after a frame",
         .sides = Both,
         .blocks = {Hex("06 02 31 06 41 72 03 06")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .ackNakSeen = Hex("06 06 06"),
         .serverResults = {0}},
        {.name = "a second STX restarts the frame",
         .sides = Both,
         .blocks = {Hex("02 31 42 02 31 41 72 03")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "device text around a frame",
         .sides = Both,
         .blocks = {Cat({Text("BKern V1\r\n"), frame1A, Text("ok")})},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0},
         .programRejected = 12},
        {.name = "two frames in one block",
         .sides = Both,
         .blocks = {Hex("02 31 41 72 03 02 32 5A 8C 03")},
         .delivered = {{'1', 'A', {}}, {'2', 'Z', {}}},
         .controlSent = Hex("06 06"),
         .serverResults = {0, 0}},
        {.name = "a frame split over three blocks",
         .sides = Both,
         .blocks = {Hex("02 31"), Hex("41 72"), Hex("03")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "a stray ETX outside a frame",
         .sides = Both,
         .blocks = {Hex("03")},
         .delivered = {},
         .controlSent = {},
         .serverResults = {},
         .programRejected = 1},
        {.name = "a stray ETX after a frame does not deliver it again",
         .sides = Both,
         .blocks = {Cat({frame1A, Hex("03")})},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0},
         .programRejected = 1},
        {.name = "a number byte alone is no frame",
         .sides = Both,
         .blocks = {Hex("02 80 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "group and command alone are no frame",
         .sides = Both,
         .blocks = {Hex("02 31 31 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "251 payload bytes fill the program's 255-byte buffer",
         .sides = Both,
         .blocks = {Hex("02 32 44 1D FF 41 1D 34 41 31 03")},
         .delivered = {{'2', 'D', Repeat(0x41, 251)}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "program: 252 payload bytes are cut at 255 stored bytes",
         .sides = Program,
         .blocks = {Hex("02 32 44 1D FF 41 1D 35 41 72 03")},
         .delivered = {},
         .controlSent = Hex("15")},
        {.name = "server: 252 payload bytes are the most it decodes",
         .sides = Server,
         .blocks = {Hex("02 32 44 1D FF 41 1D 35 41 72 03")},
         .delivered = {{'2', 'D', Repeat(0x41, 252)}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "253 payload bytes are too many for both",
         .sides = Both,
         .blocks = {Hex("02 32 44 1D FF 41 1D 36 41 B3 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "program: a control value inside a frame is not protocol and not stored",
         .sides = Program,
         .blocks = {Hex("02 31 01 41 72 03")},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .programRejected = 1},
        {.name = "server: a raw control value inside a frame is a byte of its own",
         .sides = Server,
         .blocks = {Hex("02 31 01 41 72 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "a run of three (count byte 0x1F) is refused",
         .sides = Both,
         .blocks = {Hex("02 32 44 1D 1F 41 39 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2},
         .programRejected = 1},
        {.name = "server: ESC before a control value is a coding error",
         .sides = Server,
         .blocks = {Hex("02 31 41 1B 05 77 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "server: a run cut by ETX is a coding error",
         .sides = Server,
         .blocks = {Hex("02 31 41 1D 25 03")},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
        {.name = "server: SO announces shift mode, SI and SO inside the frame",
         .sides = Server,
         .blocks = {Hex("0E 02 31 41 0F 21 22 0E E5 5A 03")},
         .delivered = {{'1', 'A', Hex("01 02 E5")}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "server: 504 coded elements are allowed",
         .sides = Server,
         .blocks = {Cat({Hex("02 31 41"), Repeat(0x0E, 501), Hex("72 03")})},
         .delivered = {{'1', 'A', {}}},
         .controlSent = Hex("06"),
         .serverResults = {0}},
        {.name = "server: 505 coded elements are too many",
         .sides = Server,
         .blocks = {Cat({Hex("02 31 41"), Repeat(0x0E, 502), Hex("72 03")})},
         .delivered = {},
         .controlSent = Hex("15"),
         .serverResults = {2}},
    };
    // Two pairs of rows above turn on small differences. A raw 0x01 inside a frame is left out by
    // the program, so the check byte 0x72 still fits; the server counts it, gets 0x73 and answers
    // NAK. For the server's length limit, 501 SO bytes plus group, command and check byte make 504
    // coded elements; one more SO is refused, although SO adds nothing to the decoded frame.
    return table;
}

} // namespace FrameVectors
