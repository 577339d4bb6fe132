// Cross tests of the two sides of the device frame protocol: frames coded by the configuration
// program's frame layer decode in the server's link layer and the other way round, over random
// payloads drawn with fixed seeds. The program side speaks neither numbering nor shift mode, so
// the server codes without them here; its own numbered and shifted frames go back to itself.

#include "link/proto/CfgFrameLayer.h"
#include "server/Layer2.h"
#include "tests/link/proto/FrameVectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using FrameVectors::Bytes;
using FrameVectors::Cat;

namespace {

// Count must stay last: the tests pick the kind as i % Count, so 1000 frames give 250 of each
// kind.
enum class Kind { Uniform, ControlHeavy, Runs, HighAndControl, Count };

// Only mt19937's raw output is used: it is the same with every standard library.
std::uint32_t Below(std::mt19937& rng, std::uint32_t n) {
    // n must not be 0. The callers pass fixed sizes or maxLength + 1, which is at least 1.
    return rng() % n;
}

// The length is drawn from 0 to maxLength inclusive, so empty and full payloads both occur. The
// order of the draws is part of the test data: one more or one less call of rng changes everything
// that follows for the same seed.
Bytes RandomPayload(std::mt19937& rng, Kind kind, std::size_t maxLength) {
    const std::size_t length = Below(rng, static_cast<std::uint32_t>(maxLength + 1));
    Bytes p;
    p.reserve(length);
    while (p.size() < length) {
        switch (kind) {
        case Kind::Uniform:
            p.push_back(static_cast<std::uint8_t>(rng()));
            break;
        case Kind::ControlHeavy:
            // Seven in ten bytes are drawn from 0x00 to 0x1F, where frame control codes such as
            // ACK and NAK lie. The other three may be any value.
            p.push_back(static_cast<std::uint8_t>(Below(rng, 10) < 7 ? Below(rng, 0x20) : rng()));
            break;
        case Kind::Runs: {
            const std::uint8_t value = static_cast<std::uint8_t>(Below(rng, 2) ? Below(rng, 0x20) : rng());
            const std::size_t run = 1 + Below(rng, 260);
            // A run can be as long as 260 bytes, so the second condition cuts it off where the
            // payload reaches its length.
            for (std::size_t k = 0; k < run && p.size() < length; ++k) {
                p.push_back(value);
            }
            break;
        }
        default: {
            const std::uint32_t pick = Below(rng, 3);
            // One third control bytes, one third 0xE0 to 0xFF, one third any value.
            p.push_back(static_cast<std::uint8_t>(pick == 0   ? Below(rng, 0x20)
                                                  : pick == 1 ? 0xE0 + Below(rng, 0x20)
                                                              : rng()));
            break;
        }
        }
    }
    return p;
}

// Splits the bytes into blocks of random sizes, as a line hands them over.
std::vector<Bytes> RandomBlocks(std::mt19937& rng, const Bytes& bytes) {
    std::vector<Bytes> blocks;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Each block has 1 to 40 bytes, the last one what is left. At least one byte is taken per
        // round, so the loop ends, and a frame longer than 40 bytes is sure to be split, which
        // makes the receiver keep its state between calls.
        const std::size_t n = std::min<std::size_t>(1 + Below(rng, 40), bytes.size() - at);
        blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return blocks;
}

// Records what the program's frame layer hands up. The group is not passed to the callbacks, so
// each one notes the digit it stands for, and the tests can compare it with the group that was
// sent.
struct ProgramOwner : CfgFrameLayer::Owner {
    std::vector<FrameVectors::Delivered> delivered;
    Bytes ackNak;
    Bytes written;
    void HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        delivered.push_back({'0', command, {payload.begin(), payload.end()}});
    }
    void HandleControlFrame(std::span<const std::uint8_t> p) override {
        // Unlike the other two, this callback gets the command as the first byte of the span. It
        // is split off here so that the three kinds of frame are recorded alike.
        delivered.push_back({'1', p[0], {p.begin() + 1, p.end()}});
    }
    void HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        delivered.push_back({'2', command, {payload.begin(), payload.end()}});
    }
    void HandleAckNak(std::uint8_t byte) override { ackNak.push_back(byte); }
    void RestartControlTimer() override {}
    // Collects the bytes the layer sends back by itself, the ACK for a good frame among them.
    void WriteControlByte(std::uint8_t byte) override { written.push_back(byte); }
};

Bytes ProgramCode(std::uint8_t group, std::uint8_t command, const Bytes& payload) {
    Bytes out(CfgFrameLayer::MaxCodedLength(payload.size()));
    // The buffer starts at the greatest coded length and shrinks to the length BuildFrame returns.
    // BuildFrame runs before the resize, so it still sees the full buffer. A return of 0 gives an
    // empty vector, which the caller can test for.
    out.resize(CfgFrameLayer::BuildFrame(group, command, payload, out));
    return out;
}

