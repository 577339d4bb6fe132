// Firmware loading in boot mode against the device simulator's direct mode over loopback TCP.

#include "tests/link/SessionLoopback.h"
#include "tools/devsim/TransferStore.h"

#include <gtest/gtest.h>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// Capability bits for Device(). With both set the device gets chunks of up to 750 bytes, with this
// one alone chunks of up to 250.
constexpr std::uint8_t Numbered = 0x40;
constexpr std::uint8_t LargeChunks = 0x20;

// A firmware file: the 72-byte header (version text at 16, hardware id at 34, flags at 36), then
// the image.
std::string FirmwareFile(std::size_t size, std::uint8_t hardware = 0xB0, std::uint8_t flags = 1) {
    // The header writes reach offset 36, so a size below 37 would land outside the string; callers
    // pass well over the 72 header bytes.
    std::string file(size, '\0');
    for (std::size_t i = 72; i < size; ++i) {
        // The values repeat every 256 bytes. The first is 72 * 7 + 3 = 507, cut to 0xFB. As 7 is
        // odd, the 256 values of a period all differ, and two swapped chunks show when the image
        // is compared.
        file[i] = static_cast<char>(i * 7 + 3);
    }
    std::copy_n("QX V5.60", 8, file.begin() + 16);
    file[34] = static_cast<char>(hardware);
    file[36] = static_cast<char>(flags);
    return file;
}

