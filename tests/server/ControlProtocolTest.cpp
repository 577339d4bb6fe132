/*
 * Drives the server from outside: control and terminal clients send AT commands, while test
 * sockets play the device and the configurator that is called back. The ServerLoopback tests start
 * a server with an option text and then compare what each peer receives. CallTerminalPort builds
 * on this with a device call that has already identified itself and a client that watches the
 * announcements. The ServerRelay tests run without a server: they put a record of their own into
 * the global tables and call the relay and routing functions directly, so they reset the shared
 * options and ids first and give back id and record at the end.
 */
#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTcpLine.h"
#include "server/ControlProtocol.h"
#include "server/LineConnectionTable.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "server/TerminalRelay.h"
#include "tests/server/LoopbackSupport.h"
#include "tools/devsim/IdentificationRecord.h"
#include "tests/server/ServerTestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace loopback;

using namespace std::chrono_literals;

// Terminal chooses the port the client connects to, Line goes out as it stands with its own line
// end, and an empty Reply means that the server answers nothing.
struct ReplyCase {
    bool Terminal;
    std::string Line;
    std::string Reply;
};

TEST_F(ServerLoopback, CommandRepliesAreExactAndTheLineStaysUsable) {
    Start();
    // The lengths lie around the limit of a command line: 126 characters are still obeyed, 127
    // bring no reply, and 130 bring ERROR.
    const std::string command126 = "AT&A" + std::string(122, 'x');
    const std::string command127 = "AT&A" + std::string(123, 'x');
    const std::string command130 = "AT&A" + std::string(126, 'x');
    const ReplyCase cases[] = {
        {false, "AT&A\r\n", "AKTIV\r\n"},
        {false, "AT&Q\r\n", Z("ERROR\r\n")},
        {false, "AT&S\n", "v=3.29c c=0 b=0 g=0\r\n"},
        {false, "atdt12345\r\n", Z("ERROR\r\n")},
        {false, command126 + "\n", "AKTIV\r\n"},
        {false, command127 + "\n", ""},
        {false, command130 + "\n", Z("ERROR\r\n")},
        {false, "ATC12345678\r\n", Z("CONNECT_FAIL '0109' '12345678'\r\n")},
        {false, "ATDT12345&W\r\n", Z("ERROR\r\n")},
        {false, "ATH\r\n", Z("OK\r\n")},
        {true, "at&a\r\n", "AKTIV\r\n"},
        {true, "ATX\r\n", Z("ERROR\r\n")},
    };
    for (const ReplyCase& row : cases) {
        SCOPED_TRACE(row.Line);
        Peer client = row.Terminal ? Terminal() : Control();
        // A plain AT&A follows each line. Its AKTIV ends the wait even where the row expects no
        // reply, and shows that the connection still takes commands.
        client.Send(row.Line + "AT&A\r\n");
        const std::string got = client.ReadUntil(row.Reply + "AKTIV\r\n");
        EXPECT_TRUE(got.ends_with(row.Reply + "AKTIV\r\n")) << got;
        if (row.Line.starts_with("AT&S")) {
            // The row holds only the end of the status line, so its beginning is checked here.
            EXPECT_TRUE(got.starts_with("m= n= d= v=3.29c")) << got;
        }
    }
}

TEST_F(ServerLoopback, DialWithoutDeviceListenerFailsWithoutConnecting) {
    Start();
    Peer client = Control();
    client.Send("ATDT10.0.0.1\r\n");
    const std::string got = client.ReadUntil("''\r\n");
    // The failed dial may be reported in either form. Both end in two quotes and a line end, so
    // the read above stops at whichever comes.
    EXPECT_TRUE(got == Z("OK\r\n") + Z("CONNECT_FAIL '0101' ''\r\n") || got == Z("OK\r\n") + Z("DISCONNECT ''\r\n"))
        << got;
    // The refused dial gave its connection id back: the table still has room for 30 calls.
    for (int i = 0; i < LineConnectionTable::Capacity; ++i) {
        // If the dial had kept its id, the last of these calls would find the table full and
        // return -1.
        const int id = gLineConnectionTable.AllocateConnectionId(LineTcp, false);
        ASSERT_NE(id, -1);
    }
    for (int id = 0; id < LineConnectionTable::Capacity; ++id) {
        // Ids are numbered from 0 to Capacity - 1, so counting through them frees the whole table
        // for the tests that follow.
        gLineConnectionTable.FreeConnectionId(id);
    }
}

