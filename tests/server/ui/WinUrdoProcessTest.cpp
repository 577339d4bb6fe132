// The built WinUrdo as the configuration program meets it: one per user, closed from outside.
#include "platform/instance/InstanceClient.h"
#include "server/ServerStartup.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Both directories are fresh for each test and reach the server through the environment, which a
// forked child inherits. Lock, options file and log therefore stay apart from those of a server
// the user is running.
class WinUrdoProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        ::setenv("WINURDO_DIR", programDir_.Path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override {
        for (pid_t pid : started_) {
            // Zero means the child is still running. A child that WaitForExit has already reaped
            // gives -1, so its process id, which may be in use again, is not killed.
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    pid_t Start() {
        const pid_t pid = ::fork();
        // If the program cannot be started, _exit leaves the child without running the test
        // program's exit handlers, and the parent sees status 127.
        if (pid == 0) {
            ::execl(WINURDO_PATH, WINURDO_PATH, "/n=0301", nullptr);
            ::_exit(127);
        }
        started_.push_back(pid);
        return pid;
    }

    // The exit status, or -1 when the process is still running after `timeout`.
    static int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
        int status = 0;
        if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout)) {
            return -1;
        }
        // A successful wait reaps the child, so it works once per process. Death by a signal is
        // reported as 128.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    static bool WaitForLock(std::chrono::milliseconds timeout) {
        return WaitUntil([] { return isInstanceLockHeld(ServerLockName); }, timeout);
    }

    TempDir runtime_;
    TempDir programDir_;
    std::vector<pid_t> started_;
};

} // namespace

TEST_F(WinUrdoProcessTest, SecondStartEndsAndCloseEndsTheFirst) {
    TempDir::WriteFile(programDir_ / "Urdo.ini", "# Optionen\n/d=urdo.txt\n");
    const pid_t first = Start();
    // Without this wait the two processes would race for the lock, and either could be the one
    // that ends.
    ASSERT_TRUE(WaitForLock(10s));

    const pid_t second = Start();
    EXPECT_EQ(WaitForExit(second, 10s), 0);
    EXPECT_EQ(WaitForExit(first, 0ms), -1) << "the first keeps running";

    EXPECT_TRUE(requestServerClose(ServerLockName, 10s));
    EXPECT_EQ(WaitForExit(first, 5s), 0);
    EXPECT_FALSE(isInstanceLockHeld(ServerLockName));

    bool logged = false;
    for (const auto& entry : std::filesystem::directory_iterator(programDir_.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("urdo") && name.ends_with(".txt")) {
            logged =
                TempDir::ReadFile(entry.path()).find("QOR-URDO Version 3.29c start") != std::string::npos;
        }
    }
    EXPECT_TRUE(logged) << "the options file in WINURDO_DIR names the log";
}

TEST_F(WinUrdoProcessTest, CloseWithoutServerReturnsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(requestServerClose(ServerLockName, 5s));
    // Finishing far below the 5 s allowed shows that the call did not wait out its timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}
