#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <memory>
#include <thread>

// A simulated device speaking on a line of its own thread, until it is stopped or the object goes.
class LineDevice {
public:
    explicit LineDevice(devsim::DeviceOptions options)
        : device_(std::make_unique<devsim::SimulatedDevice>(std::move(options))) {}
    ~LineDevice() { Stop(); }
    LineDevice(const LineDevice&) = delete;
    LineDevice& operator=(const LineDevice&) = delete;

    devsim::SimulatedDevice& Device() { return *device_; }
    void Stop() {
        device_->Stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

protected:
    // The device takes the line and closes it when it ends.
    void Run(int line) {
        thread_ = std::thread([this, line] { device_->Run(line); });
    }
    bool Running() const { return thread_.joinable(); }

private:
    std::unique_ptr<devsim::SimulatedDevice> device_;
    std::thread thread_;
};
