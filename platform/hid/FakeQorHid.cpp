/*
 * Simulates HID devices, fed by direct calls or by a socket, and reports their events as a back
 * end does. Calls and line readers put events into one queue under lock_; the deliverer thread
 * takes them out one by one and passes them to gate_ with lock_ released. changed_ wakes both the
 * deliverer and Flush. Init opens the gate and starts the flow; Stop empties the queue and closes
 * the gate. Devices outlast a Stop, but their registrations do not.
 */
#include "platform/hid/FakeQorHid.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int LinePollMs = 5;
constexpr auto FlushLimit = std::chrono::seconds(5);

} // namespace

FakeQorHid::FakeQorHid() {
    InstallQorHidBackend(this);
    // Started in the body, when the members it uses have been built. It sleeps until Init has set
    // running_ and an event is queued.
    deliverer_ = std::thread([this] { Deliver(); });
}

FakeQorHid::~FakeQorHid() {
    Stop();
    {
        std::lock_guard guard(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    deliverer_.join();
    // lock_ is not held here, because EndLine joins a reader that may itself be waiting for lock_
    // in ReadLine or Queue.
    for (auto& [id, device] : devices_) {
        EndLine(device);
    }
    InstallQorHidBackend(nullptr);
}

void FakeQorHid::Queue(Event event) {
    std::lock_guard guard(lock_);
    QueueLocked(std::move(event));
}

// While the service is stopped nothing is reported; Init reports the devices present then.
void FakeQorHid::QueueLocked(Event event) {
    if (running_) {
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
}

void FakeQorHid::Deliver() {
    std::unique_lock guard(lock_);
    while (true) {
        changed_.wait(guard, [this] { return ending_ || (running_ && !events_.empty()); });
        if (ending_) {
            return;
        }
        Event event = std::move(events_.front());
        events_.pop_front();
        const auto device = devices_.find(event.DeviceId);
        // Registration is checked at delivery, not when the event is queued: data fed before
        // Register still arrives if the device is registered by the time its turn comes.
        const bool wanted = event.Kind != HidEventData || (device != devices_.end() && device->second.Registered);
        // While the callback runs, its event is no longer in the queue; this flag keeps Flush
        // waiting for it. The lock is released so that the callback can call Register or Write,
        // which take it.
        delivering_ = true;
        guard.unlock();
        if (wanted) {
            gate_.Emit(event.DeviceId, event.Kind, event.Data.data(), static_cast<std::uint32_t>(event.Data.size()));
        }
        guard.lock();
        delivering_ = false;
        changed_.notify_all();
    }
}

bool FakeQorHid::Flush() {
    std::unique_lock guard(lock_);
    // A stopped service counts as flushed, since Stop drops the queue. False means that the events
    // took longer than FlushLimit.
    return changed_.wait_for(guard, FlushLimit, [this] { return !running_ || (events_.empty() && !delivering_); });
}

void FakeQorHid::Attach(std::uint32_t deviceId) {
    std::lock_guard guard(lock_);
    // An id already present keeps its state, written bytes included, yet an attached event is
    // queued for it again.
    devices_.try_emplace(deviceId);
    QueueLocked({deviceId, HidEventAttached, {}});
}

void FakeQorHid::AttachLine(std::uint32_t deviceId, int line) {
    std::lock_guard guard(lock_);
    Device& device = devices_[deviceId];
    device.Line = line;
    device.LineReader = std::thread([this, deviceId, line] { ReadLine(deviceId, line); });
    QueueLocked({deviceId, HidEventAttached, {}});
}

// The line's bytes as data events, one per report.
void FakeQorHid::ReadLine(std::uint32_t deviceId, int line) {
    std::vector<std::uint8_t> block(4096);
    while (true) {
        pollfd ready{line, POLLIN, 0};
        const int got = ::poll(&ready, 1, LinePollMs);
        // A time-out only starts the next wait. The loop ends on end of stream or an error, which
        // EndLine brings about.
        if (got == 0) {
            continue;
        }
        const ssize_t count = got > 0 ? ::read(line, block.data(), block.size()) : -1;
        if (count <= 0) {
            return;
        }
        std::size_t perReport = 0;
        {
            std::lock_guard guard(lock_);
            // One byte of a report is its count, so a ReportSize of 64 leaves 63 data bytes, and a
            // read of 100 bytes becomes events of 63 and 37. The lower limit of 2 keeps the step
            // at 1 or more; with 0 the loop below would not advance.
            perReport = static_cast<std::size_t>(std::max(settings_.ReportSize, 2) - 1);
        }
        for (std::size_t at = 0; at < static_cast<std::size_t>(count); at += perReport) {
            const auto from = block.begin() + static_cast<std::ptrdiff_t>(at);
            const std::size_t n = std::min(perReport, static_cast<std::size_t>(count) - at);
            Queue({deviceId, HidEventData, {from, from + static_cast<std::ptrdiff_t>(n)}});
        }
    }
}

// Shutting the line down ends its reader.
void FakeQorHid::EndLine(Device& device) {
    if (device.Line >= 0) {
        ::shutdown(device.Line, SHUT_RDWR);
    }
    // The reader must have ended before the descriptor is closed, or its number could be reused
    // while the reader still polls it.
    if (device.LineReader.joinable()) {
        device.LineReader.join();
    }
    if (device.Line >= 0) {
        ::close(device.Line);
        device.Line = -1;
    }
}

void FakeQorHid::Remove(std::uint32_t deviceId) {
    Device removed;
    {
        std::lock_guard guard(lock_);
        const auto it = devices_.find(deviceId);
        if (it == devices_.end()) {
            return;
        }
        // Moved out under the lock and ended without it, for the reader may need lock_ to finish.
        // Data events still queued for the id are dropped by the deliverer, which no longer finds
        // it in devices_.
        removed = std::move(it->second);
        devices_.erase(it);
    }
    EndLine(removed);
    Queue({deviceId, HidEventRemoved, {}});
}

void FakeQorHid::Feed(std::uint32_t deviceId, std::vector<std::uint8_t> bytes) {
    Queue({deviceId, HidEventData, std::move(bytes)});
}

bool FakeQorHid::Running() const {
    std::lock_guard guard(lock_);
    return running_;
}

bool FakeQorHid::Registered(std::uint32_t deviceId) const {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    return it != devices_.end() && it->second.Registered;
}

int FakeQorHid::Registrations(std::uint32_t deviceId) const {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    return it != devices_.end() ? it->second.Registrations : 0;
}

std::vector<std::uint8_t> FakeQorHid::Written(std::uint32_t deviceId) const {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    return it != devices_.end() ? it->second.Written : std::vector<std::uint8_t>{};
}

void FakeQorHid::Configure(const HidSettings& settings) {
    std::lock_guard guard(lock_);
    settings_ = settings;
}

HidSettings FakeQorHid::Settings() const {
    std::lock_guard guard(lock_);
    return settings_;
}

void FakeQorHid::Init(HidEventCallback callback) {
    // The gate opens before running_ is set, so the first event delivered finds the callback in
    // place.
    gate_.Open(callback);
    std::lock_guard guard(lock_);
    running_ = true;
    for (const auto& [id, device] : devices_) {
        QueueLocked({id, HidEventAttached, {}});
    }
}

bool FakeQorHid::Register(std::uint32_t deviceId) {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    // A second claim on a registered device fails and is not counted, so Registrations counts
    // successful claims only.
    if (it == devices_.end() || it->second.Registered || refused_.contains(deviceId)) {
        return false;
    }
    it->second.Registered = true;
    ++it->second.Registrations;
    return true;
}

int FakeQorHid::Write(std::uint32_t deviceId, const HidWriteRecord& record) {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    if (it == devices_.end() || !it->second.Registered || record.Data == nullptr) {
        return -1;
    }
    Device& device = it->second;
    // Recorded before the send, so Written holds these bytes even when the line refuses them.
    device.Written.insert(device.Written.end(), record.Data, record.Data + record.Length);
    if (device.Line >= 0 && ::send(device.Line, record.Data, record.Length, MSG_NOSIGNAL) < 0) {
        return -1;
    }
    return static_cast<int>(record.Length);
}

bool FakeQorHid::Unregister(std::uint32_t deviceId) {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(deviceId);
    if (it == devices_.end() || !it->second.Registered) {
        return false;
    }
    it->second.Registered = false;
    return true;
}

// Events not yet handed over are dropped; the one being handed over is waited for.
void FakeQorHid::Stop() {
    {
        std::lock_guard guard(lock_);
        running_ = false;
        events_.clear();
        for (auto& [id, device] : devices_) {
            device.Registered = false;
        }
    }
    changed_.notify_all();
    // Close waits for a running callback, which may itself be waiting for lock_ in Register or
    // Write; lock_ must therefore be free by now.
    gate_.Close();
}
