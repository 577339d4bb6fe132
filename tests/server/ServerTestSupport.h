#pragma once

#include "server/ConfiguratorList.h"
#include "server/EngineClock.h"
#include "server/LineConnectionTable.h"
#include "server/ScreenLog.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <poll.h>
#include <string>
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

// The engine's monotonic clock for one test: frozen, or running with the steady clock; either
// way moved forward by hand.
class TestMonotonicClock {
public:
    explicit TestMonotonicClock(bool running = false) : running_(running) {
        SetMonotonicClock([this] { return (running_ ? SteadyClockSeconds() : 1000) + offset_.load(); });
    }
    ~TestMonotonicClock() { SetMonotonicClock(SteadyClockSeconds); }
    TestMonotonicClock(const TestMonotonicClock&) = delete;
    TestMonotonicClock& operator=(const TestMonotonicClock&) = delete;
    void Advance(std::int64_t seconds) { offset_ += seconds; }

private:
    const bool running_;
    std::atomic<std::int64_t> offset_{0};
};

// The screen log lines written since the last call, oldest first.
inline std::vector<std::string> TakeLogLines() {
    return gScreenLog.TakeNewLines();
}

// The connection ids that a call holds now.
inline int LineIdsInUse() {
    int count = 0;
    for (int id = 0; id < LineConnectionTable::Capacity; ++id) {
        count += gLineConnectionTable.GetConnectionState(id) != -1 ? 1 : 0;
    }
    return count;
}

inline bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(lines,
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Takes screen log lines into `lines` until one holds `text`; false when none came in time.
inline bool WaitForLogLine(std::vector<std::string>& lines, const std::string& text) {
    return WaitUntil([&] {
        const std::vector<std::string> more = TakeLogLines();
        lines.insert(lines.end(), more.begin(), more.end());
        return LogHas(lines, text);
    });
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
