/*
 * Puts a server under load from a fixed set of threads. Each thread draws the next call index from
 * a shared atomic counter and places that call, trying again until a device has received at least
 * one frame or the common deadline has passed. The flags and counters are atomic and the call
 * records sit behind a mutex. The result is put together only after all threads are joined.
 */
#include "tools/devsim/DeviceLoad.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace devsim {

namespace {

struct LoadState {
    const LoadOptions& Options;
    std::chrono::steady_clock::time_point Deadline;
    std::atomic<int> NextCall{0};
    std::atomic<int> Refused{0};
    std::atomic<bool> Missed{false};
    std::mutex CallsLock;
    std::vector<CallRecord> Calls;
};

// One call until the server took and ended it; false when the deadline passed first.
bool PlaceCall(LoadState& load, int index) {
    DeviceOptions options = load.Options.Device;
    options.Identity.Serial = LoadSerial(index);
    options.FirstByteWait = load.Options.FirstByteWait;
    if (load.Options.Adjust) {
        load.Options.Adjust(index, options);
    }
    // The deadline is looked at only between attempts, so a call already running is not cut short
    // by it.
    while (std::chrono::steady_clock::now() < load.Deadline) {
        const auto connected = std::chrono::steady_clock::now();
        const int socket = ConnectToServer(load.Options.Host, load.Options.Port);
        if (socket >= 0) {
            SimulatedDevice device(options);
            device.Run(socket);
            // A connection counts as a call only if at least one frame arrived; anything else is
            // counted as refused and tried again after the pause.
            if (!device.Received().empty()) {
                std::lock_guard guard(load.CallsLock);
                load.Calls.push_back({options.Identity.Serial, connected, std::chrono::steady_clock::now()});
                return true;
            }
        }
        ++load.Refused;
        std::this_thread::sleep_for(load.Options.RetryPause);
    }
    return false;
}

void RunDevice(LoadState& load) {
    // The counter may run past Calls, since each thread draws one index too many before it stops;
    // such an index is never placed.
    for (int index = load.NextCall++; index < load.Options.Calls; index = load.NextCall++) {
        if (!PlaceCall(load, index)) {
            // The deadline is common to all threads, so this one gives up its remaining share of
            // calls too.
            load.Missed = true;
            return;
        }
    }
}

} // namespace

void ApplyFault(DeviceFault fault, int frame, DeviceOptions& device) {
    switch (fault) {
    case DeviceFault::Silent:
        device.SilentFromFrame = frame;
        break;
    case DeviceFault::BreakOff:
        device.BreakOffAfterFrames = frame;
        break;
    case DeviceFault::CorruptCheck:
        device.CorruptCheckAfterFrames = frame;
        break;
    case DeviceFault::Duplicate:
        device.DuplicateAfterFrames = frame;
        break;
    case DeviceFault::Close:
        device.CloseAfterFrames = frame;
        break;
    }
}

// With every = 10 and five faults, call 0 gets the first fault, call 10 the second and call 50 the
// first again; call 7 gets none.
std::optional<DeviceFault> FaultOfCall(int index, int every, std::span<const DeviceFault> faults) {
    if (every <= 0 || index % every != 0 || faults.empty()) {
        return std::nullopt;
    }
    return faults[static_cast<std::size_t>(index / every) % faults.size()];
}

// Index 42 gives "90000042". The remainder keeps the number at eight digits, so serials repeat
// after ten million calls.
std::string LoadSerial(int index) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "9%07d", index % 10000000);
    return serial;
}

LoadResult RunLoad(const LoadOptions& options) {
    LoadState load{options, std::chrono::steady_clock::now() + options.Deadline, {}, {}, {}, {}, {}};
    std::vector<std::thread> devices;
    for (int i = 0; i < options.Devices; ++i) {
        devices.emplace_back([&load] { RunDevice(load); });
    }
    for (std::thread& device : devices) {
        device.join();
    }
    LoadResult result;
    // Records stand in the order in which the calls ended, not by index.
    result.Calls = std::move(load.Calls);
    result.Completed = static_cast<int>(result.Calls.size());
    result.Refused = load.Refused;
    result.DeadlineMissed = load.Missed;
    return result;
}

} // namespace devsim
