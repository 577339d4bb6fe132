/*
 * Runs single steps of a transfer by hand: a test sets SessionState, calls one step function, then
 * checks the frame taken from the harness and the state left behind. Each step is expected to
 * return 1, also when it ends the transfer, so only the state tells the two apart.
 */
#include "server/StatisticsTransfer.h"

#include "server/DeviceTypeRecord.h"
#include "tests/server/TransferHarness.h"

#include <gtest/gtest.h>
#include <utility>

TEST(StatisticsTransferTest, NewLevelAsksEachModuleThatHasStatistics) {
    TransferHarness h(3, false);
    h.type.ModuleCount = 2;
    h.type.Modules[1] = {0x2, 0x2, '3', 0, "Zwei"};
    h.record->LineType = LineTcp;
    h.record->SessionState = 32;
    ASSERT_EQ(RequestStatDump(*h.record), 1);
    const auto first = h.Take();
    EXPECT_EQ(first->Group, '2');
    EXPECT_TRUE(first->Payload.empty());
    // State 32 sends the session back to ask the module at index 1; after that one the same call
    // gives 15.
    ASSERT_EQ(NextStatDumpModule(*h.record), 1);
    ASSERT_EQ(h.record->SessionState, 32);
    ASSERT_EQ(RequestStatDump(*h.record), 1);
    const auto second = h.Take();
    EXPECT_EQ(second->Group, '3');
    EXPECT_EQ(h.record->SessionState, 33);
    EXPECT_TRUE(std::filesystem::exists(TransferHarness::Path("StatDump.dat")));
    EXPECT_TRUE(std::filesystem::exists(TransferHarness::Path("StatDumpZwei.dat")));
    ASSERT_EQ(NextStatDumpModule(*h.record), 1);
    EXPECT_EQ(h.record->SessionState, 15);
}

TEST(StatisticsTransferTest, PhoneHistoryGoesToAFileNamedAfterTheClock) {
    TransferHarness h(3, false);
    // Seconds are dropped and short fields padded: 07:09:30 on 5 March gives
    // Tel_20240305_0709.txt.
    SetLocalClock(2024, 3, 5, 7, 9, 30);
    h.record->SessionState = 51;
    ASSERT_EQ(RequestHistory(*h.record), 1);
    EXPECT_EQ(h.Take()->Command, 'I');
    EXPECT_EQ(h.record->SessionState, 52);
    ResetEngineClock();
    EXPECT_TRUE(std::filesystem::exists(TransferHarness::Path("Tel_20240305_0709.txt")));
    // The exchange leaves null in the record, so no later step can use or close the stale handle.
    std::fclose(std::exchange(h.record->OpenFile, nullptr));
    // With index 1 the request ends the transfer, state 15 instead of 52.
    h.record->ModuleIndex = 1;
    ASSERT_EQ(RequestHistory(*h.record), 1);
    EXPECT_EQ(h.record->SessionState, 15);
    EXPECT_EQ(h.peer.Receive(), "TRANSFER_FINISHED '12345678'\r\n");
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
