// Configuration image and service-session data through the session against the device
// simulator's direct mode over loopback TCP, on the test clock.

#include "tests/link/SessionLoopback.h"
#include "tools/devsim/DirectStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace linktest;
namespace M = SessionMessages;
using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, lowest first; at + 3 must lie inside the vector. 05 0D 00 00 gives 0x0D05,
// 3,333. The cast keeps a top byte of 0x80 or more out of the sign bit of an int.
std::uint32_t U32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// Runs one job per Run call: 1 sends "Konfig.bin", 0 receives it, 5 starts with the announcements
// and 6 is a service session. The store's areas go by data type: 1 holds the configuration image,
// 3 the parameters and 4 the uploaded programme. Store and host outlive a run, so a test with
// several rows must set or clear what the previous row left in them.
class DataTransfer : public SessionLoopback {
protected:
    DeviceOptions Device() {
        DeviceOptions options = DirectDevice();
        options.Data = store_;
        return options;
    }
    void Run(DeviceOptions options, int job) {
        host_.Facts.ConfigType = 1;
        host_.Facts.StoredSerialNumber = "----";
        // Answers the session's clock request with a fixed time, so that runs do not depend on the
        // real date.
        host_.OnClock = [this] { owner_->Session->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        Start(std::move(options), job);
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    std::filesystem::path ImageFile() const { return dir_ / "Konfig.bin"; }
    // The '2' 'D' frames the device got, with the given sub-code.
    std::vector<ReceivedFrame> DataFunctions(std::uint8_t subCode) const {
        std::vector<ReceivedFrame> frames;
        for (const ReceivedFrame& frame : device_->Received()) {
            // The data type in byte 0 is not tested, so frames for announcements and for the
            // configuration come back together, in the order received.
            if (frame.Group == '2' && frame.Command == 'D' && frame.Payload.size() > 1 && frame.Payload[1] == subCode) {
                frames.push_back(frame);
            }
        }
        return frames;
    }
    Bytes DeviceImage() {
        std::lock_guard guard(store_->Lock);
        // The copy is made before the guard lets go, so the caller can compare it while the
        // simulator goes on.
        return store_->Areas[1];
    }

    std::shared_ptr<devsim::DirectStore> store_ = std::make_shared<devsim::DirectStore>();
};

TEST_F(DataTransfer, SendingWritesTheImageInContiguousPiecesThenStopsAndReportsTheResult) {
    struct Row {
        std::optional<bool> Accepted;
        QString Text;
    };
    // With no verdict set the device accepts the image; false makes it report a refusal.
    for (const Row& row : {Row{std::nullopt, Msg("MsgKonfigOK")}, Row{false, Msg("MsgKonfError")}}) {
        SCOPED_TRACE(row.Text.toStdString());
        store_->ConfigAccepted = row.Accepted;
        const Bytes image = ImageOf(1005);
        TempDir::WriteFile(ImageFile(), AsText(image));
        Run(Device(), 1);
        // The hang-up message marks the end of the transfer, while the result is still held back
        // by the test clock.
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(QString("msg:%1,98").arg(M::WM_PORTHANGUP)); }));
        EXPECT_EQ(DeviceImage(), image);

        // 247-byte payloads: type 1, sub-code 7, offset, count, data; offsets follow on from 0.
        const std::vector<ReceivedFrame> writes = DataFunctions(7);
        // 1,005 bytes make four pieces of 240 and one of 45.
        ASSERT_EQ(writes.size(), 5u);
        std::uint32_t expected = 0;
        for (const ReceivedFrame& write : writes) {
            // The last piece has the full length too: 7 bytes of head and 240 of data, of which
            // byte 6 counts the valid ones.
            ASSERT_EQ(write.Payload.size(), 247u);
            EXPECT_EQ(write.Payload[0], 1);
            // Each offset must equal the sum of the counts before it, so a gap, an overlap or a
            // changed order fails here.
            EXPECT_EQ(U32(write.Payload, 2), expected);
            EXPECT_LE(write.Payload[6], 240);
            expected += write.Payload[6];
        }
        EXPECT_EQ(expected, image.size());
        const std::string commands = Commands(device_->Received());
        EXPECT_TRUE(commands.ends_with("2D 2D 2D 2D 2D 2D ")) << commands; // four writes and more, then STOP
        EXPECT_EQ(device_->Received().back().Payload, (Bytes{1, 3}));
        // The size announced is that of the whole image buffer, 0x9868, and not the 1,005 bytes of
        // the file.
        EXPECT_EQ(DataFunctions(5).front().Payload, (Bytes{1, 5, 0, 0, 0, 0, 0x68, 0x98, 0, 0})); // 39,016

