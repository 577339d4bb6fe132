// The TAPI line end to end: the stand-in's lines from "TapiLines.ini", a simulated line whose
// calls reach a device simulator on a loopback socket, and a Hayes line on the modem emulator.

#include "server/TapiLine.h"
#include "server/LineConnectionTable.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/server/SessionFixture.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace loopback;
using modemsim::ModemSimulator;

// Initialised before main runs, so the variable is set before a test can start the server. The 1
// replaces a value already present in the environment.
const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();

const std::string Identified = "SERIAL '12345678' '$0000e600'\r\n";
// Tests compare this with everything read up to the DISCONNECT line, so any extra or missing reply
// in between fails them.
const std::string WholeCall = Z("OK\r\n") + Z("CONNECT ''\r\n") + Identified + Z("DISCONNECT '12345678'\r\n");

// The positions of the state lines of one call in the log, in their order.
std::vector<std::string> StateNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const std::size_t at = line.find("state change ID '0'");
        // When the first search fails, at is npos, and a search from npos finds nothing either, so
        // the line is skipped. Otherwise the name is what stands between the quotes: ":
        // 'Disconnected'" gives Disconnected.
        const std::size_t name = line.find(": '", at);
        if (at != std::string::npos && name != std::string::npos) {
            names.push_back(line.substr(name + 3, line.find('\'', name + 3) - name - 3));
        }
    }
    return names;
}

class TapiLine : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        // The file name carries the same type number, 0000e600, that the expected SERIAL line
        // reports.
        WorkingDirectory::Write("K0000e600.Kmd", "Kmd=2\n");
        TakeLogLines();
    }
    void TearDown() override {
        Session::TearDown();
        TapiShutdown();
    }
    // The lines file has to be written before the start, which looks the name up in it. The name
    // is quoted on the command line because it contains a space.
    void StartTapi(const std::string& lines, const std::string& name = "Modem A") {
        WorkingDirectory::Write(TapiLinesFileName, lines);
        Start("/TAPI \"" + name + "\"");
    }
    // A device waiting on a loopback port; the simulated line's value for it.
    std::string SimulatedDevice(devsim::SimulatedDevice*& device) {
        std::string dial;
        device = &AwaitDial({}, dial);
        // Keeps what follows the first colon, so a dial string ending in ":5000" becomes
        // "sim:5000".
        return "sim:" + dial.substr(dial.find(':') + 1);
    }
};

// The lines of the server's log file (the screen log keeps only its last lines).
std::vector<std::string> LogFileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(WorkingDirectory::Read(path));
    // A last line without a newline is still returned.
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(TapiLine, SimulatedLineRunsASessionAndTheDropGoesThroughItsStates) {
    devsim::SimulatedDevice* device = nullptr;
    WorkingDirectory::Write(TapiLinesFileName, "# lines\nModem A = " + SimulatedDevice(device) + "\n");
    // The test starts the server itself instead of using StartTapi, because it has to name a log
    // file: the screen log might already have lost the state lines.
    Start("/TAPI \"Modem A\"", [](ServerOptions& options) { options.LogFileName = "tapi.log"; });
    ASSERT_TRUE(TapiPresent());
    Peer client = Control();
    client.Send("ATDT0301234C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s), WholeCall);
    EXPECT_EQ(FrameCommands(device->Received()), "1A 0% 1D 2J ");
    // The client can see DISCONNECT before the line has gone through its last states, so the log
    // is read only once connection 0 has reached -1.
    ASSERT_TRUE(WaitUntil([] { return gLineConnectionTable.GetConnectionState(0) == -1; }));
    const std::vector<std::string> lines = LogFileLines("tapi.log");
    const std::vector<std::string> states = StateNames(lines);
    const std::vector<std::string> clearing = {"B_DisconnectPending", "D_DisconnectPending", "Disconnected"};
    // Must stop the test when there are fewer than three states, since end() - 3 would otherwise
    // point before the beginning.
    ASSERT_GE(states.size(), 3u) << ::testing::PrintToString(lines);
    // Only the last three are compared; states logged while the call was being set up may come
    // before them.
    EXPECT_EQ(std::vector<std::string>(states.end() - 3, states.end()), clearing) << ::testing::PrintToString(states);
}

TEST_F(TapiLine, OfTwoLinesWithTheNameTheHigherIndexIsUsed) {
    devsim::SimulatedDevice* device = nullptr;
    // The indices count from 0, so the name stands at 0 and 2. Only the entry at 2 leads to the
    // waiting device, so the completed call proves the choice as well as the log line does.
    StartTapi("Modem A = sim:1\nModem B = sim:2\nModem A = " + SimulatedDevice(device) + "\n");
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitForLogLine(lines, "TapiId: 2"));
    Peer client = Control();
    client.Send("ATDT0301234C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s), WholeCall);
}

TEST_F(TapiLine, UnknownNameLeavesTapiOff) {
    StartTapi("Modem B = sim:1\n", "Modem A");
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitForLogLine(lines, "Tapi #8:\"Modem A\" nicht gefunden"));
    EXPECT_FALSE(TapiPresent());
    // Searches the lines collected during the wait above: the names found are logged even if none
    // matches.
    EXPECT_TRUE(LogHas(lines, "TAPI-Name#8:'Modem B'"));
}

