/*
 * Plays both ends of simulated calls: Application registers with the CAPI library, puts requests
 * and takes messages, while CapiFarEnd connects to the simulator's port as the other party. Both
 * work on the shared gCapiSimulator, which the Application constructor configures anew, so the
 * tests create their Application before asking for the far-end port. A full call runs through
 * request, confirmation, answer, B3 connection, data and clearing. Messages are taken strictly in
 * order, so a test must consume the ones it does not care about too.
 */
#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiLibrary.h"
#include "platform/capi/CapiMessage.h"
#include "platform/capi/CapiSimulator.h"
#include "tests/platform/capi/FarEndSync.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

// The simulated exchange through the CAPI calls, with far-end parties on loopback sockets.
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The initialiser runs before main starts the tests, so the variable is set before a test makes
// its first CAPI call. The last argument of setenv replaces a value set from outside.
const bool SimulatorChosen = [] { return ::setenv("WINURDO_CAPI", "sim", 1) == 0; }();

// Holds one registration for its lifetime. Copying is disabled because two copies would release
// the same id twice.
class Application {
public:
    explicit Application(int controllers = 1, int channels = 2) {
        // Configured before registering, so that the application starts on the exchange its test
        // asked for.
        gCapiSimulator.Configure({controllers, channels, 0});
        EXPECT_EQ(CapiRegister(4096, 2, 7, 2048, applId_), 0);
    }
    ~Application() { CapiRelease(applId_); }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Stamps its own id on its copy of the message, so callers leave ApplId alone. For data only
    // the block's address is passed on, so the caller keeps the block alive until the
    // confirmation.
    void Put(CapiMessage message) {
        message.ApplId = applId_;
        Bytes bytes;
        ASSERT_TRUE(EncodeCapiMessage(message, bytes));
        EXPECT_EQ(CapiPutMessage(applId_, bytes), 0);
    }
    // The next message within 3 s.
    CapiMessage Next() {
        CapiMessage message;
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::uint8_t* bytes = nullptr;
            if (CapiGetMessage(applId_, bytes) == 0) {
                EXPECT_TRUE(DecodeCapiMessage(bytes, CapiMessageLength(bytes), message));
                return message;
            }
            // A bounded wait, so that the deadline is checked again even if no signal comes.
            CapiWaitForSignal(applId_, 50);
        }
        // This failure does not end the test: the caller goes on with a default message.
        ADD_FAILURE() << "no message";
        return message;
    }
    // Looks at the very next message. An unexpected one in between is a failure and is not
    // skipped.
    CapiMessage Expect(std::uint8_t command, std::uint8_t subcommand) {
        const CapiMessage message = Next();
        EXPECT_EQ(message.Command, command);
        EXPECT_EQ(message.Subcommand, subcommand);
        return message;
    }

private:
    std::uint16_t applId_ = 0;
};

CapiMessage Request(std::uint8_t command, std::uint8_t subcommand, std::uint32_t address) {
    CapiMessage message;
    message.Command = command;
    message.Subcommand = subcommand;
    message.Address = address;
    return message;
}

TEST(CapiSimulator, ProfileGivesTheConfiguredCounts) {
    Application application(3, 2);
    CapiProfile profile;
    // Controller 0 asks for the number of controllers, while a real controller number asks for
    // that controller's channels. With three configured, 4 is out of range.
    EXPECT_EQ(CapiGetProfile(0, profile), 0);
    EXPECT_EQ(profile.Controllers, 3);
    EXPECT_EQ(CapiGetProfile(2, profile), 0);
    EXPECT_EQ(profile.BChannels, 2);
    EXPECT_NE(CapiGetProfile(4, profile), 0);
    EXPECT_EQ(CapiIsInstalled(), 0);
    EXPECT_EQ(CapiGetManufacturer(1), CapiSimulator::Manufacturer);
}

