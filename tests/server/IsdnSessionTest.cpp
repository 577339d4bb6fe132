// Whole sessions over the simulated ISDN: the device simulator behind a far-end party of the
// exchange, dialled by a control client and calling in.

#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiSimulator.h"
#include "server/DeviceTypeList.h"
#include "server/LineConnectionTable.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tools/devsim/SimulatedDevice.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using namespace loopback;
using devsim::ReceivedFrame;
using devsim::SimulatedDevice;

const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();

std::string Commands(const std::vector<ReceivedFrame>& frames) {
    std::string text;
    for (const ReceivedFrame& frame : frames) {
        text += std::string{char(frame.Group), char(frame.Command), ' '};
    }
    return text;
}

// A simulated device on the B channel of a far-end party's call.
class IsdnDevice {
public:
    IsdnDevice() {
        EXPECT_TRUE(party_.Connect(gCapiSimulator.FarEndPort()));
        int ends[2] = {-1, -1};
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        line_ = ends[0];
        deviceEnd_ = ends[1];
    }
    ~IsdnDevice() {
        device_.Stop();
        ::shutdown(line_, SHUT_RDWR);
        if (relay_.joinable()) {
            relay_.join();
        }
        if (run_.joinable()) {
            run_.join();
        }
        ::close(line_);
    }
    IsdnDevice(const IsdnDevice&) = delete;
    IsdnDevice& operator=(const IsdnDevice&) = delete;

    CapiFarEnd& Party() { return party_; }
    SimulatedDevice& Device() { return device_; }
    // Once the data channel is up: the device speaks on it until the call ends.
    void Connected() {
        relay_ = std::thread([this] {
            party_.Relay(line_);
            ::shutdown(line_, SHUT_RDWR);
        });
        run_ = std::thread([this] { device_.Run(deviceEnd_); });
    }

private:
    CapiFarEnd party_;
    SimulatedDevice device_{devsim::DeviceOptions{}};
    int line_ = -1;
    int deviceEnd_ = -1;
    std::thread relay_;
    std::thread run_;
};

class IsdnSession : public ServerLoopback {
protected:
    void SetUp() override {
        SetLocalClock(2026, 3, 4, 5, 6, 7);
        gCapiSimulator.Configure({1, 2, 0});
        Start();
        WaitFor([] { return gCapiSimulator.FarEndPort() != 0; });
        std::this_thread::sleep_for(50ms); // the listen requests
    }
    void TearDown() override {
        ServerLoopback::TearDown();
        FlushDeviceTypes();
        ResetEngineClock();
    }
    Peer Watcher() {
        Peer client = Control();
        client.Send("AT&A\r\n");
        EXPECT_EQ(client.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
        client.Take();
        return client;
    }
};

TEST_F(IsdnSession, DialledDeviceIdentifiesAndRunsItsJobs) {
    WorkingDirectory::Write("K0000e600.Kmd", "Kmd=2\n");
    IsdnDevice line;
    line.Party().Listen("5678");
    std::this_thread::sleep_for(20ms);
    Peer client = Control();
    client.Send("ATDT5678&U&J\r\n");
    CapiFarEndFrame frame;
    ASSERT_TRUE(line.Party().WaitFor(FarOffered, frame, 3000));
    line.Party().Answer();
    ASSERT_TRUE(line.Party().WaitFor(FarAnswer, frame, 3000));
    line.Connected();
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "SERIAL '12345678' '$0000e600'\r\n" +
                  Z("DISCONNECT '12345678'\r\n"));
    EXPECT_EQ(Commands(line.Device().Received()), "1A 0% 1D 2J ");
    EXPECT_EQ(WorkingDirectory::Read("12345678/Logfile.txt"),
              "04.03.2026 05:06:07 [12345678] [5678] OUT_GOING_CALL\n");
}

TEST_F(IsdnSession, DeviceCallingInIsAnnouncedFromStartToEnd) {
    Peer watcher = Watcher();
    IsdnDevice line;
    CapiCallDetails details;
    details.Called = "5678";
    details.Calling = "0301234";
    details.Cip = 2;
    line.Party().PlaceCall(details);
    CapiFarEndFrame frame;
    ASSERT_TRUE(line.Party().WaitFor(FarAnswer, frame, 3000));
    line.Connected();
    const std::string start = "CALL_START '12345678' '0301234' '0053' '0000' '0000' '0000'\r\n";
    const std::string end = "CALL_END '12345678' '0301234'\r\n";
    EXPECT_EQ(watcher.ReadUntil(end, 10s), start + end);
    EXPECT_EQ(Commands(line.Device().Received()), "1A ") << "no jobs: no protocol request";
    EXPECT_EQ(WorkingDirectory::Read("12345678/Nummeri.dat"), "0301234");
    EXPECT_TRUE(WaitFor([] { return gLineConnectionTable.GetConnectionState(0) == -1; }, 5000ms))
        << "the session hung up and the call is cleared";
}

} // namespace
