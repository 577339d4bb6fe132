/*
 * Runs the line functions against a lines file that each test writes into a temporary working
 * directory. Simulated lines name a TCP port, where a loopback Listener plays the called device.
 * Control goes from initialising to opening a line and making a call; the outcome then comes back
 * as queued messages, which Next takes one by one, so the tests also fix their order.
 */
#include "platform/tapi/TapiLines.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A loopback listener standing for the device a simulated line reaches.
class Listener {
public:
    // The address keeps port 0, so the system picks a free port; getsockname then reads back which
    // one, for the lines file.
    Listener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 1);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket_); }
    std::uint16_t Port() const { return port_; }
    // Waits at most three seconds and then gives -1, so a call that never connects fails the test
    // instead of blocking it in accept.
    int Accept() const {
        pollfd entry{socket_, POLLIN, 0};
        return ::poll(&entry, 1, 3000) > 0 ? ::accept(socket_, nullptr, nullptr) : -1;
    }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

class TapiLinesTest : public ::testing::Test {
protected:
    // Initialise writes TapiLinesFileName without adding a directory, so the working directory is
    // moved to keep test files out of the real one.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override {
        lineShutdown(app_);
        // The old directory comes back before dir_ is destroyed, so the process is not left in a
        // directory that is being removed.
        std::filesystem::current_path(previous_);
    }
    std::uint32_t Initialise(const std::string& lines) {
        // The file has to be there before the initialising call, whose device count depends on it.
        TempDir::WriteFile(TapiLinesFileName, lines);
        std::uint32_t devices = 0;
        std::uint32_t version = 0x20002;
        EXPECT_EQ(lineInitializeExA(&app_, "test", &devices, &version, LINEINITIALIZEEXOPTION_USEEVENT), 0);
        return devices;
    }
    LineMessage Next() {
        LineMessage message;
        EXPECT_EQ(lineGetMessage(app_, &message, 3000), 0);
        return message;
    }

    TempDir dir_;
    std::filesystem::path previous_;
    HLINEAPP app_ = 0;
};

TEST_F(TapiLinesTest, LinesFileGivesTheDevicesAndTheirNames) {
    // The comment, the section heading and the entry without an equals sign give no device. The
    // two left get the ids 0 and 1, and the blanks before Sim do not become part of its name.
    ASSERT_EQ(Initialise("# comment\n[Lines]\nModem A = /dev/ttyS0 ATZ\nno value\n  Sim = sim:4000\n"), 2u);
    std::uint32_t version = 0;
    EXPECT_EQ(lineNegotiateAPIVersion(app_, 0, 0x10000, 0x10004, &version), LINEERR_INCOMPATIBLEAPIVERSION);
    // The high word is the major version and the low word the minor one: the range 2.0 to 3.0
    // settles on 2.2, while 1.0 to 1.4 above has nothing in common with it.
    EXPECT_EQ(lineNegotiateAPIVersion(app_, 1, 0x20000, 0x30000, &version), 0);
    EXPECT_EQ(version, 0x20002u);
    EXPECT_EQ(lineNegotiateAPIVersion(app_, 2, 0x20000, 0x20002, &version), LINEERR_BADDEVICEID);
    LineDevCaps caps;
    // The caller states the room it offers before the call; UsedSize tells afterwards how much was
    // filled.
    caps.TotalSize = 1000;
    ASSERT_EQ(lineGetDevCapsA(app_, 0, version, &caps), 0);
    EXPECT_EQ(caps.LineName, "Modem A");
    EXPECT_GE(caps.UsedSize, 252u);
    EXPECT_EQ(caps.BearerModes & LINEBEARERMODE_VOICE, LINEBEARERMODE_VOICE);
    EXPECT_EQ(caps.MediaModes & LINEMEDIAMODE_DATAMODEM, LINEMEDIAMODE_DATAMODEM);
    EXPECT_EQ(caps.StringFormat, STRINGFORMAT_ASCII);
    ASSERT_EQ(lineGetDevCapsA(app_, 1, version, &caps), 0);
    EXPECT_EQ(caps.LineName, "Sim");
}

