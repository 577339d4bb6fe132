/*
 * Tests how configuration modules go to a device and come back from it, by stepping the transfer
 * functions by hand over a harness instead of running a server. Sending moves the record's
 * SessionState from 36 through 37 and 38 to 39 and then back to 36 for the next module or on to 15
 * at the end; reading starts at 34 and passes 35, and a failure leaves 13. The level given to
 * Prepare decides the format: level 2 has 16-bit offsets and a file mark, level 3 has 32-bit
 * offsets in the device's byte order and an empty block at the end. The tests check the state, the
 * frames and the text lines for the client together.
 */
#include "server/ConfigTransfer.h"

#include "server/TransferModules.h"
#include "tests/server/TransferHarness.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// Stands both in the device's identification and at the start of a module; a module is sent if the
// two agree.
constexpr std::uint8_t DeviceTypeId[] = {0x00, 0x00, 0xA1, 0xB2};

// Builds its harness in Prepare rather than in SetUp, because several tests run through more than
// one level or byte order.
class ConfigTransferTest : public ::testing::Test {
protected:
    void Prepare(int level, bool big) {
        // Destroys the old harness before the new one is built. With the assignment alone both
        // would exist for a moment.
        h.reset();
        h = std::make_unique<TransferHarness>(level, big);
        // Byte 32 of the identification is where the transfer looks for the type that a module has
        // to match.
        std::copy(std::begin(DeviceTypeId), std::end(DeviceTypeId), h->record->Identification.begin() + 32);
        // 36 is the state in which a module is about to be sent; tests for reading set 34 instead.
        h->record->SessionState = 36;
    }
    // Module data that starts with the device-type id.
    static std::vector<std::uint8_t> Module(std::size_t length) {
        // The length must be at least 4, the size of the id copied over the start.
        auto data = Counting(length, 7);
        std::copy(std::begin(DeviceTypeId), std::end(DeviceTypeId), data.begin());
        return data;
    }
    void WriteModule(const std::string& name, const std::vector<std::uint8_t>& data, bool oldLevel) {
        // In the old level the file begins with a mark of two bytes that is not part of the
        // module, so the data sent are shorter than the file by two.
        std::string bytes = oldLevel ? std::string("\x02\xA0", 2) : std::string();
        WorkingDirectory::Write(TransferHarness::Path(name), bytes + AsText(data));
    }
    // Runs the send states until the module is sent; the frames that went out.
    std::vector<SentFrame> SendModule() {
        std::vector<SentFrame> frames;
        // Ends at 39, module sent, or 13, failed. The limit of 1000 steps turns a state that never
        // moves on into a failed check instead of a hanging test.
        for (int step = 0; step < 1000 && h->record->SessionState != 39 && h->record->SessionState != 13; ++step) {
            const int state = h->record->SessionState;
            if (state == 36) {
                EXPECT_GE(SendConfigModule(*h->record), 0);
            } else if (state == 37) {
                // No device is present, so its consent to the announced module is played by
                // setting the state directly.
                h->record->SessionState = 38; // the device's 'a'
            } else {
                EXPECT_GE(SendConfigData(*h->record), 0);
            }
            // Not every step puts out a frame, so the result may be empty.
            if (auto frame = h->Take()) {
                frames.push_back(*frame);
            }
        }
        return frames;
    }

    std::unique_ptr<TransferHarness> h;
};

} // namespace

