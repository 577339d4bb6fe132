#pragma once

// Loopback peers of the server for the tests: clients of its ports, device ends, and the
// server itself started on free ports.

#include "server/DeviceConnectionList.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "tests/server/ServerTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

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
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds limit = 3000ms) {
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
    std::string Take() { return std::exchange(received_, std::string()); }
    bool Closed() const { return closed_; }
    int Socket() const { return socket_; }

private:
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

// '1' 'A': the session's first frame to every device.
const std::string IdentifyFrame = "\x02\x31\x41\x72\x03";

inline std::string Z(const std::string& text) {
    return text + std::string(1, '\0');
}

class ServerLoopback : public ::testing::Test {
protected:
    void Start(const std::string& options = "") {
        ResetServerOptions(gServerOptions);
        ParseOptions(options, gServerOptions);
        gServerOptions.ConfiguratorPort = 0;
        gServerOptions.TerminalPort = 0;
        gServerOptions.DevicePort = 0;
        gServerOptions.CallTerminalWait = 400ms;
        gServerOptions.ShutdownPause = 10ms;
        gServerOptions.HangUpPause = 10ms;
        gServerOptions.ShutdownLimit = 5000ms;
        StartServerMainThread();
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while ((gBoundPorts.Configurator == 0 || gBoundPorts.Terminal == 0 ||
                (gServerOptions.DeviceListener && gBoundPorts.Device == 0)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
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

// Waits until `done` holds, at most `limit`; its last result.
template <typename Done> bool WaitFor(Done done, std::chrono::milliseconds limit = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// The one record of the registry, held; null when none came within the time.
inline DeviceConnection* WaitForCall() {
    DeviceConnection* record = nullptr;
    WaitFor([&] {
        record = gDeviceConnectionList.First();
        return record != nullptr;
    });
    return record;
}

} // namespace loopback
