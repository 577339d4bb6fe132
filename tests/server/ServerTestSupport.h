#pragma once

#include "server/ConfiguratorList.h"
#include "server/EngineClock.h"
#include "server/ScreenLog.h"
#include "server/ServerSockets.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Runs a test inside a fresh working directory, as the server runs in its own.
class WorkingDirectory {
public:
    WorkingDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    static void Write(const std::string& path, const std::string& bytes) { TempDir::WriteFile(path, bytes); }
    static std::string Read(const std::string& path) { return TempDir::ReadFile(path); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

inline std::chrono::system_clock::time_point LocalTimePoint(int year, int month, int day, int hour,
                                                            int minute, int second, int milliseconds = 0) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(milliseconds);
}

// Stops the engine clock at a local time.
inline void SetLocalClock(int year, int month, int day, int hour, int minute, int second,
                          int milliseconds = 0) {
    const auto time = LocalTimePoint(year, month, day, hour, minute, second, milliseconds);
    SetEngineClock([time] { return time; });
}

inline void ResetEngineClock() {
    SetEngineClock([] { return std::chrono::system_clock::now(); });
}

// The screen log lines written since the last call, oldest first.
inline std::vector<std::string> TakeLogLines() {
    std::vector<std::string> lines = gScreenLog.TakeLines();
    for (int i = 0; i < ScreenLog::LineCount; ++i) {
        gScreenLog.Show("");
    }
    std::erase(lines, std::string());
    std::ranges::reverse(lines);
    return lines;
}

inline bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(lines,
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A configurator client on a socket pair, registered with the server for the test's time.
class ConfiguratorPeer {
public:
    ConfiguratorPeer() {
        int ends[2] = {-1, -1};
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        client_ = ends[1];
        link_ = new ConfiguratorLink(0x7F000001, 4712, ends[0], KindConfigurator);
        gConfiguratorList.Add(link_);
    }
    ~ConfiguratorPeer() {
        gConfiguratorList.Remove(link_);
        ::close(client_);
    }
    ConfiguratorPeer(const ConfiguratorPeer&) = delete;
    ConfiguratorPeer& operator=(const ConfiguratorPeer&) = delete;

    // The server's end, for a connection's ConfiguratorSocket.
    int ServerSocket() const { return link_->Socket; }
    // Everything that has arrived so far.
    std::string Receive() const {
        std::string text;
        pollfd ready{client_, POLLIN, 0};
        char buffer[512];
        while (::poll(&ready, 1, 50) > 0) {
            const ssize_t got = ::read(client_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    ConfiguratorLink* link_ = nullptr;
    int client_ = -1;
};

// A connection to a loopback port, -1 when refused.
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
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Send(const std::string& bytes) const { ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads until `text` has arrived (or the peer closed, or the time ran out); all bytes so far.
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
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

// A reply with the zero byte that follows it on the wire.
inline std::string Z(const std::string& text) {
    return text + std::string(1, '\0');
}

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