// 246 bytes fit into one block, which makes 2 frames with the announcement; 247 bytes need a
// second block of one byte and make 3. No empty end block follows in this level.
TEST_F(ConfigTransferTest, OldLevelLeavesOutTheFileMarkAndSends246BytesABlock) {
    for (const std::size_t length : {246u, 247u}) {
        SCOPED_TRACE(length);
        Prepare(2, false);
        const auto data = Module(length);
        WriteModule("Konfig.bin", data, true);
        const auto frames = SendModule();
        ASSERT_EQ(h->record->SessionState, 39);
        ASSERT_EQ(frames.size(), length == 246 ? 2u : 3u);
        EXPECT_EQ(frames[0].Command, 'A');
        // The announcement carries the first four bytes of the module, the device-type id; they
        // are sent again as part of the data.
        EXPECT_EQ(frames[0].Payload, std::vector(data.begin(), data.begin() + 4));
        std::vector<std::uint8_t> joined;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].Command, 'B');
            // Each block begins with its offset, low byte first, and it must equal the number of
            // bytes before it: 0, then 246.
            EXPECT_EQ(frames[i].Payload[0] | frames[i].Payload[1] << 8, static_cast<int>(joined.size()));
            joined.insert(joined.end(), frames[i].Payload.begin() + 2, frames[i].Payload.end());
        }
        EXPECT_EQ(joined, data);
        const std::string lines = h->peer.Receive();
        EXPECT_NE(lines.find("BLOCK_START '12345678' '" + std::to_string(length) + "'\r\n"), std::string::npos);
        // BLOCK_END names the size of the last block, not of the module: 246 in the first case, 1
        // in the second.
        EXPECT_TRUE(lines.ends_with("BLOCK_END '12345678' '" + std::to_string(length == 246 ? 246 : 1) +
                                    "'\r\nTRANSFER_FINISHED '12345678'\r\n"));
    }
}

// 600 bytes are sent as 244 + 244 + 112, so with the announcement and the empty end block there
// are five frames. The second module is sent after the device has acknowledged the first.
TEST_F(ConfigTransferTest, NewLevelSendsU32OffsetsInTheDeviceByteOrderAndAnEndBlock) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        Prepare(3, big);
        h->type.ModuleCount = 2;
        h->type.Modules[1] = {0x1, 0x1, '3', 0, "Zwei"};
        const auto first = Module(600);
        WriteModule("Konfig.bin", first, false);
        // Does not begin with the device-type id and is sent all the same, unlike a first module
        // in that condition.
        WriteModule("KonfigZwei.bin", Counting(10), false);
        auto frames = SendModule();
        ASSERT_EQ(frames.size(), 1u + 3u + 1u);
        // Frame 2 is the second data block: four bytes of offset and 244 of data.
        EXPECT_EQ(frames[2].Payload.size(), 4u + 244u);
        const std::vector<std::uint8_t> offset244 = big ? std::vector<std::uint8_t>{0, 0, 0, 244}
                                                        : std::vector<std::uint8_t>{244, 0, 0, 0};
        EXPECT_EQ(std::vector(frames[2].Payload.begin(), frames[2].Payload.begin() + 4), offset244);
        EXPECT_TRUE(frames[4].Payload.empty());
        EXPECT_EQ(frames[4].Command, 'B');
        EXPECT_NE(h->peer.Receive().find("BLOCK_DATA '12345678' '112'\r\n"), std::string::npos);

        // The 'b' is the device's good answer. A module is left, so the state goes back to 36 and
        // the group changes to that of the second module.
        ASSERT_EQ(NextConfigModule(*h->record, 'b', nullptr, 0), 1);
        EXPECT_EQ(h->record->SessionState, 36);
        EXPECT_EQ(h->record->CurrentBlockGroup, '3');
        frames = SendModule();
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].Group, '3');
        EXPECT_TRUE(h->peer.Receive().ends_with("BLOCK_END '12345678' '10'\r\nTRANSFER_FINISHED '12345678'\r\n"));
        // No module is left this time, so the same answer ends the job with state 15 and is
        // reported to the client.
        ASSERT_EQ(NextConfigModule(*h->record, 'b', nullptr, 0), 1);
        EXPECT_EQ(h->record->SessionState, 15);
        EXPECT_EQ(h->peer.Receive(), "BLOCK_ACK '12345678'\r\n");
    }
}

