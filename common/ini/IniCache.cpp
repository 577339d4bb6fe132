/*
 * Keeps one parsed IniFile per path, hands the same object to its callers and parses again when
 * the file's stamp differs.
 */
#include "common/ini/IniCache.h"

#include <cstdint>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace {

// What tells a changed file: its time and size, in one look at the file system.
struct Stamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uintmax_t size = 0;
    bool exists = false;

    bool operator==(const Stamp&) const = default;
};

struct Entry {
    std::shared_ptr<IniFile> file;
    Stamp stamp;
};

Stamp StampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    return {status.st_mtim.tv_sec, status.st_mtim.tv_nsec, static_cast<std::uintmax_t>(status.st_size), true};
}

} // namespace

std::shared_ptr<IniFile> IniCache::Get(const std::filesystem::path& path) {
    static std::mutex lock;
    static std::map<std::filesystem::path, Entry> entries;
    const std::lock_guard guard(lock);
    // Taken before the file is read: a change during the reading then differs from the stored
    // stamp and causes a reload at the next call.
    const Stamp stamp = StampOf(path);
    Entry& entry = entries[path];
    if (!entry.file) {
        entry.file = std::make_shared<IniFile>(path);
    } else if (stamp != entry.stamp) {
        // Reloads in place, so earlier holders see the new contents through their pointer.
        entry.file->Reload();
    }
    entry.stamp = stamp;
    return entry.file;
}
