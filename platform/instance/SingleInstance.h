#pragma once

#include <filesystem>
#include <string>

// A named lock that one process of the user holds at a time (a lock file in
// the user's runtime folder). TryAcquire does not wait; the lock is released
// with the object or when the process ends.
class SingleInstance {
public:
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool TryAcquire();
    bool Held() const { return fd_ >= 0; }
    void Release();

    // $XDG_RUNTIME_DIR, else a per-user folder under the temporary folder.
    static std::filesystem::path RuntimeFolder();
    std::filesystem::path LockPath() const;

private:
    std::string name_;
    int fd_ = -1;
};
