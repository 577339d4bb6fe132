/*
 * Builds device frames and takes them apart byte by byte to pin down the wire format and receive
 * behaviour of CfgFrameLayer. The coder tests call BuildFrame and CheckFrameSum and compare bytes.
 * The receiver tests push bytes through Feed into a layer whose upward calls and answers land in a
 * RecordingOwner, then compare that record with the expectation. Rows shared with the server come
 * from FrameVectors, filtered by their Program bit. The trace tests run the same path with a
 * TraceLog attached and read the log back from a temporary directory. An owner is created before
 * its layer, which calls back into it.
 */
#include "link/proto/CfgFrameLayer.h"

#include "common/TraceLog.h"
#include "link/proto/Geraetebefehle.h"
#include "tests/link/proto/FrameVectors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using FrameVectors::Bytes;
using FrameVectors::Hex;
namespace gb = Geraetebefehle;

namespace {

// Stands in for the session: records what the frame layer hands up and writes.
struct RecordingOwner : CfgFrameLayer::Owner {
    // One upward call. The handlers are not given the group byte, so the letter stands for it
    // until Delivered() turns it back into '0', '1' or '2'.
    struct Handed {
        char handler; // 'B' boot, 'C' control, 'D' data
        std::uint8_t command;
        // For 'C' the bytes begin with the command; for 'B' and 'D' they are the payload alone.
        Bytes bytes;
    };
    // Grows in call order, which shows which of two interleaved frames was completed first.
    std::vector<Handed> handed;
    // ACK and NAK that came from the peer. Those the layer sends itself go to `written`.
    Bytes ackNak;
    Bytes written;
    int timerRestarts = 0;
    // Optional hook that runs in the middle of a write, so a test can feed the layer again before
    // the outer ReceiveByte has returned.
    std::function<void(std::uint8_t)> onWrite;

    void HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        // A span does not own its bytes, so they are copied to stay readable after the call.
        handed.push_back({'B', command, {payload.begin(), payload.end()}});
    }
    void HandleControlFrame(std::span<const std::uint8_t> commandAndPayload) override {
        // The 0 is a filler: a control frame's command is the first of its bytes.
        handed.push_back({'C', 0, {commandAndPayload.begin(), commandAndPayload.end()}});
    }
    void HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override {
        handed.push_back({'D', command, {payload.begin(), payload.end()}});
    }
    void HandleAckNak(std::uint8_t byte) override { ackNak.push_back(byte); }
    void RestartControlTimer() override { ++timerRestarts; }
    void WriteControlByte(std::uint8_t byte) override {
        written.push_back(byte);
        // Calling an empty std::function throws, hence the test. The byte is recorded before the
        // hook runs, so a nested answer comes after it in `written`.
        if (onWrite) {
            onWrite(byte);
        }
    }

    // The handed frames as group, command, payload.
    std::vector<FrameVectors::Delivered> Delivered() const {
        std::vector<FrameVectors::Delivered> out;
        for (const auto& h : handed) {
            switch (h.handler) {
            case 'B':
                out.push_back({'0', h.command, h.bytes});
                break;
            case 'C':
                // Braced initialisers are evaluated left to right, so at(0) throws on an empty
                // control frame before begin() + 1 is formed.
                out.push_back({'1', h.bytes.at(0), Bytes(h.bytes.begin() + 1, h.bytes.end())});
                break;
            default:
                out.push_back({'2', h.command, h.bytes});
                break;
            }
        }
        return out;
    }
};

// Returns how many bytes ReceiveByte did not take as protocol. Feeding goes on after a refusal, so
// ten characters of text, a good frame and two more characters give 12.
int Feed(CfgFrameLayer& layer, const Bytes& bytes) {
    int rejected = 0;
    for (auto b : bytes) {
        if (!layer.ReceiveByte(b)) {
            ++rejected;
        }
    }
    return rejected;
}

// Codes into a buffer of worst-case length and cuts it to what was written. A refused frame has
// length 0 and therefore gives an empty vector.
Bytes Build(std::uint8_t group, std::uint8_t command, const Bytes& payload) {
    Bytes out(CfgFrameLayer::MaxCodedLength(payload.size()));
    const std::size_t n = CfgFrameLayer::BuildFrame(group, command, payload, out);
    out.resize(n);
    return out;
}

} // namespace

// --- Coder -------------------------------------------------------------------------------------

