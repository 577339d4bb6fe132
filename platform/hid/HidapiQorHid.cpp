/*
 * Finds devices by polling hidapi and carries data between their reports and the callback. The
 * watcher thread scans, gives each new path an id and emits attached and removed events; Register
 * opens the path and starts a reader thread, while Write sends framed reports on the caller's
 * thread. lock_ guards the settings and both maps, watchLock_ guards the watching_ flag, and each
 * opened device has its own WriteLock. Threads are joined and events emitted with lock_ released,
 * because a callback may need it.
 */
#include "platform/hid/HidapiQorHid.h"

#include <hidapi/hidapi.h>

#include <algorithm>

HidapiQorHid::~HidapiQorHid() {
    Stop();
}

std::vector<std::vector<std::uint8_t>> HidapiQorHid::FrameReports(std::span<const std::uint8_t> data, int reportSize) {
    // The limits keep perReport between 1 and 255, so the loop advances and the count fits its
    // byte. With size 64, 100 data bytes give two reports of 65 bytes: one with count 63, one with
    // count 37 and 26 zeros at its end. Empty data gives no report.
    const std::size_t size = static_cast<std::size_t>(std::clamp(reportSize, MinReportSize, MaxReportSize));
    const std::size_t perReport = size - 1;
    std::vector<std::vector<std::uint8_t>> reports;
    for (std::size_t at = 0; at < data.size(); at += perReport) {
        const std::size_t count = std::min(perReport, data.size() - at);
        std::vector<std::uint8_t> report(size + 1, 0);
        report[1] = static_cast<std::uint8_t>(count);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), count, report.begin() + 2);
        reports.push_back(std::move(report));
    }
    return reports;
}

std::span<const std::uint8_t> HidapiQorHid::ReportData(std::span<const std::uint8_t> report) {
    if (report.empty()) {
        return {};
    }
    // The count comes from the device, so it is capped at the bytes that arrived: a count of 63 in
    // a report of 10 bytes gives 9.
    return report.subspan(1, std::min<std::size_t>(report[0], report.size() - 1));
}

std::vector<std::string> HidapiQorHid::Enumerate() const {
    HidSettings settings;
    {
        std::lock_guard guard(lock_);
        settings = settings_;
    }
    std::vector<std::string> paths;
    // hid_enumerate takes 0 as a wildcard, so without this check vendor id 0 would list the
    // devices of every vendor.
    if (settings.VendorId == 0) {
        return paths;
    }
    hid_device_info* list = hid_enumerate(settings.VendorId, settings.ProductId);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        paths.emplace_back(info->path);
    }
    hid_free_enumeration(list);
    return paths;
}

void HidapiQorHid::Configure(const HidSettings& settings) {
    std::lock_guard guard(lock_);
    settings_ = settings;
    if (settings_.ReportSize < MinReportSize || settings_.ReportSize > MaxReportSize) {
        // A size out of range becomes the default, not the nearest limit. Read relies on a valid
        // size for its buffer.
        settings_.ReportSize = HidSettings{}.ReportSize;
    }
}

void HidapiQorHid::Init(HidEventCallback callback) {
    std::lock_guard watch(watchLock_);
    // While the watcher runs, a second Init changes nothing, and the first callback stays in use.
    if (watching_ || hid_init() != 0) {
        return;
    }
    gate_.Open(callback);
    watching_ = true;
    watcher_ = std::thread([this] { Watch(); });
}

void HidapiQorHid::Watch() {
    std::unique_lock watch(watchLock_);
    while (watching_) {
        watch.unlock();
        Scan();
        watch.lock();
        // The condition is tested before the wait, so a Stop that came during the scan ends the
        // loop at once and not after ScanInterval.
        watchWake_.wait_for(watch, ScanInterval, [this] { return !watching_; });
    }
}

