/*
 * Runs one call over a serial port: the constructor opens the port and starts a read thread, which
 * hands received bytes to the core until a read fails. The destructor stops and joins that thread
 * before it closes the port. endLock_ orders closing_ and ended_, so the end of the call is
 * reported once, either by the read thread on a hang-up or by Disconnect.
 */
#include "server/ComPortLine.h"

#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"

namespace {

constexpr std::uint8_t DisconnectByte = 0x6C;

CommSettings DirectLineSettings() {
    CommSettings settings;
    settings.BaudRate = 19200;
    return settings;
}

} // namespace

ComPortLine::ComPortLine(int connectionId, const std::string& devicePath, std::uint16_t& error)
    : connectionId_(connectionId) {
    // Preset for the SettingsRefused case, which returns without setting an error of its own.
    error = ErrorSettings;
    ConnectionStateChanged(connectionId_, D_ConnectPending, 0);
    switch (port_.Open(devicePath, DirectLineSettings())) {
    case CommPort::OpenResult::NotOpened:
        error = ErrorPort;
        return;
    case CommPort::OpenResult::SettingsRefused:
        return;
    case CommPort::OpenResult::Opened:
        break;
    }
    openState_ = 1;
    reader_ = std::thread([this] { ReadThread(); });
    error = 0;
}

ComPortLine::~ComPortLine() {
    Disconnect();
}

void ComPortLine::ReadThread() {
    gLineConnectionTable.ChangeConnectionState(connectionId_, Connected, 0);
    for (;;) {
        const int count = port_.Read(readBuffer_, static_cast<int>(BufferSize));
        if (count < 0) {
            if (port_.HungUp()) {
                EndOnHangUp();
            }
            break;
        }
        if (!closing_ && count > 0) {
            RouteReceivedData(connectionId_, readBuffer_, count, 0);
        }
    }
    openState_ = 2;
}

int ComPortLine::Write(const std::uint8_t* data, int length) {
    // While closing, blocks of two or more bytes are dropped and reported as written; the one
    // DisconnectByte still goes out.
    if (closing_ && length >= 2) {
        return 0;
    }
    return port_.Write(data, static_cast<std::size_t>(length), BufferSize);
}

void ComPortLine::EndOnHangUp() {
    {
        std::lock_guard guard(endLock_);
        if (closing_) {
            return;
        }
        ended_ = true;
    }
    ServerLog("COM-Leitung %d: Schnittstelle getrennt\n", connectionId_);
    gLineConnectionTable.EndConnection(connectionId_, ReasonHungUp);
}

void ComPortLine::Disconnect() {
    bool ended = false;
    {
        std::lock_guard guard(endLock_);
        closing_ = true;
        ended = ended_;
    }
    if (!ended) {
        gLineConnectionTable.ChangeConnectionState(connectionId_, B_DisconnectPending, 0);
    }
    std::uint32_t reason = ReasonNeverOpened;
    if (openState_ != 0) {
        Write(&DisconnectByte, 1);
        // The read thread leaves its loop when Read returns a negative count, so Stop comes before
        // the join. Close comes last because the thread uses port_ until it ends.
        port_.Stop();
        if (reader_.joinable()) {
            reader_.join();
        }
        port_.Close();
        reason = 0;
    }
    if (!ended) {
        gLineConnectionTable.EndConnection(connectionId_, reason);
    }
}
