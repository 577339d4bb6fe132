/*
 * Runs the complete server against a simulated ISDN exchange and checks dialling, incoming calls,
 * flow control and V.21 audio from both ends. Each test calls Start, attaches far-end parties to
 * the exchange and clients to the configurator port, and then compares the frames a party sees
 * with the text a client reads and the lines in the log. Server options, line table, connection
 * list and simulator are global, so a server has to be shut down before the next one starts.
 * Waiting for a frame or an answer is what keeps the threads in step; steps that give no answer
 * are wrapped in HandledByExchange.
 */
#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiSimulator.h"
#include "server/CapiLine.h"
#include "server/DeviceConnectionList.h"
#include "server/LineConnectionTable.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/server/V21Audio.h"
#include "tests/platform/capi/FarEndSync.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// The ISDN line through the whole server: configurator clients dial, far-end parties of the
// simulated exchange answer and call in.
namespace {

using namespace loopback;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Initialised for its side effect: the environment variable is set while the program's static
// objects are built, before any test can start a server. An existing value is overwritten, so a
// setting from the outside cannot select another CAPI.
const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();

// Starts the server on request instead of in SetUp, because the tests need different numbers of
// controllers and different options.
class IsdnServer : public ::testing::Test {
protected:
    // Puts the options back to their defaults, adjusts them, sets up the exchange and then starts
    // the main thread. It waits for both ports and for all controllers to be listening; without
    // that a test could connect to port 0 or call in before anybody listens.
    void Start(int controllers = 1, int channels = 2, const std::function<void(ServerOptions&)>& configure = {}) {
        ResetServerOptions(gServerOptions);
        // Port 0 lets the system pick a free one, so test runs do not collide; the real number is
        // read from gBoundPorts.
        gServerOptions.ConfiguratorPort = 0;
        gServerOptions.TerminalPort = 0;
        gServerOptions.ShutdownPause = 10ms;
        gServerOptions.HangUpPause = 10ms;
        gServerOptions.ShutdownLimit = 5000ms;
        // An empty function object must not be called, hence the test. It runs after the defaults
        // above, so a test can override them too.
        if (configure) {
            configure(gServerOptions);
        }
        // Has to precede the server's start, which registers with the controllers found here.
        gCapiSimulator.Configure({controllers, channels, 0});
        StartServerMainThread();
        WaitUntil([=] {
            return gBoundPorts.Configurator != 0 && gCapiSimulator.FarEndPort() != 0 &&
                   gCapiSimulator.ListeningControllers() == controllers;
        });
        // Tells TearDown that there is a server to stop; a test that shuts it down itself has to
        // clear the flag.
        started_ = true;
    }
    // Runs after failed assertions as well, so a test that stops early does not leave its server
    // to the next one.
    void TearDown() override {
        if (started_) {
            ShutdownServer();
        }
        // After the shutdown no connection record may be left. A test that holds on to a record
        // must give back its use count, or this check fails.
        EXPECT_EQ(gDeviceConnectionList.CountConnections(), 0);
    }
    // Returns a party that is already known to the exchange under its number. Without waiting for
    // Listen to be handled, a dial could overtake it and find nobody. An empty number serves
    // parties that place calls themselves. The checks are EXPECT because ASSERT is not possible in
    // a function that returns a value.
    std::unique_ptr<CapiFarEnd> Party(const std::string& number) {
        auto party = std::make_unique<CapiFarEnd>();
        EXPECT_TRUE(party->Connect(gCapiSimulator.FarEndPort()));
        EXPECT_TRUE(HandledByExchange([&] { party->Listen(number); }));
        return party;
    }
    Peer Control() { return Peer(Connect(gBoundPorts.Configurator)); }