TEST(CfgFrameLayerCoder, SharedVectors) {
    int checked = 0;
    for (const auto& v : FrameVectors::CoderVectors()) {
        if ((v.sides & FrameVectors::Program) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        EXPECT_EQ(Build(v.group, v.command, v.payload), v.coded);
        ++checked;
    }
    // Rows of the other side are skipped silently. This floor makes the test fail if a wrong mask
    // skips the program's rows too.
    EXPECT_GE(checked, 9);
}

TEST(CfgFrameLayerCoder, RefusesWhatDoesNotFitAndNeverWritesPast) {
    for (const auto& v : FrameVectors::CoderVectors()) {
        if ((v.sides & FrameVectors::Program) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        const std::size_t need = v.coded.size();
        // 0xA5 is a fill pattern that makes foreign writes visible. The coder gets a window of
        // exactly the needed size, which has to be enough.
        Bytes buffer(need + 16, 0xA5);
        EXPECT_EQ(CfgFrameLayer::BuildFrame(v.group, v.command, v.payload, std::span(buffer).first(need)),
                  need);
        // One byte too few: for the five-byte frame the window is 4 bytes long and the 16 guard
        // bytes start at index 4. The frame has to be refused with 0, not cut short.
        Bytes tight(need - 1 + 16, 0xA5);
        EXPECT_EQ(CfgFrameLayer::BuildFrame(v.group, v.command, v.payload, std::span(tight).first(need - 1)),
                  0u);
        for (std::size_t i = need - 1; i < tight.size(); ++i) {
            ASSERT_EQ(tight[i], 0xA5) << "written past the buffer at " << i;
        }
    }
}

TEST(CfgFrameLayerCoder, WorstCaseFirmwareChunkFitsTheSendBuffer) {
    // 750 control values without any run of four: every byte is escaped.
    Bytes chunk(gb::LargeChunk);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<std::uint8_t>(i % 3);
    }
    Bytes out(CfgFrameLayer::SendBufferSize);
    // STX, group, command, check byte and ETX take 5 bytes and the 750 escaped ones 1,500,
    // together 1,505. The check byte needs no escape here: 0x30 + 0x22 + 750 is 0x340, low byte
    // 0x40. With other contents it could add one more byte.
    const std::size_t n = CfgFrameLayer::BuildFrame('0', '"', chunk, out);
    EXPECT_GE(n, 2 * chunk.size() + 5);
    EXPECT_LE(n, CfgFrameLayer::SendBufferSize);
    EXPECT_GT(n, 1024u) << "a 1,024-byte send buffer would not hold it";
}

// A receiver reads a byte from 0x80 up in the group's place as a message number. 0x7F is the
// highest group that stays distinct, and gives the five bytes 02 7F 41 C0 03.
TEST(CfgFrameLayerCoder, RefusesAGroupThatLooksLikeANumberByte) {
    Bytes out(64);
    EXPECT_EQ(CfgFrameLayer::BuildFrame(0x80, 'A', {}, out), 0u);
    EXPECT_EQ(CfgFrameLayer::BuildFrame(0x7F, 'A', {}, out), 5u);
}

// The sum is taken before escaping: 0x10 + 0x05 is 0x15, itself a control value, so the check byte
// is escaped as well.
TEST(CfgFrameLayerCoder, EscapesControlGroupAndCommand) {
    EXPECT_EQ(Build(0x10, 0x05, {}), Hex("02 1B 30 1B 25 1B 35 03"));
}

// The input is a decoded frame from STX to the check byte, without ETX. STX is not summed, a
// number byte is: C5 + 31 + 41 is 0x137, low byte 0x37. "02 31 31" and "02 00" would add up too,
// but are too short to hold group, command and check byte.
TEST(CfgFrameLayerCoder, CheckFrameSum) {
    EXPECT_TRUE(CfgFrameLayer::CheckFrameSum(Hex("02 31 41 72")));
    EXPECT_FALSE(CfgFrameLayer::CheckFrameSum(Hex("02 31 41 73")));
    EXPECT_TRUE(CfgFrameLayer::CheckFrameSum(Hex("02 C5 31 41 37")));
    EXPECT_FALSE(CfgFrameLayer::CheckFrameSum(Hex("02 31 31")));
    EXPECT_FALSE(CfgFrameLayer::CheckFrameSum(Hex("02 00")));
    EXPECT_FALSE(CfgFrameLayer::CheckFrameSum({}));
}

// --- Receiver ----------------------------------------------------------------------------------

TEST(CfgFrameLayerReceiver, SharedVectors) {
    int checked = 0;
    for (const auto& v : FrameVectors::ReceiverVectors()) {
        if ((v.sides & FrameVectors::Program) == 0) {
            continue;
        }
        SCOPED_TRACE(v.name);
        // A fresh owner and layer for each row, because the last message number and an unfinished
        // frame live in the layer and would change the next row's result.
        RecordingOwner owner;
        CfgFrameLayer layer(owner, nullptr);
        int rejected = 0;
        // The blocks of a row go into the same layer, so a frame split between them has to survive
        // the border.
        for (const auto& block : v.blocks) {
            rejected += Feed(layer, block);
        }
        const auto delivered = owner.Delivered();
        // Stops on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(delivered.size(), v.delivered.size());
        for (std::size_t i = 0; i < delivered.size(); ++i) {
            EXPECT_EQ(delivered[i].group, v.delivered[i].group) << "frame " << i;
            EXPECT_EQ(delivered[i].command, v.delivered[i].command) << "frame " << i;
            EXPECT_EQ(delivered[i].payload, v.delivered[i].payload) << "frame " << i;
        }
        EXPECT_EQ(owner.written, v.controlSent);
        // Sending an ACK or NAK restarts the control timer once.
        EXPECT_EQ(owner.timerRestarts, static_cast<int>(v.controlSent.size()));
        EXPECT_EQ(owner.ackNak, v.ackNakSeen);
        EXPECT_EQ(rejected, v.programRejected);
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

TEST(CfgFrameLayerReceiver, CodedVectorsDecodeBack) {
    for (const auto& v : FrameVectors::CoderVectors()) {
        // The 255-byte receive buffer also holds STX, group, command and check byte, which leaves
        // 251 for the payload. The row with 300 bytes can be coded but not received.
        if ((v.sides & FrameVectors::Program) == 0 || v.payload.size() > 251) {
            continue;
        }
        SCOPED_TRACE(v.name);
        RecordingOwner owner;
        CfgFrameLayer layer(owner, nullptr);
        EXPECT_EQ(Feed(layer, v.coded), 0);
        ASSERT_EQ(owner.Delivered().size(), 1u);
        EXPECT_EQ(owner.Delivered()[0].group, v.group);
        EXPECT_EQ(owner.Delivered()[0].command, v.command);
        EXPECT_EQ(owner.Delivered()[0].payload, v.payload);
    }
}

// Group '3' has no handler. Its frame is acknowledged but not handed up, which is why four ACKs
// stand against three records.
TEST(CfgFrameLayerReceiver, HandsEachGroupToItsHandler) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    Feed(layer, Build('0', '%', {0x60}));
    Feed(layer, Build('1', 'a', {1, 2, 3}));
    Feed(layer, Build('2', 'f', {4, 5}));
    Feed(layer, Build('3', 'x', {6}));
    ASSERT_EQ(owner.handed.size(), 3u);
    EXPECT_EQ(owner.handed[0].handler, 'B');
    EXPECT_EQ(owner.handed[0].command, '%');
    EXPECT_EQ(owner.handed[0].bytes, Bytes({0x60}));
    EXPECT_EQ(owner.handed[1].handler, 'C');
    EXPECT_EQ(owner.handed[1].bytes, Bytes({'a', 1, 2, 3})); // command followed by payload
    EXPECT_EQ(owner.handed[2].handler, 'D');
    EXPECT_EQ(owner.handed[2].command, 'f');
    EXPECT_EQ(owner.handed[2].bytes, Bytes({4, 5}));
    EXPECT_EQ(owner.written, Hex("06 06 06 06")) << "other groups are acknowledged too";
}

// ACK and NAK are taken outside a frame as well. A stray ETX draws no NAK, since no frame is open.
TEST(CfgFrameLayerReceiver, TextAndStrayCodesOutsideAFrameAreNotProtocol) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    EXPECT_FALSE(layer.ReceiveByte('Q'));
    EXPECT_FALSE(layer.ReceiveByte(0x1B));
    EXPECT_FALSE(layer.ReceiveByte(0x1C));
    EXPECT_FALSE(layer.ReceiveByte(0x1D));
    EXPECT_FALSE(layer.ReceiveByte(0x03));
    EXPECT_FALSE(layer.ReceiveByte(0x0D));
    EXPECT_TRUE(layer.ReceiveByte(0x06));
    EXPECT_TRUE(layer.ReceiveByte(0x15));
    EXPECT_EQ(owner.ackNak, Hex("06 15"));
    EXPECT_TRUE(owner.written.empty());
    // An ESC outside a frame leaves no flag behind.
    Feed(layer, Hex("1B 02 31 41 72 03"));
    ASSERT_EQ(owner.Delivered().size(), 1u);
}

// The first frame breaks off after ESC, the second after a run code with count byte 0x30, meaning
// twenty repeats. If either state outlived the next STX, the following 0x31 would be unescaped or
// stored twenty times, and the last frame would fail its check sum.
TEST(CfgFrameLayerReceiver, StxClearsEscapeAndRunFlags) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    Feed(layer, Hex("02 31 41 1B"));
    Feed(layer, Hex("02 31 41 1D 30"));
    Feed(layer, Hex("02 31 41 72 03"));
    ASSERT_EQ(owner.Delivered().size(), 1u);
    EXPECT_TRUE(owner.Delivered()[0].payload.empty());
}

