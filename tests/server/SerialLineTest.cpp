// The direct serial line and the Hayes modem end to end: the server dials "COM<n>" mapped to a
// pseudo-terminal where the device simulator or the modem emulator waits.

#include "server/ComPortLine.h"
#include "server/HayesModem.h"
#include "server/LineConnectionTable.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/server/SessionFixture.h"
#include "tests/support/PtyDevice.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <termios.h>
#include <vector>

namespace {

using namespace loopback;

// Runs while the globals are initialised, so the variable is in place before a test starts the
// server.
const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();
using devsim::DeviceOptions;
using modemsim::DialAnswer;
using modemsim::ModemScript;
using modemsim::ModemSimulator;

// Unlike the lines wrapped in Z, this one reaches the client without a zero byte at its end.
const std::string Identified = "SERIAL '12345678' '$0000e600'\r\n";

class SerialLine : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        // Named after the number in Identified; it has to lie in the working directory before a
        // test starts the server.
        WorkingDirectory::Write("K0000e600.Kmd", "Kmd=2\n");
    }
    // The server ends before its modem: a modem that went first would be a hang-up under it.
    void TearDown() override {
        Session::TearDown();
        modem_.reset();
    }
    // The reference stays valid until the next call of Modem or until TearDown, since either
    // destroys the emulator. It has to exist before StartModem, which needs its port path.
    ModemSimulator& Modem(ModemScript script = {}) {
        modem_ = std::make_unique<ModemSimulator>(std::move(script));
        return *modem_;
    }
    // Asks for the modem's presence first, because gHayesModem is followed only when there is one.
    // Step 8 is the idle state from which a dial is taken.
    static bool WaitForStep(int step, std::chrono::milliseconds limit = 5000ms) {
        return WaitUntil([&] { return HayesModemPresent() && gHayesModem->Step() == step; }, limit);
    }
    // The server with its modem on the emulator's port, initialised.
    void StartModem(ModemSimulator& modem, const std::string& more = "") {
        Start("/COM5 /tty5=" + modem.PortPath() + " " + more);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(WaitForStep(8)) << "the modem did not initialise";
    }

private:
    std::unique_ptr<ModemSimulator> modem_;
};

TEST_F(SerialLine, DialledComPortRunsItsJobsAt19200EightNoneOneAndEndsWithTheDisconnectByte) {
    PtyDevice device({});
    ASSERT_TRUE(device.Valid());
    Start("/tty3=" + device.PortPath());
    Peer client = Control();
    client.Send("ATDTCOM3&U&J\r\n");
    // ReadUntil returns all bytes since the connect, so the comparison also proves that nothing
    // else was sent in between.
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + Identified + Z("DISCONNECT '12345678'\r\n"));
    EXPECT_EQ(FrameCommands(device.Device().Received()), "1A 0% 1D 2J ");
    // Waited for, because the client may read its DISCONNECT before the device has received the
    // last byte; 'l' is 0x6C.
    EXPECT_TRUE(WaitUntil([&] { return device.Device().Raw().ends_with("l"); }))
        << "the hang-up writes 0x6C last";
}

