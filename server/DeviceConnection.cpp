/*
 * Keeps a call's record usable from several threads: the connection id is an atomic whose release
 * to -1 wakes waiters, while the four texts share one mutex and are handed out as copies.
 * Destruction closes the call-back socket, files and directory search that are still open, but
 * leaves ConfiguratorSocket open.
 */
#include "server/DeviceConnection.h"

#include "server/ConfiguratorList.h"

#include <sys/socket.h>
#include <unistd.h>

DeviceConnection::DeviceConnection(int configuratorSocket) : ConfiguratorSocket(configuratorSocket) {}

DeviceConnection::~DeviceConnection() {
    if (CallbackSocket >= 0) {
        ::close(CallbackSocket);
    }
    for (std::FILE* file : {OpenFile, SecondFile}) {
        // Either file may never have been opened, and fclose on a null pointer is undefined.
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    if (FileSearch != nullptr) {
        ::closedir(FileSearch);
    }
}

void DeviceConnection::SetConnectionId(std::int32_t id) {
    if (id != -1) {
        // A release does not overwrite the last real id: after 7 and then -1, this still holds 7.
        LastConnectionId = id;
    }
    ConnectionId.store(id, std::memory_order_release);
    if (id == -1) {
        // Taking the lock orders the store before a waiter's look, so no wake-up is lost.
        { const std::lock_guard guard(idReleaseLock_); }
        idReleased_.notify_all();
    }
}

void DeviceConnection::WaitForIdRelease(std::chrono::milliseconds period) {
    std::unique_lock guard(idReleaseLock_);
    while (GetConnectionId() != -1) {
        // The loop looks at the id again after each wake-up or elapsed period, so a spurious
        // wake-up does not end the wait; there is no overall time limit.
        idReleased_.wait_for(guard, period);
    }
}

std::string DeviceConnection::GetCommandText() const {
    std::lock_guard guard(textsInUse_);
    return commandText_;
}

void DeviceConnection::SetCommandText(const std::string& text) {
    std::lock_guard guard(textsInUse_);
    commandText_ = text;
}

std::string DeviceConnection::GetNumberTypeText() const {
    std::lock_guard guard(textsInUse_);
    return numberTypeText_;
}

void DeviceConnection::SetNumberTypeText(const std::string& text) {
    std::lock_guard guard(textsInUse_);
    numberTypeText_ = text;
}

std::string DeviceConnection::GetDialString() const {
    std::lock_guard guard(textsInUse_);
    return dialString_;
}

void DeviceConnection::SetDialString(const std::string& text) {
    std::lock_guard guard(textsInUse_);
    dialString_ = text;
}

std::string DeviceConnection::GetDeviceName() const {
    std::lock_guard guard(textsInUse_);
    return deviceName_;
}

void DeviceConnection::SetDeviceName(const std::string& name) {
    std::lock_guard guard(textsInUse_);
    // Longer names are cut to their first 8 bytes; shorter or empty ones are stored whole.
    deviceName_ = name.substr(0, DeviceNameLength);
}

void SendToConfigurator(const DeviceConnection& record, const std::string& text) {
    // With -1 there is no configurator, so the text is dropped.
    if (record.ConfiguratorSocket >= 0) {
        std::size_t sent = 0;
        gConfiguratorList.SendToSocket(record.ConfiguratorSocket, text.data(), text.size(), true, sent);
    }
}
