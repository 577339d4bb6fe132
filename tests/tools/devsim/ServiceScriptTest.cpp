// The direct device's service script: rules read from text, requests answered over a real socket
// pair in the frame protocol, and the request log.

#include "server/Layer2.h"
#include "tests/support/SocketPairDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tools/devsim/ServiceScript.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sstream>
#include <unistd.h>

using devsim::ScriptFrame;
using devsim::ServiceScript;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Wraps the text in a stream for the real parser. On refusal the optional is empty and `error`
// holds the reason with its line number.
std::optional<ServiceScript> Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return ServiceScript::Parse(in, error);
}

// The program's end of the line: frames coded and decoded as the frame layer does.
class ProgramEnd {
public:
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit ProgramEnd(int socket) : socket_(socket) {}
    ~ProgramEnd() { ::close(socket_); }

    // Returns void because the ASSERT macros return from the function they stand in. A failure
    // here ends Send but not the calling test, which goes on to its Receive.
    void Send(char group, char command, const Bytes& payload) {
        std::vector<std::uint8_t> coded(EncodedFrameMax(static_cast<int>(payload.size())));
        int length = 0;
        {
            // EncodeFrame runs with the link's SendLock held; the inner block releases it before
            // the write to the socket.
            std::lock_guard lock(link_.SendLock);
            ASSERT_TRUE(EncodeFrame(&link_, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(command),
                                    payload.data(), static_cast<int>(payload.size()), coded.data(),
                                    static_cast<int>(coded.size()), &length));
        }
        ASSERT_EQ(::write(socket_, coded.data(), static_cast<std::size_t>(length)), length);
    }
    // The frames that arrived within the time (group, command, payload each).
    std::vector<ScriptFrame> Receive(std::size_t count) {
        // The result is dropped on purpose. After the default three seconds the caller gets
        // whatever has arrived, which may be fewer than `count` frames, so tests assert the size
        // before they index. It may also be more, if one read brought extra frames.
        WaitUntil([&] {
            Read();
            return frames_.size() >= count;
        });
        // Leaves frames_ empty, so the next Receive counts only frames that were not handed out
        // yet.
        return std::exchange(frames_, {});
    }

private:
    void Read() {
        // A zero timeout makes poll return at once, so Read never blocks and WaitUntil can keep
        // its own limit.
        pollfd ready{socket_, POLLIN, 0};
        while (::poll(&ready, 1, 0) > 0) {
            std::uint8_t block[2048];
            const ssize_t got = ::read(socket_, block, sizeof block);
            if (got <= 0) {
                return;
            }
            ReceiveBytes(&link_, block, static_cast<int>(got));
            // One block may hold several frames, so decoding goes on for as long as the receiver
            // reports a complete one. Results other than DECODE_FRAME add nothing to frames_.
            while (link_.ReceiverState == RX_COMPLETE) {
                std::uint8_t out[LINK_DECODE_OUT_MAX];
                int length = 0;
                if (DecodeFrame(&link_, out, sizeof out, &length) == DECODE_FRAME) {
                    // `length` counts the group and command bytes too, so the payload runs from
                    // out + 2 to out + length.
                    frames_.push_back({out[0], out[1], Bytes(out + 2, out + length)});
                }
            }
        }
    }

    int socket_;
    LinkState link_;
    std::vector<ScriptFrame> frames_;
};

} // namespace

TEST(ServiceScript, RefusesLinesThatAreNoRules) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"2Q 03\n", "line 1: \"=>\" expected"},
        {"# comment\n\n2Q 03 => 2q 0\n", "line 3: odd number of hex digits"},
        {"2Q 03 => 2q 0g\n", "line 1: not a hex byte: 0g"},
        {"2 => 2q 00\n", "line 1: group and command expected"},
        {"2Q03 => 2q 00\n", "line 1: group and command expected"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.Text, error)) << c.Text;
        EXPECT_EQ(error, c.Error) << c.Text;
    }
}

TEST(ServiceScript, TheLongestPrefixAnswersWithAllItsReplies) {
    std::string error;
    // The second and fourth rules spell the same prefix, 04 01, in two ways, and their replies
    // gather in one list in the order written. The last rule has an empty prefix and so fits any
    // 2Q request.
    const auto script = Parse("2Q 04 => 2q 01 00 00 00   # any table\n"
                              "2Q 0401 => 2q 01 01 00 01 41 00\n"
                              "2Q 04 01 28 => 2q 0101280142 00\n"
                              "2Q 04 01 => 1b\n"
                              "2Q => 2q ff\n",
                              error);
    ASSERT_TRUE(script) << error;
    const auto replies = [&](const Bytes& payload) {
        std::vector<std::string> lines;
        if (const auto* found = script->RepliesTo('2', 'Q', payload)) {
            for (const ScriptFrame& f : *found) {
                lines.push_back(ServiceScript::FormatFrame(f.Group, f.Command, f.Payload));
            }
        }
        return lines;
    };
    using Lines = std::vector<std::string>;
    // The prefixes 04, 04 01 and the empty one all fit; the longest wins, with both of its
    // replies.
    EXPECT_EQ(replies({4, 1, 0}), (Lines{"2q 01 01 00 01 41 00", "1b"}));
    // The three-byte prefix beats 04 01, whose replies are not added.
    EXPECT_EQ(replies({4, 1, 0x28}), (Lines{"2q 01 01 28 01 42 00"}));
    // The second byte rules out 04 01, which leaves the one-byte prefix 04.
    EXPECT_EQ(replies({4, 0, 0}), (Lines{"2q 01 00 00 00"}));
    EXPECT_EQ(replies({3}), (Lines{"2q ff"}));
    // There is no rule for 2S at all, so the result is a null pointer and not an empty list.
    EXPECT_EQ(script->RepliesTo('2', 'S', Bytes{4}), nullptr);
}

TEST(ServiceScript, TheDeviceAnswersFromItAndLogsWhatItGot) {
    TempDir dir;
    devsim::DeviceOptions options;
    options.Direct = true;
    std::string error;
    // Two rules with the same prefix make the device send two frames for one request, in this
    // order.
    auto script = Parse("2Q 05 01 => 1b\n2Q 05 01 => 2q 02 13 00\n2Q 08 03 => 2q 05 00 ff\n", error);
    ASSERT_TRUE(script) << error;
    options.Script = std::make_shared<const ServiceScript>(std::move(*script));
    options.RequestLog = (dir / "requests.log").string();
    SocketPairDevice device(options);
    // Declared after the device, so it is destroyed first and closes the near end while the device
    // still exists.
    ProgramEnd program(device.TakeNearEnd());

    program.Send('2', 'Q', {5, 1, 1});
    auto frames = program.Receive(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(ServiceScript::FormatFrame(frames[0].Group, frames[0].Command, frames[0].Payload), "1b");
    EXPECT_EQ(ServiceScript::FormatFrame(frames[1].Group, frames[1].Command, frames[1].Payload), "2q 02 13 00");

    program.Send('2', 'Q', {8, 3});
    frames = program.Receive(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Payload, (Bytes{5, 0, 0xFF}));

    // No rule: the built-in answer, the 96-byte system information.
    program.Send('2', 'Q', {3});
    frames = program.Receive(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Payload.size(), 96u);
    EXPECT_EQ(frames[0].Payload[0], 0);

    // Each request is logged with its whole payload, not the prefix that matched: the first one
    // keeps its last 01 although the rule is only 05 01. The request that no rule answered is
    // logged too.
    EXPECT_EQ(TempDir::ReadFile(dir / "requests.log"), "2Q 05 01 01\n2Q 08 03\n2Q 03\n");
}
