#pragma once

#include "server/ConfiguratorList.h"
#include "server/DeviceConnection.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// The control port (4712) and the terminal port (4711): listeners, one thread per client, the
// "AT" commands, their replies and the state reports.

inline constexpr std::uint16_t CallbackFailedError = 0x0108;
inline constexpr std::uint16_t NoWaitingCallError = 0x0109;
inline constexpr std::size_t CommandLineMax = 126;

void ConfiguratorListener();
void TerminalListener();
// Serves the client on `socket` on the calling thread as a port's client thread does, until
// the client closes or the server stops; `pause` between passes (1 ms on the ports).
void ServeClient(int socket, std::uint32_t address, ConfiguratorKind kind, std::chrono::milliseconds pause);

// True when a client from this address (host order) may use the control and terminal ports.
bool ClientAllowed(std::uint32_t address);
// The address the control, terminal and call terminal ports listen on.
std::uint32_t ClientBindAddress();

// Formats a line and sends it to the record's ConfiguratorSocket (nothing when it is -1).
void ReportToConfigurator(const DeviceConnection& record, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Waits (at most 5 s) until the socket is writable, then sends the whole text.
void SendLineToSocket(int socket, const std::string& text);
// "m=... n=... d=... v=... c=... b=... g=..."; false when the send failed.
bool SendStatusLine(int socket);
// The command line as logged: an "&N" password is masked.
std::string MaskedCommandLine(std::string_view line);
// B protocols (and, for kind 4, the modem line) of a dialled call by its ConnectionKind.
void SetUpLineByKind(DeviceConnection& record);
