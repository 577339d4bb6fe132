/*
 * Finds out whether an instance is running and asks it to end over its Unix socket. The lock
 * decides, not the socket: a close request succeeds only once the lock is seen free. One deadline,
 * fixed at the start, covers connecting, the answer and the release.
 */
#include "platform/instance/InstanceClient.h"

#include "platform/instance/InstanceServer.h"
#include "platform/instance/SingleInstance.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto LockPollStep = std::chrono::milliseconds(20);

int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Not below 0, because poll takes a negative time-out as no limit; a deadline that has passed
    // gives 0 and poll returns at once.
    return left > 0 ? static_cast<int>(left) : 0;
}

int ConnectControlSocket(const std::string& name) {
    const std::string path = InstanceServer::SocketPath(name).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing zero byte must fit too, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for the answer line, or for the server to close the socket by ending.
void AwaitAnswer(int fd, Clock::time_point deadline) {
    char buffer[64];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, Remaining(deadline)) <= 0) {
            return;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0 || std::memchr(buffer, '\n', static_cast<std::size_t>(got)) != nullptr) {
            return;
        }
    }
}

} // namespace

bool isInstanceLockHeld(const std::string& name);

namespace {

// A server holds its lock before it listens: while the lock is held, the socket is waited for.
int ConnectWhileStarting(const std::string& name, Clock::time_point deadline) {
    for (;;) {
        const int fd = ConnectControlSocket(name);
        // A free lock ends the wait early, since no server is then on its way to opening the
        // socket.
        if (fd >= 0 || Clock::now() >= deadline || !isInstanceLockHeld(name)) {
            return fd;
        }
        std::this_thread::sleep_for(LockPollStep);
    }
}

} // namespace

// The probe holds a free lock for an instant; InstanceServer::Start tries twice to outlast it.
bool isInstanceLockHeld(const std::string& name) {
    SingleInstance probe(name);
    return !probe.TryAcquire();
}

bool requestServerClose(const std::string& name, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    const int fd = ConnectWhileStarting(name, deadline);
    if (fd < 0) {
        return false;
    }
    const char request[] = "close\n";
    // The closing zero byte is left out, so six bytes are sent.
    const bool sent = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) == sizeof request - 1;
    if (sent) {
        AwaitAnswer(fd, deadline);
    }
    ::close(fd);
    // The server answers before it releases its lock, so the answer alone is not enough and the
    // lock is polled until the deadline.
    while (sent && Clock::now() < deadline) {
        if (!isInstanceLockHeld(name)) {
            return true;
        }
        std::this_thread::sleep_for(LockPollStep);
    }
    return false;
}
