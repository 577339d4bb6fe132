/*
 * Carries bytes both ways between a connected device and a TCP client, one short pass of THelper
 * at a time. TerminalPortWork runs the passes for a client already attached to the connection,
 * while OpenCallTerminalPort opens a port of its own, announces it and serves the first client it
 * accepts. Client bytes go to the link's send buffer, and device bytes pass through the terminal
 * buffer to the socket. A closed socket, a send error or an abort sequence sets SessionRelayOver,
 * which makes a later pass end the loop.
 */
#include "server/TerminalRelay.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::int32_t SessionRelayOver = 13;

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Only all upper or all lower case letters match, and the sequence must lie within one read.
bool HoldsAbort(const std::uint8_t* bytes, int count) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return text.find("+++ATH") != std::string_view::npos || text.find("+++ath") != std::string_view::npos;
}

void LogClientBytes(int id, const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Two hex digits, a space and the terminator: the byte 0x0D gives "0d ".
        char part[4];
        std::snprintf(part, sizeof part, "%02x ", bytes[i]);
        text += part;
    }
    ServerLog("TT%d #%u:%s\r\n", id, unsigned(count), text.c_str());
}

// Client bytes into TxBuffer (under bSendInUse); -1 when the relay is over.
int ReadClient(DeviceConnection& record, int socket, bool checkAbort) {
    std::lock_guard send(record.Link.SendLock);
    // The last bytes have not been sent yet. New ones stay in the socket, which slows the client
    // down instead of losing data.
    if (record.Link.TxLength != 0) {
        return 0;
    }
    if (record.SessionState == SessionRelayOver) {
        Sleep(1000);
        return -1;
    }
    // Another state has the link for now; the client's bytes wait, but the relay is not over.
    if (record.SessionState != SessionTerminalRelay) {
        return 0;
    }
    std::uint8_t bytes[TerminalReadStep];
    // MSG_DONTWAIT keeps the pass from blocking even on a socket that was not made non-blocking.
    const ssize_t got = ::recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return 0;
    }
    // 0 means that the client closed its side in order; it is treated like a lost connection.
    if (got <= 0) {
        if (got == 0 || errno == ECONNRESET || errno == ECONNABORTED) {
            ServerLog("THelper connection closed by remote\r\n");
        } else {
            ServerLog("THelper: Error with recv(tcps): '%d'\r\n", LastSocketError());
        }
        record.SessionState = SessionRelayOver;
        return -1;
    }
    const int count = static_cast<int>(got);
    if ((gServerOptions.DebugMask & 0x400) != 0) {
        LogClientBytes(record.GetConnectionId(), bytes, count);
    }
    // The whole read is discarded, including bytes around the sequence, so the device gets none of
    // it.
    if (checkAbort && HoldsAbort(bytes, count)) {
        ServerLog("######################### Connection aborted by '+++ath'! #######################\r\n");
        record.SessionState = SessionRelayOver;
        return -1;
    }
    // TerminalReadStep must not exceed the size of TxBuffer, as nothing else limits the copy.
    std::memcpy(record.Link.TxBuffer, bytes, static_cast<std::size_t>(count));
    record.Link.TxLength = count;
    return 0;
}