TEST_F(SerialLine, MuteDeviceGetsFiveIdentificationRequestsOneSecondApart) {
    // The test moves the clock by hand. Counted from the first request, the repeats come at
    // seconds 2, 4, 6 and 8 and the call fails at 10: two whole-second readings that differ by 1
    // do not yet prove that a full second has passed, so they must not trigger a repeat.
    DeviceOptions mute;
    mute.Mute = true;
    PtyDevice device(mute);
    ASSERT_TRUE(device.Valid());
    Start("/tty3=" + device.PortPath());
    Peer client = Control();
    client.Send("ATDTCOM3\r\n");
    ASSERT_TRUE(WaitForFrames(device.Device(), '1', 'A'));
    termios line{};
    // Line settings belong to the terminal and not to a descriptor, so a second open shows what
    // the server has set. The first frame has arrived by now, hence the settings are in place;
    // O_NOCTTY keeps the port from becoming the test's controlling terminal.
    const int port = ::open(device.PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_EQ(::tcgetattr(port, &line), 0);
    ::close(port);
    EXPECT_EQ(::cfgetospeed(&line), B19200);
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    clock_.Advance(1);
    // That no repeat was sent can only be judged after the session has run a whole pass with the
    // new time.
    EXPECT_TRUE(WaitForWholePass(*record));
    EXPECT_EQ(device.Device().Count('1', 'A'), 1) << "repeated before a whole second had passed";
    record->LowerUseCount();
    for (int sent = 2; sent <= 5; ++sent) {
        clock_.Advance(1);
        EXPECT_TRUE(WaitForFrames(device.Device(), '1', 'A', sent)) << sent;
        clock_.Advance(1);
    }
    clock_.Advance(1);
    EXPECT_EQ(client.ReadUntil("DISCONNECT ''\r\n", 5s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + "BLOCK_ERROR ''\r\n" + Z("DISCONNECT ''\r\n"));
    EXPECT_EQ(device.Device().Count('1', 'A'), 5);
}

TEST_F(SerialLine, MissingDeviceFailsWithThePortError) {
    Start("/tty4=/nonexistent/tty");
    Peer client = Control();
    client.Send("ATDTCOM4\r\n");
    // The text waited for also ends a CONNECT line, so the comparison shows that the failure came
    // without one before it.
    EXPECT_EQ(client.ReadUntil("''\r\n"), Z("OK\r\n") + Z("CONNECT_FAIL '0102' ''\r\n"));
    EXPECT_TRUE(WaitUntil([] { return gLineConnectionTable.GetConnectionState(0) == -1; }))
        << "the id is free";
}

// The device's cable pulled during a call: the call ends with the hang-up's reason and its id is free.
TEST_F(SerialLine, DirectLineThatHangsUpUnderACallEndsItAndFreesItsId) {
    // A mute device keeps the session waiting for its identification, and the test does not
    // advance the clock, so the hang-up is what ends the call.
    DeviceOptions mute;
    mute.Mute = true;
    PtyDevice device(mute);
    ASSERT_TRUE(device.Valid());
    Start("/tty3=" + device.PortPath());
    TakeLogLines();
    Peer client = Control();
    client.Send("ATDTCOM3\r\n");
    EXPECT_EQ(client.ReadUntil("CONNECT ''\r\n", 5s), Z("OK\r\n") + Z("CONNECT ''\r\n"));
    ASSERT_TRUE(WaitForFrames(device.Device(), '1', 'A'));
    device.HangUp();
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitForLogLine(lines, "reason $118: 'Disconnected'"));
    EXPECT_TRUE(LogHas(lines, "COM-Leitung 0: Schnittstelle getrennt"));
    EXPECT_TRUE(WaitUntil([] { return LineIdsInUse() == 0; })) << "the id is free";
    EXPECT_TRUE(WaitUntil([] { return gDeviceConnectionList.CountConnections() == 0; })) << "the record is gone";
}

TEST(ComPortLineAlone, LineThatNeverOpenedReportsReason105) {
    // No server is started here to prepare the table; with all ids free the allocation gives 0,
    // the id expected in the log line.
    gLineConnectionTable.MarkAllFree();
    TakeLogLines();
    const int id = gLineConnectionTable.AllocateConnectionId(LineComPort, false);
    std::uint16_t error = 0;
    auto line = std::make_unique<ComPortLine>(id, "/nonexistent/tty", error);
    EXPECT_EQ(error, ComPortLine::ErrorPort);
    // Once the line is destroyed the reason must be in the log and the id free again, although the
    // port never opened.
    line.reset();
    const std::vector<std::string> lines = TakeLogLines();
    EXPECT_TRUE(LogHas(lines, "state change ID '0' reason $105: 'Disconnected'"));
    EXPECT_EQ(gLineConnectionTable.GetConnectionState(id), -1);
}

// A new call that takes the freed id must not see the old call's report.
TEST(ComPortLineAlone, DisconnectedIsReportedBeforeTheIdIsFreed) {
    gLineConnectionTable.MarkAllFree();
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    DeviceConnection* record = new DeviceConnection(-1);
    const int id = gLineConnectionTable.AllocateConnectionId(LineComPort, false);
    // The line is given only this id and not the record, so the record needs the id and its place
    // in the registry before the line is built and reports Connected.
    record->SetConnectionId(id);
    gDeviceConnectionList.Add(record);
    std::uint16_t error = 0;
    auto line = std::make_unique<ComPortLine>(id, pty.SlavePath(), error);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(WaitUntil([&] { return record->GetConnectionState() == Connected; }));
    line.reset();
    EXPECT_EQ(record->GetConnectionId(), -1) << "the report reached the call that owned the id";
    EXPECT_EQ(record->GetConnectionState(), Disconnected);
    EXPECT_EQ(pty.Receive(1), std::vector<std::uint8_t>{0x6C});
    // No server thread clears the registry in this test, so it takes its record out itself; the
    // fixture's TearDown expects a count of 0 in later tests.
    record->LowerUseCount();
    MarkForDeletion(record);
    gDeviceConnectionList.Remove(record);
}

TEST_F(SerialLine, ModemInitialisesAndDialsTheNationalNumberToARunningSession) {
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    StartModem(modem, "/initstring=ATE1V1");
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"at", "ATE1V1"}));
    TakeLogLines();
    Peer client = Control();
    client.Send("ATDTN0301234567C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + Identified + Z("DISCONNECT '12345678'\r\n"));
    // The letter N and the ending C4 are not dialled. No exit digits were given, so "0" is put in
    // front: 0301234567 becomes 00301234567.
    EXPECT_EQ(modem.Dialled(), std::vector<std::string>{"00301234567"});
    EXPECT_TRUE(LogHas(TakeLogLines(), ": nat. Aussch.ziffern fehlen, \"0\" angenommen"));
    ASSERT_NE(modem.Device(), nullptr);
    EXPECT_EQ(FrameCommands(modem.Device()->Received()), "1A 0% 1D 2J ");
    EXPECT_TRUE(WaitForStep(8)) << "idle again after the call";
}