TEST_F(TapiLinesTest, SimulatedCallConnectsCarriesBytesAndDropsThroughItsStates) {
    Listener device;
    ASSERT_EQ(Initialise("Sim = sim:" + std::to_string(device.Port()) + "\n"), 1u);
    HLINE line = 0;
    ASSERT_EQ(lineOpenA(app_, 0, &line, 0x20002, 0, 77, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM), 0);
    HCALL call = 0;
    // Making a call is asynchronous: a positive result is only a request number, and the
    // LINE_REPLY message with the same number in Param1 reports the outcome.
    const std::int32_t request = lineMakeCallA(line, &call, "0301234", 0, nullptr, 0);
    ASSERT_GT(request, 0);
    const int far = device.Accept();
    ASSERT_GE(far, 0);

    const LineMessage reply = Next();
    EXPECT_EQ(reply.MessageId, LINE_REPLY);
    EXPECT_EQ(reply.Param1, static_cast<std::uint32_t>(request));
    EXPECT_EQ(reply.Param3, call) << "the reply carries the call's handle";
    // 77 is the instance value given to lineOpenA; it comes back with the line's messages.
    EXPECT_EQ(reply.CallbackInstance, 77u);
    for (const std::uint32_t state : {LINECALLSTATE_PROCEEDING, LINECALLSTATE_CONNECTED}) {
        const LineMessage message = Next();
        EXPECT_EQ(message.MessageId, LINE_CALLSTATE);
        EXPECT_EQ(message.Device, call);
        EXPECT_EQ(message.Param1, state);
    }
    VarString id;
    id.TotalSize = 284;
    ASSERT_EQ(lineGetIDA(line, 0, call, LINECALLSELECT_CALL, &id, "comm/datamodem"), 0);
    EXPECT_EQ(id.StringFormat, STRINGFORMAT_BINARY);
    ASSERT_GE(id.Value.size(), 4u);
    int stream = -1;
    // The first four bytes of the value are the descriptor of the call's data stream, copied out
    // because the byte buffer need not be aligned for an int.
    std::memcpy(&stream, id.Value.data(), 4);
    ASSERT_GE(stream, 0);
    ASSERT_EQ(::write(stream, "ab", 2), 2);
    char got[2] = {};
    ASSERT_EQ(::recv(far, got, 2, MSG_WAITALL), 2);
    EXPECT_EQ(std::string(got, 2), "ab");
    ::close(stream);

    // Ending a call takes two drops: the first leads to DISCONNECTED, the second to IDLE, and only
    // then is the call released and the line closed.
    ASSERT_EQ(lineDrop(call, nullptr, 0), 0);
    EXPECT_EQ(Next().Param1, LINECALLSTATE_DISCONNECTED);
    ASSERT_EQ(lineDrop(call, nullptr, 0), 0);
    EXPECT_EQ(Next().Param1, LINECALLSTATE_IDLE);
    EXPECT_EQ(::recv(far, got, 1, 0), 0) << "the far end sees the call end";
    ::close(far);
    EXPECT_EQ(lineDeallocateCall(call), 0);
    EXPECT_EQ(lineClose(line), 0);
}

TEST_F(TapiLinesTest, FarEndThatHangsUpDisconnectsAndShutdownEndsTheMessageWait) {
    Listener device;
    ASSERT_EQ(Initialise("Sim = sim:" + std::to_string(device.Port()) + "\n"), 1u);
    HLINE line = 0;
    ASSERT_EQ(lineOpenA(app_, 0, &line, 0x20002, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM), 0);
    HCALL call = 0;
    // An empty number is refused at once and queues no message, so the next message belongs to the
    // second call.
    ASSERT_EQ(lineMakeCallA(line, &call, "", 0, nullptr, 0), LINEERR_INVALPARAM);
    ASSERT_GT(lineMakeCallA(line, &call, "1", 0, nullptr, 0), 0);
    ::close(device.Accept());
    EXPECT_EQ(Next().MessageId, LINE_REPLY);
    // The device hangs up right after accepting, yet the connected state must still be reported
    // before the disconnect.
    for (const std::uint32_t state :
         {LINECALLSTATE_PROCEEDING, LINECALLSTATE_CONNECTED, LINECALLSTATE_DISCONNECTED}) {
        EXPECT_EQ(Next().Param1, state);
    }
    lineShutdown(app_);
    LineMessage message;
    // The timeout means wait without end, so the test finishes only because the handle is no
    // longer known after the shutdown.
    EXPECT_EQ(lineGetMessage(app_, &message, 0xFFFFFFFF), LINEERR_INVALAPPHANDLE);
}

} // namespace
