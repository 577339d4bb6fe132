/*
 * Models the modem wires of a port as bits under one mutex per source, shared by the port and the
 * far end. New inputs, DTR, breaks and Wake raise a counter and wake the waiters, who compare it
 * with the count they last saw. A map with its own lock finds the sources by path.
 */
#include "platform/serial/ModemLines.h"

#include <chrono>
#include <map>

namespace {

std::mutex gSourcesLock;
std::map<std::string, std::shared_ptr<ModemLineSource>>& Sources() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* sources = new std::map<std::string, std::shared_ptr<ModemLineSource>>;
    return *sources;
}

} // namespace

std::uint32_t ModemLineSource::Inputs() const {
    std::lock_guard guard(lock_);
    return inputs_;
}

void ModemLineSource::SetInputs(std::uint32_t bits) {
    std::lock_guard guard(lock_);
    inputs_ = bits;
    Changed();
}

void ModemLineSource::ChangeInputs(std::uint32_t set, std::uint32_t clear) {
    std::lock_guard guard(lock_);
    // Clearing comes first, so a bit in both masks ends up on: 0x30 with set 0x10 and clear 0x30
    // gives 0x10.
    inputs_ = (inputs_ & ~clear) | set;
    Changed();
}

bool ModemLineSource::Dtr() const {
    std::lock_guard guard(lock_);
    return dtr_;
}

bool ModemLineSource::Rts() const {
    std::lock_guard guard(lock_);
    return rts_;
}

void ModemLineSource::SetDtr(bool on) {
    std::lock_guard guard(lock_);
    dtr_ = on;
    Changed();
}

void ModemLineSource::SetRts(bool on) {
    std::lock_guard guard(lock_);
    // RTS does not count as a change, so no waiter wakes for it.
    rts_ = on;
}

void ModemLineSource::SignalBreak() {
    std::lock_guard guard(lock_);
    break_ = true;
    Changed();
}

bool ModemLineSource::TakeBreak() {
    std::lock_guard guard(lock_);
    const bool was = break_;
    break_ = false;
    return was;
}

std::uint64_t ModemLineSource::Changes() const {
    std::lock_guard guard(lock_);
    return changes_;
}

void ModemLineSource::WaitForChange(std::uint64_t seen, int milliseconds) const {
    std::unique_lock guard(lock_);
    const auto done = [&] { return changes_ != seen; };
    if (milliseconds < 0) {
        changed_.wait(guard, done);
    } else {
        changed_.wait_for(guard, std::chrono::milliseconds(milliseconds), done);
    }
}

void ModemLineSource::Wake() {
    std::lock_guard guard(lock_);
    Changed();
}

// Must be called with lock_ held, which guards the counter.
void ModemLineSource::Changed() {
    ++changes_;
    changed_.notify_all();
}

void RegisterModemLines(const std::string& path, std::shared_ptr<ModemLineSource> source) {
    std::lock_guard guard(gSourcesLock);
    Sources()[path] = std::move(source);
}

void UnregisterModemLines(const std::string& path) {
    std::lock_guard guard(gSourcesLock);
    Sources().erase(path);
}

std::shared_ptr<ModemLineSource> FindModemLines(const std::string& path) {
    std::lock_guard guard(gSourcesLock);
    const auto found = Sources().find(path);
    // The shared pointer keeps the source alive for its port even after it is unregistered.
    return found == Sources().end() ? nullptr : found->second;
}
