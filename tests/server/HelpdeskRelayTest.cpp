/*
 * Checks how helpdesk bytes from a device become text lines for the configurator. Data is written
 * as hex with at most 50 bytes to a line, and longer data is spread over a first line,
 * continuation lines and an end line. Acknowledgements cannot be split, so one that is too long is
 * logged.
 */
#include "server/HelpdeskRelay.h"

#include "tests/server/ServerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The values count up from 0xA0 and wrap to 0 at index 96, so a piece cut at the wrong place gives
// different hex text.
std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i + 0xA0);
    }
    return bytes;
}

// from + count must not exceed the size of bytes, as no check is made here.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t i = from; i < from + count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace

TEST(HelpdeskRelayTest, FiftyBytesFitOneLineFiftyOneTakeThree) {
    const auto fifty = Bytes(50);
    EXPECT_EQ(HelpdeskDataLines("12345678", 0x33, fifty),
              (std::vector<std::string>{"HELPDESK '12345678''33'" + Hex(fifty, 0, 50) + "\r\n"}));

    const auto more = Bytes(51);
    EXPECT_EQ(HelpdeskDataLines("12345678", 0x33, more),
              (std::vector<std::string>{"HELPDESK_ '12345678''33'" + Hex(more, 0, 50) + "\r\n",
                                        "_HELPDESK '12345678'" + Hex(more, 50, 1) + "\r\n", "HELPDESK. '12345678'\r\n"}));

    const auto many = Bytes(120);
    const auto lines = HelpdeskDataLines("12345678", 0x33, many);
    ASSERT_EQ(lines.size(), 4u);
    // 120 bytes split into 50, 50 and 20, and the end line makes four. The last data line is
    // therefore lines[2] and starts at byte 100.
    EXPECT_EQ(lines[2], "_HELPDESK '12345678'" + Hex(many, 100, 20) + "\r\n");
}

TEST(HelpdeskRelayTest, AcknowledgementsGoOutOnlyWhenTheyFitOneLine) {
    EXPECT_EQ(HelpdeskAckLine("12345678", 0x34, Bytes(2)), "HELPD_AKT '12345678''34'a0a1\r\n");
    EXPECT_TRUE(HelpdeskAckLine("12345678", 0x34, Bytes(50)).has_value());
    EXPECT_FALSE(HelpdeskAckLine("12345678", 0x34, Bytes(51)).has_value());
}

TEST(HelpdeskRelayTest, LinesReachTheOrderingConfigurator) {
    ConfiguratorPeer peer;
    DeviceConnection record(peer.ServerSocket());
    record.SetDeviceName("12345678");
    const auto payload = Bytes(51);
    // Empties the log, so the line looked for at the end comes from this test.
    TakeLogLines();
    RelayHelpdeskData(record, 0x33, payload.data(), 51);
    const std::string text = peer.Receive();
    EXPECT_EQ(text.find("HELPDESK_ '12345678''33'"), 0u);
    EXPECT_TRUE(text.ends_with("HELPDESK. '12345678'\r\n"));
    RelayHelpdeskAck(record, 0x33, payload.data(), 51);
    EXPECT_TRUE(LogHas(TakeLogLines(), "HilfsTischQuittung zu lang"));
}