        // The result waits 3 s before its text and 3 s more before the end.
        owner_->Advance(Cfg_Daten_Fkt::ConfigResultWaitMs - 1);
        EXPECT_FALSE(host_.Panes().contains(Msg("MsgKonfigOK")));
        // The two steps add up to twice the wait, which is just enough for the text and then the
        // end.
        owner_->Advance(Cfg_Daten_Fkt::ConfigResultWaitMs + 1);
        EXPECT_TRUE(owner_->Ended);
        EXPECT_TRUE(host_.Panes().contains(row.Text));
        EXPECT_EQ(host_.Events.last(), QString("msg:%1,0").arg(M::WM_PORTEND));
        EXPECT_EQ(host_.Boxes(), row.Accepted.value_or(true) ? QStringList{} : QStringList{row.Text});
        // The serial number is reported for an accepted image and not for a refused one.
        EXPECT_EQ(host_.Events.contains("serial:12345678"), !row.Accepted.has_value());
        TearDown();
        // The events outlive TearDown; left in place, the hang-up message of this row would end
        // the next row's wait at once.
        host_.Events.clear();
    }
}

TEST_F(DataTransfer, ReceivingStoresTheImageOwnerOnlyAndSendingThenReceivingGivesTheSameFile) {
    const Bytes image = ImageOf(3333, 11);
    TempDir::WriteFile(ImageFile(), AsText(image));
    // The first run puts the image into the store, from which the second run reads it back.
    Run(Device(), 1);
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(QString("msg:%1,98").arg(M::WM_PORTHANGUP)); }));
    owner_->Advance(2 * Cfg_Daten_Fkt::ConfigResultWaitMs);
    TearDown();
    // Without the old file, what is compared below can come from the receiving job alone.
    std::filesystem::remove(ImageFile());

    host_.Events.clear();
    Run(Device(), 0);
    const QStringList events = EndOfJob();
    EXPECT_EQ(TempDir::ReadFile(ImageFile()), AsText(image));
    // The mask drops the set-id and sticky bits and leaves the access rights, which must be 0600.
    EXPECT_EQ(std::filesystem::status(ImageFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(host_.Outcome, 1);
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgKonfKomplett")));
    EXPECT_EQ(host_.Boxes(), QStringList{});
    EXPECT_EQ(DataFunctions(6).front().Payload, (Bytes{1, 6, 0, 0, 0, 0, 0x05, 0x0D, 0, 0})); // READ of 3,333
    EXPECT_EQ(device_->Received().back().Payload, (Bytes{1, 3}));
}

TEST_F(DataTransfer, JobFiveWithoutAnnouncementsGoesOnAsJobZero) {
    const Bytes image = ImageOf(500);
    store_->Areas[1] = image;
    Run(Device(), 5);
    EndOfJob();
    EXPECT_EQ(TempDir::ReadFile(ImageFile()), AsText(image));
    // The session has changed its own job number from 5 to 0.
    EXPECT_EQ(owner_->Session->JobKind(), 0);
    const std::vector<ReceivedFrame> stops = DataFunctions(3);
    ASSERT_EQ(stops.size(), 2u);
    // The announcement area is empty, so its walk is stopped first; the STOP for the configuration
    // follows.
    EXPECT_EQ(stops[0].Payload, (Bytes{2, 3}));
    EXPECT_EQ(stops[1].Payload, (Bytes{1, 3}));
}

// Faulty device data: the job ends with a box, never reported as received, and "Konfig.bin" stays
// as it was.
TEST_F(DataTransfer, RefusedImagesLeaveTheStoredFileUntouched) {
    struct Row {
        const char* Name;
        Bytes Image;
        std::optional<std::uint32_t> Announced;
        std::uint32_t Skew = 0;
        QString Box = Msg("MsgKonfError");
    };
    Bytes badSum = ImageOf(700);
    // Changes the stored sum by one and leaves the bytes it covers as they were.
    badSum[0] ^= 1;
    // The transfer's sum over all 700 bytes holds; the head's length word says 699, whose sum does not.
    Bytes shortLength = ImageOf(700);
    // 700 is 0x02BC and 699 is 0x02BB, so changing the low byte is enough.
    shortLength[2] = 699 & 0xFF;
    // The last byte must not be 0, or the sums over 699 and 700 bytes would be equal and the file
    // check would pass.
    shortLength[699] = 0x55;
    unsigned sum = 0;
    // The sum leaves out its own two bytes and is taken after the changes above, so that the
    // transfer's check passes and the file's check is the one that fails.
    for (std::size_t i = 2; i < shortLength.size(); ++i) {
        sum += shortLength[i];
    }
    shortLength[0] = static_cast<std::uint8_t>(sum & 0xFF);
    shortLength[1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    // The buffer holds 39,016 bytes: 39,017 is one too many, and 700 bytes moved by 38,900 would
    // reach to 39,600.
    const Row rows[] = {
        {"wrong block sum", badSum, std::nullopt},
        {"size above the buffer", ImageOf(700), 39017},
        {"piece beyond the buffer", ImageOf(700), std::nullopt, 38900},
        {"file checksum wrong", shortLength, std::nullopt, 0, Key("Allg", "MsgCsCfgError")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TempDir::WriteFile(ImageFile(), "old");
        store_->Areas[1] = row.Image;
        // Assigned for every row, also when empty, because the store keeps the values of the row
        // before.
        store_->AnnouncedSize = row.Announced;
        store_->ReadOffsetSkew = row.Skew;
        Run(Device(), 0);
        EndOfJob();
        EXPECT_EQ(TempDir::ReadFile(ImageFile()), "old");
        EXPECT_EQ(host_.Boxes(), QStringList{row.Box});
        EXPECT_FALSE(row.Box.endsWith(':')) << "a box ends its sentence";
        EXPECT_FALSE(host_.Panes().contains(Msg("MsgKonfKomplett")));
        EXPECT_EQ(host_.Outcome, 0);
        TearDown();
        host_.Events.clear();
    }
}

TEST_F(DataTransfer, ServiceSessionOfAVersion424DeviceReadsItsConfigurationBeforeTheTexts) {
    DeviceOptions options = Device();
    options.Identity.VersionMajor = 4;
    options.Identity.VersionMinor = 24;
    options.Identity.VersionText = "QX V4.24";
    Bytes parameters(50);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // The values 1 to 50 contain no zero, so a buffer that was merely cleared does not match.
        parameters[i] = static_cast<std::uint8_t>(i + 1);
    }
    store_->Areas[3] = parameters;
    host_.Local->Total = 0;
    Run(options, 6);
    // The texts follow one after another: the configuration is read before the first of them.
    ASSERT_TRUE(WaitForCommandsFirst("0% 1A 1B 2Q 2D 2D 2D 2D 2Q "));
    const std::vector<ReceivedFrame> frames = device_->Received();
    // Frames 4 to 7 are the four 2D of the sequence: the opening request, the size request, the
    // read of 50 bytes and the STOP.
    EXPECT_EQ(frames[4].Payload, (Bytes{3, 2}));
    EXPECT_EQ(frames[5].Payload, (Bytes{3, 4}));
    EXPECT_EQ(frames[6].Payload, (Bytes{3, 6, 0, 0, 0, 0, 50, 0, 0, 0}));
    EXPECT_EQ(frames[7].Payload, (Bytes{3, 3}));
    EXPECT_EQ(frames[8].Payload[0], 4); // HDREQ_TEXT
    EXPECT_TRUE(host_.View.Calls.contains("ShowDataAccessInfo:50"));
    const auto buffer = owner_->Session->ImageBuffer();
    // Compares the first 50 bytes; the rest of the larger buffer is not looked at.
    EXPECT_TRUE(std::equal(parameters.begin(), parameters.end(), buffer.begin()));
}

TEST(BlockSum, SumsFromTheThirdByte) {
    const Bytes buffer{0x00, 0x00, 0xFF, 0xFF, 0x03};
    // FF + FF + 03 is 0x0201, so the carry into the high byte counts.
    EXPECT_TRUE(Cfg_Daten_Fkt::CheckBlockSum(buffer, 5, 0x0201));
    EXPECT_FALSE(Cfg_Daten_Fkt::CheckBlockSum(buffer, 5, 0x0200));
    // A length of 2 leaves nothing to add, and the sum is 0; a length of 1 does not even cover the
    // sum field and is refused.
    EXPECT_TRUE(Cfg_Daten_Fkt::CheckBlockSum(buffer, 2, 0));
    EXPECT_FALSE(Cfg_Daten_Fkt::CheckBlockSum(buffer, 1, 0));
}

} // namespace

namespace {

// The ZAJ programme upload from a service session: the selected node's index minus 1 replaces
// offset 12 of what is sent; the file stays as it was.
TEST_F(DataTransfer, ZajUploadPatchesTheSentStreamOnly) {
    struct Row {
        const char* Name;
        std::uint32_t Third;
        bool Sent;
        QString Box;
    };
    // The rows differ in the third header word: 16 is accepted, 15 is not.
    for (const Row& row : {Row{"good header", 16, true, ""}, Row{"bad header", 15, false, Msg("MsgZAJ_LW_Error")}}) {
        SCOPED_TRACE(row.Name);
        Bytes file(16 + 500);
        const std::uint32_t words[] = {2, 5, row.Third, 0xAAAAAAAA};
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t b = 0; b < 4; ++b) {
                // The four header words are stored lowest byte first. The last one, at offset 12,
                // is not zero, so that its replacement can be seen.
                file[4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
            }
        }
        for (std::size_t i = 16; i < file.size(); ++i) {
            file[i] = static_cast<std::uint8_t>(i);
        }
        const auto path = dir_ / "zaj.bin";
        TempDir::WriteFile(path, AsText(file));
        host_.View.NodeIndex = 4;
        // The area must be empty at the start, or the first row's upload would still be there when
        // the second expects none.
        store_->Areas[4].clear();
        host_.Local->Total = 0;
        Run(Device(), 6);
        // The service session has read its texts and started the status reports.
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains("command:9,1"); }));
        owner_->Session->SetFileName(QString::fromStdString(path.string()));
        // File name and job number are set before the request goes out, so that they hold when its
        // answer arrives.
        owner_->Session->SetJobKind(27);
        owner_->Session->SendHelpdeskRequest(Geraetebefehle::HDREQ_STATUS_INFO, 0, 0, {"0"});
        // The upload control is enabled again after a refused file as well, so this wait serves
        // both rows.
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.View.Calls.contains("EnableUploadControl:1"); }));
        // The stream starts at offset 12 of the file and has 504 bytes: the replaced word and the
        // 500 bytes of data.
        Bytes expected(file.begin() + 12, file.end());
        expected[0] = 3; // node 4, minus 1
        expected[1] = expected[2] = expected[3] = 0;
        {
            std::lock_guard guard(store_->Lock);
            EXPECT_EQ(store_->Areas[4], row.Sent ? expected : Bytes{});
        }
        EXPECT_EQ(TempDir::ReadFile(path), AsText(file));
        EXPECT_EQ(host_.Boxes(), row.Box.isEmpty() ? QStringList{} : QStringList{row.Box});
        // The service session takes up its own job again after the upload, whether it was sent or
        // refused.
        EXPECT_EQ(owner_->Session->JobKind(), 6);
        TearDown();
        host_.Events.clear();
        // Otherwise the next row would find this row's "EnableUploadControl:1" and not wait for
        // its own.
        host_.View.Calls.clear();
    }
}

} // namespace
