// The session on the USB way over the fake USB HID library, whose device is the device simulator
// at the far end of a socket pair, on the test clock.

#include "link/FormUSB.h"
#include "platform/hid/FakeQorHid.h"
#include "tests/link/SessionLoopback.h"
#include "tests/support/SocketPairDevice.h"
#include "tools/devsim/DirectStore.h"

#include <gtest/gtest.h>


namespace {

using namespace linktest;
namespace M = SessionMessages;

constexpr std::uint32_t DeviceId = 1;

class UsbSession : public ::testing::Test {
protected:
    // The session goes before the device line, so it can still log off while the other end exists.
    void TearDown() override {
        owner_.reset();
        line_.reset();
    }

    // The device is attached; the session adopts it and connects.
    void Start(int job) {
        DeviceOptions options = DirectDevice();
        options.Data = store_;
        line_ = std::make_unique<SocketPairDevice>(options);
        device_ = &line_->Device();
        // The device is attached before the session starts, so the session finds it there and does
        // not depend on a later arrival.
        fake_.AttachLine(DeviceId, line_->TakeNearEnd());
        host_.Facts.ConfigType = 1;
        host_.Facts.StoredSerialNumber = "----";
        // The session is looked up when the clock is asked for, so the callback may be set before
        // `owner_` exists.
        host_.OnClock = [this] { owner_->Session->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        owner_ = std::make_unique<TestOwner>(host_);
        Cfg_Daten_Fkt::Arguments arguments;
        arguments.Way = Cfg_Daten_Fkt::WayUsb;
        arguments.JobKind = job;
        arguments.Password = "1234";
        owner_->Start(arguments);
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTCONNECT, 1)); }));
        // The wait after connecting runs on the test clock and is stepped over here, once the
        // connection has been reported.
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }

    TempDir dir_;
    TestHost host_{dir_};
    FakeQorHid fake_;
    std::shared_ptr<devsim::DirectStore> store_ = std::make_shared<devsim::DirectStore>();
    std::unique_ptr<SocketPairDevice> line_;
    // Points into `line_` and is valid only as long as that lives; null before Start.
    SimulatedDevice* device_ = nullptr;
    std::unique_ptr<TestOwner> owner_;
};

TEST_F(UsbSession, ConfigurationReadRunsOverTheLibrary) {
    const std::vector<std::uint8_t> image = ImageOf(2000, 3);
    store_->Areas[1] = image;
    Start(0);
    EXPECT_TRUE(host_.View.LocalLink);
    ASSERT_TRUE(PumpEventsUntil([&] { return owner_->Ended; }));
    EXPECT_EQ(TempDir::ReadFile(dir_ / "Konfig.bin"), AsText(image));
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgKonfKomplett")));
    // Nine bytes: the two given here and the seven of the protocol request. The explicit length
    // makes the string exactly two bytes long.
    EXPECT_EQ(device_->Raw().substr(0, 9), std::string("\x03\x6C", 2) + ProtocolRequestBytes);
    // Twelve characters are four commands, each two characters and a blank.
    EXPECT_EQ(Commands(device_->Received()).substr(0, 12), "0% 1A 1B 2D ");
}

TEST_F(UsbSession, AcceptedConfigurationLeavesTheRestartedDeviceUnadopted) {
    TempDir::WriteFile(dir_ / "Konfig.bin", AsText(ImageOf(600)));
    Start(1);
    ASSERT_TRUE(PumpEventsUntil([&] { return host_.Events.contains(Message(M::WM_PORTHANGUP, 98)); }));
    {
        // The simulator works on the same store, so the area is read under its lock. The block
        // gives the lock back before the device restarts.
        std::lock_guard guard(store_->Lock);
        EXPECT_EQ(store_->Areas[1], ImageOf(600));
    }
    // The device restarts: it goes and comes back.
    fake_.Remove(DeviceId);
    ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTEND, 99)); }));
    fake_.Attach(DeviceId);
    // The fake's arrival notice and then the queued events must be through; otherwise the checks
    // below could pass simply because nothing had happened yet.
    ASSERT_TRUE(fake_.Flush());
    QCoreApplication::processEvents();
    // The library knows the device again, yet the session leaves it alone: its job has ended.
    EXPECT_TRUE(fake_.Registered(DeviceId));
    EXPECT_FALSE(owner_->Session->UsbTransport()->Attached());
    EXPECT_EQ(host_.Events.count(Message(M::WM_PORTCONNECT, 1)), 1);
}

TEST_F(UsbSession, DisconnectLogsTheDeviceOff) {
    Start(0);
    // Waits until the read is under way, so that Disconnect interrupts a working session.
    ASSERT_TRUE(PumpEventsUntil([&] { return Commands(device_->Received()).starts_with("0% 1A 1B "); }));
    owner_->Session->Disconnect();
    // No events are pumped in between: the device must be logged off when Disconnect returns.
    EXPECT_FALSE(fake_.Registered(DeviceId));
    EXPECT_FALSE(owner_->Session->LinkAlive());
    // Destroying the session is what stops the library; the reset in TearDown then finds nothing
    // to do.
    owner_.reset();
    EXPECT_FALSE(fake_.Running());
}

} // namespace