// Three runs of 227 ask for 681 bytes on top of STX, group and command. The surplus is dropped,
// and the frame stays open because no ETX has come.
TEST(CfgFrameLayerReceiver, StoresAtMost255Bytes) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    Feed(layer, Hex("02 32 44 1D FF 41 1D FF 41 1D FF 41"));
    EXPECT_EQ(layer.StoredFrame().size(), CfgFrameLayer::FrameBufferSize);
    EXPECT_TRUE(layer.InFrame());
}

TEST(CfgFrameLayerReceiver, ResetForgetsTheMessageNumber) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    Feed(layer, Hex("02 C5 31 41 37 03"));
    EXPECT_EQ(layer.LastNumber(), 5);
    // Leaves a frame open, so that Reset has both a number and a frame to forget.
    Feed(layer, Hex("02 31 41"));
    layer.Reset();
    EXPECT_EQ(layer.LastNumber(), FrameCodes::NumberUnset);
    EXPECT_FALSE(layer.InFrame());
    // After the reset a rolling number that is not last + 1 is accepted again.
    Feed(layer, Hex("02 83 31 41 F5 03"));
    EXPECT_EQ(owner.Delivered().size(), 2u);
}

// The ACK is written before the frame is handed up. A frame that arrives during that write reuses
// the receive state, so the outer frame's bytes must be kept apart from it until they are
// delivered.
TEST(CfgFrameLayerReceiver, BytesArrivingWhileTheAckIsWrittenDoNotSpoilTheFrame) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    bool nested = false;
    owner.onWrite = [&](std::uint8_t) {
        // The nested frame is acknowledged too, which calls this hook again; the flag ends the
        // recursion.
        if (!nested) {
            nested = true;
            Feed(layer, Build('2', 'q', {9, 9, 9}));
        }
    };
    Feed(layer, Build('1', 'a', {1, 2}));
    const auto delivered = owner.Delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].group, '2'); // the nested frame completed first
    EXPECT_EQ(delivered[1].group, '1');
    EXPECT_EQ(delivered[1].payload, Bytes({1, 2}));
}

