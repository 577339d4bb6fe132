// The session on the serial cable way against the device simulator on the far end of a
// pseudo-terminal, on the test clock.

#include "common/LanguageTexts.h"
#include "platform/serial/SerialPort.h"
#include "tests/link/SessionLoopback.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/WaitUntil.h"
#include "tools/devsim/DirectStore.h"

#include <gtest/gtest.h>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// These two bytes go out raw, ahead of the first framed request. The simulator keeps them in Raw()
// but does not list them among the received commands, so tests on the wake-up compare the raw
// stream.
const std::string WakeUpBytes{"\x03\x6C", 2};

class SerialSession : public ::testing::Test {
protected:
    // The session goes before the device. In the other order the session could still hold its port
    // while the far end disappears, and would see a line that hangs up.
    void TearDown() override {
        owner_.reset();
        device_.reset();
    }

    Cfg_Daten_Fkt::Arguments SerialJob(const std::string& port, int job) const {
        Cfg_Daten_Fkt::Arguments arguments;
        arguments.Way = Cfg_Daten_Fkt::WaySerial;
        arguments.Address = QString::fromStdString(port);
        arguments.JobKind = job;
        arguments.Password = "1234";
        return arguments;
    }
    // The session opens the device's port; the transfer window's quiet-line wait is over at once.
    void Start(DeviceOptions options, int job) {
        device_ = std::make_unique<PtyDevice>(std::move(options));
        ASSERT_TRUE(device_->Valid());
        host_.Facts.ConfigType = 1;
        // Only events from this start on are left for the tests to compare.
        host_.Events.clear();
        owner_ = std::make_unique<TestOwner>(host_);
        owner_->Start(SerialJob(device_->PortPath(), job));
        owner_->Session->OnConnected();
    }
    SimulatedDevice& Device() { return device_->Device(); }
    bool WaitForRaw(const std::string& raw) {
        // The whole stream since the device was made is compared, not its tail, so a surplus or
        // repeated byte makes the wait fail as well as a lacking one.
        return WaitProcessingEvents([&] { return Device().Raw() == raw; });
    }
    // Everything the session wrote has arrived once a byte written on the port after it arrived.
    std::string RawAfterTheSessionClosed() {
        // The session must let go of the port first, since a port held elsewhere cannot be opened.
        // The line keeps the byte order, so the marker comes in behind everything the session
        // wrote; it is cut off again before returning.
        owner_->Session.reset();
        SerialPort port;
        EXPECT_EQ(port.Open(device_->PortPath()), SerialPort::OpenResult::Opened);
        const std::uint8_t marker = 'Z';
        port.Write(&marker, 1);
        EXPECT_TRUE(WaitUntil([&] { return Device().Raw().ends_with('Z'); }));
        const std::string raw = Device().Raw();
        return raw.substr(0, raw.size() - 1);
    }

    TempDir dir_;
    TestHost host_{dir_};
    std::unique_ptr<PtyDevice> device_;
    std::unique_ptr<TestOwner> owner_;
};

TEST_F(SerialSession, WakesTheDeviceWaitsThenAsksProtocolIdentityAndLogsIn) {
    // Clearing the record first limits the check after Start to the texts looked up by this start.
    LanguageTexts::ClearMissingKeys();
    Start(DirectDevice(), 0);
    EXPECT_EQ(LanguageTexts::MissingKeys(), std::vector<std::string>{});
    EXPECT_TRUE(host_.View.LocalLink);
    ASSERT_TRUE(WaitForRaw(WakeUpBytes));
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs - 1);
    EXPECT_TRUE(owner_->Clock.HasDeferred()); // the wait is not over: nothing but the wake-up went
    owner_->Advance(1);
    ASSERT_TRUE(PumpEventsUntil([&] { return Commands(Device().Received()) == "0% 1A 1B 2D "; }));
    // Nine bytes are the two of the wake-up and the seven of the first framed request, so nothing
    // may stand between them.
    EXPECT_EQ(Device().Raw().substr(0, 9), WakeUpBytes + ProtocolRequestBytes);
    EXPECT_EQ(host_.DeviceSerial, "12345678");
}

TEST_F(SerialSession, ConfigurationReadRunsToTheEnd) {
    const std::vector<std::uint8_t> image = ImageOf(3333, 5);
    auto store = std::make_shared<devsim::DirectStore>();
    store->Areas[1] = image;
    DeviceOptions options = DirectDevice();
    options.Data = store;
    host_.Facts.StoredSerialNumber = "----";
    Start(options, 0);
    // One step of the clock ends the connect wait. From there the device's answers drive the
    // session, so pumping events is enough to reach the end of the job.
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    ASSERT_TRUE(PumpEventsUntil([&] { return owner_->Ended; }));
    EXPECT_EQ(TempDir::ReadFile(dir_ / "Konfig.bin"), AsText(image));
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgKonfKomplett")));
    EXPECT_EQ(host_.Boxes(), QStringList{});
    EXPECT_EQ(host_.Outcome, 1);
}

TEST_F(SerialSession, MuteDeviceGetsTheIdenticalFrameThreeTimesMoreThenTheJobEnds) {
    DeviceOptions options = DirectDevice();
    options.Mute = true;
    Start(options, 0);
    owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    // The request goes out once and is repeated three times, so the stream grows to 2 + 4 * 7 = 30
    // bytes.
    std::string expected = WakeUpBytes + ProtocolRequestBytes;
    ASSERT_TRUE(WaitForRaw(expected));
    for (int resend = 1; resend <= 3; ++resend) {
        SCOPED_TRACE(resend);
        owner_->Advance(Cfg_Daten_Fkt::SupervisionMs);
        EXPECT_FALSE(owner_->GaveUp);
        expected += ProtocolRequestBytes;
        // Each repeat must have arrived before the clock moves on, which ties it to its own
        // supervision period.
        ASSERT_TRUE(WaitForRaw(expected));
    }
    // The fourth period without an answer ends the job instead of sending again, so the final
    // stream must still equal the one after the third repeat.
    owner_->Advance(Cfg_Daten_Fkt::SupervisionMs);
    EXPECT_TRUE(owner_->GaveUp);
    EXPECT_EQ(RawAfterTheSessionClosed(), expected);
}

TEST_F(SerialSession, PortHeldElsewhereEndsTheJobBeforeItStarts) {
    PtyPair pty;
    SerialPort holder;
    ASSERT_EQ(holder.Open(pty.SlavePath()), SerialPort::OpenResult::Opened);
    // Set to false so that the true expected below can only come from the start of the job.
    host_.View.LocalLink = false;
    TestOwner owner(host_);
    owner.Start(SerialJob(pty.SlavePath(), 0));
    EXPECT_TRUE(owner.Ended);
    EXPECT_TRUE(host_.View.LocalLink);
    EXPECT_EQ(host_.Events, QStringList({Message(M::WM_PORTSTATUS, 23), Message(M::WM_PORTHANGUP, 0),
                                         "box:" + Msg("MsgKeineCom"), Message(M::WM_PORTEND, 0)}));
}

} // namespace
