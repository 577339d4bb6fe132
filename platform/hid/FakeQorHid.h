#pragma once

#include "platform/hid/QorHid.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// A USB HID library for tests, installed behind the five functions while it exists. The test
// attaches, removes and feeds devices; a device can also be a line (one end of a socket pair)
// whose bytes come as data events in reports and which receives what is written to the device.
// Events reach the callback on the fake's own thread, in the order they were asked for; data
// events only for registered devices, as the library reads only those. Devices attached while the
// service is stopped are reported when it starts.
class FakeQorHid : public QorHidBackend {
public:
    FakeQorHid();
    ~FakeQorHid() override;
    FakeQorHid(const FakeQorHid&) = delete;
    FakeQorHid& operator=(const FakeQorHid&) = delete;

    void Attach(std::uint32_t deviceId);
    // A device that speaks on `line`; the fake closes the line when it is removed or stopped.
    void AttachLine(std::uint32_t deviceId, int line);
    void Remove(std::uint32_t deviceId);
    void Feed(std::uint32_t deviceId, std::vector<std::uint8_t> bytes);
    void RefuseRegistration(std::uint32_t deviceId) { refused_.insert(deviceId); }
    // Waits until every event asked for so far has been handed over.
    bool Flush();

    bool Running() const;
    bool Registered(std::uint32_t deviceId) const;
    int Registrations(std::uint32_t deviceId) const;
    HidSettings Settings() const;
    // All bytes written to the device.
    std::vector<std::uint8_t> Written(std::uint32_t deviceId) const;

    void Configure(const HidSettings& settings) override;
    void Init(HidEventCallback callback) override;
    bool Register(std::uint32_t deviceId) override;
    int Write(std::uint32_t deviceId, const HidWriteRecord& record) override;
    bool Unregister(std::uint32_t deviceId) override;
    void Stop() override;

private:
    struct Event {
        std::uint32_t DeviceId = 0;
        std::uint8_t Kind = 0;
        std::vector<std::uint8_t> Data;
    };
    struct Device {
        bool Registered = false;
        int Registrations = 0;
        int Line = -1;
        std::thread LineReader;
        std::vector<std::uint8_t> Written;
    };

    void Queue(Event event);
    void QueueLocked(Event event);
    void Deliver();
    void ReadLine(std::uint32_t deviceId, int line);
    void EndLine(Device& device);

    HidEventGate gate_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    bool delivering_ = false;
    bool running_ = false;
    bool ending_ = false;
    HidSettings settings_;
    std::map<std::uint32_t, Device> devices_;
    std::set<std::uint32_t> refused_;
    std::thread deliverer_;
};
