#pragma once

#include "link/LinkTransport.h"
#include "platform/hid/QorHid.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class SessionHost;
class SessionOwner;

// The transport of the USB way over the USB HID library: adopts the first device it can register,
// writes the session's bytes to it and hands its data, its adoption and its removal to the owner
// window on the GUI thread, in the order they came. One transport at a time is current; events
// that come while none is are dropped. Bytes pass unchanged.
class TFormUSB : public QObject, public LinkTransport {
    Q_OBJECT

public:
    TFormUSB(SessionOwner& owner, SessionHost& host, QObject* parent = nullptr);
    ~TFormUSB() override;

    // Only to an adopted device.
    void WriteUsb(const std::uint8_t* data, std::size_t count);
    // Logs the adopted device off; from then on no device is adopted.
    void ReleaseDevice();
    // The device restarts: a device attached later is not adopted.
    void SetReleased() { released_ = true; }
    // While set, data from the device is dropped.
    void SetReceiveBlocked(bool blocked) { receiveBlocked_ = blocked; }
    bool ReceiveBlocked() const { return receiveBlocked_; }
    bool Attached() const;
    std::uint32_t DeviceId() const;

    void SendData(const std::uint8_t* data, std::size_t count) override { WriteUsb(data, count); }
    void Disconnect() override { ReleaseDevice(); }

    // The library's callback: on to the current transport.
    static void EventCallback(const HidEventRecord* event);

private:
    void UsbEvent(const HidEventRecord& event);
    void Adopt(std::uint32_t deviceId);
    void Remove(std::uint32_t deviceId);
    void Receive(const std::uint8_t* data, std::uint32_t length);
    void PostLater(int code, int wParam, const QByteArray& data = {});
    void LogLine(const QString& text);
    static HidSettings ReadSettings(const QString& settingsFile);

    SessionOwner& owner_;
    SessionHost& host_;
    QString removalText_;
    mutable std::mutex lock_; // attached_ and deviceId_
    bool attached_ = false;
    std::uint32_t deviceId_ = 0;
    std::atomic<bool> receiveBlocked_{false};
    std::atomic<bool> released_{false};
};