TEST_F(ServerLoopback, RefusedDeviceConnectReportsTheWinSockCode) {
    Start("/p");
    // Bound but not listening: a connect is refused, and no other socket can take the port meanwhile.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    // The bind asked for port 0; this is the port the kernel chose.
    const std::uint16_t closedPort = ntohs(address.sin_port);
    Peer client = Control();
    client.Send("ATDT127.0.0.1:" + std::to_string(closedPort) + "\r\n");
    // OK answers the command itself, and the outcome of the connect follows as a line of its own.
    EXPECT_EQ(client.ReadUntil("''\r\n"), Z("OK\r\n") + Z("CONNECT_FAIL '403d' ''\r\n"));
    ::close(holder);
}

TEST_F(ServerLoopback, TransparentCallBackPassesBytesBothWays) {
    Start("/p");
    PeerListener device;
    PeerListener configurator;
    Peer client = Control();
    // With &tt and a port the server dials the device, connects back to the listener on that port
    // and joins the two without looking at the bytes. With a single &t, as in the next test,
    // control bytes are checked.
    client.Send("ATDT127.0.0.1:" + std::to_string(device.Port()) + "&tt" + std::to_string(configurator.Port()) +
                "\r\n");
    Peer callBack(configurator.Accept());
    Peer deviceEnd(device.Accept());
    ASSERT_GE(callBack.Socket(), 0);
    ASSERT_GE(deviceEnd.Socket(), 0);
    EXPECT_EQ(client.ReadUntil("CONNECT ''\r\n"), Z("OK\r\n") + Z("CONNECT ''\r\n"));
    // The length is given because the text holds a zero byte, at which the string would otherwise
    // end. The 0x03 among the bytes is one that a terminal call back refuses.
    const std::string toDevice("\x01\x02\x03\x1b\x00\xff", 6);
    callBack.Send(toDevice);
    EXPECT_EQ(deviceEnd.ReadUntil(toDevice), toDevice);
    // The literal is in two parts because a, b and c are hex digits and would otherwise be read as
    // part of the \x00 escape.
    const std::string toClient("\x03\x15\x00" "abc", 6);
    deviceEnd.Send(toClient);
    EXPECT_EQ(callBack.ReadUntil(toClient), toClient);
    ::shutdown(deviceEnd.Socket(), SHUT_RDWR);
    // The device's hang-up is reported on the control connection that dialled, not on the call
    // back.
    EXPECT_TRUE(client.ReadUntil("DISCONNECT").ends_with(Z("DISCONNECT ''\r\n")));
}

TEST_F(ServerLoopback, TerminalCallBackRefusesControlBytes) {
    Start("/p");
    PeerListener device;
    PeerListener configurator;
    Peer client = Control();
    client.Send("ATDT127.0.0.1:" + std::to_string(device.Port()) + "&t" + std::to_string(configurator.Port()) +
                "\r\n");
    Peer callBack(configurator.Accept());
    Peer deviceEnd(device.Accept());
    client.ReadUntil("CONNECT ''\r\n");
    EXPECT_EQ(deviceEnd.ReadUntil(IdentifyFrame), IdentifyFrame) << "the session asks who the device is";
    // Drops the identify frame, so that the next comparison sees only the bytes typed at the call
    // back.
    deviceEnd.Take();
    callBack.Send("\x04\x1b");
    EXPECT_EQ(deviceEnd.ReadUntil("\x04\x1b"), "\x04\x1b");
    // 0x04 and 0x1b went through above, but 0x03 is refused. The error goes to the control client,
    // and the call back is closed rather than just losing the byte.
    callBack.Send("\x03");
    EXPECT_NE(client.ReadUntil("$3\r\n").find("FEHLER '' 512: Unzulässiges Steuerzeichen $3\r\n"),
              std::string::npos);
    EXPECT_TRUE(callBack.ReadUntilClosed());
}

TEST_F(ServerLoopback, CallBackPortOutOfRangeIsRefused) {
    Start("/p");
    Peer client = Control();
    // 70000 does not fit into a 16-bit port. The exact comparison below also shows that no OK came
    // first, so the command is refused as a whole, and that the next command is still answered.
    client.Send("ATDT127.0.0.1:23&t70000\r\nAT&A\r\n");
    EXPECT_EQ(client.ReadUntil("AKTIV\r\n"),
              "CONNECT_FAIL '0108' '00000000': Terminalverbindung zum Konfigurator wegen $107 nicht aufgebaut\r\n"
              "AKTIV\r\n");
}