// The same altered module is refused at first and then accepted with a mask that leaves the
// changed bit out.
TEST_F(ConfigTransferTest, AWrongDeviceTypeIsRefusedAndLogged) {
    Prepare(3, false);
    auto data = Module(20);
    // Changes the last byte of the id from 0xB2 to 0xB3.
    data[3] ^= 0x01;
    WriteModule("Konfig.bin", data, false);
    EXPECT_EQ(SendConfigModule(*h->record), -1);
    EXPECT_EQ(h->record->SessionState, 13);
    // The refusal happens before anything is sent to the device.
    EXPECT_FALSE(h->Take().has_value());
    EXPECT_EQ(h->peer.Receive(), "BLOCK_NAK '12345678' Falsche Bg, Produkt oder Version\r\n");
    EXPECT_NE(WorkingDirectory::Read(TransferHarness::Path("Logfile.txt")).find("[12345678] [] [32] RUF_KONFNAK\n"),
              std::string::npos);

    Prepare(3, false);
    // 0xB2 and 0xB3 are both 0xB2 under the mask 0xFE, so the types now count as equal.
    h->type.VersionMask = {0xFF, 0xFF, 0xFF, 0xFE};
    WriteModule("Konfig.bin", data, false);
    EXPECT_EQ(SendConfigModule(*h->record), 1);
    EXPECT_EQ(h->record->SessionState, 37);
}

// Three bytes are too few for the four of the announcement. In level 2 the offsets have 16 bits,
// so 65535 bytes are the most allowed, and the two bytes of the file mark are not counted; level 3
// takes 65536.
TEST_F(ConfigTransferTest, ModuleSizesTheOffsetsCannotCarryAreRefused) {
    const struct {
        int Level;
        std::size_t Length;
        bool Refused;
    } cases[] = {{3, 3, true}, {2, 65535, false}, {2, 65536, true}, {3, 65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        Prepare(c.Level, false);
        h->type.Modules[0].ServerTasks = 0x200; // X: no version check, extension "xml"
        WriteModule("Konfig.xml", Counting(c.Length), c.Level == 2);
        const int result = SendConfigModule(*h->record);
        EXPECT_EQ(result == -1, c.Refused);
        EXPECT_EQ(h->peer.Receive().find("BLOCK_NAK '12345678' suppose config-size not ok\r\n") != std::string::npos,
                  c.Refused);
    }
}

// A refusal of one module does not end the job at once: its text is kept until the last module is
// answered. The second answer, good in both rows, decides by having a text or not which line the
// client gets.
TEST_F(ConfigTransferTest, RefusalsEndTheJobWithTheKeptText) {
    const struct {
        const char* Second;
        const char* Line;
    } cases[] = {
        {"", "BLOCK_NAK '12345678' suppose config incomplet\r\n"},
        {"ok", "BLOCK_NAK '12345678' 'Modul.Fehler..x'\r\n"},
    };
    for (const auto& c : cases) {
        Prepare(3, false);
        h->type.ModuleCount = 2;
        h->type.Modules[1] = {0x1, 0x1, '3', 0, "Zwei"};
        // The quote, the carriage return and the line feed would break the quoted line, so each is
        // replaced by a dot: the result is Modul.Fehler..x.
        const std::string refusal = "Modul'Fehler\r\nx";
        const std::string second = c.Second;
        h->record->ModuleIndex = 0;
        h->record->DownloadResult = 'b';
        h->record->SessionState = 39;
        ASSERT_EQ(NextConfigModule(*h->record, 'c', reinterpret_cast<const std::uint8_t*>(refusal.data()),
                                   static_cast<int>(refusal.size())),
                  1);
        ASSERT_EQ(NextConfigModule(*h->record, 'b', reinterpret_cast<const std::uint8_t*>(second.data()),
                                   static_cast<int>(second.size())),
                  1);
        EXPECT_EQ(h->record->SessionState, 15);
        EXPECT_EQ(h->peer.Receive(), c.Line);
    }
}

// Feeds a file of more than 64 KB in blocks and then repeats an offset that would look right in 16
// bits.
TEST_F(ConfigTransferTest, ReceivedBlocksAreCheckedAgainstTheFullOffset) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        Prepare(3, big);
        h->type.Modules[0].ServerTasks = 0x100;
        h->record->SessionState = 34;
        ASSERT_EQ(RequestConfigRead(*h->record), 1);
        const auto request = h->Take();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->Command, 'C');
        // 65736 bytes; less than 65536 would not tell a 16-bit comparison from a full one.
        const auto data = Counting(65536 + 200);
        std::uint32_t position = 0;
        while (position < data.size()) {
            const std::uint32_t size = std::min<std::uint32_t>(240, static_cast<std::uint32_t>(data.size()) - position);
            std::vector<std::uint8_t> block(4);
            for (int i = 0; i < 4; ++i) {
                // Puts the lowest byte first or last: position 240 is 240, 0, 0, 0 for a
                // little-endian device and 0, 0, 0, 240 for a big-endian one.
                block[big ? 3 - i : i] = static_cast<std::uint8_t>(position >> (8 * i));
            }
            block.insert(block.end(), data.begin() + position, data.begin() + position + size);
            ASSERT_TRUE(ReceiveConfigBlock(*h->record, 'e', block.data(), static_cast<int>(block.size())));
            position += size;
        }
        // The same offset again: its low 16 bits match 200, the full offset does not.
        std::vector<std::uint8_t> stale = {200, 0, 0, 0, 1};
        if (big) {
            stale = {0, 0, 0, 200, 1};
        }
        EXPECT_FALSE(ReceiveConfigBlock(*h->record, 'e', stale.data(), 5));
        EXPECT_EQ(h->record->SessionState, 13);
        const std::string lines = h->peer.Receive();
        EXPECT_EQ(lines, "FILE_ERROR '12345678' '12345678/KonfigL.bin'\r\n");
        // Closing writes out what is still buffered, so the file can be compared. The pointer is
        // cleared in the same step, so the record does not keep a closed file.
        std::fclose(std::exchange(h->record->OpenFile, nullptr));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole file.
        EXPECT_TRUE(WorkingDirectory::Read(TransferHarness::Path("KonfigL.bin")) == AsText(data));
    }
}