    // As a member it is built before the test body and destroyed after TearDown, so the directory
    // outlasts the server working in it.
    WorkingDirectory directory_;
    bool started_ = false;
};

// Three controllers with two channels each give the 6 channels of the first line.
TEST_F(IsdnServer, RegistrationCountsTheChannelsAndTheMenuShowsTheCapi) {
    Start(3, 2);
    // Taking the lines also removes them, so the second call below returns what was logged since
    // then.
    const std::vector<std::string> log = TakeLogLines();
    EXPECT_TRUE(LogHas(log, "Detected 3 controllers with 6 B-channels overall."));
    EXPECT_TRUE(LogHas(log, "Maximum of 30 channels may be active."));
    CapiShowInfo();
    const std::vector<std::string> info = TakeLogLines();
    EXPECT_TRUE(LogHas(info, "Capi-Hersteller: WinUrdo simulated exchange"));
    EXPECT_TRUE(LogHas(info, "Capi Version 2.0 Treibervers.: 1.0"));
    EXPECT_TRUE(LogHas(info, "Seriennummer der ISDN-Karte: 0000001"));
}

// One dial: Kind is the number sent after the C, the other fields are what the called party must
// be offered for it.
struct DialCase {
    int Kind;
    int B1, B2, B3;
    std::uint16_t Cip;
    Bytes B2Configuration;
    Bytes Bc;
    Bytes Hlc;
};

// Dials once per kind and refuses each call, so one party can serve all rows. It listens on 5678
// but is offered the dialled 05678 in full, leading zero included.
TEST_F(IsdnServer, EachConnectionKindDialsWithItsProtocolsAndElements) {
    Start();
    // Expected for kind 11 alone; the kinds without an entry must offer an empty element, not a
    // default one.
    const Bytes v110{0x88, 0x90, 0x21, 0x48, 0x46, 0xBB};
    const DialCase cases[] = {
        {4, 7, 7, 7, 4, {0x02, 0x00}, {}, {}},
        {10, 1, 1, 0, 4, {}, {}, {}},
        {11, 2, 1, 0, 2, {}, v110, {}},
        {12, 0, 0, 0, 2, {}, {}, {}},
        {18, 0, 1, 0, 18, {}, {}, {}},
        {19, 0, 1, 0, 19, {}, {0x88, 0x90}, {0x91, 0xA4}},
    };
    const auto party = Party("5678");
    for (const DialCase& row : cases) {
        SCOPED_TRACE(row.Kind);
        // A new client for each row keeps answers left from one dial out of the next comparison.
        Peer client = Control();
        client.Send("ATDT05678C" + std::to_string(row.Kind) + "\r\n");
        CapiFarEndFrame frame;
        ASSERT_TRUE(party->WaitFor(FarOffered, frame, 3000));
        const CapiCallDetails offered = ParseCallDetails(frame.Payload);
        EXPECT_EQ(offered.Called, "05678");
        EXPECT_EQ(offered.Cip, row.Cip);
        EXPECT_EQ(offered.B1, row.B1);
        EXPECT_EQ(offered.B2, row.B2);
        EXPECT_EQ(offered.B3, row.B3);
        EXPECT_EQ(offered.B2Configuration, row.B2Configuration);
        EXPECT_EQ(offered.Bc, row.Bc);
        EXPECT_EQ(offered.Hlc, row.Hlc);
        // A dial that ends before its client has seen it under way is reported as a disconnect.
        EXPECT_EQ(client.Probe(), Z("OK\r\n")) << "the client has seen the dial under way";
        // The cause given here must come back to the client as hexadecimal text, '3491'.
        party->Reject(0x3491);
        EXPECT_EQ(client.ReadUntil("''\r\n"), Z("CONNECT_FAIL '3491' ''\r\n"));
    }
}

// With two channels per controller, calls one and two fill controller 1 and the third has to move
// on to controller 2.
TEST_F(IsdnServer, ANewCallGoesToTheNextControllerWithAFreeChannel) {
    Start(3, 2);
    std::vector<std::unique_ptr<CapiFarEnd>> parties;
    std::vector<std::unique_ptr<Peer>> clients;
    for (int call = 0; call < 3; ++call) {
        // The earlier parties stay in their calls, and the new one, listening on the same number,
        // is the one expected to get the offer.
        parties.push_back(Party("5678"));
        clients.push_back(std::make_unique<Peer>(Connect(gBoundPorts.Configurator)));
        clients.back()->Send("ATDT5678\r\n");
        CapiFarEndFrame frame;
        ASSERT_TRUE(parties.back()->WaitFor(FarOffered, frame, 3000));
        parties.back()->Answer();
        // Waiting for CONNECT makes sure the channel is in use before the next dial chooses a
        // controller.
        EXPECT_TRUE(clients.back()->ReadUntil("CONNECT ''").ends_with(Z("CONNECT ''\r\n")));
    }
    // In CAPI the low byte of a PLCI names the controller: 0x0102 would be controller 2. Entries 0
    // to 2 of the table belong to the three calls in the order they were dialled.
    const int controllers[] = {gLineConnectionTable.GetPlci(0) & 0xFF, gLineConnectionTable.GetPlci(1) & 0xFF,
                               gLineConnectionTable.GetPlci(2) & 0xFF};
    EXPECT_EQ(controllers[0], 1);
    EXPECT_EQ(controllers[1], 1);
    EXPECT_EQ(controllers[2], 2);
    Peer status = Control();
    status.Send("AT&S\r\n");
    // The 6 is three controllers times two channels; b and g are both 3 while three calls are up.
    EXPECT_TRUE(status.ReadUntil("g=3\r\n").ends_with(" c=6 b=3 g=3\r\n")) << status.Take();
}

// A failing CONNECT request concerns the whole line, so a client that did not dial must hear of it
// as well.
TEST_F(IsdnServer, OutOfPlciIsAnnouncedToEveryConfigurator) {
    Start();
    const auto party = Party("5678");
    Peer other = Control();
    Peer client = Control();
    EXPECT_EQ(other.Probe(), "") << "the server has taken the client in";
    // Arms the exchange to answer the next CONNECT with this value. It must have taken effect
    // before the dial, otherwise the dial would simply succeed.
    ASSERT_TRUE(HandledByExchange([&] { party->SetNextInfo(CapiCmdConnect, 0x2003); }));
    client.Send("ATDT5678\r\n");
    // Reads up to CONNECT_FAIL and looks for the other message in that text, which also shows that
    // the general message comes before the call's own.
    EXPECT_TRUE(client.ReadUntil("CONNECT_FAIL").find("CAPI_FAIL '2003'\r\n") != std::string::npos);
    EXPECT_EQ(other.ReadUntil("\r\n"), "CAPI_FAIL '2003'\r\n");
    EXPECT_TRUE(LogHas(TakeLogLines(), "Error: Info value indicates error 2003"));
}

// Holds back the confirmations at the exchange and keeps offering data: the blocks on the line
// must stop at seven and go on once the confirmations arrive.
TEST_F(IsdnServer, AtMostSevenBlocksWaitForTheirConfirmation) {
    Start();
    const auto party = Party("5678");
    Peer client = Control();
    client.Send("ATDT5678\r\n");
    CapiFarEndFrame frame;
    ASSERT_TRUE(party->WaitFor(FarOffered, frame, 3000));
    party->Answer();
    ASSERT_TRUE(party->WaitFor(FarAnswer, frame, 3000));
    // The hold must be in force before the first block is offered; a block confirmed earlier would
    // not count against the window.
    ASSERT_TRUE(HandledByExchange([&] { party->HoldData(true); }));
    // The dialling client is the only connection so far, so the first record is its own. The use
    // count is given back at the end of the test.
    DeviceConnection* record = gDeviceConnectionList.First();
    ASSERT_NE(record, nullptr);
    // Offers a block whenever the line has taken what waited.
    int offered = 0;
    // Plays the part of the device connection. The lock is needed because server threads use the
    // same buffer, and a length of zero means that the previous block has been taken, so nothing
    // waiting is overwritten. The counter rises just when a block was really placed.
    const auto offer = [&] {
        std::lock_guard send(record->Link.SendLock);
        if (record->Link.TxLength == 0) {
            record->Link.TxBuffer[0] = static_cast<std::uint8_t>(0xE0 + offered++);
            record->Link.TxLength = 1;
        }
    };
    // Every block on the line counts, whoever wrote it: the window is the line's.
    ASSERT_TRUE(WaitUntil([&] {
        offer();
        return gCapiSimulator.HeldDataBlocks() >= 6;
    }));
    offer();
    // A second call's dial and then its hang-up are carried out by two later walks over the
    // calls; the second walk offered the first call's waiting block to its line before.
    const auto other = Party("9999");
    Peer second = Control();
    second.Send("ATDT9999\r\n");
    ASSERT_TRUE(other->WaitFor(FarOffered, frame, 3000));
    other->Answer();
    ASSERT_TRUE(other->WaitFor(FarAnswer, frame, 3000));
    ASSERT_NE(second.ReadUntil("CONNECT ''").find("CONNECT ''"), std::string::npos);
    second.Send("ATH\r\n");
    ASSERT_TRUE(other->WaitFor(FarHangUp, frame, 3000));
    // By now the server has had its chances to send the waiting block; a missing limit would show
    // as more than seven held blocks.
    EXPECT_LE(gCapiSimulator.HeldDataBlocks(), 7u);
    party->HoldData(false);
    EXPECT_TRUE(WaitUntil([&] {
        offer();
        // Seven held blocks and one waiting in the buffer make 8, so 12 cannot be reached while
        // the window stays shut.
        return offered >= 12;
    })) << "the confirmations open the window again";
    record->LowerUseCount();
}

// One incoming call: the two configured numbers, the elements of the call, and the outcome. B1 to
// B3 are compared for accepted calls only; refused rows leave them at zero.
struct IncomingCase {
    const char* Name;
    std::string Msn0;
    std::uint8_t Class0;
    std::string Msn1;
    std::uint16_t Cip;
    Bytes Bc;
    Bytes Llc;
    Bytes CalledSubaddress;
    bool Accepted;
    int B1, B2, B3;
    const char* LogLine;
};

// Starts a fresh server for each row, because the numbers and classes are set through the options
// at the start. The row with an empty first number shows that it takes a call for 5678 although
// the second number is 9999.
TEST_F(IsdnServer, IncomingCallsAreTakenOrRefusedByMsnKindAndSubaddress) {
    // Differs from the next array in the fifth byte alone. With both elements present the call
    // becomes kind 11 and B1 is 2; with this one alone it stays kind 2 and B1 is 0.
    const Bytes v110Bc{0x88, 0x90, 0x21, 0x48, 0x00, 0xBB};
    const Bytes v110Llc{0x88, 0x90, 0x21, 0x48, 0x46, 0xBB};
    const Bytes alert{0xA0, '1', '2', '3', '4', '5', '6', '7', '8', 0, 0, 0, 0, 1, 2, 3, 44};
    const IncomingCase cases[] = {
        {"class 11", "5678", 11, "", 2, {}, {}, {}, true, 2, 1, 0, "Accepting call for <5678> from <030123>"},
        {"class 2", "5678", 2, "", 2, {}, {}, {}, true, 0, 1, 0, "Accepting call"},
        {"V.110 in the LLC", "5678", 2, "", 2, v110Bc, v110Llc, {}, true, 2, 1, 0, "CIP '11'"},
        {"BC of 4 bytes", "5678", 2, "", 2, v110Bc, {}, {}, true, 0, 1, 0, "CIP '2'"},
        {"first MSN empty", "", 2, "9999", 2, {}, {}, {}, true, 0, 1, 0, "BTlnNummer: 5678"},
        {"wrong MSN", "1111", 2, "", 2, {}, {}, {}, false, 0, 0, 0, "invalid MSN <5678> while expecting <1111>"},
        {"subaddress alert", "5678", 2, "", 2, {}, {}, alert, false, 0, 0, 0, "Subaddress alert, rejecting call"},
    };
    // The digits in the alert subaddress are the name of this directory.
    std::filesystem::create_directory("12345678");
    for (const IncomingCase& row : cases) {
        // Drops the lines of the previous row, so that the log line found below belongs to this
        // call.
        TakeLogLines();
        SCOPED_TRACE(row.Name);
        Start(1, 2, [&](ServerOptions& options) {
            options.Msn[0].Number = row.Msn0;
            options.Msn[0].Class = row.Class0;
            options.Msn[1].Number = row.Msn1;
            options.Msn[1].Class = 2;
        });
        const auto party = Party("");
        CapiCallDetails details;
        details.Called = "5678";
        details.Calling = "030123";
        details.Cip = row.Cip;
        details.Bc = row.Bc;
        details.Llc = row.Llc;
        details.CalledSubaddress = row.CalledSubaddress;
        party->PlaceCall(details);
        CapiFarEndFrame frame;
        // Waits for the outcome the row expects; the opposite one lets the wait run out and fails
        // the row.
        ASSERT_TRUE(party->WaitFor(row.Accepted ? FarAnswer : FarReject, frame, 3000));
        if (row.Accepted) {
            const CapiCallDetails protocols = ParseCallDetails(frame.Payload);
            EXPECT_EQ(protocols.B1, row.B1);
            EXPECT_EQ(protocols.B2, row.B2);
            EXPECT_EQ(protocols.B3, row.B3);
            // An accepted call must be ended, or its table entry would not become free for the
            // check below.
            party->HangUp(0x3490);
        } else {
            EXPECT_EQ(frame.Value(), 2);
        }
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitForLogLine(lines, row.LogLine));
        EXPECT_TRUE(WaitUntil([] { return gLineConnectionTable.GetConnectionState(0) == -1; }))
            << "the call's entry is free again";
        // Stopped here so the next row can start its own server. If an assertion left the loop
        // earlier, the flag would still be set and TearDown would do this.
        ShutdownServer();
        started_ = false;
    }
}

