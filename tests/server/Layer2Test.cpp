/*
 * Drives the server's link layer with literal bytes and checks frames, answers, counters and log
 * lines. ReceiveBytes stores what arrives; once ETX completes a frame, DecodeFrame takes it out,
 * may queue ACK 06 or NAK 15 in TxBuffer, and looks for a further frame behind it. EncodeFrame
 * goes the other way and takes its message number from the same LinkState. Plain frames here are
 * STX 02, an optional number byte from 80 up, group, command, payload, checksum and ETX 03. The
 * checksum is the low byte of the sum behind STX: C5+31+41 = 137, so 37.
 */
#include "server/Layer2.h"

#include "tests/link/proto/FrameVectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using FrameVectors::Bytes;
using FrameVectors::Cat;
using FrameVectors::Hex;
using FrameVectors::Repeat;
using FrameVectors::Text;

namespace {

// Collects the log lines of a link. The sink copies the text, so the caller may reuse its line
// buffer after the call.
struct Lines {
    std::vector<std::string> lines;
    static void Sink(void* context, const char* line) {
        static_cast<Lines*>(context)->lines.emplace_back(line);
    }
    bool Has(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& l : lines) {
            out += "[" + l + "]";
        }
        return out;
    }
};

// Keeps the bytes of each sink call as a piece of its own, so that a test sees where the relay
// splits the text.
struct Relay {
    std::vector<Bytes> pieces;
    static void Sink(void* context, const std::uint8_t* bytes, int length) {
        static_cast<Relay*>(context)->pieces.emplace_back(bytes, bytes + length);
    }
};

// A connection's link state on the heap (it is large) with a log.
struct Link {
    std::unique_ptr<LinkState> state = std::make_unique<LinkState>();
    LinkLog log;
    Lines lines;
    // The state points to log and log points to lines, so a Link must stay where it was built; a
    // move would leave both pointers on the old object. The id 7 is the one shown in lines such as
    // Rx7 NAK.
    explicit Link(std::uint16_t mask = 0, int id = 7) {
        log.DebugMask = mask;
        log.Sink = &Lines::Sink;
        log.Context = &lines;
        state->Log = &log;
        state->ConnectionId = id;
    }
    LinkState* operator->() { return state.get(); }
    LinkState* get() { return state.get(); }

    bool Receive(const Bytes& block) {
        return ReceiveBytes(state.get(), block.data(), static_cast<int>(block.size()));
    }
    int Decode(Bytes& out) {
        std::uint8_t buffer[LINK_DECODE_OUT_MAX];
        // DecodeFrame must set the length whatever its result; with -1 left in place the assign
        // below would run over a negative range.
        int length = -1;
        const int result = DecodeFrame(state.get(), buffer, sizeof buffer, &length);
        out.assign(buffer, buffer + length);
        return result;
    }
    // Nothing here sends the buffer, so the answers add up in order from one decode to the next.
    Bytes Queued() const { return Bytes(state->TxBuffer, state->TxBuffer + state->TxLength); }
};

// Gives the encoder the room that EncodedFrameMax promises for the payload and then cuts the
// result to the length actually written.
Bytes Encode(LinkState* link, std::uint8_t group, std::uint8_t command, const Bytes& payload) {
    Bytes out(static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(payload.size()))));
    int length = -1;
    EXPECT_TRUE(EncodeFrame(link, group, command, payload.data(), static_cast<int>(payload.size()),
                            out.data(), static_cast<int>(out.size()), &length));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

// --- Coder -------------------------------------------------------------------------------------

