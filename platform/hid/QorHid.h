#pragma once

#include <cstdint>
#include <mutex>

// The USB HID access of the USB transport: five functions, and one callback through which the
// library reports attached and removed devices and the data they send, on a thread of its own.
// The functions go to the hidapi back end (HidapiQorHid) unless a test has installed another
// back end (FakeQorHid).

inline constexpr std::uint8_t HidEventAttached = 0;
inline constexpr std::uint8_t HidEventRemoved = 1;
inline constexpr std::uint8_t HidEventData = 2;

// One event; valid during the callback only.
struct HidEventRecord {
    std::uint32_t DeviceId = 0;
    std::uint8_t Event = 0;
    std::uint32_t Length = 0;           // data bytes (HidEventData)
    const std::uint8_t* Data = nullptr; // the data bytes (HidEventData)
};

struct HidWriteRecord {
    std::uint32_t Length = 0;
    const std::uint8_t* Data = nullptr;
};

using HidEventCallback = void (*)(const HidEventRecord* event);

// The devices the hidapi back end serves, and the size of their reports (without the report id).
struct HidSettings {
    std::uint16_t VendorId = 0; // 0: no device is ever reported
    std::uint16_t ProductId = 0;
    int ReportSize = 64;
};

// Hands a back end's events to the callback one at a time: none before Open, none once Close has
// returned (Close waits for a callback that is running).
class HidEventGate {
public:
    void Open(HidEventCallback callback);
    void Close();
    void Emit(std::uint32_t deviceId, std::uint8_t event, const std::uint8_t* data = nullptr,
              std::uint32_t length = 0);

private:
    std::mutex lock_;
    HidEventCallback callback_ = nullptr;
};

// What stands behind the five functions. Callbacks never overlap; none comes before Init or
// after Stop has returned.
class QorHidBackend {
public:
    virtual ~QorHidBackend() = default;
    virtual void Configure(const HidSettings& settings) = 0;
    virtual void Init(HidEventCallback callback) = 0;
    virtual bool Register(std::uint32_t deviceId) = 0;
    // The bytes written, or -1.
    virtual int Write(std::uint32_t deviceId, const HidWriteRecord& record) = 0;
    virtual bool Unregister(std::uint32_t deviceId) = 0;
    virtual void Stop() = 0;
};

// The settings take effect at the next InitQORHID.
void ConfigureQORHID(const HidSettings& settings);
// `reserved` is always 0.
void InitQORHID(HidEventCallback callback, int reserved);
// True when the device was claimed for this program.
bool RegisterQORHID(std::uint32_t deviceId);
int WriteQORHID(std::uint32_t deviceId, const HidWriteRecord* record);
// True when the device was released.
bool UnregisterQORHID(std::uint32_t deviceId);
// Returns when no callback runs any more; none follows.
void StopQORHID();

// Test seam: while a back end is installed the functions go to it (null: back to hidapi).
void InstallQorHidBackend(QorHidBackend* backend);