TEST_F(ServerLoopback, TerminalRelayEndsOnAbort) {
    Start("/p");
    PeerListener device;
    Peer client = Terminal();
    client.Send("atdt127.0.0.1:" + std::to_string(device.Port()) + "\r\n");
    Peer deviceEnd(device.Accept());
    EXPECT_EQ(client.ReadUntil("CONNECT ''\r\n"), Z("OK\r\n") + Z("CONNECT ''\r\n"));
    client.Take();
    client.Send("hello");
    EXPECT_EQ(deviceEnd.ReadUntil("hello"), "hello");
    // On the terminal port the client's bytes go to the device until this sequence, which ends the
    // call.
    client.Send("+++ATH");
    // The relay lets the line go a second after the abort; a loaded machine needs more room.
    EXPECT_TRUE(deviceEnd.ReadUntilClosed(10s));
    EXPECT_TRUE(client.ReadUntil("DISCONNECT ''\r\n", 10s).ends_with(Z("DISCONNECT ''\r\n")));
}

TEST_F(ServerLoopback, DeviceListenerTakesThirtyCalls) {
    Start("/p");
    std::vector<std::unique_ptr<Peer>> devices;
    for (int i = 0; i < LineConnectionTable::Capacity; ++i) {
        devices.push_back(std::make_unique<Peer>(Connect(gBoundPorts.Device)));
    }
    // A connect succeeds as soon as the kernel has queued it, before the server has seen the call.
    // Without this wait the extra call could be counted while some of the others were still
    // queued.
    ASSERT_TRUE(WaitUntil([] { return gDeviceConnectionList.CountConnections() == LineConnectionTable::Capacity; }));
    Peer extra(Connect(gBoundPorts.Device));
    // The extra call does get a connection, since the kernel completes it; the server then closes
    // it because the table is full.
    EXPECT_TRUE(extra.ReadUntilClosed());
    devices.back()->ReadAvailable();
    EXPECT_FALSE(devices.back()->Closed()) << "the listener took the last one in before the extra call";
    Peer watcher = Control();
    EXPECT_EQ(watcher.Probe(), "");
    // Closing one device that never identified itself must be announced to the watching control
    // client, with the caller's address in place of a number.
    devices.front().reset();
    EXPECT_NE(watcher.ReadUntil("CALL_FAIL").find("CALL_FAIL '127.0.0.1'\r\n"), std::string::npos);
}