// Reports the devices that appeared and those that went since the last scan.
void HidapiQorHid::Scan() {
    const std::vector<std::string> paths = Enumerate();
    std::vector<std::uint32_t> attached;
    std::vector<std::uint32_t> removed;
    {
        std::lock_guard guard(lock_);
        for (auto it = present_.begin(); it != present_.end();) {
            if (std::find(paths.begin(), paths.end(), it->second) == paths.end()) {
                removed.push_back(it->first);
                it = present_.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::string& path : paths) {
            const bool known = std::any_of(present_.begin(), present_.end(), [&](const auto& p) { return p.second == path; });
            if (!known) {
                // Devices are told apart by path, and nextId_ only counts up: one that was missing
                // in a scan and then returns on the same path gets a new id.
                present_[nextId_] = path;
                attached.push_back(nextId_++);
            }
        }
    }
    for (const std::uint32_t id : removed) {
        // Unregister joins the reader first, so no data event for this id can follow its removed
        // event.
        Unregister(id);
        gate_.Emit(id, HidEventRemoved);
    }
    for (const std::uint32_t id : attached) {
        gate_.Emit(id, HidEventAttached);
    }
}

bool HidapiQorHid::Register(std::uint32_t deviceId) {
    std::lock_guard guard(lock_);
    const auto present = present_.find(deviceId);
    if (present == present_.end() || opened_.contains(deviceId)) {
        return false;
    }
    auto device = std::make_unique<Opened>();
    device->Handle = hid_open_path(present->second.c_str());
    if (device->Handle == nullptr) {
        return false;
    }
    Opened& opened = *device;
    // The reader keeps a reference to the Opened object. The map holds it by unique_ptr, so its
    // address stays the same when it is moved, and Close joins the reader before it is destroyed.
    opened.Reader = std::thread([this, deviceId, &opened] { Read(deviceId, opened); });
    opened_[deviceId] = std::move(device);
    return true;
}

void HidapiQorHid::Read(std::uint32_t deviceId, Opened& device) {
    std::vector<std::uint8_t> report;
    {
        std::lock_guard guard(lock_);
        report.resize(static_cast<std::size_t>(settings_.ReportSize));
    }
    while (!device.Stopping) {
        const int got = hid_read_timeout(device.Handle, report.data(), report.size(), ReadWaitMs);
        if (got < 0) {
            return; // the device went; the watcher reports it
        }
        // A time-out gives 0 bytes and so empty data; the loop then just looks at Stopping again,
        // which bounds a Close to about ReadWaitMs when no callback is running.
        const std::span<const std::uint8_t> data = ReportData(std::span(report).first(static_cast<std::size_t>(got)));
        if (!data.empty() && !device.Stopping) {
            gate_.Emit(deviceId, HidEventData, data.data(), static_cast<std::uint32_t>(data.size()));
        }
    }
}

int HidapiQorHid::Write(std::uint32_t deviceId, const HidWriteRecord& record) {
    std::unique_lock guard(lock_);
    const auto it = opened_.find(deviceId);
    if (it == opened_.end() || record.Data == nullptr) {
        return -1;
    }
    Opened& device = *it->second;
    const int reportSize = settings_.ReportSize;
    // Taken before lock_ is released. Unregister needs lock_ to take the device out of the map,
    // and Close then waits for WriteLock, so the handle stays open until this write is done.
    std::lock_guard write(device.WriteLock);
    guard.unlock();
    int written = 0;
    for (const auto& report : FrameReports(std::span(record.Data, record.Length), reportSize)) {
        if (hid_write(device.Handle, report.data(), report.size()) < 0) {
            return -1;
        }
        // Adds the data bytes alone, without id, count and padding. A failed report makes the
        // whole result -1, even if earlier reports went out.
        written += report[1];
    }
    return written;
}

bool HidapiQorHid::Unregister(std::uint32_t deviceId) {
    std::unique_ptr<Opened> device;
    {
        std::lock_guard guard(lock_);
        const auto it = opened_.find(deviceId);
        if (it == opened_.end()) {
            return false;
        }
        device = std::move(it->second);
        opened_.erase(it);
    }
    Close(*device);
    return true;
}

void HidapiQorHid::Close(Opened& device) {
    device.Stopping = true;
    if (device.Reader.joinable()) {
        device.Reader.join();
    }
    std::lock_guard write(device.WriteLock);
    hid_close(device.Handle);
}

void HidapiQorHid::Stop() {
    {
        std::lock_guard watch(watchLock_);
        if (!watching_) {
            return;
        }
        watching_ = false;
    }
    watchWake_.notify_all();
    // The watcher ends first, so no scan can add to present_ after it is cleared below. The
    // readers follow, and hid_exit comes last, when their handles are closed.
    watcher_.join();
    std::map<std::uint32_t, std::unique_ptr<Opened>> opened;
    {
        std::lock_guard guard(lock_);
        opened.swap(opened_);
        present_.clear();
    }
    for (auto& [id, device] : opened) {
        Close(*device);
    }
    gate_.Close();
    hid_exit();
}