// The link supplies the coding state, such as numbering and shift mode, so successive frames of
// one sender must go through the same link.
Bytes ServerCode(LinkState* link, std::uint8_t group, std::uint8_t command, const Bytes& payload) {
    Bytes out(static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(payload.size()))));
    int length = 0;
    EXPECT_TRUE(EncodeFrame(link, group, command, payload.data(), static_cast<int>(payload.size()),
                            out.data(), static_cast<int>(out.size()), &length));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Feeds the blocks into the server and decodes every complete frame.
std::vector<Bytes> ServerReceive(LinkState* link, const std::vector<Bytes>& blocks,
                                 std::vector<int>& results) {
    std::vector<Bytes> frames;
    for (const auto& block : blocks) {
        EXPECT_TRUE(ReceiveBytes(link, block.data(), static_cast<int>(block.size())));
        // Decoding goes on until the receiver is no longer complete, because the bytes of one
        // block may reach past the end of a frame. Each outcome goes into results, while frames
        // gets the good ones alone, as group, command and payload in one piece.
        while (link->ReceiverState == RX_COMPLETE) {
            std::uint8_t out[LINK_DECODE_OUT_MAX];
            int length = 0;
            const int result = DecodeFrame(link, out, sizeof out, &length);
            results.push_back(result);
            if (result == DECODE_FRAME) {
                frames.emplace_back(out, out + length);
            }
        }
    }
    return frames;
}

constexpr std::uint32_t Seeds[] = {1, 2, 3, 20240611, 0x5EED};
// With fixed seeds a failure can be repeated: the message names the seed and the frame. One link
// or layer serves the 1000 frames of a seed, so state left over from one frame would show up in
// the next.
constexpr int FramesPerSeed = 1000;
// The program's receive buffer holds 251 payload bytes.
constexpr std::size_t ProgramMaxReceived = CfgFrameLayer::FrameBufferSize - 4;

} // namespace

TEST(FrameCross, ProgramFramesDecodeOnTheServer) {
    for (const auto seed : Seeds) {
        std::mt19937 rng(seed);
        auto link = std::make_unique<LinkState>();
        for (int i = 0; i < FramesPerSeed; ++i) {
            const auto kind = static_cast<Kind>(i % static_cast<int>(Kind::Count));
            // Groups run from 0x20 to 0x7F and commands from 0x20 to 0xFF, so control codes occur
            // in the payload but not in the two header bytes.
            const std::uint8_t group = static_cast<std::uint8_t>(0x20 + Below(rng, 0x60));
            const std::uint8_t command = static_cast<std::uint8_t>(0x20 + Below(rng, 0xE0));
            const Bytes payload = RandomPayload(rng, kind, LINK_PAYLOAD_MAX);
            const Bytes coded = ProgramCode(group, command, payload);
            ASSERT_FALSE(coded.empty());
            // Drops the answer to the previous frame, so that the check below for exactly one ACK
            // byte concerns this frame alone.
            link->TxLength = 0;
            std::vector<int> results;
            const auto frames = ServerReceive(link.get(), RandomBlocks(rng, coded), results);
            ASSERT_EQ(results, std::vector<int>{DECODE_FRAME}) << "seed " << seed << " frame " << i;
            ASSERT_EQ(frames.size(), 1u);
            ASSERT_EQ(frames[0], Cat({Bytes{group, command}, payload})) << "seed " << seed << " frame " << i;
            ASSERT_EQ(link->TxLength, 1);
            ASSERT_EQ(link->TxBuffer[0], FrameCodes::ACK);
        }
        EXPECT_EQ(link->Counters.Struct + link->Counters.Length + link->Counters.Crc, 0u);
    }
}

TEST(FrameCross, ServerFramesDecodeInTheProgram) {
    for (const auto seed : Seeds) {
        std::mt19937 rng(seed);
        auto link = std::make_unique<LinkState>();
        ProgramOwner owner;
        CfgFrameLayer layer(owner, nullptr);
        for (int i = 0; i < FramesPerSeed; ++i) {
            const auto kind = static_cast<Kind>(i % static_cast<int>(Kind::Count));
            // Only '0', '1' and '2' are drawn, the three groups ProgramOwner has a callback for.
            const std::uint8_t group = static_cast<std::uint8_t>('0' + Below(rng, 3));
            const std::uint8_t command = static_cast<std::uint8_t>(0x20 + Below(rng, 0xE0));
            const Bytes payload = RandomPayload(rng, kind, ProgramMaxReceived);
            const Bytes coded = ServerCode(link.get(), group, command, payload);
            owner.delivered.clear();
            owner.written.clear();
            for (auto b : coded) {
                ASSERT_TRUE(layer.ReceiveByte(b)) << "seed " << seed << " frame " << i;
            }
            ASSERT_EQ(owner.written, Bytes{FrameCodes::ACK}) << "seed " << seed << " frame " << i;
            ASSERT_EQ(owner.delivered.size(), 1u);
            EXPECT_EQ(owner.delivered[0].group, group);
            EXPECT_EQ(owner.delivered[0].command, command);
            ASSERT_EQ(owner.delivered[0].payload, payload) << "seed " << seed << " frame " << i;
        }
    }
}

