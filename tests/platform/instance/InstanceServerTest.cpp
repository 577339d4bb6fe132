/*
 * Checks a server of which one instance per name may run: Start takes a lock and opens a control
 * socket, where a client sends "close\n". Such a request only calls the callback given to Start;
 * the answer "closed\n" comes after the owner has called Stop. Each test has its own runtime
 * folder for lock and socket. Requests come from requestServerClose, or from raw socket helpers
 * that can send other lines or send slowly, and competing instances start in forked children.
 */
#include "platform/instance/InstanceServer.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/SingleInstance.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class InstanceServerTest : public ::testing::Test {
protected:
    // Set before the test body makes a server. Forked children inherit the variable and so compete
    // in the same folder.
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1); }
    TempDir runtime_;
};

// A child process's start: flock locks belong to open files, so the other instance is real.
InstanceServer::StartResult StartInChild(const std::string& name) {
    // The child hands its start result back as exit status and leaves by _exit, so it runs none of
    // the parent's remaining tests or destructors. A lock it took ends with it.
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceServer other(name);
        ::_exit(static_cast<int>(other.Start([] {})));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<InstanceServer::StartResult>(WEXITSTATUS(status));
}

// Sends one line on the control socket; the answer, or "" when the server closed without one.
std::string SendLine(const std::string& name, const std::string& line) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path has to fit sun_path, which on Linux holds 108 bytes with the ending zero.
    std::strcpy(address.sun_path, InstanceServer::SocketPath(name).c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    char buffer[64];
    // Blocks until the server answers or closes. End of file and a read error both come out as "".
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

// A client of the control socket that sends at its own pace.
class SlowClient {
public:
    // Only connects. The connection succeeds once the listening socket has queued it, which may be
    // before the server accepts it.
    explicit SlowClient(const std::string& name) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, InstanceServer::SocketPath(name).c_str());
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowClient() { ::close(fd_); }
    bool Connected() const { return connected_; }
    // Sends the bytes one by one, `gap` apart; false once the server has closed (seen at once,
    // since the gap is spent waiting for that).
    bool Dribble(const std::string& bytes, std::chrono::milliseconds gap) const {
        for (const char byte : bytes) {
            // Waits for nothing but the server closing its side. A poll result of 0 means the gap
            // has passed with the connection still open; a gap of 0 only looks.
            pollfd closed{fd_, POLLRDHUP, 0};
            if (::poll(&closed, 1, static_cast<int>(gap.count())) != 0) {
                return false;
            }
            // MSG_NOSIGNAL makes a send to a closed connection return an error; otherwise SIGPIPE
            // would end the test program.
            if (::send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) {
                return false;
            }
        }
        return true;
    }
    // The answer, "" when the server closed without one or none came within `limit`.
    std::string Answer(std::chrono::milliseconds limit = 5s) const {
        pollfd ready{fd_, POLLIN, 0};
        // With a limit of 0 this only looks whether an answer is already there.
        if (::poll(&ready, 1, static_cast<int>(limit.count())) != 1) {
            return "";
        }
        char buffer[64];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
    }

private:
    int fd_;
    bool connected_ = false;
};

} // namespace

