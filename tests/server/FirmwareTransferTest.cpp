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
    ASSERT_EQ(HandleFirmwareFrame(*h.record, '1', 'b', nullptr, 0), 0);
    ASSERT_EQ(h.record->SessionState, 27);
    ASSERT_EQ(EnterBootMode(*h.record), 1);
    EXPECT_EQ(h.Take()->Command, ' ');

    std::vector<std::uint8_t> sent;
    std::vector<std::size_t> perRequest;
    for (int step = 0; step < 1000 && h.record->SessionState != 30; ++step) {
        if (h.record->SessionState == 31) {
            perRequest.push_back(sent.size());
            ASSERT_EQ(HandleFirmwareFrame(*h.record, '0', '!', nullptr, 0), 0);
        }
        ASSERT_EQ(SendFirmwareChunk(*h.record), 1);
        const auto frame = h.Take();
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

TEST(FirmwareTransferTest, TheDeviceMayAbortWithACode) {
    const struct {
        bool Big;
        std::vector<std::uint8_t> Code;
        const char* Line;
    } cases[] = {
        {false, {}, "BSTAT_NAK '12345678' 'Prg-Upload aborted through device\n"},
        {false, {0x0A}, "BSTAT_NAK '12345678' <$a>'Prg-Upload aborted through device because $a\n"},
        {true, {0x01, 0x02}, "BSTAT_NAK '12345678' <$102>'Prg-Upload aborted through device because $102\n"},
        {false, {0x01, 0x02, 0x03, 0x04}, "BSTAT_NAK '12345678' <$4030201>'Prg-Upload aborted through device because $4030201\n"},
    };
    for (const auto& c : cases) {
        TransferHarness h(3, c.Big);
        h.record->SessionState = 26;
        EXPECT_EQ(HandleFirmwareFrame(*h.record, '0', '$', c.Code.data(), static_cast<int>(c.Code.size())), -1);
        EXPECT_EQ(h.record->SessionState, 13);
        EXPECT_EQ(h.peer.Receive(), c.Line);
    }
}

TEST(FirmwareTransferTest, WithoutAFileTheJobFails) {
    TransferHarness h(3, false);
    h.record->SessionState = 24;
    EXPECT_EQ(StartFirmwareTransfer(*h.record), -1);
    EXPECT_EQ(h.peer.Receive(), "FILE_ERROR '12345678'\r\n");
}
