#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The small socket helpers of the server: WinSock error numbers for errno values, the error
// codes the server reports for them, and sends that go out whole.

inline constexpr int WsaEWouldBlock = 10035;
inline constexpr int WsaEConnAborted = 10053;
inline constexpr int WsaEConnReset = 10054;
inline constexpr int WsaEConnRefused = 10061;

// The WinSock error number of an errno value; values without a counterpart stay as they are.
int WinSockError(int errnoValue);
// WinSockError of the current errno.
int LastSocketError();
// 0x4000 | ((error - 16) & 0xFF): a socket, bind or connect failure as a reported code.
std::uint16_t SocketErrorCode(int winSockError);

// Sends every byte, waiting for a writable socket at most `waitMs` per wait. 0 when all went
// out, else the WinSock error (WsaEWouldBlock when the wait ran out).
int SendWhole(int socket, const void* data, std::size_t length, int waitMs);
inline constexpr int SendWaitLimitMs = 5000;

bool MakeNonBlocking(int socket);
// TCP_NODELAY on; false on failure.
bool SetNoDelay(int socket);
// A listening IPv4 socket on `address` (host order) and `port`, with SO_REUSEADDR; the port
// really bound is stored in `boundPort`. -1 with the WinSock error in `error` and the step that
// failed ("socket", "bind", "listen") in `step`.
int OpenListener(std::uint32_t address, std::uint16_t port, int backlog, std::uint16_t& boundPort, int& error,
                 const char*& step);
// Dotted text of an IPv4 address in host order.
std::string AddressText(std::uint32_t address);
// Waits up to `timeoutMs` for the socket to become readable (a connection to accept); false on
// time-out or error.
bool WaitReadable(int socket, int timeoutMs);