TEST(ServerEncodeFrame, SharedVectors) {
    int checked = 0;
    for (const auto& v : FrameVectors::CoderVectors()) {
        if ((v.sides & FrameVectors::Server) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        Link link;
        link->CapabilityByte = v.capability;
        link->ShiftFlag = v.shift ? 1 : 0;
        link->TxNumber = v.txBefore;
        EXPECT_EQ(Encode(link.get(), v.group, v.command, v.payload), v.coded);
        EXPECT_EQ(link->TxNumber, v.txAfter);
        ++checked;
    }
    // The loop alone would pass with no vector at all, so a lower bound guards against a filter or
    // table that lets too few through.
    EXPECT_GE(checked, 18);
}

TEST(ServerEncodeFrame, NumbersC0Then81To87Then80) {
    Link link;
    link->CapabilityByte = 0x40;
    // The first frame carries C0, the reset form of number 0. After that the low three bits count,
    // and 87 is followed by 80, without the 40 bit. The number is at index 1, behind STX.
    const std::uint8_t expected[] = {0xC0, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x80, 0x81};
    for (auto number : expected) {
        EXPECT_EQ(Encode(link.get(), '1', 'A', {}).at(1), number);
    }
}

TEST(ServerEncodeFrame, RefusesWhatDoesNotFitAndNeverWritesPast) {
    for (const auto& v : FrameVectors::CoderVectors()) {
        if ((v.sides & FrameVectors::Server) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        Link link;
        link->CapabilityByte = v.capability;
        link->ShiftFlag = v.shift ? 1 : 0;
        link->TxNumber = v.txBefore;
        const int need = static_cast<int>(v.coded.size());
        // 15 extra bytes of A5 lie behind the frame. With one byte too few the call must fail and
        // leave everything from need - 1 on untouched; what it wrote before that place is not
        // checked. The same link then codes the frame into exactly need bytes.
        Bytes tight(v.coded.size() + 15, 0xA5);
        int length = -1;
        EXPECT_FALSE(EncodeFrame(link.get(), v.group, v.command, v.payload.data(),
                                 static_cast<int>(v.payload.size()), tight.data(), need - 1, &length));
        EXPECT_EQ(length, 0);
        EXPECT_EQ(link->TxNumber, v.txBefore) << "a refused frame takes no number";
        for (std::size_t i = static_cast<std::size_t>(need - 1); i < tight.size(); ++i) {
            ASSERT_EQ(tight[i], 0xA5) << "written past the buffer at " << i;
        }
        EXPECT_TRUE(EncodeFrame(link.get(), v.group, v.command, v.payload.data(),
                                static_cast<int>(v.payload.size()), tight.data(), need, &length));
        EXPECT_EQ(length, need);
    }
}

TEST(ServerEncodeFrame, WorstCaseFitsEncodedFrameMax) {
    Link link;
    link->CapabilityByte = 0x40;
    Bytes chunk(750);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        // The values 0, 1 and 2 take at least two bytes each when coded, so 750 of them need 1500
        // or more.
        chunk[i] = static_cast<std::uint8_t>(i % 3);
    }
    const Bytes coded = Encode(link.get(), '0', '"', chunk);
    EXPECT_GE(coded.size(), 2 * chunk.size());
    EXPECT_LE(static_cast<int>(coded.size()), EncodedFrameMax(750));
    // Alternating low and high bytes in shift mode: SO, value, SI, value ...
    link->ShiftFlag = 1;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<std::uint8_t>(i % 2 ? 0xF0 + i % 7 : i % 5);
    }
    EXPECT_LE(static_cast<int>(Encode(link.get(), '0', '"', chunk).size()), EncodedFrameMax(750));
}

TEST(ServerEncodeFrame, RefusesGroupsAndCommandsItCannotSend) {
    Link link;
    // The buffer has room for all of these frames, so the refusals come from the arguments. Group
    // 7F is still accepted and 80 is not; a command may be FF but not 05. A null payload is fine
    // with length 0, while length -1 is refused.
    std::uint8_t out[32];
    int length = -1;
    EXPECT_FALSE(EncodeFrame(link.get(), 0x1F, 'A', nullptr, 0, out, sizeof out, &length));
    EXPECT_FALSE(EncodeFrame(link.get(), 0x80, 'A', nullptr, 0, out, sizeof out, &length));
    EXPECT_FALSE(EncodeFrame(link.get(), '1', 0x05, nullptr, 0, out, sizeof out, &length));
    EXPECT_FALSE(EncodeFrame(link.get(), '1', 'A', nullptr, -1, out, sizeof out, &length));
    EXPECT_TRUE(EncodeFrame(link.get(), '1', 0xFF, nullptr, 0, out, sizeof out, &length));
    EXPECT_TRUE(EncodeFrame(link.get(), 0x7F, 'A', nullptr, 0, out, sizeof out, &length));
}

// --- Receiver and decoder ----------------------------------------------------------------------

