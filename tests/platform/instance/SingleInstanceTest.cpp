/*
 * Checks the lock file behind a name between real processes: one holder at a time, other names
 * unaffected, and the lock free again after Release or when the holder's process ends. Each test
 * points XDG_RUNTIME_DIR at its own folder before it makes a SingleInstance.
 */
#include "platform/instance/SingleInstance.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another process gets the lock: flock locks belong to open files, so a child tries for real.
bool OtherProcessAcquires(const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance other(name);
        ::_exit(other.TryAcquire() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code to trust, so it counts as not having got the
    // lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(SingleInstance, OneHolderAtATime) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    SingleInstance first("KorvelNG");
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_EQ(first.LockPath(), runtime / "KorvelNG.lock");
    EXPECT_FALSE(OtherProcessAcquires("KorvelNG"));
    EXPECT_TRUE(OtherProcessAcquires("WinUrdo")) << "names are independent";
    first.Release();
    EXPECT_TRUE(OtherProcessAcquires("KorvelNG"));
}

TEST(SingleInstance, EndedHolderFreesTheLock) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    // Forked before this process makes its own instance, so no inherited descriptor can keep the
    // lock alive after the child.
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance holder("KorvelNG");
        holder.TryAcquire();
        ::_exit(0); // ends without releasing
    }
    ::waitpid(child, nullptr, 0);
    SingleInstance next("KorvelNG");
    EXPECT_TRUE(next.TryAcquire());
}
