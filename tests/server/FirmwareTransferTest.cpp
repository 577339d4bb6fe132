/*
 * Drives a firmware download with the test standing in for the device. StartFirmwareTransfer needs
 * an open file in the record and announces the transfer to device and configurator;
 * SendFirmwareChunk then yields at most one frame per call and moves SessionState on until it
 * reaches 30.
 */
#include "server/FirmwareTransfer.h"

#include "server/JobOptions.h"
#include "tests/server/TransferHarness.h"

#include <gtest/gtest.h>

TEST(FirmwareTransferTest, ChunksFillEachRequestOf4096Bytes) {
    TransferHarness h(3, false);
    const auto image = Counting(9000, 3);
    WorkingDirectory::Write("Firmware.bin", AsText(image));
    ASSERT_TRUE(OpenFirmwareFile(*h.record, "Firmware.bin"));
    h.record->FirmwareSubType = 7;
    h.record->SessionState = 24;
    ASSERT_EQ(StartFirmwareTransfer(*h.record), 1);
    const auto start = h.Take();
    EXPECT_EQ(start->Group, '1');
    EXPECT_EQ(start->Command, 'C');
    EXPECT_EQ(start->Payload, (std::vector<std::uint8_t>{7, 0}));
    EXPECT_EQ(h.record->SessionState, 25);
    EXPECT_EQ(h.peer.Receive(), "BLOCK_START '12345678' '9000'\r\n");
    h.record->SessionState = 31; // accepted, boot mode entered

    std::vector<std::uint8_t> sent;
    std::vector<std::size_t> perRequest;
    // State 31 waits for a request, which the test grants as a new budget of 4096 bytes. 9000
    // bytes thus take three requests, at offsets 0, 4096 and 8192, the last with 808 bytes. The
    // step limit ends the loop should state 30 never come.
    for (int step = 0; step < 1000 && h.record->SessionState != 30; ++step) {
        if (h.record->SessionState == 31) {
            perRequest.push_back(sent.size());
            h.record->FirmwareBudget = FirmwareRequestSize; // the device's '!'
            h.record->SessionState = 26;
        }
        ASSERT_EQ(SendFirmwareChunk(*h.record), 1);
        const auto frame = h.Take();
        // A call that yields no frame must leave the session waiting for the next request.
        if (!frame) {
            EXPECT_EQ(h.record->SessionState, 31);
        } else if (frame->Command == 0x22) {
            EXPECT_LE(frame->Payload.size(), 248u);
            sent.insert(sent.end(), frame->Payload.begin(), frame->Payload.end());
        } else {
            EXPECT_EQ(frame->Command, '#');
        }
    }
    EXPECT_EQ(sent, image);
    EXPECT_EQ(perRequest, (std::vector<std::size_t>{0, 4096, 8192}));
    EXPECT_TRUE(h.peer.Receive().ends_with("BLOCK_END '12345678'\r\nTRANSFER_FINISHED '12345678'\r\n"));
}

TEST(FirmwareTransferTest, WithoutAFileTheJobFails) {
    TransferHarness h(3, false);
    h.record->SessionState = 24;
    EXPECT_EQ(StartFirmwareTransfer(*h.record), -1);
    EXPECT_EQ(h.peer.Receive(), "FILE_ERROR '12345678'\r\n");
}
