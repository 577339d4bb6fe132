#include "server/StatisticsTransfer.h"

#include "server/DeviceTypeRecord.h"
#include "tests/server/TransferHarness.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(StatisticsTransferTest, OldLevelSendsFortyNumberedRequests) {
    TransferHarness h(2, false);
    h.record->SessionState = 32;
    std::vector<int> requests;
    for (int step = 0; step < 100 && h.record->SessionState != 15; ++step) {
        if (h.record->SessionState == 32) {
            ASSERT_EQ(RequestStatDump(*h.record), 1);
            const auto frame = h.Take();
            ASSERT_TRUE(frame.has_value());
            EXPECT_EQ(frame->Group, '2');
            EXPECT_EQ(frame->Command, 'G');
            ASSERT_EQ(frame->Payload.size(), 1u);
            requests.push_back(frame->Payload[0]);
        }
        const std::uint8_t answer[] = {static_cast<std::uint8_t>(requests.size())};
        ASSERT_EQ(HandleStatDumpFrame(*h.record, '2', 'f', answer, 1), 0);
    }
    ASSERT_EQ(requests.size(), 40u);
    EXPECT_EQ(std::vector(requests.begin(), requests.begin() + 5), (std::vector<int>{0x21, 0x23, 0x25, 0x30, 0x31}));
    const std::string dump = WorkingDirectory::Read(TransferHarness::Path("StatDump.dat"));
    ASSERT_EQ(dump.size(), 44u);
    EXPECT_EQ(dump.substr(0, 5), std::string("\x01\x00\x00\x00\x01", 5));
}

TEST(StatisticsTransferTest, NewLevelDumpsEachModuleUntilAnEmptyAnswer) {
    TransferHarness h(3, false);
    h.type.ModuleCount = 2;
    h.type.Modules[1] = {0x2, 0x2, '3', 0, "Zwei"};
    h.record->LineType = LineTcp;
    h.record->SessionState = 32;
    ASSERT_EQ(RequestStatDump(*h.record), 1);
    EXPECT_EQ(h.Take()->Group, '2');
    const auto data = Bytes("eins");
    ASSERT_EQ(HandleStatDumpFrame(*h.record, '2', 'f', data.data(), 4), 0);
    ASSERT_EQ(HandleStatDumpFrame(*h.record, '2', 'f', nullptr, 0), 0);
    ASSERT_EQ(h.record->SessionState, 32);
    ASSERT_EQ(RequestStatDump(*h.record), 1);
    const auto second = h.Take();
    EXPECT_EQ(second->Group, '3');
    EXPECT_TRUE(second->Payload.empty());
    EXPECT_EQ(HandleStatDumpFrame(*h.record, '2', 'f', nullptr, 0), -1);
    EXPECT_EQ(h.peer.Receive(), "'BLOCKTRANS' invalid control received\r\n");
    EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("StatDump.dat")), "eins");
}

TEST(StatisticsTransferTest, PhoneHistoryLinesGoToAFileNamedAfterTheClock) {
    TransferHarness h(3, false);
    SetLocalClock(2024, 3, 5, 7, 9, 30);
    h.record->SessionState = 51;
    ASSERT_EQ(RequestHistory(*h.record), 1);
    EXPECT_EQ(h.Take()->Command, 'I');
    for (const char* line : {"0301234 ok", "0305678 besetzt"}) {
        const auto bytes = Bytes(line);
        ASSERT_EQ(HandlePhoneHistoryFrame(*h.record, '2', 'h', bytes.data(), static_cast<int>(bytes.size())), 0);
    }
    ASSERT_EQ(HandlePhoneHistoryFrame(*h.record, '2', 'h', nullptr, 0), 0);
    EXPECT_EQ(h.record->SessionState, 15);
    ResetEngineClock();
    EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("Tel_20240305_0709.txt")),
              "0301234 ok\r\n0305678 besetzt\r\n");
    EXPECT_EQ(h.peer.Receive(), "TRANSFER_FINISHED '12345678'\r\n");
}

TEST(StatisticsTransferTest, HistoryDumpIsFramedByLevel) {
    const struct {
        int Level;
        bool Big;
        bool FromValue;
        std::vector<std::uint8_t> Request;
        std::string Dump;
    } cases[] = {
        {2, false, false, {}, "\x02" "ab\x03\x02" "c\x03"},
        {3, false, true, {0x04, 0x03, 0x02, 0x01}, "ab\r\nc\r\n"},
        {3, true, true, {0x01, 0x02, 0x03, 0x04}, "ab\r\nc\r\n"},
    };
    for (const auto& c : cases) {
        TransferHarness h(c.Level, c.Big);
        h.record->HistoryValue = 0x01020304;
        ASSERT_EQ(RequestHistoryDump(*h.record, c.FromValue), 0);
        const auto request = h.Take();
        EXPECT_EQ(request->Group, '2');
        EXPECT_EQ(request->Command, 'H');
        EXPECT_EQ(request->Payload, c.Request);
        EXPECT_EQ(h.record->SessionState, 50);
        for (const char* piece : {"ab", "c", ""}) {
            const auto bytes = Bytes(piece);
            ASSERT_EQ(HandleHistoryDumpFrame(*h.record, '2', 'g', bytes.data(), static_cast<int>(bytes.size())), 0);
        }
        EXPECT_EQ(h.record->SessionState, 15);
        EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("HistDump.dat")), c.Dump);
    }
}

TEST(StatisticsTransferTest, AQueuedSwitchRequestLeavesTheQueueOnceSent) {
    TransferHarness h(3, false);
    h.record->ServiceRequests.push_back({0x3A, {0x01, 0x02, 0xFF}});
    h.record->SessionState = 66;
    ASSERT_EQ(SendQueuedSwitchRequest(*h.record), 1);
    const auto frame = h.Take();
    EXPECT_EQ(frame->Group, 0x3A);
    EXPECT_EQ(frame->Command, 'P');
    EXPECT_EQ(frame->Payload, (std::vector<std::uint8_t>{0x01, 0x02, 0xFF}));
    EXPECT_EQ(h.record->SessionState, 13);
    EXPECT_TRUE(h.record->ServiceRequests.empty());
}
