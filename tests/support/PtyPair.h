/*
 * Opens a pseudo-terminal and exchanges raw bytes over its master end, which the object owns until
 * CloseMaster() or destruction. Opening reports no error itself, so check Valid() before using the
 * path or descriptor. Receive() may return fewer bytes than asked.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

// A pseudo-terminal: the test holds the master end, the code under test opens SlavePath().
class PtyPair {
public:
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave end can be opened only after both calls succeed; otherwise the path stays
        // empty and Valid() is false.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            slavePath_ = ::ptsname(master_);
        }
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Valid() const { return master_ >= 0 && !slavePath_.empty(); }
    int Master() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            // Keeps the destructor from closing the descriptor again.
            master_ = -1;
        }
    }

    bool Send(const std::vector<std::uint8_t>& bytes) const {
        return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads from the master until `count` bytes came or `limit` passed.
    std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(3)) const {
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (bytes.size() < count) {
            // Recomputed each pass so the limit covers the whole call: 1000 ms into 3000, poll
            // waits at most 2000.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{master_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            std::uint8_t chunk[4096];
            // With 6 of 10 bytes held, this reads at most 4 and leaves later bytes for the next
            // call.
            const ssize_t got = ::read(master_, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0) {
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};
