#pragma once

#include <QByteArray>

// The session window messages between a transport, the session and the window that drives the
// session. They are delivered synchronously; the codes are the ones the windows switch on.
namespace SessionMessages {

inline constexpr int WM_PORTDATA = 1424;     // wParam: byte count, data: the bytes
inline constexpr int WM_PORTEND = 1425;      // wParam: result, 1 ended normally, 0 otherwise
inline constexpr int WM_PORTCONNECT = 1426;  // the transport is connected
inline constexpr int WM_PORTHANGUP = 1428;   // wParam: 0, 98 configuration result, 99 from a transport
inline constexpr int WM_PORTSTATUS = 1429;   // wParam: text length, data: the text
inline constexpr int WM_PORTCALLBACK = 1430; // the device's call-back is connected

} // namespace SessionMessages

struct SessionMessage {
    int Code = 0;
    int WParam = 0;
    QByteArray Data; // the bytes of WM_PORTDATA, the UTF-8 text of WM_PORTSTATUS

    friend bool operator==(const SessionMessage&, const SessionMessage&) = default;
};

// The window that created a session: transports and the session report to it.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;
    virtual void HandleSessionMessage(const SessionMessage& message) = 0;
    // Bytes of a received block that are not protocol (device text).
    virtual void HandleDeviceText(const QByteArray&) {}
};