// The echo of the dial command and the modem's answer in one read (a quick modem, a busy server):
// the answer is still taken.
TEST_F(SerialLine, ModemAnswerInTheReadOfTheEchoIsTaken) {
    ModemScript script;
    // Without a delay the answer follows the echo at once, so a single read can return both.
    script.AnswerDelay = 0ms;
    ModemSimulator& modem = Modem(script);
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    Peer client = Control();
    client.Send("ATDT0301234C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + Identified + Z("DISCONNECT '12345678'\r\n"));
    EXPECT_TRUE(WaitForStep(8)) << "idle again after the call";
}

TEST_F(SerialLine, ModemAnswersEndTheCallWithTheirReasons) {
    struct Row {
        DialAnswer Answer;
        const char* Code;
    };
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    // The emulator's script is changed under the running server, so each row tests a new dial on a
    // modem that is already initialised.
    for (const Row row : {Row{DialAnswer::Busy, "0120"}, Row{DialAnswer::NoCarrier, "0119"}}) {
        SCOPED_TRACE(row.Code);
        ModemScript script;
        script.Answer = row.Answer;
        modem.SetScript(script);
        Peer client = Control();
        client.Send("ATDT0301234C4\r\n");
        EXPECT_EQ(client.ReadUntil("''\r\n", 5s),
                  Z("OK\r\n") + Z("CONNECT_FAIL '" + std::string(row.Code) + "' ''\r\n"));
        EXPECT_TRUE(WaitForStep(8));
    }
}

// A refused number leaves the modem idle: the next dial is taken.
TEST_F(SerialLine, NumberTooLongIsRefusedBeforeTheModemLeavesIdle) {
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    StartModem(modem, "/AnaNat=0");
    Peer refused = Control();
    // The exit digit counts towards the length: with N, 23 ones become 24 characters and are
    // refused with 0111, while the same 23 ones without N are dialled below.
    refused.Send("ATDTN" + std::string(23, '1') + "C4\r\n");
    EXPECT_EQ(refused.ReadUntil("''\r\n", 5s), Z("OK\r\n") + Z("CONNECT_FAIL '0111' ''\r\n"));
    // Read without waiting, because a wait would also pass for a modem that had left step 8 and
    // come back.
    EXPECT_EQ(gHayesModem->Step(), 8);
    Peer client = Control();
    client.Send("ATDT" + std::string(23, '1') + "C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + Identified + Z("DISCONNECT '12345678'\r\n"));
    EXPECT_EQ(modem.Dialled(), std::vector<std::string>{std::string(23, '1')});
    EXPECT_TRUE(WaitForStep(8)) << "idle again after the call";
}

TEST_F(SerialLine, ConnectWithoutCarrierGivesUpAfterTwentyOneWaits) {
    ModemScript script;
    script.RaiseCarrier = false;
    ModemSimulator& modem = Modem(script);
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    Peer client = Control();
    client.Send("ATDT0301234C4\r\n");
    EXPECT_TRUE(WaitForStep(14));
    const auto waiting = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ReadUntil("''\r\n", 10s), Z("OK\r\n") + Z("CONNECT_FAIL '0116' ''\r\n"));
    // 21 waits of 300 ms make 6300 ms. One wait is taken off, since the measurement starts only
    // when the test notices step 14, which leaves 6000 ms as the lower bound.
    EXPECT_GE(std::chrono::steady_clock::now() - waiting, 21 * 300ms - 300ms);
}

TEST_F(SerialLine, LostCarrierLostDsrAndALineBreakEndTheCall) {
    enum class Cause { Carrier, Dsr, Break };
    struct Row {
        const char* Reason;
        Cause How;
    };
    // The device never answers, so each call stays open until the row's own cause ends it.
    DeviceOptions mute;
    mute.Mute = true;
    ModemScript script;
    script.Device = mute;
    ModemSimulator& modem = Modem(script);
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    for (const Row row : {Row{"reason $118", Cause::Carrier}, Row{"reason $112", Cause::Dsr},
                          Row{"reason $113", Cause::Break}}) {
        SCOPED_TRACE(row.Reason);
        TakeLogLines();
        // Taken before the dial, so that the dial alone cannot satisfy the check below: more than
        // two further commands mean that the modem was set up again after DSR returned.
        const std::size_t commands = modem.Commands().size();
        Peer client = Control();
        client.Send("ATDT0301234C4\r\n");
        EXPECT_EQ(client.ReadUntil("CONNECT ''\r\n", 5s), Z("OK\r\n") + Z("CONNECT ''\r\n"));
        switch (row.How) {
        case Cause::Carrier:
            modem.DropCarrier();
            break;
        case Cause::Dsr:
            modem.SetDsr(false);
            break;
        case Cause::Break:
            modem.Lines().SignalBreak();
            break;
        }
        EXPECT_EQ(client.ReadUntil("DISCONNECT ''\r\n", 5s),
                  Z("OK\r\n") + Z("CONNECT ''\r\n") + Z("DISCONNECT ''\r\n"));
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitForLogLine(lines, std::string(row.Reason) + ": 'Disconnected'"));
        if (row.How == Cause::Dsr) {
            modem.SetDsr(true);
            EXPECT_TRUE(WaitUntil([&] { return modem.Commands().size() > commands + 2; }))
                << "a new initialisation after DSR came back";
        }
        EXPECT_TRUE(WaitForStep(8));
    }
}

