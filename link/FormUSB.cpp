/*
 * Carries session bytes over a USB HID device. Library events enter through a static callback,
 * which finds the current object and passes them to UsbEvent; what they change is then queued as
 * session messages. Writes go directly to the library under the adopted device's id. The attached
 * flag and id share lock_, while the two switches are atomics.
 */
#include "link/FormUSB.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "common/ini/IniFile.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"

#include <QMetaObject>

using namespace SessionMessages;

namespace {

// Compared for equality, not as a threshold: at level 8 the traffic is not logged.
constexpr int UsbTraceLevel = 7;

// Held for the whole of a callback, so the destructor cannot clear current while an event is still
// being handled.
std::mutex currentLock;
TFormUSB* current = nullptr;

} // namespace

TFormUSB::TFormUSB(SessionOwner& owner, SessionHost& host, QObject* parent)
    : QObject(parent), owner_(owner), host_(host) {
    setObjectName("TFormUSB");
    const LanguageTexts texts(host.LanguageFile().toStdString());
    removalText_ = QString::fromStdString(texts.Text("CfgDatenFkt", "MsgUSBgetrennt", LanguageTexts::Missing));
    ConfigureQORHID(ReadSettings(host.SettingsFile()));
    {
        // Set before the library starts, so that its first event already finds this object; the
        // lock is released first because the callback takes it too.
        std::lock_guard guard(currentLock);
        current = this;
    }
    InitQORHID(&TFormUSB::EventCallback, 0);
}

// The library stops only once its last callback has returned, so nothing reaches this object
// after it.
TFormUSB::~TFormUSB() {
    LogLine("USB Destruktor");
    {
        std::lock_guard guard(currentLock);
        // A transport constructed later may have taken over, and its registration must stay.
        if (current == this) {
            current = nullptr;
        }
    }
    // Called without currentLock: a callback waiting for that lock could otherwise never return,
    // and the stop would wait for it forever.
    StopQORHID();
}

HidSettings TFormUSB::ReadSettings(const QString& settingsFile) {
    const IniFile ini(settingsFile.toStdString());
    const HidSettings defaults;
    const auto id = [&](const char* key) {
        const int value = ini.ReadInteger("USB", key, 0);
        // Out-of-range values become 0 instead of wrapping: 70000 would otherwise be cast to 4464.
        return static_cast<std::uint16_t>(value >= 0 && value <= 0xFFFF ? value : 0);
    };
    return {id("VendorId"), id("ProductId"), ini.ReadInteger("USB", "ReportSize", defaults.ReportSize)};
}

void TFormUSB::EventCallback(const HidEventRecord* event) {
    std::lock_guard guard(currentLock);
    if (current != nullptr && event != nullptr) {
        current->UsbEvent(*event);
    }
}

bool TFormUSB::Attached() const {
    std::lock_guard guard(lock_);
    return attached_;
}

std::uint32_t TFormUSB::DeviceId() const {
    std::lock_guard guard(lock_);
    return deviceId_;
}

// Runs on the library's thread; library calls are made without holding lock_.
void TFormUSB::UsbEvent(const HidEventRecord& event) {
    switch (event.Event) {
    case HidEventAttached:
        Adopt(event.DeviceId);
        break;
    case HidEventRemoved:
        Remove(event.DeviceId);
        break;
    case HidEventData:
        Receive(event.Data, event.Length);
        break;
    default:
        break;
    }
}

void TFormUSB::Adopt(std::uint32_t deviceId) {
    // Attached() is tested first, so no second device is registered while one is adopted.
    if (Attached() || !RegisterQORHID(deviceId) || released_) {
        return;
    }
    {
        std::lock_guard guard(lock_);
        deviceId_ = deviceId;
        attached_ = true;
    }
    LogLine("USB Neues Device");
    PostLater(WM_PORTCONNECT, 1);
}

void TFormUSB::Remove(std::uint32_t deviceId) {
    {
        std::lock_guard guard(lock_);
        // Removal of a device other than the adopted one changes nothing.
        if (!attached_ || deviceId_ != deviceId) {
            return;
        }
        attached_ = false;
    }
    LogLine("USB Device entfernt");
    // Queued before WM_PORTEND, so the text is appended before the owner handles the end of the
    // connection.
    QMetaObject::invokeMethod(this, [this] { host_.AppendConnectionInfo(removalText_); }, Qt::QueuedConnection);
    PostLater(WM_PORTEND, 99);
}

void TFormUSB::Receive(const std::uint8_t* data, std::uint32_t length) {
    if (!Attached() || receiveBlocked_ || data == nullptr || length == 0) {
        return;
    }
    // A copy, because the message is handled after this callback has returned.
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    if (host_.TraceLevel() == UsbTraceLevel) {
        host_.Trace().LogLine("Daten über USB:" + Cp1252ToUtf8(block.toStdString()));
    }
    PostLater(WM_PORTDATA, static_cast<int>(block.size()), block);
}

void TFormUSB::WriteUsb(const std::uint8_t* data, std::size_t count) {
    std::uint32_t deviceId = 0;
    {
        std::lock_guard guard(lock_);
        if (!attached_) {
            return;
        }
        deviceId = deviceId_;
    }
    if (host_.TraceLevel() == UsbTraceLevel) {
        LogLine("Schreibe auf USB");
    }
    // The record only points to the caller's bytes, which must stay valid during the call.
    const HidWriteRecord record{static_cast<std::uint32_t>(count), data};
    WriteQORHID(deviceId, &record);
}

void TFormUSB::ReleaseDevice() {
    std::uint32_t deviceId = 0;
    {
        std::lock_guard guard(lock_);
        if (!attached_) {
            return;
        }
        deviceId = deviceId_;
    }
    // When logging off fails, the device stays attached and released_ is left unchanged.
    if (!UnregisterQORHID(deviceId)) {
        return;
    }
    LogLine("USB Abgemeldet");
    // Set before attached_ is cleared; in the reverse order, an attach event in between could
    // adopt a new device.
    released_ = true;
    std::lock_guard guard(lock_);
    deviceId_ = 0;
    attached_ = false;
}

// Handed to the owner on the GUI thread; dropped when this transport is gone by then.
void TFormUSB::PostLater(int code, int wParam, const QByteArray& data) {
    QMetaObject::invokeMethod(
        this, [this, code, wParam, data] { owner_.HandleSessionMessage({code, wParam, data}); },
        Qt::QueuedConnection);
}

void TFormUSB::LogLine(const QString& text) {
    host_.Trace().LogLine(text.toStdString());
}
