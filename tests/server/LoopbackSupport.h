#pragma once

// Loopback peers of the server for the tests: clients of its ports, device ends, and the
// server itself started on free ports.

#include "server/DeviceConnectionList.h"
#include "server/Layer2.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace loopback {

using namespace std::chrono_literals;

inline int Connect(std::uint16_t port, const char* address = "127.0.0.1") {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &target.sin_addr);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// A loopback peer: a client of the server or the device/configurator end of a connection.
class Peer {
public:
    explicit Peer(int socket) : socket_(socket) {}
    ~Peer() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    Peer(Peer&& other) noexcept
        : socket_(std::exchange(other.socket_, -1)), received_(std::move(other.received_)), closed_(other.closed_) {}
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Send(const std::string& bytes) const { ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads until `text` has arrived (or the peer closed, or the time ran out); all bytes so far.
    // The limit leaves room for a busy two-core machine: a passing read ends when its text is there.
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds limit = 10000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (received_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (!ReadSome(20)) {
                break;
            }
        }
        return received_;
    }
    // Everything that arrives within `time`.
    std::string ReadFor(std::chrono::milliseconds time) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline && ReadSome(10)) {
        }
        return received_;
    }
    // Reads until the peer closed, at most `limit`; whether it did.
    bool ReadUntilClosed(std::chrono::milliseconds limit = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!closed_ && std::chrono::steady_clock::now() < deadline && ReadSome(20)) {
        }
        return closed_;
    }
    // What has arrived by now, without waiting.
    std::string ReadAvailable() {
        while (ReadSome(0) && Pending()) {
        }
        return received_;
    }
    std::string Take() { return std::exchange(received_, std::string()); }
    // Sends a status request and reads until its answer came: proof that the server has handled
    // everything before it. Takes and returns what came before the answer (all bytes when no
    // answer came in time).
    std::string Probe(std::chrono::milliseconds limit = 3000ms) {
        Send("AT&S\r\n");
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::size_t end = std::string::npos;
        while ((end = StatusAnswerEnd()) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (!ReadSome(20)) {
                break;
            }
        }
        if (end == std::string::npos) {
            return Take();
        }
        const std::size_t begin = received_.rfind("m=", end);
        std::string before = received_.substr(0, begin);
        received_.erase(0, end);
        return before;
    }
    bool Closed() const { return closed_; }
    int Socket() const { return socket_; }

private:
    // The end of the first status answer ("m=... g=<n>\r\n"), npos while none has come.
    std::size_t StatusAnswerEnd() const {
        const std::size_t field = received_.find(" g=");
        const std::size_t end = field == std::string::npos ? field : received_.find("\r\n", field);
        return end == std::string::npos ? end : end + 2;
    }
    bool Pending() const {
        pollfd ready{socket_, POLLIN, 0};
        return ::poll(&ready, 1, 0) > 0;
    }
    bool ReadSome(int timeoutMs) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) <= 0) {
            return true;
        }
        char buffer[4096];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int socket_;
    std::string received_;
    bool closed_ = false;
};

// A listening socket on a free loopback port.
class PeerListener {
public:
    PeerListener() {
        std::uint16_t bound = 0;
        int error = 0;
        const char* step = "";
        socket_ = OpenListener(0x7F000001, 0, 5, bound, error, step);
        port_ = bound;
    }
    ~PeerListener() { ::close(socket_); }
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;
    std::uint16_t Port() const { return port_; }
    int Accept(int timeoutMs = 3000) const {
        return WaitReadable(socket_, timeoutMs) ? ::accept(socket_, nullptr, nullptr) : -1;
    }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

// A loopback port bound and never listened on, held while the object lives: a connect to it is
// refused, and no listener of a program running beside can take the port meanwhile.
class RefusingPort {
public:
    RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof own;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&own), size) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&own), &size) == 0) {
            port_ = ntohs(own.sin_port);
        }
    }
    ~RefusingPort() { ::close(socket_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    // 0 when no port could be bound.
    std::uint16_t Port() const { return port_; }

private:
    int socket_;
    std::uint16_t port_ = 0;
};

// '1' 'A': the session's first frame to every device.
const std::string IdentifyFrame = "\x02\x31\x41\x72\x03";

// A frame as a device codes it: not numbered, not shifted.
inline std::string DeviceFrame(std::uint8_t group, std::uint8_t command, const std::vector<std::uint8_t>& payload) {
    auto link = std::make_unique<LinkState>();
    std::string bytes(static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(payload.size()))), '\0');
    int length = 0;
    EncodeFrame(link.get(), group, command, payload.data(), static_cast<int>(payload.size()),
                reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &length);
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

inline std::string Z(const std::string& text) {
    return text + std::string(1, '\0');
}

class ServerLoopback : public ::testing::Test {
protected:
    // `adjust` sets further options before the server's threads read them.
    void Start(const std::string& options = "", const std::function<void(ServerOptions&)>& adjust = {}) {
        ResetServerOptions(gServerOptions);
        ParseOptions(options, gServerOptions);
        gServerOptions.ConfiguratorPort = 0;
        gServerOptions.TerminalPort = 0;
        gServerOptions.DevicePort = 0;
        gServerOptions.CallTerminalWait = 400ms;
        gServerOptions.ShutdownPause = 10ms;
        gServerOptions.HangUpPause = 10ms;
        gServerOptions.ShutdownLimit = 5000ms;
        if (adjust) {
            adjust(gServerOptions);
        }
        StartServerMainThread();
        WaitUntil([] {
            return gBoundPorts.Configurator != 0 && gBoundPorts.Terminal != 0 &&
                   (!gServerOptions.DeviceListener || gBoundPorts.Device != 0);
        });
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            ShutdownServer();
        }
        EXPECT_EQ(gDeviceConnectionList.CountConnections(), 0);
    }
    Peer Control() { return Peer(Connect(gBoundPorts.Configurator)); }
    Peer Terminal() { return Peer(Connect(gBoundPorts.Terminal)); }

    WorkingDirectory directory_;
    bool started_ = false;
};

// The one record of the registry, held; null when none came within the time.
inline DeviceConnection* WaitForCall() {
    DeviceConnection* record = nullptr;
    WaitUntil([&] {
        record = gDeviceConnectionList.First();
        return record != nullptr;
    });
    return record;
}

// Waits until the call's session has begun its second pass after this call: the first of them
// ran wholly after everything the test did before (a clock advanced, a frame taken in).
inline bool WaitForWholePass(const DeviceConnection& record) {
    const std::uint32_t begun = record.SessionPasses;
    return WaitUntil([&] { return record.SessionPasses - begun >= 2; }, 5000ms);
}

} // namespace loopback