TEST_F(ServerLoopback, ClientsOutsideTheAllowListAreClosed) {
    Start("/bind=0.0.0.0 /allow=127.0.0.1");
    Peer allowed = Control();
    allowed.Send("AT&A\r\n");
    EXPECT_EQ(allowed.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.2", &own.sin_addr);
    // Binding before the connect fixes the source address to a second loopback address that the
    // allow list does not name. Linux takes it without any set-up, as the whole loopback network
    // is local.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&own), sizeof own), 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(gBoundPorts.Configurator);
    ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    // The connect itself succeeds even for a refused client, because the address is checked after
    // the connection is made. The refusal shows as a close without a single byte of reply.
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    Peer refused(socket);
    refused.Send("AT&A\r\n");
    EXPECT_TRUE(refused.ReadUntilClosed());
    EXPECT_EQ(refused.Take(), "");
}

// A device call whose identification asks for a terminal, a watching control client, and the
// call terminal port that the call's session opens for it.
class CallTerminalPort : public ServerLoopback {
protected:
    void Open(std::chrono::milliseconds wait) {
        Start("/p");
        // Has to be set before the device calls in, since the session of that call waits for this
        // long.
        gServerOptions.CallTerminalWait = wait;
        watcher_ = std::make_unique<Peer>(Connect(gBoundPorts.Configurator));
        // The AKTIV shows that the server has taken the watcher in. Only then may the device call,
        // or the announcement could go out before the watcher is there to get it.
        watcher_->Send("AT&A\r\n");
        ASSERT_EQ(watcher_->ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
        watcher_->Take();
        device_ = std::make_unique<Peer>(Connect(gBoundPorts.Device));
        ASSERT_EQ(device_->ReadUntil(IdentifyFrame), IdentifyFrame);
        device_->Take();
        devsim::DeviceIdentity identity;
        identity.CallType = 'T';
        // The leading 0x06 acknowledges the server's identify frame, and the identification record
        // follows in a frame of its own, which the server acknowledges with the same byte.
        device_->Send("\x06" + DeviceFrame('1', 'a', devsim::IdentificationRecord(identity)));
        ASSERT_EQ(device_->ReadUntil("\x06"), "\x06") << "the server acknowledges the identification";
        device_->Take();
    }
    // The port of the announcement "CALL_TERM '12345678' '127.0.0.1' '<port>' '000'".
    std::uint16_t AnnouncedPort() {
        const std::string head = "CALL_TERM '12345678' '127.0.0.1' '";
        const std::string got = watcher_->ReadUntil("' '000'\r\n");
        // UntilCallEnd measures from this moment, so AnnouncedPort has to be called first.
        announced_ = std::chrono::steady_clock::now();
        const std::size_t at = got.find(head);
        EXPECT_NE(at, std::string::npos) << got;
        // The number starts right after the head, and stoi stops at the closing quote: 40123'
        // gives 40123. Without an announcement the result is 0, which the tests refuse as a port.
        return at != std::string::npos ? std::uint16_t(std::stoi(got.substr(at + head.size()))) : 0;
    }
    // The time from the announcement until the call ended by itself (CALL_END), or none.
    std::optional<std::chrono::steady_clock::duration> UntilCallEnd() {
        const std::string end = "CALL_END '12345678' '127.0.0.1'\r\n";
        // The read can also end because its time is up, so the text is searched again before the
        // call counts as ended.
        if (watcher_->ReadUntil(end).find(end) == std::string::npos) {
            return std::nullopt;
        }
        return std::chrono::steady_clock::now() - announced_;
    }
    // The test framework calls only this override, so the base class has to be called from here,
    // after both peers have closed.
    void TearDown() override {
        watcher_.reset();
        device_.reset();
        ServerLoopback::TearDown();
    }

    std::unique_ptr<Peer> device_;
    std::unique_ptr<Peer> watcher_;
    std::chrono::steady_clock::time_point announced_;
};

TEST_F(CallTerminalPort, AnnouncedPortRelaysItsClientWithoutAbortCheck) {
    Open(3000ms);
    const std::uint16_t port = AnnouncedPort();
    ASSERT_NE(port, 0);
    TakeLogLines();
    auto client = std::make_unique<Peer>(Connect(port));
    ASSERT_GE(client->Socket(), 0);
    // On this port the abort sequence is ordinary data. The whole text reaches the device, whereas
    // on the terminal port it would end the call.
    client->Send("x+++ATHy");
    EXPECT_EQ(device_->ReadUntil("x+++ATHy"), "x+++ATHy");
    device_->Send("from device");
    EXPECT_EQ(client->ReadUntil("from device"), "from device");
    EXPECT_TRUE(LogHas(TakeLogLines(), "Accepted Terminal Connection to <127.0.0.1> via port <" +
                                           std::to_string(port) + ">"));
    client.reset();
    const auto took = UntilCallEnd();
    ASSERT_TRUE(took.has_value()) << "the client's close ends the relay and the call goes on to its end";
    // The call ended before the wait for a client would have run out, so it was the close that
    // ended it and not the timer.
    EXPECT_LT(*took, 3000ms);
}

TEST_F(CallTerminalPort, AttachByAtcEndsTheWait) {
    Open(3000ms);
    ASSERT_NE(AnnouncedPort(), 0);
    // Clears the announcement, so that the reply to ATC can be compared as a whole.
    watcher_->Take();
    watcher_->Send("ATC12345678\r\n");
    EXPECT_EQ(watcher_->ReadUntil("CONNECT '12345678'\r\n"), "CONNECT '12345678'\r\n");
    // The record comes with a hold for the test, which counts in UseCount and is given back by
    // LowerUseCount below.
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    // Held by the client and by the test, no longer by the call's own session.
    EXPECT_TRUE(WaitUntil([&] { return record->UseCount <= 2; })) << "the call's session has ended";
    record->LowerUseCount();
    EXPECT_EQ(watcher_->Probe().find("CALL_END"), std::string::npos) << "the call now belongs to the client";
    device_->ReadAvailable();
    EXPECT_FALSE(device_->Closed());
}

TEST_F(CallTerminalPort, WaitWithoutClientEndsAfterItsTime) {
    Open(300ms);
    const std::uint16_t port = AnnouncedPort();
    ASSERT_NE(port, 0);
    const auto took = UntilCallEnd();
    ASSERT_TRUE(took.has_value());
    // Nobody connects to the port, so the call ends only after the full wait, and the port is
    // closed with it: the connect below fails.
    EXPECT_GE(*took, 300ms);
    EXPECT_EQ(Connect(port), -1);
}

TEST_F(ServerLoopback, TerminalCallBackGetsTheDeviceText) {
    Start("/p");
    PeerListener device;
    PeerListener configurator;
    Peer client = Control();
    client.Send("ATDT127.0.0.1:" + std::to_string(device.Port()) + "&t" + std::to_string(configurator.Port()) +
                "\r\n");
    Peer callBack(configurator.Accept());
    Peer deviceEnd(device.Accept());
    ASSERT_GE(callBack.Socket(), 0);
    ASSERT_GE(deviceEnd.Socket(), 0);
    client.ReadUntil("CONNECT ''\r\n");
    deviceEnd.Send("login:\n");
    EXPECT_EQ(callBack.ReadUntil("login:\n"), "login:\n");
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    deviceEnd.Send("ab");
    // Waits until both bytes are in the line buffer. Otherwise, seeing nothing new at the call
    // back could just mean that they had not arrived yet. The buffer is shared with the server's
    // threads and is read only under ReceiveLock.
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard receive(record->Link.ReceiveLock);
        return record->Link.TerminalLineLength == 2;
    })) << "a piece goes at a line feed";
    record->LowerUseCount();
    EXPECT_EQ(callBack.ReadAvailable(), "login:\n");
    deviceEnd.Send("cd\n");
    // The text read so far is kept until Take, so the first line shows up again before the joined
    // one.
    EXPECT_EQ(callBack.ReadUntil("abcd\n"), "login:\nabcd\n");
}