// RelayBuffer into TerminalOutBuffer (under bReceiveInUse).
void TakeDeviceBytes(DeviceConnection& record) {
    std::lock_guard receive(record.Link.ReceiveLock);
    LinkState& link = record.Link;
    const int taken = link.RelayLength;
    if (taken == 0) {
        return;
    }
    // Emptied even if the session has left the relay state; the bytes are then dropped.
    link.RelayLength = 0;
    const std::int32_t state = record.SessionState;
    if (state != SessionTerminalRelay) {
        return;
    }
    std::uint8_t* out = record.TerminalOutBuffer.get();
    if (static_cast<std::size_t>(record.TerminalOutLength + taken) <= TerminalOutSize) {
        std::memcpy(out + record.TerminalOutLength, link.RelayBuffer, static_cast<std::size_t>(taken));
        record.TerminalOutLength += taken;
        return;
    }
    // On overflow all new bytes are lost, and so is what lies beyond TerminalOutKeep, to make room
    // for the note. With 30 bytes beyond it and 100 new ones the note says 130.
    unsigned lost = static_cast<unsigned>(taken);
    if (static_cast<std::size_t>(record.TerminalOutLength) > TerminalOutKeep) {
        lost += static_cast<unsigned>(record.TerminalOutLength - static_cast<std::int32_t>(TerminalOutKeep));
        record.TerminalOutLength = static_cast<std::int32_t>(TerminalOutKeep);
    }
    char note[TerminalOutReserve];
    // The note has at most 34 characters, with a ten-digit count, so TerminalOutReserve must be at
    // least 35. TerminalOutKeep and the note together must fit into TerminalOutSize.
    const int length = std::snprintf(note, sizeof note, "****%u Bytes lost URDO****", lost);
    std::memcpy(out + record.TerminalOutLength, note, static_cast<std::size_t>(length));
    record.TerminalOutLength += length;
    ServerLog("***** '%d' bytes terminal data lost!! *****\n", int(lost));
}

void SendToClient(DeviceConnection& record, int socket) {
    if (record.TerminalOutLength == 0) {
        return;
    }
    if (socket == -1) {
        ServerLog("Terminal Socket ungültig\n");
        return;
    }
    std::uint8_t* out = record.TerminalOutBuffer.get();
    const std::size_t step = std::min<std::size_t>(TerminalSendStep, static_cast<std::size_t>(record.TerminalOutLength));
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(socket, out, step, false, sent);
    if (error != 0) {
        ServerLog("Error with sendto(tcps): '%d'", error);
        // This pass still returns 0; ReadClient reports the end in a later one, once TxLength is
        // 0.
        record.SessionState = SessionRelayOver;
        return;
    }
    // The socket may take less than was offered. Of 100 buffered bytes with 60 sent, the last 40
    // move to the front.
    std::memmove(out, out + sent, static_cast<std::size_t>(record.TerminalOutLength) - sent);
    record.TerminalOutLength -= static_cast<std::int32_t>(sent);
}

} // namespace

// 0 means go on and is also returned without a connection, so the calling loops must check the
// connection state themselves. -1 skips the device's direction.
int THelper(DeviceConnection& record, int socket, bool checkAbort) {
    if (record.GetConnectionId() == -1 || record.GetConnectionState() != Connected) {
        return 0;
    }
    if (ReadClient(record, socket, checkAbort) < 0) {
        return -1;
    }
    TakeDeviceBytes(record);
    SendToClient(record, socket);
    return 0;
}

void TerminalPortWork(DeviceConnection* call, bool& abortFlag) {
    // The flag was set by an earlier run whose relay ended; the hang-up command follows only now.
    // Without a call the flag is just cleared.
    if (abortFlag) {
        if (call != nullptr) {
            call->SetCommandText("ATH");
        }
        abortFlag = false;
    }
    while (call != nullptr && !gServerOptions.StopFlag && call->GetConnectionState() == Connected) {
        const int result = THelper(*call, call->ConfiguratorSocket, true);
        // Keeps the polling loop from using a whole processor.
        Sleep(1);
        if (result < 0) {
            abortFlag = true;
            return;
        }
    }
}

