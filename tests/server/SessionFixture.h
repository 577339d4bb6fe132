#pragma once

// The server on loopback ports with simulated devices that call it or wait to be dialled.

#include "server/DeviceTypeList.h"
#include "server/ServerMainThread.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/ServerTestSupport.h"
#include "tools/devsim/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

using devsim::DeviceOptions;

// The group and command letters of the frames a device received, each followed by a blank.
inline std::string FrameCommands(const std::vector<devsim::ReceivedFrame>& frames) {
    std::string text;
    for (const devsim::ReceivedFrame& frame : frames) {
        text += std::string{char(frame.Group), char(frame.Command), ' '};
    }
    return text;
}
using devsim::SimulatedDevice;

class Session : public ServerLoopback {
protected:
    void SetUp() override { SetLocalClock(2026, 3, 4, 5, 6, 7); }
    void TearDown() override {
        for (auto& device : devices_) {
            device->Stop();
        }
        for (std::thread& thread : threads_) {
            thread.join();
        }
        ServerLoopback::TearDown();
        FlushDeviceTypes();
        ResetEngineClock();
    }

    // The server stops and forgets its device types (a row of a table test ends).
    void StopServer() {
        ShutdownServer();
        started_ = false;
        FlushDeviceTypes();
    }
    // StopServer, and the device's directory goes.
    void EndRow() {
        StopServer();
        std::filesystem::remove_all("12345678");
    }
    // A device that calls the server's device port.
    SimulatedDevice& CallIn(DeviceOptions options) {
        return RunOn(std::move(options), [] { return Connect(gBoundPorts.Device); });
    }
    // A device that waits to be dialled; the dial string is "127.0.0.1:<port>".
    SimulatedDevice& AwaitDial(DeviceOptions options, std::string& dial) {
        auto listener = std::make_shared<PeerListener>();
        dial = "127.0.0.1:" + std::to_string(listener->Port());
        return RunOn(std::move(options), [listener] { return listener->Accept(5000); });
    }
    // A control client that is registered with the server (it takes reports to all clients).
    Peer Watcher() {
        Peer client = Control();
        client.Send("AT&A\r\n");
        EXPECT_EQ(client.ReadUntil("AKTIV\r\n"), "AKTIV\r\n");
        client.Take();
        return client;
    }
    static bool WaitForFrames(const SimulatedDevice& device, std::uint8_t group, std::uint8_t command, int count = 1) {
        return WaitUntil([&] { return device.Count(group, command) >= count; }, 5000ms);
    }

    TestMonotonicClock clock_;

private:
    template <typename Open> SimulatedDevice& RunOn(DeviceOptions options, Open open) {
        devices_.push_back(std::make_unique<SimulatedDevice>(std::move(options)));
        SimulatedDevice* device = devices_.back().get();
        threads_.emplace_back([device, open] {
            const int socket = open();
            if (socket >= 0) {
                device->Run(socket);
            }
        });
        return *device;
    }

    std::vector<std::unique_ptr<SimulatedDevice>> devices_;
    std::vector<std::thread> threads_;
};

} // namespace loopback
