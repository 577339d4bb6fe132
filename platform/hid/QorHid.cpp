/*
 * Routes the free HID functions to the installed back end, or to hidapi if there is none, and
 * guards the callback with a gate. The target is looked up on each call, so the back end must not
 * change between Init and Stop, or the two would reach different objects.
 */
#include "platform/hid/QorHid.h"

#include "platform/hid/HidapiQorHid.h"

#include <atomic>

namespace {

std::atomic<QorHidBackend*> installed{nullptr};

QorHidBackend& Backend() {
    static HidapiQorHid hidapi;
    QorHidBackend* backend = installed.load();
    return backend != nullptr ? *backend : hidapi;
}

} // namespace

void HidEventGate::Open(HidEventCallback callback) {
    std::lock_guard guard(lock_);
    callback_ = callback;
}

void HidEventGate::Close() {
    std::lock_guard guard(lock_);
    callback_ = nullptr;
}

void HidEventGate::Emit(std::uint32_t deviceId, std::uint8_t event, const std::uint8_t* data, std::uint32_t length) {
    std::lock_guard guard(lock_);
    if (callback_ != nullptr) {
        const HidEventRecord record{deviceId, event, length, data};
        // Runs with lock_ held, which is what makes Close wait. The callback must therefore not
        // call Open, Close or Emit on this gate.
        callback_(&record);
    }
}

void ConfigureQORHID(const HidSettings& settings) {
    Backend().Configure(settings);
}

void InitQORHID(HidEventCallback callback, int) {
    Backend().Init(callback);
}

bool RegisterQORHID(std::uint32_t deviceId) {
    return Backend().Register(deviceId);
}

int WriteQORHID(std::uint32_t deviceId, const HidWriteRecord* record) {
    return record != nullptr ? Backend().Write(deviceId, *record) : -1;
}

bool UnregisterQORHID(std::uint32_t deviceId) {
    return Backend().Unregister(deviceId);
}

void StopQORHID() {
    Backend().Stop();
}

void InstallQorHidBackend(QorHidBackend* backend) {
    installed = backend;
}
