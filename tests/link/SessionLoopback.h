#pragma once

// A session of a job against the device simulator's direct mode over loopback TCP, on the test
// clock.

#include "tests/link/LinkHarness.h"
#include "tests/server/LoopbackSupport.h"
#include "tools/devsim/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <random>
#include <thread>

namespace linktest {

using devsim::DeviceOptions;
using devsim::ReceivedFrame;
using devsim::SimulatedDevice;

inline DeviceOptions DirectDevice() {
    DeviceOptions options;
    options.Direct = true;
    options.Identity.TypeId = 0x0000B001; // kind 0, QXL, configuration type 1
    options.Identity.Structure = 6;
    return options;
}

// The frames of the connect sequence, from the protocol tables: STX, group, command, payload
// (control values escaped with ESC and + 0x20), the sum of group, command and payload, ETX.
inline const std::string ProtocolRequestBytes{"\x02\x30\x25\x1B\x20\x55\x03", 7};
inline const std::string IdentifyRequestBytes{"\x02\x31\x41\x72\x03", 5};

// An image of `size` bytes (at least 4, below 64 KiB) whose bytes 0-1 hold the 16-bit sum of the
// rest and bytes 2-3 its length, little-endian, as a configuration file's head does.
inline std::vector<std::uint8_t> ImageOf(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 4; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(random());
    }
    image[2] = static_cast<std::uint8_t>(size & 0xFF);
    image[3] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
    unsigned sum = 0;
    for (std::size_t i = 2; i < size; ++i) {
        sum += image[i];
    }
    image[0] = static_cast<std::uint8_t>(sum & 0xFF);
    image[1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    return image;
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

inline std::string Commands(const std::vector<ReceivedFrame>& frames) {
    std::string out;
    for (const ReceivedFrame& frame : frames) {
        out += std::string{char(frame.Group), char(frame.Command)} + " ";
    }
    return out;
}

// A simulated device that waits on a loopback port for one connection and speaks on it.
class LoopbackDevice {
public:
    ~LoopbackDevice() { Stop(); }

    // The address a session of the TCP way connects to; the device waits `acceptMs` for it.
    QString Start(DeviceOptions options, int acceptMs = 5000) {
        Device = std::make_unique<SimulatedDevice>(std::move(options));
        auto listener = std::make_shared<loopback::PeerListener>();
        thread_ = std::thread([device = Device.get(), listener, acceptMs] {
            const int socket = listener->Accept(acceptMs);
            if (socket >= 0) {
                device->Run(socket);
            }
        });
        return "127.0.0.1:" + QString::number(listener->Port());
    }
    void Stop() {
        if (Device) {
            Device->Stop();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::unique_ptr<SimulatedDevice> Device;

private:
    std::thread thread_;
};

inline Cfg_Daten_Fkt::Arguments TcpJob(const QString& address, int job, const QByteArray& password = "1234") {
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayTcp;
    arguments.Address = address;
    arguments.JobKind = job;
    arguments.Password = password;
    return arguments;
}

// Processes events as they come (without the pauses of WaitProcessingEvents) until the condition
// holds or the deadline has passed; for jobs of many round trips.
inline bool PumpEventsUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class SessionLoopback : public ::testing::Test {
protected:
    void TearDown() override {
        owner_.reset();
        loopback_.Stop();
    }

    // The device waits on a loopback port; the session of the job connects to it.
    void Start(DeviceOptions options, int job, const QByteArray& password = "1234") {
        const QString address = loopback_.Start(std::move(options));
        device_ = loopback_.Device.get();
        host_.Events.clear();
        owner_ = std::make_unique<TestOwner>(host_);
        owner_->Start(TcpJob(address, job, password));
        ASSERT_TRUE(WaitProcessingEvents([&] { return owner_->Connected(); }));
    }
    // The device has received exactly these commands; on failure the message names what it got.
    testing::AssertionResult WaitForCommands(const std::string& commands) {
        return WaitForReceived([&](const std::string& received) { return received == commands; });
    }
    // The device has received these commands first; the session may have sent more since.
    testing::AssertionResult WaitForCommandsFirst(const std::string& commands) {
        return WaitForReceived([&](const std::string& received) { return received.starts_with(commands); });
    }
    testing::AssertionResult WaitForReceived(const std::function<bool(const std::string&)>& match) {
        const bool received = WaitProcessingEvents([&] {
            QCoreApplication::processEvents();
            return match(Commands(device_->Received()));
        });
        if (received) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the device received \"" << Commands(device_->Received()) << "\"";
    }
    // The session ends its job: 1428 and then 1425 with the result, and the device has gone.
    QStringList EndOfJob() {
        EXPECT_TRUE(WaitProcessingEvents([&] { return owner_->Ended; }));
        return host_.Events;
    }

    TempDir dir_;
    TestHost host_{dir_};
    std::unique_ptr<TestOwner> owner_;
    LoopbackDevice loopback_;
    SimulatedDevice* device_ = nullptr;
};

} // namespace linktest