TEST(CfgFrameLayerReceiver, SendControlByteTakesOnlyAckAndNak) {
    RecordingOwner owner;
    CfgFrameLayer layer(owner, nullptr);
    layer.SendControlByte(0x06);
    layer.SendControlByte(0x15);
    layer.SendControlByte(0x41);
    EXPECT_EQ(owner.written, Hex("06 15"));
    EXPECT_EQ(owner.timerRestarts, 2);
}

// --- Traces ------------------------------------------------------------------------------------

namespace {

// Members are constructed in the order of declaration: the log needs the directory's path, the
// layer needs owner and log. Keep this order when adding members.
class CfgFrameLayerTrace : public ::testing::Test {
protected:
    // Closes the log first so that the file is complete. Feed the layer before calling this.
    std::string Log() {
        log.Close();
        return TempDir::ReadFile(log.LogPath());
    }
    TempDir dir;
    TraceLog log{dir.Path()};
    RecordingOwner owner;
    CfgFrameLayer layer{owner, &log};
};

} // namespace

TEST_F(CfgFrameLayerTrace, ProtocolStepsAtLevel1) {
    log.SetLevel(1);
    Feed(layer, Hex("02 31 41 72 03 02 31 41 73 03 02 C5 31 41 37 03"));
    const std::string text = Log();
    const std::vector<std::string> expected = {"<-- STX", "<-- ETX",          "--> ACK", "<-- STX",
                                               "<-- ETX", "--> NAK",          "<-- STX", "<-- ETX",
                                               "--> ACK", "<-- BL_ZAEHLER_FL"};
    // Each search starts behind the previous match, which checks the order of the steps while
    // allowing other text between them.
    std::size_t at = 0;
    for (const auto& line : expected) {
        const auto found = text.find(line + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found + line.size();
    }
    EXPECT_EQ(text.find("<-- Data:"), std::string::npos) << "bytes are dumped only at levels 2 and 9";
}

TEST_F(CfgFrameLayerTrace, ByteDumpAtLevel2) {
    log.SetLevel(2);
    Feed(layer, Hex("02 31 41 72 03"));
    EXPECT_NE(Log().find("<-- Data:02 31 41 72 03 \r\n"), std::string::npos);
}

TEST_F(CfgFrameLayerTrace, NoTraceLogNoTrace) {
    RecordingOwner other;
    CfgFrameLayer quiet(other, nullptr);
    EXPECT_EQ(Feed(quiet, Hex("02 31 41 72 03")), 0);
    EXPECT_EQ(other.written, Hex("06"));
}

TEST_F(CfgFrameLayerTrace, ReceivedSecretsAreBlanked) {
    log.SetLevel(9);
    const auto login = gb::Login(FrameVectors::Text("geheim"));
    // Six password bytes and the check byte make seven blanked bytes. The check byte has to go as
    // well, because it is a sum that includes the password.
    Feed(layer, Build(login.cmd.group, login.cmd.command, login.payload));
    Bytes pwd(54, 0);
    pwd[0] = gb::HDREQ_PWD_FCT;
    pwd[1] = 5;
    pwd[3] = 'x';
    pwd[4] = 'y';
    Feed(layer, Build('2', 'Q', pwd));
    // Same group and command as before with another type byte, which shows that blanking depends
    // on the type and not on 'Q' alone.
    Feed(layer, Build('2', 'Q', {gb::HDREQ_SYSTEM_INFO}));
    const std::string text = Log();
    // "geheim" = 67 65 68 65 69 6d; the check byte is blanked too.
    EXPECT_EQ(text.find("67 65"), std::string::npos) << text;
    EXPECT_NE(text.find("<-- Data:02 31 42 00 00 00 00 00 00 00 03 \r\n"), std::string::npos) << text;
    // Service request with password: the type byte is shown, the rest blanked.
    EXPECT_NE(text.find("<-- Data:02 32 51 1b 22 00 00 00 00"), std::string::npos) << text;
    EXPECT_EQ(text.find("78 79"), std::string::npos) << text;
    // Other service requests are dumped in full.
    EXPECT_NE(text.find("<-- Data:02 32 51 1b 23 "), std::string::npos) << text;
}

// The second argument limits the bytes shown, not the lines: 40 bytes give lines of 32 and 8, a
// limit of 5 cuts within the first line, and 0 gives no line.
TEST(CfgFrameLayerHex, SentLinesOf32Bytes) {
    Bytes bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    const auto lines = CfgFrameLayer::FormatSentHex(bytes, 100);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("--> Hex:00-01-02-", 0), 0u);
    EXPECT_EQ(lines[0].size(), std::string("--> Hex:").size() + 32 * 3);
    EXPECT_EQ(lines[1], "--> Hex:20-21-22-23-24-25-26-27-");
    EXPECT_EQ(CfgFrameLayer::FormatSentHex(bytes, 5), std::vector<std::string>{"--> Hex:00-01-02-03-04-"});
    EXPECT_TRUE(CfgFrameLayer::FormatSentHex(bytes, 0).empty());
}

// Sent lines show a blanked byte as **, whereas the received dump shows 00.
TEST(CfgFrameLayerHex, SentSecretsAreBlanked) {
    const auto login = gb::Login(FrameVectors::Text("geheim"));
    const auto lines = CfgFrameLayer::FormatSentHex(Build('1', 'B', login.payload), 100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "--> Hex:02-31-42-**-**-**-**-**-**-**-03-");

    Bytes key(24, 0x5A);
    const auto request = gb::KeyRequest(gb::FCT_CHECK_KEY, gb::KEY_FORM_TRANSMISSION, key);
    ASSERT_TRUE(request);
    // A single hit is enough to fail, since the coder can fold equal bytes into a run that carries
    // the value once.
    for (const auto& line : CfgFrameLayer::FormatSentHex(Build('2', 'S', request->payload), 1000)) {
        EXPECT_EQ(line.find("5a"), std::string::npos) << line;
    }
    EXPECT_EQ(CfgFrameLayer::FormatSentHex(Hex("02 31 41 72 03"), 100),
              std::vector<std::string>{"--> Hex:02-31-41-72-03-"});
    EXPECT_EQ(CfgFrameLayer::FormatSentHex(Hex("06"), 100), std::vector<std::string>{"--> Hex:06-"});
}