TEST(FrameCross, ServerNumberedFramesInTheProgram) {
    std::mt19937 rng(7);
    auto link = std::make_unique<LinkState>();
    // Makes the server number its frames. The number takes a byte of the program's receive buffer,
    // hence the payload limit of one less below.
    link->CapabilityByte = 0x40;
    ProgramOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    for (int i = 0; i < 100; ++i) {
        const Bytes payload = RandomPayload(rng, Kind::Uniform, ProgramMaxReceived - 1);
        const Bytes coded = ServerCode(link.get(), '2', 'f', payload);
        for (auto b : coded) {
            layer.ReceiveByte(b);
        }
        // The same coded bytes are sent again, since coding the payload anew would give it a new
        // number. This happens for i = 3, 13 up to 93, ten times in all.
        if (i % 10 == 3) { // the ACK was lost: the server sends the same frame again
            for (auto b : coded) {
                layer.ReceiveByte(b);
            }
        }
    }
    EXPECT_EQ(owner.delivered.size(), 100u) << "a repeated frame is not delivered twice";
    // A repeated frame is still acknowledged, or the server would go on repeating it: 100 frames
    // and 10 repeats make 110 ACKs.
    EXPECT_EQ(owner.written, Bytes(110, FrameCodes::ACK));
}

TEST(FrameCross, ServerShiftedAndNumberedFramesRoundTrip) {
    for (const auto seed : Seeds) {
        std::mt19937 rng(seed);
        auto sender = std::make_unique<LinkState>();
        // The receiver is a link of its own and is not told about numbering or shift mode, so it
        // must recognise both from the frames. The comparison below also shows that the frame
        // number does not end up in the decoded bytes.
        auto receiver = std::make_unique<LinkState>();
        sender->CapabilityByte = 0x60;
        sender->ShiftFlag = 1;
        for (int i = 0; i < FramesPerSeed; ++i) {
            const auto kind = static_cast<Kind>(i % static_cast<int>(Kind::Count));
            const std::uint8_t command = static_cast<std::uint8_t>(0x20 + Below(rng, 0xE0));
            const Bytes payload = RandomPayload(rng, kind, LINK_PAYLOAD_MAX);
            const Bytes coded = ServerCode(sender.get(), '5', command, payload);
            receiver->TxLength = 0;
            std::vector<int> results;
            const auto frames = ServerReceive(receiver.get(), RandomBlocks(rng, coded), results);
            ASSERT_EQ(results, std::vector<int>{DECODE_FRAME}) << "seed " << seed << " frame " << i;
            ASSERT_EQ(frames[0], Cat({Bytes{'5', command}, payload})) << "seed " << seed << " frame " << i;
        }
    }
}

TEST(FrameCross, AcknowledgementsCrossBothWays) {
    auto link = std::make_unique<LinkState>();
    ProgramOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    // Server sends, the program acknowledges, the ACK reaches the server's send state.
    link->TxState = TX_OUTSTANDING;
    // ServerCode just codes the frame and sends nothing, which is why the test sets the
    // outstanding state by hand.
    for (auto b : ServerCode(link.get(), '1', 'a', {1, 2, 3})) {
        layer.ReceiveByte(b);
    }
    ASSERT_EQ(owner.written, Bytes{FrameCodes::ACK});
    ReceiveBytes(link.get(), owner.written.data(), 1);
    EXPECT_EQ(link->TxState, TX_IDLE);
    // The program sends a damaged frame, the server's NAK reaches the program.
    Bytes coded = ProgramCode('1', 'B', {'p', 'w'});
    // Flipping one bit leaves the length as it was, so the frame is still received to its end and
    // is rejected on decoding.
    coded[3] ^= 0x01;
    std::vector<int> results;
    ServerReceive(link.get(), {coded}, results);
    EXPECT_EQ(results, std::vector<int>{DECODE_BAD});
    for (int i = 0; i < link->TxLength; ++i) {
        layer.ReceiveByte(link->TxBuffer[i]);
    }
    EXPECT_EQ(owner.ackNak, Bytes{FrameCodes::NAK});
}
