#pragma once

#include "tests/support/PtyPair.h"
#include "tools/devsim/SimulatedDevice.h"

#include <memory>
#include <thread>
#include <unistd.h>

// A simulated device on a serial cable: it speaks on the far end of a pseudo-terminal, the code
// under test opens PortPath(). It outlasts closes of the port and ends with the object.
class PtyDevice {
public:
    explicit PtyDevice(devsim::DeviceOptions options)
        : device_(std::make_unique<devsim::SimulatedDevice>(std::move(options))) {
        const int line = pty_.Valid() ? ::dup(pty_.Master()) : -1;
        if (line >= 0) {
            thread_ = std::thread([this, line] { device_->Run(line); });
        }
    }
    ~PtyDevice() { Stop(); }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    bool Valid() const { return thread_.joinable() || device_->Ended(); }
    const std::string& PortPath() const { return pty_.SlavePath(); }
    devsim::SimulatedDevice& Device() { return *device_; }
    void Stop() {
        device_->Stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    PtyPair pty_;
    std::unique_ptr<devsim::SimulatedDevice> device_;
    std::thread thread_;
};
