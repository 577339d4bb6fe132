/*
 * Wraps the POSIX socket calls so that callers get WinSock error numbers or a plain true and false
 * in place of errno. Failures are translated through one table, and errno has to be read right
 * after the failing call because a later call may overwrite it. Each send is made non-blocking and
 * poll does the waiting, so blocking and non-blocking sockets behave alike. A listener is handed
 * out as a bare descriptor, which the caller then owns.
 */
#include "server/ServerSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ErrorRow {
    int Errno;
    int WinSock;
};

// Searched from the top, one row per errno value. On Linux EWOULDBLOCK has the value of EAGAIN, so
// that row serves both; EPIPE and ESHUTDOWN share 10058.
constexpr ErrorRow ErrorTable[] = {
    {EINTR, 10004},        {EBADF, 10009},           {EACCES, 10013},          {EFAULT, 10014},
    {EINVAL, 10022},       {EMFILE, 10024},          {EAGAIN, WsaEWouldBlock}, {EINPROGRESS, 10036},
    {EALREADY, 10037},     {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043}, {EOPNOTSUPP, 10045},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},       {ECONNABORTED, WsaEConnAborted},
    {ECONNRESET, WsaEConnReset}, {ENOBUFS, 10055},   {EISCONN, 10056},         {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},    {EPIPE, 10058},           {ETIMEDOUT, 10060},       {ECONNREFUSED, WsaEConnRefused},
    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
};

// A signal restarts the poll with the full timeout. An error or hang-up counts as writable, so
// that the caller's next send fetches the real error instead of running into a time-out.
bool WaitWritable(int socket, int timeoutMs) {
    pollfd ready{socket, POLLOUT, 0};
    int result = 0;
    do {
        result = ::poll(&ready, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0 && (ready.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

} // namespace

int WinSockError(int errnoValue) {
    for (const ErrorRow& row : ErrorTable) {
        if (row.Errno == errnoValue) {
            return row.WinSock;
        }
    }
    return errnoValue;
}

int LastSocketError() {
    return WinSockError(errno);
}

// Connection refused, 10061: minus 16 is 10045 or 0x273D, the low byte is 0x3D, and the result is
// 0x403D.
std::uint16_t SocketErrorCode(int winSockError) {
    return static_cast<std::uint16_t>(0x4000 | ((winSockError - 16) & 0xFF));
}

// On failure a part of the data may already be out, and the caller is not told how much.
int SendWhole(int socket, const void* data, std::size_t length, int waitMs) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE; without it SIGPIPE would end the process by
        // default.
        const ssize_t sent = ::send(socket, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            length -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return LastSocketError();
        }
        if (!WaitWritable(socket, waitMs)) {
            return WsaEWouldBlock;
        }
    }
    return 0;
}

// The flags are read first so that the others survive the change.
bool MakeNonBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetNoDelay(int socket) {
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

int OpenListener(std::uint32_t address, std::uint16_t port, int backlog, std::uint16_t& boundPort, int& error,
                 const char*& step) {
    step = "socket";
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        error = LastSocketError();
        return -1;
    }
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(address);
    own.sin_port = htons(port);
    step = "bind";
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0) {
        step = "listen";
        if (::listen(listener, backlog) == 0) {
            // With port 0 the system picks the port, so it is read back from the socket.
            socklen_t size = sizeof own;
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&own), &size);
            boundPort = ntohs(own.sin_port);
            return listener;
        }
    }
    // The error is taken before close, which may change errno.
    error = LastSocketError();
    ::close(listener);
    return -1;
}

std::string AddressText(std::uint32_t address) {
    in_addr value{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

bool WaitReadable(int socket, int timeoutMs) {
    pollfd ready{socket, POLLIN, 0};
    return ::poll(&ready, 1, timeoutMs) > 0 && (ready.revents & POLLIN) != 0;
}
