/*
 * Holds the instance's lock and takes close requests on a Unix socket. Start takes the lock, opens
 * the socket and starts the listener thread, which serves one client at a time. A close request
 * only calls the handler; the client's socket waits in pendingClose_ until Stop answers it. Stop
 * ends the listener through the wake pipe, answers the clients, removes the socket and releases
 * the lock last.
 */
#include "platform/instance/InstanceServer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr auto RequestTimeout = std::chrono::milliseconds(2000);
constexpr auto ProbeGrace = std::chrono::milliseconds(50);
constexpr std::size_t RequestMax = 64;
constexpr const char* CloseAnswer = "closed\n";

// The folder must be ours and closed to everybody else, or others could reach the socket.
bool PrivateFolder(const fs::path& folder) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused. The mask
    // covers group and others: mode 0700 passes, 0750 does not.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

bool SameUser(int socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel supplies the peer's user id; it is not taken from anything the client sends.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// One line, up to its line feed, within the time-out for the whole request; empty on anything
// else and as soon as `wake` is readable (Stop).
std::string ReadRequest(int socket, int wake) {
    const auto deadline = std::chrono::steady_clock::now() + RequestTimeout;
    std::string line;
    char byte = 0;
    // At most 63 characters can come before the line feed; a line that reaches 64 is refused. The
    // deadline is set once, so sending byte by byte does not extend it.
    while (line.size() < RequestMax) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
        if (left.count() <= 0 || ::poll(ready, 2, static_cast<int>(left.count())) <= 0 ||
            ready[1].revents != 0 || ::read(socket, &byte, 1) != 1) {
            return {};
        }
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        line += byte;
    }
    return {};
}

} // namespace

InstanceServer::InstanceServer(std::string name) : name_(name), lock_(std::move(name)) {}

InstanceServer::~InstanceServer() {
    Stop();
}

fs::path InstanceServer::SocketPath(const std::string& name) {
    return SingleInstance::RuntimeFolder() / (name + ".sock");
}

// A second try outlasts a client's probe, which holds a free lock for an instant.
bool InstanceServer::TakeLock() {
    if (lock_.TryAcquire()) {
        return true;
    }
    std::this_thread::sleep_for(ProbeGrace);
    return lock_.TryAcquire();
}

InstanceServer::StartResult InstanceServer::Start(CloseHandler onClose) {
    if (!TakeLock()) {
        return StartResult::AlreadyRunning;
    }
    onClose_ = std::move(onClose);
    if (!Listen()) {
        // The lock stays held, so other instances are kept out even without a control socket,
        // until Stop.
        return StartResult::NoControlSocket;
    }
    listener_ = std::thread([this] { ListenLoop(); });
    return StartResult::Started;
}

bool InstanceServer::Listen() {
    const fs::path path = SocketPath(name_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!PrivateFolder(path.parent_path()) || path.native().size() >= sizeof address.sun_path) {
        return false;
    }
    std::strcpy(address.sun_path, path.c_str());
    // We hold the lock, so a socket file left there is stale.
    ::unlink(path.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The mode is set before listen, and until listen no client can connect, so the socket is not
    // reachable with wider permissions.
    if (listenFd_ < 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listenFd_, 4) != 0) {
        CloseSocket();
        return false;
    }
    return true;
}

void InstanceServer::CloseSocket() {
    for (int* fd : {&listenFd_, &wakePipe_[0], &wakePipe_[1]}) {
        if (*fd >= 0) {
            ::close(*fd);
        }
        *fd = -1;
    }
    ::unlink(SocketPath(name_).c_str());
}

void InstanceServer::ListenLoop() {
    for (;;) {
        pollfd ready[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // Looked at before new clients, so Stop takes precedence over a waiting connection.
        if (ready[1].revents != 0) {
            return;
        }
        if ((ready[0].revents & POLLIN) != 0) {
            const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Serve(client);
            }
        }
    }
}

void InstanceServer::Serve(int client) {
    if (!SameUser(client) || ReadRequest(client, wakePipe_[0]) != "close") {
        ::close(client);
        return;
    }
    {
        std::lock_guard guard(pendingLock_);
        // Stored before the handler is called, so that the Stop it leads to finds this client and
        // answers it.
        pendingClose_.push_back(client);
    }
    if (onClose_) {
        // Runs on the listener thread. The handler must not call Stop itself, as Stop joins that
        // thread.
        onClose_();
    }
}

void InstanceServer::Stop() {
    if (listener_.joinable()) {
        const char wake = 1;
        // The byte is not read from the pipe, so it stays readable and ends both a ReadRequest in
        // progress and the loop's next poll.
        [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &wake, 1);
        listener_.join();
    }
    {
        std::lock_guard guard(pendingLock_);
        for (int client : pendingClose_) {
            ::send(client, CloseAnswer, std::strlen(CloseAnswer), MSG_NOSIGNAL);
            ::close(client);
        }
        pendingClose_.clear();
    }
    // An instance that did not get to listen must not remove the socket file, which may belong to
    // the running server.
    if (listenFd_ >= 0) {
        CloseSocket();
    }
    // Released after the socket file is gone; otherwise a new server could take the lock, bind its
    // own socket and lose the file to our unlink.
    lock_.Release();
}