// The modem goes away under a call (its cable pulled): the call ends at once as with a lost
// carrier, the id is free and the modem takes no more dial orders.
TEST_F(SerialLine, ModemThatHangsUpUnderACallEndsItAsALostCarrierAndRefusesLaterDials) {
    DeviceOptions mute;
    mute.Mute = true;
    ModemScript script;
    script.Device = mute;
    ModemSimulator& modem = Modem(script);
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    TakeLogLines();
    Peer client = Control();
    client.Send("ATDT0301234C4\r\n");
    EXPECT_EQ(client.ReadUntil("CONNECT ''\r\n", 5s), Z("OK\r\n") + Z("CONNECT ''\r\n"));
    modem.HangUp();
    EXPECT_EQ(client.ReadUntil("DISCONNECT ''\r\n", 5s),
              Z("OK\r\n") + Z("CONNECT ''\r\n") + Z("DISCONNECT ''\r\n"));
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitForLogLine(lines, "reason $118: 'Disconnected'"));
    EXPECT_TRUE(LogHas(lines, "Modem: Schnittstelle getrennt, Status 15"));
    EXPECT_TRUE(WaitUntil([] { return LineIdsInUse() == 0; })) << "the id is free";
    // After the hang-up the modem stays at step 4 and does not return to idle at 8, so the later
    // dial is refused with 0110.
    EXPECT_EQ(gHayesModem->Step(), 4);
    Peer later = Control();
    later.Send("ATDT0301234C4\r\n");
    EXPECT_EQ(later.ReadUntil("''\r\n", 5s), Z("OK\r\n") + Z("CONNECT_FAIL '0110' ''\r\n"));
}