TEST(ServerReceiver, SharedVectors) {
    int checked = 0;
    for (const auto& v : FrameVectors::ReceiverVectors()) {
        if ((v.sides & FrameVectors::Server) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        Link link(0xFFFF);
        // Starts as if a sent frame were waiting for its answer, so that a received ACK or NAK
        // shows as a change of TxState.
        link->TxState = TX_OUTSTANDING;
        std::vector<int> results;
        std::vector<FrameVectors::Delivered> delivered;
        for (const auto& block : v.blocks) {
            ASSERT_TRUE(link.Receive(block));
            // One block can hold several frames. Decoding releases a frame and may find the next
            // one complete among the bytes already stored, so the loop runs until the state leaves
            // RX_COMPLETE.
            while (link->ReceiverState == RX_COMPLETE) {
                Bytes out;
                const int result = link.Decode(out);
                results.push_back(result);
                if (result == DECODE_FRAME) {
                    ASSERT_GE(out.size(), 2u);
                    delivered.push_back({out[0], out[1], Bytes(out.begin() + 2, out.end())});
                }
            }
        }
        Bytes out;
        EXPECT_EQ(link.Decode(out), DECODE_NONE);
        EXPECT_EQ(results, v.serverResults);
        ASSERT_EQ(delivered.size(), v.delivered.size());
        for (std::size_t i = 0; i < delivered.size(); ++i) {
            EXPECT_EQ(delivered[i].group, v.delivered[i].group) << "frame " << i;
            EXPECT_EQ(delivered[i].command, v.delivered[i].command) << "frame " << i;
            EXPECT_EQ(delivered[i].payload, v.delivered[i].payload) << "frame " << i;
        }
        EXPECT_EQ(link.Queued(), v.controlSent);
        int naks = 0;
        for (auto b : v.ackNakSeen) {
            naks += b == 0x15 ? 1 : 0;
        }
        EXPECT_EQ(link->Counters.Nak, static_cast<std::uint32_t>(naks));
        // The last ACK or NAK decides the state, while the counter above adds up the NAKs.
        const std::int32_t txState =
            v.ackNakSeen.empty() ? TX_OUTSTANDING : (v.ackNakSeen.back() == 0x15 ? TX_NAK_RECEIVED : TX_IDLE);
        EXPECT_EQ(link->TxState, txState);
        ++checked;
    }
    EXPECT_GE(checked, 25);
}

TEST(ServerReceiver, CodedVectorsDecodeBack) {
    for (const auto& v : FrameVectors::CoderVectors()) {
        if ((v.sides & FrameVectors::Server) == 0 || v.payload.size() > LINK_PAYLOAD_MAX) {
            continue;
        }
        SCOPED_TRACE(v.name);
        // A new link for each vector has no last number yet, so it takes whichever number the
        // frame carries.
        Link link;
        ASSERT_TRUE(link.Receive(v.coded));
        Bytes out;
        ASSERT_EQ(link.Decode(out), DECODE_FRAME);
        EXPECT_EQ(out, Cat({Bytes{v.group, v.command}, v.payload}));
    }
}

TEST(ServerReceiver, NakIsRecordedAndNotSeenInTheFrame) {
    Link link(DEBUG_L2_ERROR);
    link->TxState = TX_OUTSTANDING;
    // The 15 stands in the middle of the frame. It is taken out of the stream on arrival, so 31 41
    // 72 03 is stored and the checksum 31+41 = 72 still fits.
    ASSERT_TRUE(link.Receive(Hex("02 31 15 41 72 03")));
    EXPECT_EQ(link->TxState, TX_NAK_RECEIVED);
    EXPECT_EQ(link->Counters.Nak, 1u);
    EXPECT_EQ(Bytes(link->RelayBuffer, link->RelayBuffer + link->RelayLength), Hex("31 41 72 03"));
    EXPECT_TRUE(link.lines.Has("Rx7 NAK\n")) << link.lines.All();
    ASSERT_TRUE(link.Receive(Hex("06")));
    EXPECT_EQ(link->TxState, TX_IDLE);
    EXPECT_TRUE(link.lines.Has("Rx7 ACK\n"));
}

TEST(ServerReceiver, OverflowOfTheReceiveBufferIsCountedAndDropped) {
    Link link;
    // STX is not stored, so exactly LINK_RX_LIMIT bytes fit behind it. One more drops the frame,
    // puts the receiver back outside and makes ReceiveBytes return false.
    EXPECT_TRUE(link.Receive(Cat({Hex("02"), Repeat('A', LINK_RX_LIMIT)})));
    EXPECT_EQ(link->RelayLength, LINK_RX_LIMIT);
    EXPECT_FALSE(link.Receive(Hex("41")));
    EXPECT_EQ(link->Counters.Length, 1u);
    EXPECT_EQ(link->ReceiverState, RX_OUTSIDE);
    EXPECT_FALSE(link.Receive(Cat({Hex("02"), Repeat('A', LINK_RX_LIMIT + 1)})));
    EXPECT_EQ(link->Counters.Length, 2u);
    // The link goes on at the next frame.
    ASSERT_TRUE(link.Receive(Hex("02 31 41 72 03")));
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_FRAME);
    EXPECT_EQ(out, Hex("31 41"));
}