class Firmware : public SessionLoopback {
protected:
    DeviceOptions Device(std::uint8_t capability) {
        DeviceOptions options = DirectDevice();
        options.Capability = capability;
        options.Transfers = store_;
        return options;
    }
    void Run(DeviceOptions options, const std::string& file) {
        const auto path = dir_ / "fw.bin";
        TempDir::WriteFile(path, file);
        // Connected() searches the recorded events, so a connect message left from an earlier run
        // would end the wait below at once.
        host_.Events.clear();
        owner_ = std::make_unique<TestOwner>(host_);
        const QString address = loopback_.Start(std::move(options));
        device_ = loopback_.Device.get();
        Cfg_Daten_Fkt::Arguments arguments = TcpJob(address, 2);
        arguments.FileName = QString::fromStdString(path.string());
        owner_->Start(arguments);
        // A failed ASSERT returns from Run only; the calling test still goes on to its own checks.
        ASSERT_TRUE(WaitProcessingEvents([&] { return owner_->Connected(); }));
        // The wait after the connection runs on the manual clock and passes only when a test
        // advances it.
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // The sizes of the chunks the device got, then "#" for CMD_EXIT_BM.
    std::vector<std::string> Chunks() const {
        std::vector<std::string> chunks;
        for (const ReceivedFrame& frame : device_->Received()) {
            if (frame.Group == '0' && frame.Command == '"') {
                chunks.push_back(std::to_string(frame.Payload.size()));
            } else if (frame.Group == '0' && frame.Command == '#') {
                chunks.push_back("#");
            }
        }
        return chunks;
    }
    std::string End() const { return QString("msg:%1,0").arg(M::WM_PORTEND).toStdString(); }
    bool FirmwareEnded() {
        std::lock_guard guard(store_->Lock);
        return store_->FirmwareEnded;
    }
    std::string Received() {
        std::lock_guard guard(store_->Lock);
        // The copy is built before the guard lets go of the lock, so the caller compares a stable
        // string.
        return {store_->Firmware.begin(), store_->Firmware.end()};
    }

    // Handed to the device in its options and kept here too, so a test can read what arrived.
    std::shared_ptr<devsim::TransferStore> store_ = std::make_shared<devsim::TransferStore>();
};

TEST_F(Firmware, WindowsOfLargeAndSmallChunksThenExitRightAfterTheLastAcknowledgement) {
    using Sizes = std::vector<std::string>;
    // One window is 5 * 750 + 346 = 4096 bytes. A file of 10000 bytes makes two full windows and a
    // rest of 1808, which is 750 + 750 + 308.
    const Sizes large{"750", "750", "750", "750", "750", "346"};
    Sizes expected = large;
    expected.insert(expected.end(), large.begin(), large.end());
    expected.insert(expected.end(), {"750", "750", "308", "#"});
    const std::string file = FirmwareFile(10000);
    Run(Device(Numbered | LargeChunks), file);
    // Both sides have to be done: the store tells what the device took in, the remaining count how
    // far the session has come.
    ASSERT_TRUE(WaitProcessingEvents([&] { return FirmwareEnded() && owner_->Session->FirmwareRemaining() == 1; }));
    EXPECT_EQ(Chunks(), expected);
    EXPECT_EQ(Received(), file);
    EXPECT_EQ(store_->FirmwareRequests, 3); // one per window; none after the last
    // Five commands of three characters each: group, command and a space. The fifth has a space as
    // its command.
    EXPECT_EQ(Commands(device_->Received()).substr(0, 15), "0% 1A 1B 1C 0  ");

    // 500 ms after the last acknowledgement the job ends.
    owner_->Advance(Cfg_Daten_Fkt::BootExitWaitMs - 1);
    // The manual clock stands one millisecond before the limit, so this pins the exact moment and
    // not just a range.
    EXPECT_FALSE(owner_->Ended);
    owner_->Advance(1);
    EXPECT_TRUE(owner_->Ended);
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgPrgUpGesendet")));
    EXPECT_EQ(host_.Events.last().toStdString(), End());
    // Ends the first run before the second one starts. The framework calls TearDown again after
    // the test body, so it has to bear a repeated call.
    TearDown();

    // The flag in the old store is already set and would satisfy the wait below before the second
    // transfer had begun.
    store_ = std::make_shared<devsim::TransferStore>();
    Run(Device(Numbered), file);
    ASSERT_TRUE(WaitProcessingEvents([&] { return FirmwareEnded(); }));
    const Sizes chunks = Chunks();
    ASSERT_GE(chunks.size(), 17u);
    // Without the large chunks the same window is cut into 16 * 250 + 96 = 4096 bytes. The
    // comparison stops after this first window.
    EXPECT_EQ(Sizes(chunks.begin(), chunks.begin() + 17), [] {
        Sizes window(16, "250");
        window.push_back("96");
        return window;
    }());
}

TEST_F(Firmware, RefusedFilesSendNothingToTheBootKernel) {
    struct Row {
        const char* Name;
        std::string File;
        std::uint16_t Features;
        QString Box;
        std::string Commands;
    };
    // The two refusals come at different points: the missing F-RAM flag right after 1A, the
    // hardware id only after 1C.
    const Row rows[] = {
        {"unknown hardware id", FirmwareFile(5000, 0xB1), 0, Msg("MsgBgTypError"), "0% 1A 1B 1C "},
        {"F-RAM device, firmware without", FirmwareFile(5000, 0xB0, 0), 1, Msg("MsgBgFRAMError"), "0% 1A "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        DeviceOptions options = Device(Numbered | LargeChunks);
        options.Identity.Features = row.Features;
        Run(options, row.File);
        const QStringList events = EndOfJob();
        EXPECT_EQ(host_.Boxes(), QStringList{row.Box});
        EXPECT_TRUE(events.contains(QString::fromStdString(End())));
        ASSERT_TRUE(WaitForCommands(row.Commands));
        // This is the command that comes fifth in a successful load, directly before the chunks.
        EXPECT_EQ(device_->Count('0', ' '), 0);
        TearDown();
    }
}

TEST_F(Firmware, AbortCodeZeroShowsItsTextAndStillEndsWithZero) {
    store_->AbortCode = std::vector<std::uint8_t>{0};
    // As much as one large chunk, so the abort falls early in the first window of the 10000 bytes.
    store_->AbortAfter = 750;
    Run(Device(Numbered | LargeChunks), FirmwareFile(10000));
    const QStringList events = EndOfJob();
    const QString text = Key("MsgKernel", "KE_LW_UPDATE_OK");
    EXPECT_EQ(host_.Boxes(), QStringList{text});
    EXPECT_TRUE(host_.Panes().contains(text));
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgDeviceError") + " --> " + Msg("MsgAbbruch")));
    EXPECT_EQ(events.last().toStdString(), End());
}

} // namespace

namespace {

// A firmware chunk as the session codes it, through the simulated device's receiver: refused at
// the server's limits, taken at the raised ones.
TEST(ReceiverLimits, LargeChunksPassOnlyTheRaisedLimits) {
    std::vector<std::uint8_t> chunk(750);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x02 : i); // control values are escaped
    }
    const Geraetebefehle::Frame frame = *Geraetebefehle::PutData(chunk);
    // The buffer starts at the largest possible coded size and is then cut to the length
    // BuildFrame returns; a returned 0 leaves it empty and fails the assertion.
    std::vector<std::uint8_t> coded(CfgFrameLayer::MaxCodedLength(chunk.size()));
    coded.resize(CfgFrameLayer::BuildFrame(frame.cmd.group, frame.cmd.command, frame.payload, coded));
    ASSERT_FALSE(coded.empty());
    for (const bool raised : {false, true}) {
        SCOPED_TRACE(raised);
        auto link = std::make_unique<LinkState>();
        if (raised) {
            link->DecodedMax = LINK_DECODED_LARGE;
            link->ElementsMax = LINK_ELEMENTS_LARGE;
        }
        ReceiveBytes(link.get(), coded.data(), static_cast<int>(coded.size()));
        // Large in both passes, so that a refusal comes from the link's limits and not from a
        // short output buffer.
        std::vector<std::uint8_t> out(LINK_DECODE_OUT_LARGE);
        int length = 0;
        const int result = DecodeFrame(link.get(), out.data(), static_cast<int>(out.size()), &length);
        EXPECT_EQ(result, raised ? DECODE_FRAME : DECODE_BAD);
        if (raised) {
            // The group and command bytes stand before the 750 payload bytes.
            ASSERT_EQ(length, 752);
            EXPECT_EQ(out[0], '0');
            EXPECT_EQ(out[1], '"');
            EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), out.begin() + 2));
        }
    }
}

} // namespace