// Occupies the whole line table to force a refusal, then frees it and uses a second call to check
// empty data blocks.
TEST_F(IsdnServer, FullTableRefusesAnIncomingCallAndEmptyDataDeliverNothing) {
    Start();
    std::vector<int> taken;
    // Takes entries until the table answers -1. They are of the TCP kind, which shows that all
    // kinds of line draw on the same table.
    for (int id = gLineConnectionTable.AllocateConnectionId(LineTcp, false); id != -1;
         id = gLineConnectionTable.AllocateConnectionId(LineTcp, false)) {
        taken.push_back(id);
    }
    const auto party = Party("");
    CapiCallDetails details;
    details.Called = "5678";
    details.Calling = "030123";
    details.Cip = 2;
    party->PlaceCall(details);
    CapiFarEndFrame frame;
    ASSERT_TRUE(party->WaitFor(FarReject, frame, 3000));
    EXPECT_EQ(frame.Value(), 2);
    for (const int id : taken) {
        // After this the same call must be accepted, which proves that the refusal came from the
        // full table. The new call gets entry 0, hence "R0 " below.
        gLineConnectionTable.FreeConnectionId(id);
    }

    party->PlaceCall(details);
    ASSERT_TRUE(party->WaitFor(FarAnswer, frame, 3000));
    gServerOptions.DebugMask = 0x01; // "R<id> " for each block routed to the core
    // Clears the log so that just the two blocks sent next are counted.
    TakeLogLines();
    party->SendData({});
    party->SendData({0x06});
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitForLogLine(lines, "R0 "));
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.find("R0 ") != std::string::npos; }),
              1)
        << "an empty block delivers nothing";
    gServerOptions.DebugMask = 0;
    party->HangUp(0x3490);
}