TEST_F(TapiLine, FailingCallRequestLeavesTheLockFree) {
    devsim::SimulatedDevice* device = nullptr;
    StartTapi("Modem A = " + SimulatedDevice(device) + "\n");
    Peer failing = Control();
    failing.Send("ATDTsC4\r\n");
    EXPECT_EQ(failing.ReadUntil("''\r\n"), Z("OK\r\n") + Z("CONNECT_FAIL '6032' ''\r\n"))
        << "an empty destination is refused by the call request";
    // A lock still held after the refused request would block this second call, and the read would
    // run into its ten seconds.
    Peer client = Control();
    client.Send("ATDT0301234C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s), WholeCall)
        << "the message thread still works";
}

TEST_F(TapiLine, HayesLineDialsTheInternationalPrefixAndRunsASession) {
    ModemSimulator modem;
    ASSERT_TRUE(modem.Valid());
    // The text after the port path is the line's own init command; it appears below as ATE1,
    // between the plain AT and the dial command.
    StartTapi("Modem A = " + modem.PortPath() + " ATE1\n");
    Peer client = Control();
    client.Send("ATDT+4930123C4&U&J\r\n");
    EXPECT_EQ(client.ReadUntil("DISCONNECT '12345678'\r\n", 10s), WholeCall);
    // The plus sign is replaced by 00, the prefix assumed because none is configured, as the log
    // line below says.
    EXPECT_EQ(modem.Dialled(), std::vector<std::string>{"004930123"});
    EXPECT_TRUE(LogHas(TakeLogLines(), ": internat. Aussch.ziffern fehlen, \"00\" angenommen"));
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"AT", "ATE1", "ATDT004930123"}));
    ASSERT_NE(modem.Device(), nullptr);
    EXPECT_EQ(FrameCommands(modem.Device()->Received()), "1A 0% 1D 2J ");
}

// The call parameters as the table gives them: the fixed part's fields, the addresses behind it.
TEST(TapiCallParams, BlockHoldsTheFieldsAndRefusesWhatDoesNotFit) {
    const std::vector<std::uint8_t> block = BuildTapiCallParams("4711", "0", "301234", 3);
    // Reads four bytes as a little-endian number. Each byte is widened to unsigned before the
    // shift, since a high byte of 0x80 or more shifted by 24 would overflow an int.
    const auto at = [&](std::size_t offset) {
        return std::uint32_t(block[offset]) | std::uint32_t(block[offset + 1]) << 8 |
               std::uint32_t(block[offset + 2]) << 16 | std::uint32_t(block[offset + 3]) << 24;
    };
    // The length is given because the text contains zero bytes, at which a plain string
    // constructor would stop: 5 + 8 + 4 = 17, the comment having no terminator. The literal is
    // split after the first \0 because the digits of the number would otherwise be read as part of
    // the octal escape.
    const std::string tail = std::string("4711\0"
                                         "0301234\0"
                                         "id=3",
                                         17);
    ASSERT_EQ(block.size(), 176u + tail.size());
    struct Field {
        std::size_t Offset;
        std::uint32_t Value;
    };
    // Total size, bearer, rates, media, flags, address mode; origin at 176, called party, comment
    // (size and offset each), no-answer time-out.
    const Field fields[] = {{0, std::uint32_t(176 + tail.size())},
                            {4, 1},
                            {8, 300},
                            {12, 9600},
                            {16, 0x10},
                            {20, 0x0A},
                            {24, 2},
                            {48, 5},
                            {52, 176},
                            {64, 8},
                            {68, 181},
                            {72, 4},
                            {76, 189},
                            {164, 180}};
    // The offsets follow from the sizes: origin at 176, called party at 176 + 5 = 181, comment at
    // 181 + 8 = 189. The sizes of both addresses count their terminators, that of the comment does
    // not.
    for (const Field field : fields) {
        EXPECT_EQ(at(field.Offset), field.Value) << field.Offset;
    }
    EXPECT_EQ(std::string(block.begin() + 176, block.end()), tail);

    // 176 + 1 for the empty origin's terminator + 126 + 1 = 304. The comment is left out when
    // there is no room for it, whereas an address that does not fit makes the whole result empty,
    // as with one more digit below.
    EXPECT_EQ(BuildTapiCallParams("", "", std::string(126, '1'), 0).size(), 304u)
        << "exactly full: no comment";
    EXPECT_TRUE(BuildTapiCallParams("", "", std::string(127, '1'), 0).empty());
}

TEST_F(TapiLine, TooLongNumberIsRefusedWith150) {
    devsim::SimulatedDevice* device = nullptr;
    WorkingDirectory::Write(TapiLinesFileName, "Modem A = " + SimulatedDevice(device) + "\n");
    // 176 + 31 + 1 + 7 + 89 + 1 bytes: one more than the block holds.
    Start("/TAPI \"Modem A\" /n=" + std::string(31, '4') + " /AnaInt=1234567");
    Peer client = Control();
    // The configured prefix 1234567 is put before the 89 digits and counts towards the length. The
    // refusal reaches the client as CONNECT_FAIL with 0150, unlike the 6032 of an empty
    // destination.
    client.Send("ATDTi" + std::string(89, '1') + "C4\r\n");
    EXPECT_EQ(client.ReadUntil("''\r\n"), Z("OK\r\n") + Z("CONNECT_FAIL '0150' ''\r\n"));
}

} // namespace