TEST(ServerReceiver, OverflowBehindAWaitingFrame) {
    Link link;
    ASSERT_TRUE(link.Receive(Hex("02 31 41 72 03")));
    // The waiting frame keeps four bytes in the buffer, 31 41 72 03, so LINK_RX_LIMIT - 4 more
    // still fit and the next one overflows.
    EXPECT_TRUE(link.Receive(Repeat('x', LINK_RX_LIMIT - 4)));
    EXPECT_FALSE(link.Receive(Hex("78")));
    EXPECT_EQ(link->Counters.Length, 1u);
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_NONE) << "the waiting frame went with the overflow";
}

TEST(ServerReceiver, AfterAMessageNumberErrorTheFrameIsNotDecodedAgain) {
    Link link(DEBUG_L2);
    ASSERT_TRUE(link.Receive(Hex("02 C5 31 41 37 03")));
    Bytes out;
    ASSERT_EQ(link.Decode(out), DECODE_FRAME);
    // C5 set the number to 5, so 86 is due and 83 is out of order. Behind the bad frame come the
    // text 54 65 78 74 and the start of the next frame. The decoder must skip the text and keep
    // the start, or the bytes received below would have no frame to finish.
    ASSERT_TRUE(link.Receive(Hex("02 83 31 41 F5 03 54 65 78 74 02 86")));
    EXPECT_EQ(link.Decode(out), DECODE_NUMBER_ERROR);
    EXPECT_TRUE(link.lines.Has("Rx7 Mod83 Gr31 Kmd:41 Len:2 error in mgs.nr old nr:5\n")) << link.lines.All();
    EXPECT_EQ(link.Queued(), Hex("06")) << "nothing queued for the bad number";
    EXPECT_EQ(link->Counters.MsgNr, 1u);
    EXPECT_EQ(link->ReceiverState, RX_IN_FRAME) << "resynchronised at the next STX";
    EXPECT_EQ(link.Decode(out), DECODE_NONE);
    // The rest of the next frame arrives; nothing of it was lost.
    ASSERT_TRUE(link.Receive(Hex("31 41 F8 03")));
    EXPECT_EQ(link.Decode(out), DECODE_FRAME);
    EXPECT_EQ(out, Hex("31 41"));
    EXPECT_EQ(link->RxNumber, 6);
    EXPECT_EQ(link.Decode(out), DECODE_NONE);
}

TEST(ServerReceiver, RepetitionIsAcknowledgedAndNotDelivered) {
    Link link;
    ASSERT_TRUE(link.Receive(Hex("02 C0 31 41 32 03 02 C0 31 41 32 03 02 80 31 41 F2 03")));
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_FRAME); // reset form: always accepted
    EXPECT_EQ(link.Decode(out), DECODE_FRAME); // the reset form again: accepted again
    EXPECT_EQ(link.Decode(out), DECODE_NONE);  // 0x80 repeats number 0
    EXPECT_TRUE(out.empty());
    // Three answers for two delivered frames: the repetition is acknowledged as well, so that the
    // sender can stop repeating it.
    EXPECT_EQ(link.Queued(), Hex("06 06 06"));
    EXPECT_EQ(link->Counters.MsgNr, 1u);
}

TEST(ServerReceiver, CountersOfTheReceiver) {
    Link link;
    // In order: a lone ETX, a frame begun twice, a lone ETX, a good frame, one with checksum 73
    // instead of 72 and one with the bad sequence 1B 05. The second STX starts the first frame
    // anew, so it still decodes. That makes four frames, answered with two ACKs and two NAKs.
    ASSERT_TRUE(
        link.Receive(Hex("03 02 31 02 31 41 72 03 03 02 31 41 72 03 02 31 41 73 03 02 31 41 1B 05 77 03")));
    Bytes out;
    while (link->ReceiverState == RX_COMPLETE) {
        link.Decode(out);
    }
    EXPECT_EQ(link->Counters.EtxSolo, 2u); // before the first frame and between the frames
    EXPECT_EQ(link->Counters.RxDupStx, 1u);
    EXPECT_EQ(link->Counters.RxWeit, 3u); // three frames found behind a decoded one
    EXPECT_EQ(link->Counters.Crc, 1u);
    EXPECT_EQ(link->Counters.Struct, 1u);
    EXPECT_EQ(link.Queued(), Hex("06 06 15 15"));
}