TEST_F(ServerLoopback, WaitingDeviceTextOfTerminalCallBackIsLogged) {
    Start("/p");
    PeerListener device;
    PeerListener configurator;
    Peer client = Control();
    client.Send("ATDT127.0.0.1:" + std::to_string(device.Port()) + "&t" + std::to_string(configurator.Port()) +
                "\r\n");
    Peer callBack(configurator.Accept());
    Peer deviceEnd(device.Accept());
    client.ReadUntil("CONNECT ''\r\n");
    DeviceConnection* record = WaitForCall();
    ASSERT_NE(record, nullptr);
    TakeLogLines();
    {
        // The lock is held only for this block: the session needs it to take the text out, and the
        // wait below would never end if it were still held.
        std::lock_guard receive(record->Link.ReceiveLock);
        // The byte 0xe4 is ä in Latin-1, so the text is 6 bytes long. The log line holds it as
        // UTF-8, the two bytes c3 a4.
        std::memcpy(record->Link.DeviceText, "Ready\xe4", 6);
        record->Link.DeviceTextLength = 6;
    }
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard receive(record->Link.ReceiveLock);
        return record->Link.DeviceTextLength == 0;
    }));
    EXPECT_TRUE(LogHas(TakeLogLines(), "Ger\xc3\xa4t:Ready\xc3\xa4"));
    record->LowerUseCount();
}

TEST_F(ServerLoopback, ShutdownLeavesAHangingThreadBehindWithinItsLimit) {
    Start();
    gServerOptions.ShutdownLimit = 300ms;
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    // The thread ignores the shutdown and ends only when the test sets release, so the shutdown
    // has to run into its limit.
    StartServerThread([&release, &done] {
        while (!release) {
            std::this_thread::sleep_for(5ms);
        }
        done = true;
    });
    TakeLogLines();
    const auto start = std::chrono::steady_clock::now();
    ShutdownServer();
    // The limit and the pause are the server's own; the 500 ms on top allow for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms + gServerOptions.ShutdownPause + 500ms);
    EXPECT_TRUE(LogHas(TakeLogLines(), "Shutdown: 1 threads still running, left behind"));
    release = true;
    // The thread refers to release and done on this stack, so the test must not return before the
    // thread has finished with them.
    EXPECT_TRUE(WaitUntil([&done] { return done.load(); }));
}

