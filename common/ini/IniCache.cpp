#include "common/ini/IniCache.h"

#include <map>
#include <mutex>
#include <system_error>

namespace {

struct Entry {
    std::shared_ptr<IniFile> file;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool exists = false;
};

struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool exists = false;
};

Stamp StampOf(const std::filesystem::path& path) {
    std::error_code ec;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(path, ec);
    stamp.exists = !ec;
    stamp.size = stamp.exists ? std::filesystem::file_size(path, ec) : 0;
    return stamp;
}

} // namespace

std::shared_ptr<IniFile> IniCache::Get(const std::filesystem::path& path) {
    static std::mutex lock;
    static std::map<std::filesystem::path, Entry> entries;
    const std::lock_guard guard(lock);
    const Stamp stamp = StampOf(path);
    Entry& entry = entries[path];
    if (!entry.file) {
        entry.file = std::make_shared<IniFile>(path);
    } else if (stamp.exists != entry.exists || stamp.time != entry.time || stamp.size != entry.size) {
        entry.file->Reload();
    }
    entry.time = stamp.time;
    entry.size = stamp.size;
    entry.exists = stamp.exists;
    return entry.file;
}