namespace {

void Announce(DeviceConnection& record, const char* number, std::uint16_t port) {
    const std::string numberType = gServerOptions.NumberType ? record.GetNumberTypeText() : std::string();
    char text[256];
    // A call with a known device type is announced by device name, any other by its connection id.
    // The last field joins two hex values: shift flag 1 and capability 5 give "105".
    if (record.DeviceType != nullptr) {
        std::snprintf(text, sizeof text, "CALL_TERM '%s' '%s%s' '%d' '%x%02x'\r\n", record.GetDeviceName().c_str(),
                      numberType.c_str(), number, int(port), unsigned(record.Link.ShiftFlag.load()),
                      unsigned(record.Link.CapabilityByte));
    } else {
        std::snprintf(text, sizeof text, "TRANSP_CONNECT '%u' '%s%s' 'T' '%d'\r\n",
                      unsigned(record.GetConnectionId()), numberType.c_str(), number, int(port));
    }
    gConfiguratorList.BroadcastToConfigurators(text);
    ServerLog("%s", text);
}

bool TakeTerminalClient(DeviceConnection& record, int client) {
    // Test and assignment share one lock, so of two clients arriving together only one gets the
    // connection.
    std::lock_guard task(record.bAufgInUse);
    if (record.ConfiguratorSocket != -1) {
        return false;
    }
    record.ConfiguratorSocket = client;
    return true;
}

void RelayToPortClient(DeviceConnection& record, int client, const sockaddr_in& peer, std::uint16_t port) {
    ServerLog("Accepted Terminal Connection to <%s> via port <%d>\r\n",
              AddressText(ntohl(peer.sin_addr.s_addr)).c_str(), int(port));
    MakeNonBlocking(client);
    while (record.GetConnectionState() == Connected && !gServerOptions.StopFlag) {
        // Without the abort check "+++ATH" goes to the device like other data.
        if (THelper(record, client, false) < 0) {
            break;
        }
        Sleep(1);
    }
}

bool AttachedMeanwhile(DeviceConnection& record) {
    std::lock_guard task(record.bAufgInUse);
    return record.ConfiguratorSocket != -1;
}

} // namespace

// Returns -1 when no port could be opened, -2 when another client was attached meanwhile, and 0
// after a served client, a timeout or a server stop.
int OpenCallTerminalPort(DeviceConnection& record, const char* number) {
    record.SessionState = SessionTerminalRelay;
    {
        std::lock_guard receive(record.Link.ReceiveLock);
        // Bytes left from before the relay must not reach the new client.
        record.Link.RelayLength = 0;
    }
    std::uint16_t port = 0;
    int error = 0;
    const char* step = "";
    // Port 0 lets the system choose a free one, returned in `port`. The listener stands before the
    // announcement, so a client can connect at once.
    const int listener = OpenListener(ClientBindAddress(), 0, 1, port, error, step);
    if (listener < 0) {
        ServerLog("%s(tcps) failed '%d'\r\n", step, error);
        return -1;
    }
    Announce(record, number, port);
    // accept must return at once, or the deadline, the stop flag and a client attached elsewhere
    // would go unnoticed.
    MakeNonBlocking(listener);
    // Limits only the wait for a client; a relay once begun may run longer.
    const auto deadline = std::chrono::steady_clock::now() + gServerOptions.CallTerminalWait;
    int result = 0;
    while (std::chrono::steady_clock::now() < deadline && !gServerOptions.StopFlag) {
        if (AttachedMeanwhile(record)) {
            result = -2;
            break;
        }
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int client = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        // A refused client does not end the wait; the port stays open for the next one.
        if (client >= 0 && !ClientAllowed(ntohl(peer.sin_addr.s_addr))) {
            ServerLog("Refused connection from <%s>\r\n", AddressText(ntohl(peer.sin_addr.s_addr)).c_str());
            ::close(client);
        } else if (client >= 0 && !TakeTerminalClient(record, client)) {
            ::close(client);
        } else if (client >= 0) {
            RelayToPortClient(record, client, peer, port);
            {
                std::lock_guard task(record.bAufgInUse);
                // Reset before the close, so the record does not keep a descriptor number that the
                // system may give out again.
                record.ConfiguratorSocket = -1;
            }
            ::close(client);
            break;
        }
        Sleep(1);
    }
    ::close(listener);
    return result;
}