// Follows a V.21 call from the dial to the characters: the client asks for kind 10 and names a
// port of its own, and the server connects back to that port for the data.
TEST_F(IsdnServer, V21CallConnectsOnThePeersMarkAndRelaysItsCharacters) {
    Start();
    TempDir audio;
    const auto party = Party("5678");
    PeerListener configurator;
    Peer client = Control();
    client.Send("ATDT5678C10&tt" + std::to_string(configurator.Port()) + "\r\n");
    Peer callBack(configurator.Accept());
    CapiFarEndFrame frame;
    ASSERT_TRUE(party->WaitFor(FarOffered, frame, 3000));
    EXPECT_EQ(ParseCallDetails(frame.Payload).B1, 1);
    party->Answer();
    ASSERT_TRUE(party->WaitFor(FarAnswer, frame, 3000));
    ASSERT_TRUE(party->WaitFor(FarData, frame, 3000));
    // A B channel carries 8000 bytes a second, so 1280 bytes are 160 ms.
    EXPECT_EQ(frame.Payload, Bytes(1280, 0xAA)) << "the first quarter is silence";

    // The text is kept as a variable because the expected result is this text twice, without the
    // character put in between.
    const std::string odd = v21audio::OddCharacters("V.21 device 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The peer's mark goes on after its characters: silence would drop the carrier at once.
    Bytes samples = v21audio::MinimodemSends(audio, odd + "D" + odd, 200);
    // Takes 800 bytes, a tenth of a second, off the end so that the tone appended next follows the
    // characters closely.
    samples.resize(samples.size() - 800);
    // 1650 Hz is the mark frequency of the upper V.21 channel.
    const Bytes mark = v21audio::Tone(audio, 0.2, 1650);
    samples.insert(samples.end(), mark.begin(), mark.end());
    // Sends pieces of 320 bytes, 40 ms each; the minimum keeps the last piece from reading past
    // the end.
    for (std::size_t at = 0; at < samples.size(); at += 320) {
        party->SendData(Bytes(samples.begin() + static_cast<std::ptrdiff_t>(at),
                              samples.begin() + static_cast<std::ptrdiff_t>(std::min(at + 320, samples.size()))));
    }
    // CONNECT is checked after the audio was sent, as the connection counts as made on the peer's
    // mark and not on the answered call.
    EXPECT_TRUE(client.ReadUntil("CONNECT ''").ends_with(Z("CONNECT ''\r\n")));
    EXPECT_EQ(callBack.ReadUntil(odd + odd), odd + odd) << "the character with even ones is dropped";
    const std::vector<std::string> log = TakeLogLines();
    EXPECT_TRUE(LogHas(log, "V21Start 0"));
    EXPECT_TRUE(LogHas(log, "0 V21-Träger da"));
    EXPECT_TRUE(LogHas(log, "0 V21-Paritätsfehler"));
}

} // namespace