TEST_F(SerialLine, ModemTracesAtBit200) {
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    // Empties the log before the start, as the traces checked below come from the initialisation.
    TakeLogLines();
    StartModem(modem, "/ba");
    const std::vector<std::string> lines = TakeLogLines();
    // Control bytes appear as $ and hex: the three bytes sent are a, t and a carriage return ($d).
    // In the answer, OK stands between two line ends of $d $a.
    EXPECT_TRUE(LogHas(lines, "ModemTx: #3:  a t $d  ")) << "the command as sent";
    EXPECT_TRUE(LogHas(lines, " a t $d $d $a O K $d $a")) << "the modem's echo and answer";
}

TEST_F(SerialLine, ModemWithDsrIgnoredInitialisesWithoutDsr) {
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    // All input lines are down before the server opens the port, so reaching step 8 in StartModem
    // is itself the proof that DSR is not needed.
    modem.Lines().SetInputs(0);
    StartModem(modem, "/ModemDSR");
    EXPECT_EQ(gHayesModem->TypeFlags() & HayesModem::FlagDsrIgnored, HayesModem::FlagDsrIgnored);
}

TEST_F(SerialLine, ModemRefusesDataBeforeConnectedAndDialsWhileRinging) {
    ModemSimulator& modem = Modem();
    ASSERT_TRUE(modem.Valid());
    StartModem(modem);
    const std::uint8_t bytes[] = {0x02, 0x03};
    EXPECT_EQ(gHayesModem->ModemTx(bytes, 2, true), HayesModem::NotConnected);
    modem.Ring(true);
    // A ring moves the modem from step 8 to 9, where a dial is refused. The wait makes sure that
    // the ring was noticed first, otherwise the number could still be dialled.
    ASSERT_TRUE(WaitForStep(9));
    Peer client = Control();
    client.Send("ATDT0301234C4\r\n");
    EXPECT_EQ(client.ReadUntil("''\r\n", 5s), Z("OK\r\n") + Z("CONNECT_FAIL '0110' ''\r\n"));
    EXPECT_TRUE(modem.Dialled().empty());
}

} // namespace
