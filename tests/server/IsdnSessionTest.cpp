// Whole sessions over the simulated ISDN: the device simulator behind a far-end party of the
// exchange, dialled by a control client and calling in.

#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiSimulator.h"
#include "server/DeviceTypeList.h"
#include "server/LineConnectionTable.h"
#include "tests/platform/capi/FarEndSync.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tools/devsim/IsdnLine.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace loopback;
using devsim::ReceivedFrame;
using devsim::IsdnLine;

// Runs while static objects are initialised, before main, so the variable is set before a test can
// start the server.
const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();

// Writes each frame as group, command and a space, as in "1A 0% ", so that a whole exchange can be
// compared as one string in its order.
std::string Commands(const std::vector<ReceivedFrame>& frames) {
    std::string text;
    for (const ReceivedFrame& frame : frames) {
        text += std::string{char(frame.Group), char(frame.Command), ' '};
    }
    return text;
}

class IsdnSession : public ServerLoopback {
protected:
    // The clock and the simulator are set before the server starts. The wait is needed because the
    // tests connect to the far-end port, which is 0 until the exchange is up, and a call in needs
    // a listening controller.
    void SetUp() override {
        SetLocalClock(2026, 3, 4, 5, 6, 7);
        gCapiSimulator.Configure({1, 2, 0});
        Start();
        WaitUntil([] { return gCapiSimulator.FarEndPort() != 0 && gCapiSimulator.ListeningControllers() == 1; });
    }
    void TearDown() override {
        // The base class comes first, so that the loopback is taken down before the device types
        // and the clock it works with are reset.
        ServerLoopback::TearDown();
        FlushDeviceTypes();
        ResetEngineClock();
    }
    Peer Watcher() {
        Peer client = Control();
        client.Send("AT&A\r\n");
        EXPECT_EQ(client.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
        // Discards what is left of the reply, so the next read starts with the announcements of a
        // call.
        client.Take();
        return client;
    }
};

TEST_F(IsdnSession, DialledDeviceIdentifiesAndRunsItsJobs) {
    WorkingDirectory::Write("K0000e600.Kmd", "Kmd=2\n");
    IsdnLine line({});
    ASSERT_TRUE(line.Connect(gCapiSimulator.FarEndPort()));
    std::thread answer;
    // AnswerCall blocks until the call comes, so it needs a thread of its own. The dial command
    // follows once the exchange has handled the far end's request; otherwise the call could arrive
    // before anyone waits for it.
    EXPECT_TRUE(HandledByExchange([&] { answer = std::thread([&] { EXPECT_TRUE(line.AnswerCall("5678", 5000)); }); }));
    Peer client = Control();
    client.Send("ATDT5678&U&J\r\n");
    answer.join();
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "SERIAL '12345678' '$0000e600'\r\n" +
                  Z("DISCONNECT '12345678'\r\n"));
    EXPECT_EQ(Commands(line.Device().Received()), "1A 0% 1D 2J ");
    EXPECT_EQ(WorkingDirectory::Read("12345678/Logfile.txt"),
              "04.03.2026 05:06:07 [12345678] [5678] OUT_GOING_CALL\n");
}

TEST_F(IsdnSession, DeviceCallingInIsAnnouncedFromStartToEnd) {
    // The watcher signs on before the call is made, or it could miss CALL_START.
    Peer watcher = Watcher();
    IsdnLine line({});
    ASSERT_TRUE(line.Connect(gCapiSimulator.FarEndPort()));
    CapiCallDetails details;
    details.Called = "5678";
    details.Calling = "0301234";
    details.Cip = 2;
    ASSERT_TRUE(line.CallServer(details, 5000));
    const std::string start = "CALL_START '12345678' '0301234' '0053' '0000' '0000' '0000'\r\n";
    const std::string end = "CALL_END '12345678' '0301234'\r\n";
    // ReadUntil returns everything up to the end line, so the equality also shows that nothing
    // else was announced in between.
    EXPECT_EQ(watcher.ReadUntil(end, 10s), start + end);
    EXPECT_EQ(Commands(line.Device().Received()), "1A ") << "no jobs: no protocol request";
    EXPECT_EQ(WorkingDirectory::Read("12345678/Nummeri.dat"), "0301234");
    EXPECT_TRUE(WaitUntil([] { return gLineConnectionTable.GetConnectionState(0) == -1; }, 5000ms))
        << "the session hung up and the call is cleared";
}

} // namespace