TEST_F(InstanceServerTest, OneServerPerNameAndAPrivateSocket) {
    InstanceServer server("Urdo");
    ASSERT_EQ(server.Start([] {}), InstanceServer::StartResult::Started);
    EXPECT_TRUE(isInstanceLockHeld("Urdo"));
    // The parent holds "Urdo", so the child is turned away; under another name it starts beside
    // the running server.
    EXPECT_EQ(StartInChild("Urdo"), InstanceServer::StartResult::AlreadyRunning);
    EXPECT_EQ(StartInChild("Other"), InstanceServer::StartResult::Started);

    struct stat info {};
    ASSERT_EQ(::stat(InstanceServer::SocketPath("Urdo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Read and write for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    server.Stop();
    EXPECT_FALSE(isInstanceLockHeld("Urdo"));
    EXPECT_FALSE(std::filesystem::exists(InstanceServer::SocketPath("Urdo")));
}

TEST_F(InstanceServerTest, CloseIsAnsweredWhenTheServerHasStopped) {
    InstanceServer server("Urdo");
    std::atomic<int> asked{0};
    ASSERT_EQ(server.Start([&asked] { ++asked; }), InstanceServer::StartResult::Started);
    SlowClient first("Urdo");
    ASSERT_TRUE(first.Connected());
    // The whole line goes out at once and the connection stays open, so the answer can be looked
    // for before and after Stop.
    first.Dribble("close\n", 0ms);
    ASSERT_TRUE(WaitUntil([&asked] { return asked == 1; }, 10s));
    std::atomic<bool> stopped{false};
    auto closing = std::async(std::launch::async, [&stopped] {
        // If the request reported success before the test had set the flag, this would give false
        // and show an answer sent too early.
        const bool ended = requestServerClose("Urdo", 10s);
        return ended && stopped.load();
    });
    // The listener serves one client after the other: the first request is done with.
    ASSERT_TRUE(WaitUntil([&asked] { return asked == 2; }, 10s));
    EXPECT_EQ(first.Answer(0ms), "") << "no answer before the work is done";
    // Set before Stop, because the waiting request may return while Stop is still running.
    stopped = true;
    server.Stop();
    EXPECT_EQ(first.Answer(), "closed\n");
    EXPECT_TRUE(closing.get());
}

// A close sent between the server taking its lock and listening on its socket is not lost: the
// test holds the lock, then listens as the starting server would.
TEST_F(InstanceServerTest, ACloseSentWhileTheServerStartsReachesItOnceItListens) {
    // Takes the server's lock without opening a socket, which is the state of a server halfway
    // through its start.
    SingleInstance starting("Urdo");
    ASSERT_TRUE(starting.TryAcquire());
    // The watch reports the moment the request opens the lock file. It has to be in place before
    // the request starts, or that opening could be missed.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, starting.LockPath().c_str(), IN_OPEN), 0);
    auto closing = std::async(std::launch::async, [] { return requestServerClose("Urdo", 10s); });
    // The request found no socket and looks at the lock.
    pollfd opened{watch, POLLIN, 0};
    // The result is kept and asserted after the descriptor is closed, so a failure does not leave
    // it open.
    const bool probed = ::poll(&opened, 1, 5000) == 1;
    ::close(watch);
    ASSERT_TRUE(probed) << "the request gave up without waiting for the starting server";

    const std::string path = InstanceServer::SocketPath("Urdo").string();
    // No server has run here, so the folder for the socket may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A bound socket still refuses connections; only from listen on can the waiting request get
    // through.
    ASSERT_EQ(::listen(listener, 1), 0);
    pollfd incoming{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&incoming, 1, 10000), 1);
    const int client = ::accept(listener, nullptr, nullptr);
    std::string request;
    char byte = 0;
    // Reads byte by byte up to the line's end. The limit of 16 stops a request without a newline,
    // and end of file or an error ends the loop too.
    while (request.size() < 16 && byte != '\n' && ::read(client, &byte, 1) == 1) {
        request += byte;
    }
    EXPECT_EQ(request, "close\n");
    ::close(client);
    ::close(listener);
    ::unlink(path.c_str());
    // The connection was closed without "closed\n". With the socket gone and the lock free, the
    // request still counts the server as ended.
    starting.Release();
    EXPECT_TRUE(closing.get());
}

TEST_F(InstanceServerTest, OtherLinesAreIgnored) {
    InstanceServer server("Urdo");
    std::atomic<int> closes{0};
    ASSERT_EQ(server.Start([&closes] { ++closes; }), InstanceServer::StartResult::Started);
    EXPECT_EQ(SendLine("Urdo", "hello\n"), "");
    // A line that merely begins with the word is not a close request; the whole line has to match.
    EXPECT_EQ(SendLine("Urdo", "close now\n"), "");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(isInstanceLockHeld("Urdo"));
}

TEST_F(InstanceServerTest, CloseWaitsBoundedForAServerThatDoesNotEnd) {
    InstanceServer server("Urdo");
    ASSERT_EQ(server.Start([] {}), InstanceServer::StartResult::Started);
    const auto start = std::chrono::steady_clock::now();
    // The callback does nothing, so the lock stays held and the request has to give up by itself.
    EXPECT_FALSE(requestServerClose("Urdo", 300ms));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the full limit was used; the upper one leaves room for a busy
    // machine.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(InstanceServerTest, NoControlSocketInAFolderOthersCanReach) {
    ::chmod(runtime_.Path().c_str(), 0755);
    // Mode 0755 lets other users into the folder. Start then keeps the lock but opens no control
    // socket, and says so in its result.
    InstanceServer server("Urdo");
    EXPECT_EQ(server.Start([] {}), InstanceServer::StartResult::NoControlSocket);
    EXPECT_TRUE(isInstanceLockHeld("Urdo")) << "the lock still keeps a second server out";
    // There is no socket to ask and the lock stays held, so the request fails when its time is up.
    EXPECT_FALSE(requestServerClose("Urdo", 100ms));
}

TEST_F(InstanceServerTest, TheWholeRequestHasTwoSeconds) {
    InstanceServer server("Urdo");
    std::atomic<int> closes{0};
    ASSERT_EQ(server.Start([&closes] { ++closes; }), InstanceServer::StartResult::Started);
    // Six bytes at 600 ms each take 3.6 s. A limit that began anew with each byte would let the
    // line through; one for the whole request ends it midway.
    SlowClient client("Urdo");
    ASSERT_TRUE(client.Connected());
    // Every gap is within the limit, the whole line is not.
    client.Dribble("close\n", 600ms);
    EXPECT_EQ(client.Answer(), "");
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(SendLine("Urdo", "hello\n"), "") << "the server serves the next client";
}

TEST_F(InstanceServerTest, ASlowClientDoesNotHoldStop) {
    InstanceServer server("Urdo");
    ASSERT_EQ(server.Start([] {}), InstanceServer::StartResult::Started);
    SlowClient client("Urdo");
    ASSERT_TRUE(client.Connected());
    // Leaves an unfinished line, so the listener is in the middle of a request when Stop is
    // called.
    client.Dribble("cl", 100ms);
    const auto start = std::chrono::steady_clock::now();
    server.Stop();
    // Less than the two seconds a request may take, so Stop has to interrupt the waiting client
    // and not sit out its limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(isInstanceLockHeld("Urdo"));
}
