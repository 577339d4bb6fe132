#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Many simulated devices calling the server's device port at once.
namespace devsim {

struct LoadOptions {
    std::string Host = "127.0.0.1";
    std::uint16_t Port = 7023;
    int Devices = 100; // connections at once
    int Calls = 300;   // calls in all
    std::chrono::milliseconds Deadline{120000};
    std::chrono::milliseconds RetryPause{20};
    DeviceOptions Device; // each call gets a serial number of its own
    // Changes the device options of call `index` (a fault for some of them); none: all alike.
    std::function<void(int index, DeviceOptions& device)> Adjust;
    // A connection that brought nothing within this time was not taken (its last handshake
    // step can be lost while the listener's queue is full): it is tried again.
    std::chrono::milliseconds FirstByteWait{3000};
};

struct CallRecord {
    std::string Serial;
    std::chrono::steady_clock::time_point Connected;
    std::chrono::steady_clock::time_point Ended;
};

struct LoadResult {
    int Completed = 0; // calls the server took and ended
    int Refused = 0;   // connections closed before any frame came (retried)
    bool DeadlineMissed = false;
    std::vector<CallRecord> Calls;
};

// The ways a simulated device misbehaves (DeviceOptions): silent, a frame broken off with the line
// closed, a wrong check byte, every frame twice, the line closed after answering.
enum class DeviceFault { Silent, BreakOff, CorruptCheck, Duplicate, Close };
inline constexpr DeviceFault DeviceFaults[] = {DeviceFault::Silent, DeviceFault::BreakOff, DeviceFault::CorruptCheck,
                                               DeviceFault::Duplicate, DeviceFault::Close};
// Sets the fault from the device's `frame`-th received frame on.
void ApplyFault(DeviceFault fault, int frame, DeviceOptions& device);
// The fault of call `index` when every `every`-th call misbehaves, by turns with each of `faults`.
std::optional<DeviceFault> FaultOfCall(int index, int every, std::span<const DeviceFault> faults = DeviceFaults);

// The serial number of call `index` (eight digits).
std::string LoadSerial(int index);

// Runs `Devices` threads that place `Calls` calls between them; a refused call is tried again.
LoadResult RunLoad(const LoadOptions& options);

} // namespace devsim
