/*
 * Holds a name for one process through a non-blocking flock on a file in the runtime folder; the
 * open descriptor is the lock, so it is held exactly while fd_ is 0 or more.
 */
#include "platform/instance/SingleInstance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() { Release(); }

fs::path SingleInstance::RuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && fs::is_directory(runtime)) {
        return runtime;
    }
    const fs::path folder = fs::temp_directory_path() / ("korvel-" + std::to_string(::getuid()));
    std::error_code ec;
    if (fs::create_directory(folder, ec)) {
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
    return folder;
}

fs::path SingleInstance::LockPath() const { return RuntimeFolder() / (name_ + ".lock"); }

bool SingleInstance::TryAcquire() {
    if (fd_ >= 0) {
        return true;
    }
    // O_CLOEXEC keeps the descriptor out of programs this process starts, which could otherwise
    // hold the lock beyond its end.
    const int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // The lock file itself stays on disk for the next TryAcquire.
        fd_ = -1;
    }
}