TEST(ServerReceiver, DecodeOnlyWhenComplete) {
    Link link;
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_NONE);
    ASSERT_TRUE(link.Receive(Hex("02 31 41")));
    EXPECT_EQ(link.Decode(out), DECODE_NONE);
    EXPECT_TRUE(link.Queued().empty());
}

TEST(ServerReceiver, AFrameTooLargeForTheCallersBufferIsRefused) {
    Link link;
    // 1D 30 41 grows in decoding, so this short frame does not fit into ten bytes. It is answered
    // with NAK, like a damaged one.
    ASSERT_TRUE(link.Receive(Hex("02 32 44 1D 30 41 8A 03")));
    std::uint8_t small[10];
    int length = -1;
    EXPECT_EQ(DecodeFrame(link.get(), small, sizeof small, &length), DECODE_BAD);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(link.Queued(), Hex("15"));
}

TEST(ServerReceiver, TransmitBufferFullDropsTheAck) {
    Link link;
    // With no room left the ACK is lost, yet the frame is still delivered, and TxLength must not
    // grow past the buffer.
    link->TxLength = LINK_TX_BUFFER_SIZE;
    ASSERT_TRUE(link.Receive(Hex("02 31 41 72 03")));
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_FRAME);
    EXPECT_EQ(link->TxLength, LINK_TX_BUFFER_SIZE);
}

TEST(ServerReceiver, ShiftAnnouncementOutsideAndBehindAFrame) {
    Link link(DEBUG_L2);
    ASSERT_TRUE(link.Receive(Hex("0E")));
    EXPECT_EQ(link->ShiftFlag.load(), 1);
    EXPECT_TRUE(link.lines.Has("Rx7 ASCII_SI-Modus\n"));
    Link other;
    ASSERT_TRUE(other.Receive(Hex("02 31 41 72 03 0E")));
    EXPECT_EQ(other->ShiftFlag.load(), 0);
    Bytes out;
    EXPECT_EQ(other.Decode(out), DECODE_FRAME);
    EXPECT_EQ(other->ShiftFlag.load(), 1) << "an SO behind the frame counts once it is released";
}

// --- Traces ------------------------------------------------------------------------------------

TEST(ServerTraces, AtTheirDebugBits) {
    {
        Link link(0);
        link.Receive(Hex("15 06 0E 02 31 41 73 03"));
        Bytes out;
        link.Decode(out);
        EXPECT_TRUE(link.lines.lines.empty()) << link.lines.All();
    }
    {
        Link link(DEBUG_L2_ERROR);
        link.Receive(Hex("15 02 31 41 73 03"));
        Bytes out;
        link.Decode(out);
        link.Receive(Hex("02 31 41 72 03"));
        link.Decode(out);
        link.Receive(Cat({Hex("02 31 41"), Repeat(0x0E, 502), Hex("72 03")}));
        link.Decode(out);
        const std::vector<std::string> expected = {"Rx7 NAK\n",
                                                   "Tx7 ACK/NAK: $15\n",
                                                   "Tx7 NAK:Crc-Fehler: soll$72 ist$73\n",
                                                   "Tx7 ACK/NAK: $06\n",
                                                   "Rx7-Fehler: L\xc3\xa4nge Dekod.:2\n",
                                                   "Tx7 ACK/NAK: $15\n"};
        // The number of lines and the presence of each are checked, but not their order.
        EXPECT_EQ(link.lines.lines.size(), expected.size()) << link.lines.All();
        for (const auto& line : expected) {
            EXPECT_TRUE(link.lines.Has(line)) << line << " in " << link.lines.All();
        }
    }
    {
        // Zustand is the receiver state after the frame was taken out: 2 with a complete frame
        // waiting behind it, 1 with one just begun, here 02 32 5A, and 0 in the next block, where
        // nothing follows. A frame without a number byte is shown as Mod00.
        Link link(DEBUG_L2);
        link.Receive(Hex("02 C5 31 41 37 03 02 31 41 73 03 02 32 5A"));
        Bytes out;
        link.Decode(out);
        link.Decode(out);
        EXPECT_EQ(link.lines.lines,
                  (std::vector<std::string>{"Rx7 Modc5 Gr31 Kmd:41 Len:2 Zustand:2\n",
                                            "Rx7 Mod00 Gr31 Kmd:41 Len:2 Zustand:1\n", "Rx7-Error\n"}));
    }
    {
        Link link(DEBUG_L3);
        link.Receive(Hex("02 31 41 72 03"));
        Bytes out;
        link.Decode(out);
        EXPECT_EQ(link.lines.lines, std::vector<std::string>{"Rx7 Gr31 Kmd:41 Len:2 Zustand:0\n"});
    }
}