// A terminal client that does not read: the device's bytes beyond the output buffer are noted lost.
TEST(ServerRelay, UnreadTerminalOutputGetsTheLostNote) {
    ResetServerOptions(gServerOptions);
    gLineConnectionTable.MarkAllFree();
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Small socket buffers fill after a few steps, since nobody reads the other end. What the
    // socket does not take has to wait in the record's output buffer, until that is full as well.
    const int small = 4096;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // A blocking write would stop the test for good once the socket is full.
    MakeNonBlocking(ends[0]);
    const int id = gLineConnectionTable.AllocateConnectionId(LineTcp, false);
    auto* record = new DeviceConnection(ends[0]);
    record->SetConnectionId(id);
    record->SetConnectionState(Connected);
    record->SessionState = SessionTerminalRelay;
    gDeviceConnectionList.Add(record);
    TakeLogLines();
    // Offers 20 x 4000 = 80000 bytes in all. Each step refills the relay buffer as if the device
    // had sent more, and lets the lock go before THelper moves the data on. Lost data is not an
    // error: the result has to stay 0.
    for (int step = 0; step < 20; ++step) {
        {
            std::lock_guard receive(record->Link.ReceiveLock);
            std::memset(record->Link.RelayBuffer, 'd', 4000);
            record->Link.RelayLength = 4000;
        }
        ASSERT_EQ(THelper(*record, ends[0], true), 0);
    }
    EXPECT_TRUE(LogHas(TakeLogLines(), "bytes terminal data lost!! *****"));
    // The note stands in the output itself, where the terminal's user will read it, and the buffer
    // keeps within its size even with the note added.
    const std::string out(reinterpret_cast<char*>(record->TerminalOutBuffer.get()),
                          std::size_t(record->TerminalOutLength));
    EXPECT_NE(out.find("Bytes lost URDO****"), std::string::npos);
    EXPECT_LE(record->TerminalOutLength, int(TerminalOutSize));
    gLineConnectionTable.FreeConnectionId(id);
    record->LowerUseCount();
    gDeviceConnectionList.Remove(record);
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(ServerDial, AddressGroupsLoseTheirLeadingZeros) {
    EXPECT_EQ(NormaliseDialAddress("192.168.001.010:0023"), "192.168.1.10:23");
    EXPECT_EQ(NormaliseDialAddress("10.0.0.1"), "10.0.0.1");
    // A group of zeros alone keeps one of them, so 000 and 00 both become 0. The port after the
    // colon is treated like a group: 0023 becomes 23.
    EXPECT_EQ(NormaliseDialAddress("010.000.00.1"), "10.0.0.1");
}

TEST(ServerCommandLog, PasswordIsMasked) {
    // The password runs from &N to the next &, so the option after it stays readable.
    EXPECT_EQ(MaskedCommandLine("ATDT123&Nsecret&s"), "ATDT123&N******&s");
}

TEST(ServerRelay, OversizedBlockIsNotedAsLost) {
    ResetServerOptions(gServerOptions);
    gLineConnectionTable.MarkAllFree();
    const int id = gLineConnectionTable.AllocateConnectionId(LineTcp, false);
    auto* record = new DeviceConnection(-1);
    record->SetConnectionId(id);
    record->SessionState = SessionTerminalRelay;
    gDeviceConnectionList.Add(record);
    const std::vector<std::uint8_t> block(9000, 'x');
    const auto start = std::chrono::steady_clock::now();
    // The block of 9000 bytes is too large for the relay buffer. The call takes at least 50 ms
    // before it gives up, and then leaves a note with the number of bytes in place of the data.
    RouteReceivedData(id, block.data(), int(block.size()), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record->Link.RelayBuffer), std::size_t(record->Link.RelayLength)),
              "****URDO 9000 Bytes lost****");

    gLineConnectionTable.ChangeConnectionState(id, D_DisconnectPending, 0x3301);
    TakeLogLines();
    // The final change brings the reason 0, which must not replace the 0x3301 stored when the
    // disconnect began; the log line names the earlier reason too.
    gLineConnectionTable.ChangeConnectionState(id, Disconnected, 0);
    EXPECT_EQ(record->LastError, 0x3301);
    EXPECT_TRUE(LogHas(TakeLogLines(), "reason $3301: 'Disconnected'"));
    gLineConnectionTable.FreeConnectionId(id);
    record->LowerUseCount();
    gDeviceConnectionList.Remove(record);
}

} // namespace