// The end block has an offset and no data. It makes ReceiveConfigBlock return false just like an
// error does, so the state tells them apart: 35 here, 13 after a failure.
TEST_F(ConfigTransferTest, AReceivedModuleEndsWithAnEmptyBlockAndFinishesTheJob) {
    Prepare(2, false);
    h->type.Modules[0].ServerTasks = 0x100;
    h->record->SessionState = 34;
    ASSERT_EQ(RequestConfigRead(*h->record), 1);
    h->Take();
    const std::uint8_t block[] = {0, 0, 'x', 'y'};
    // Offset 2, as two bytes have arrived before it.
    const std::uint8_t end[] = {2, 0};
    ASSERT_TRUE(ReceiveConfigBlock(*h->record, 'e', block, 4));
    ASSERT_FALSE(ReceiveConfigBlock(*h->record, 'e', end, 2));
    EXPECT_EQ(h->record->SessionState, 35);
    std::fclose(std::exchange(h->record->OpenFile, nullptr));
    // Moves past the single module by hand, so the next request finds nothing to read and finishes
    // the job.
    h->record->ModuleIndex = 1;
    ASSERT_EQ(RequestConfigRead(*h->record), 1);
    EXPECT_EQ(h->record->SessionState, 15);
    EXPECT_EQ(h->peer.Receive(), "TRANSFER_FINISHED '12345678'\r\n");
    // The mark that is left out when sending is put in front when a module is stored in the old
    // level.
    EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("KonfigL.bin")), std::string("\x02\xA0xy", 4));
}

// While a block 'e' is awaited, an otherwise good answer such as 'b' must end in the failure state
// and must not be reported as a finished transfer.
TEST_F(ConfigTransferTest, AnotherFrameThanABlockFailsTheModule) {
    Prepare(3, false);
    h->type.Modules[0].ServerTasks = 0x100;
    h->record->SessionState = 34;
    ASSERT_EQ(RequestConfigRead(*h->record), 1);
    h->Take();
    EXPECT_FALSE(ReceiveConfigBlock(*h->record, 'b', nullptr, 0));
    EXPECT_EQ(h->record->SessionState, 13);
    EXPECT_EQ(h->peer.Receive().find("TRANSFER_FINISHED"), std::string::npos);
}