TEST(CapiSimulator, DialledCallCarriesDataBothWaysAndClears) {
    Application application;
    CapiFarEnd far;
    ASSERT_TRUE(far.Connect(gCapiSimulator.FarEndPort()));
    // Without this wait the call below could reach the exchange before the far end listens there.
    ASSERT_TRUE(HandledByExchange([&] { far.Listen("5678"); }));

    CapiMessage connect = Request(CapiCmdConnect, CapiReq, 1);
    connect.Number = 4;
    connect.CipValue = 2;
    // The far end listens for 5678 and still gets the call dialled as 05678. The leading 0 stays
    // in the number it is offered.
    connect.CalledPartyNumber = {6, 0x81, '0', '5', '6', '7', '8'};
    connect.CallingPartyNumber = {3, 0x81, '1', '2'};
    connect.BProtocol.Present = true;
    connect.BProtocol.B2 = 1;
    application.Put(connect);
    const CapiMessage conf = application.Expect(CapiCmdConnect, CapiConf);
    EXPECT_EQ(conf.Number, 4);
    EXPECT_EQ(conf.Info, 0);
    const std::uint32_t plci = conf.Address;
    EXPECT_EQ(plci & 0xFF, 1u);

    CapiFarEndFrame frame;
    ASSERT_TRUE(far.WaitFor(FarOffered, frame, 3000));
    const CapiCallDetails offered = ParseCallDetails(frame.Payload);
    EXPECT_EQ(offered.Called, "05678");
    EXPECT_EQ(offered.Calling, "12");
    EXPECT_EQ(offered.Cip, 2);
    EXPECT_EQ(offered.B2, 1);
    far.Answer();
    EXPECT_EQ(application.Expect(CapiCmdConnectActive, CapiInd).Address, plci);
    application.Put(Request(CapiCmdConnectB3, CapiReq, plci));
    const std::uint32_t ncci = application.Expect(CapiCmdConnectB3, CapiConf).Address;
    // The B3 address keeps the connection's address in its low 16 bits.
    EXPECT_EQ(ncci & 0xFFFF, plci);
    application.Expect(CapiCmdConnectB3Active, CapiInd);
    ASSERT_TRUE(far.WaitFor(FarAnswer, frame, 3000));

    const std::uint8_t block[] = {0x10, 0x20, 0x30};
    CapiMessage data = Request(CapiCmdDataB3, CapiReq, ncci);
    data.Data = block;
    data.DataLength = 3;
    data.DataHandle = 9;
    application.Put(data);
    EXPECT_EQ(application.Expect(CapiCmdDataB3, CapiConf).DataHandle, 9);
    ASSERT_TRUE(far.WaitFor(FarData, frame, 3000));
    EXPECT_EQ(frame.Payload, (Bytes{0x10, 0x20, 0x30}));

    far.SendData({1, 2, 3, 4});
    const CapiMessage ind = application.Expect(CapiCmdDataB3, CapiInd);
    // ASSERT, because the next line reads four bytes through ind.Data.
    ASSERT_EQ(ind.DataLength, 4);
    EXPECT_EQ(Bytes(ind.Data, ind.Data + 4), (Bytes{1, 2, 3, 4}));

    far.HangUp(0x3490);
    // The B3 connection is cleared before the call itself, and the far end's cause arrives with
    // the second message.
    application.Expect(CapiCmdDisconnectB3, CapiInd);
    EXPECT_EQ(application.Expect(CapiCmdDisconnect, CapiInd).Reason, 0x3490);
}

