#pragma once

#include "platform/serial/CommPort.h"
#include "server/DeviceConnection.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Line type 3: a device wired to a serial port. Dialling opens the port (19,200 8N1), a read
// thread hands what comes to the core, deleting the object hangs up.
class ComPortLine : public LineDriverObject {
public:
    static constexpr std::uint16_t ErrorPort = 0x102;
    static constexpr std::uint16_t ErrorSettings = 0x1108;
    static constexpr std::uint32_t ReasonNeverOpened = 0x105;
    // The port hung up under the call (the device's cable or adapter gone): as the modem's lost carrier.
    static constexpr std::uint32_t ReasonHungUp = 0x118;
    static constexpr std::size_t BufferSize = 4096;

    // Opens the device; `error` is 0 or the open error (the core then deletes the object).
    ComPortLine(int connectionId, const std::string& devicePath, std::uint16_t& error);
    ~ComPortLine() override;
    ComPortLine(const ComPortLine&) = delete;
    ComPortLine& operator=(const ComPortLine&) = delete;

    // 0 or the errno of the failed write; while closing only single bytes go.
    int Write(const std::uint8_t* data, int length);

private:
    void ReadThread();
    void EndOnHangUp();
    void Disconnect();

    CommPort port_;
    std::thread reader_;
    // 0 not opened, 1 open, 2 the read thread has ended.
    std::atomic<int> openState_{0};
    std::atomic<bool> closing_{false};
    // The read thread ended the call on a hang-up; the disconnect then reports nothing.
    std::mutex endLock_;
    bool ended_ = false;
    int connectionId_;
    std::uint8_t readBuffer_[BufferSize] = {};
};
