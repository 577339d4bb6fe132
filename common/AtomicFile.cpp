/*
 * Replaces a file by filling a temporary sibling and renaming it over the target, and reads files
 * whole. The two writers differ only in the mode they hand to WriteWithMode. Failures come back as
 * false, with a text built from errno where the caller passed a string.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads errno, so the failing call's value must still be in place. The constant false lets callers
// return the result directly.
bool Fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text + ": " + std::strerror(errno);
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // One write may take only part of the data; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteWithMode(const fs::path& path, std::string_view bytes, std::string* error, mode_t mode) {
    // The temporary name shares the target's directory because rename cannot cross file systems.
    // mkstemp fills in the X characters in place.
    std::string tmpName = path.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(tmpName.data());
    if (fd < 0) {
        return Fail(error, "cannot create " + tmpName);
    }
    // fchmod sets the exact mode regardless of the umask. Syncing before the rename keeps the
    // target name from pointing at data that has not reached the disk.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after an earlier
    // step failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        const int saved = errno;
        ::unlink(tmpName.c_str());
        errno = saved;
        return Fail(error, "cannot write " + path.string());
    }
    if (::rename(tmpName.c_str(), path.c_str()) != 0) {
        // unlink may change errno, which Fail still has to report.
        const int saved = errno;
        ::unlink(tmpName.c_str());
        errno = saved;
        return Fail(error, "cannot replace " + path.string());
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error, fs::perms newFileMode) {
    mode_t mode = static_cast<mode_t>(newFileMode);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    }
    return WriteWithMode(path, bytes, error, mode);
}

bool WriteOwnerOnlyFileAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
    return WriteWithMode(path, bytes, error, S_IRUSR | S_IWUSR);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