TEST(CapiSimulator, IncomingCallHasItsNumbersAndElements) {
    Application application;
    CapiMessage listen = Request(CapiCmdListen, CapiReq, 1);
    listen.CipMask = 0x40014;
    application.Put(listen);
    // Taking the confirmation first makes sure that the mask is in force when the call comes. Its
    // bit 2 admits the call's CIP value 2.
    application.Expect(CapiCmdListen, CapiConf);
    CapiFarEnd far;
    ASSERT_TRUE(far.Connect(gCapiSimulator.FarEndPort()));
    // Details hold bare contents, and the exchange adds the length bytes. The calling number
    // becomes 8 long: type, presentation and six digits. The 0x81 before the called digits is not
    // set here but supplied along the way.
    CapiCallDetails details;
    details.Called = "5678";
    details.Calling = "030123";
    details.Cip = 2;
    details.CallingType = 0x01;
    details.Presentation = 0x80;
    details.Bc = {0x88, 0x90, 0x21, 0x48, 0x00, 0xBB};
    details.CalledSubaddress = {0x80, 0x50};
    far.PlaceCall(details);
    const CapiMessage ind = application.Expect(CapiCmdConnect, CapiInd);
    EXPECT_EQ(ind.CipValue, 2);
    EXPECT_EQ(ind.CalledPartyNumber, (CapiStruct{5, 0x81, '5', '6', '7', '8'}));
    EXPECT_EQ(ind.CallingPartyNumber, (CapiStruct{8, 0x01, 0x80, '0', '3', '0', '1', '2', '3'}));
    EXPECT_EQ(ind.Bc, (CapiStruct{6, 0x88, 0x90, 0x21, 0x48, 0x00, 0xBB}));
    EXPECT_EQ(ind.CalledPartySubaddress, (CapiStruct{2, 0x80, 0x50}));

    CapiMessage reject = Request(CapiCmdConnect, CapiResp, ind.Address);
    reject.Reject = 2;
    application.Put(reject);
    CapiFarEndFrame frame;
    ASSERT_TRUE(far.WaitFor(FarReject, frame, 3000));
    EXPECT_EQ(frame.Value(), 2);
    // A rejected call still ends with a disconnect indication.
    application.Expect(CapiCmdDisconnect, CapiInd);
}

TEST(CapiSimulator, ChosenInfoAndTransparentPacing) {
    Application application;
    CapiFarEnd far;
    ASSERT_TRUE(far.Connect(gCapiSimulator.FarEndPort()));
    // Two frames are sent, so the count is 2. Waiting for one could let the request overtake the
    // chosen info.
    ASSERT_TRUE(HandledByExchange(
        [&] {
            far.Listen("");
            far.SetNextInfo(CapiCmdConnect, 0x2003);
        },
        2));
    CapiMessage connect = Request(CapiCmdConnect, CapiReq, 1);
    connect.CalledPartyNumber = {3, 0x81, '1', '2'};
    application.Put(connect);
    EXPECT_EQ(application.Expect(CapiCmdConnect, CapiConf).Info, 0x2003);

    // The chosen info held for one request only: the same call put again is offered to the far
    // end.
    connect.BProtocol.Present = true;
    // B1 protocol 1 is the bit-transparent 64 kbit/s channel, which carries 8,000 bytes a second.
    connect.BProtocol.B1 = 1;
    application.Put(connect);
    const std::uint32_t plci = application.Expect(CapiCmdConnect, CapiConf).Address;
    CapiFarEndFrame frame;
    ASSERT_TRUE(far.WaitFor(FarOffered, frame, 3000));
    far.Answer();
    application.Expect(CapiCmdConnectActive, CapiInd);
    application.Put(Request(CapiCmdConnectB3, CapiReq, plci));
    const std::uint32_t ncci = application.Expect(CapiCmdConnectB3, CapiConf).Address;
    application.Expect(CapiCmdConnectB3Active, CapiInd);
    const Bytes quarter(1280, 0xAA);
    CapiMessage data = Request(CapiCmdDataB3, CapiReq, ncci);
    data.Data = quarter.data();
    data.DataLength = 1280;
    // Taken before Put, so the time covers the whole wait for the confirmation: 1280 / 8000 is
    // 0.16 s, and the bound below leaves 10 ms of tolerance.
    const auto sent = std::chrono::steady_clock::now();
    application.Put(data);
    application.Expect(CapiCmdDataB3, CapiConf);
    // 1,280 samples take 160 ms on the line.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 150ms);
}

} // namespace