TEST(ServerTraces, DeviceTextAtBit20) {
    Link link(DEBUG_DEVICE);
    // Text outside frames is collected up to a line feed and logged as one line ending in CR LF.
    // The 00, 0D and 06 inside the first text do not appear in it, nor do the bytes of the frame.
    link.Receive(
        Cat({Text("BKern"), Hex("00 0D 06"), Text(" V1\n"), Hex("02 31 41 72 03"), Text("Ger\xe4t\n")}));
    EXPECT_TRUE(link.lines.Has("Ger\xc3\xa4t:BKern V1\r\n")) << link.lines.All();
    EXPECT_TRUE(link.lines.Has("Ger\xc3\xa4t:Ger\xc3\xa4t\r\n"))
        << "text behind a frame, Windows-1252 shown as UTF-8";
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_FRAME);
    link.lines.lines.clear();
    link.Receive(Repeat('z', 250));
    ASSERT_EQ(link.lines.lines.size(), 1u) << "248 characters end the line";
    EXPECT_EQ(link.lines.lines[0], "Ger\xc3\xa4t:" + std::string(248, 'z') + "\r\n");
    // Of the 250 characters 248 went out, so 2 wait for the next line end.
    EXPECT_EQ(link->DeviceTextLength, 2);
}

TEST(ServerTerminalRelay, TextGoesToTheRelayFramesAreKept) {
    Link link;
    Relay relay;
    link->TerminalSink = &Relay::Sink;
    link->TerminalContext = &relay;
    // A frame does not end a terminal line: ab stands before the second frame and cd behind it,
    // and both reach the relay together as abcd.
    ASSERT_TRUE(link.Receive(
        Cat({Text("login:\n"), Hex("02 31 41 72 03"), Text("ab"), Hex("02 32 5A"), Text("\n")})));
    // The frame bytes behind the complete frame include the line feed: it is inside STX..ETX.
    ASSERT_TRUE(link.Receive(Cat({Hex("8C 03"), Text("cd\n")})));
    ASSERT_EQ(relay.pieces.size(), 2u);
    EXPECT_EQ(relay.pieces[0], Text("login:\n"));
    Bytes out;
    EXPECT_EQ(link.Decode(out), DECODE_FRAME);
    EXPECT_EQ(out, Hex("31 41"));
    // The checksum 8C is 32+5A; with the line feed 0A counted the sum is 96.
    EXPECT_EQ(link.Decode(out), DECODE_BAD) << "the line feed inside the second frame spoils it";
    EXPECT_EQ(relay.pieces[1], Text("abcd\n"));

    relay.pieces.clear();
    link.Receive(Repeat('q', 300));
    ASSERT_EQ(relay.pieces.size(), 2u);
    // Text without a line feed is passed on after 130 characters, so 300 give two full pieces and
    // leave 40.
    EXPECT_EQ(relay.pieces[0].size(), 130u);
    EXPECT_EQ(relay.pieces[1].size(), 130u);
    EXPECT_EQ(link->TerminalLineLength, 40);
}

TEST(ServerLinkState, ResetGivesANewConnectionsState) {
    Link link;
    link->CapabilityByte = 0x40;
    link->TxNumber = 3;
    link->ShiftFlag = 1;
    // A complete frame with a begun one behind it leaves a number, a receiver state and stored
    // bytes for the reset to clear.
    link.Receive(Hex("02 C5 31 41 37 03 02 31"));
    Bytes out;
    link.Decode(out);
    LinkStateReset(link.get());
    EXPECT_EQ(link->ReceiverState, RX_OUTSIDE);
    EXPECT_EQ(link->RelayLength, 0);
    // FF says that no number has been used yet. 0 could not, since it is a real message number,
    // the one in 80 and C0.
    EXPECT_EQ(link->RxNumber, 0xFF);
    EXPECT_EQ(link->TxNumber, 0xFF);
    EXPECT_EQ(link->CapabilityByte, 0);
    EXPECT_EQ(link->ShiftFlag.load(), 0);
    EXPECT_EQ(link->TxLength, 0);
    EXPECT_EQ(link->Counters.RxWeit, 0u);
    // The id names the connection rather than its progress, so the reset keeps it.
    EXPECT_EQ(link->ConnectionId, 7);
}
