#pragma once

#include "platform/hid/QorHid.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct hid_device_;

// The USB HID back end over hidapi (hidraw). A watcher thread looks for devices with the configured
// vendor and product id twice a second and reports each one that appears or goes; a registered
// device gets a reader thread that reports its data. Each report carries report id 0, the count
// of data bytes, then the data, padded with zeros to the report size.
class HidapiQorHid : public QorHidBackend {
public:
    static constexpr std::chrono::milliseconds ScanInterval{500};
    static constexpr int ReadWaitMs = 50;
    static constexpr int MinReportSize = 2;
    static constexpr int MaxReportSize = 256; // the count byte holds at most 255

    HidapiQorHid() = default;
    HidapiQorHid(const HidapiQorHid&) = delete;
    HidapiQorHid& operator=(const HidapiQorHid&) = delete;
    ~HidapiQorHid() override;

    // The reports that carry `data`: report id, count, data, padding (report size + 1 bytes each).
    static std::vector<std::vector<std::uint8_t>> FrameReports(std::span<const std::uint8_t> data, int reportSize);
    // The data bytes of one report as hidapi reads it (without the report id).
    static std::span<const std::uint8_t> ReportData(std::span<const std::uint8_t> report);

    // The device paths with the configured ids (none for vendor id 0).
    std::vector<std::string> Enumerate() const;

    void Configure(const HidSettings& settings) override;
    void Init(HidEventCallback callback) override;
    bool Register(std::uint32_t deviceId) override;
    int Write(std::uint32_t deviceId, const HidWriteRecord& record) override;
    bool Unregister(std::uint32_t deviceId) override;
    void Stop() override;

private:
    struct Opened {
        hid_device_* Handle = nullptr;
        std::thread Reader;
        std::atomic<bool> Stopping{false};
        std::mutex WriteLock;
    };

    void Watch();
    void Scan();
    void Read(std::uint32_t deviceId, Opened& device);
    static void Close(Opened& device);

    HidEventGate gate_;
    HidSettings settings_;
    mutable std::mutex lock_; // the maps and settings
    std::map<std::uint32_t, std::string> present_;
    std::map<std::uint32_t, std::unique_ptr<Opened>> opened_;
    std::uint32_t nextId_ = 1;
    std::thread watcher_;
    std::mutex watchLock_;
    std::condition_variable watchWake_;
    bool watching_ = false;
};
