/*
 * Carries device calls over TCP, using a slot table indexed by connection id that holds each
 * device socket and its unsent bytes. An accepted call gets an id, fills its slot and runs its
 * session in a thread; a dialled call fills the same kind of slot from a connecting thread.
 * Whoever takes the socket out of the slot must close it, report the disconnect and free the id. A
 * second socket per call relays terminal bytes to and from the configurator through the link's
 * buffers, guarded by the link's own locks and not by the slot mutex.
 */
#include "server/DeviceTcpLine.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceConnectionList.h"
#include "server/JobOptions.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "server/SessionEngine.h"
#include "server/SessionTimers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <semaphore>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t DialAddressMax = 23;
constexpr int DeviceReadMax = 500;
constexpr int TerminalReadMax = 256;
constexpr std::size_t SendRestMax = 65536;
constexpr std::uint16_t DefaultDevicePort = 23;
constexpr int TerminalLineWaitMs = 300;
constexpr std::chrono::milliseconds IdReleasePeriod{100};

// Rest holds bytes that were handed over for sending but not yet taken by the socket; they must go
// out before newer data.
struct DeviceSocketSlot {
    int Socket = -1;
    std::vector<std::uint8_t> Rest;
};

// Guards every slot, and is held during send and recv too, so that a socket cannot be taken and
// closed, and its number reused, in the middle of a call. Those calls therefore must not block.
std::mutex gSlotsLock;
DeviceSocketSlot gSlots[LineConnectionTable::Capacity];

bool ValidId(int id) {
    return id >= 0 && id < LineConnectionTable::Capacity;
}

// Clearing Rest keeps bytes left from an earlier call on the same id from reaching the new device.
void SetDeviceSocket(int id, int socket) {
    std::lock_guard guard(gSlotsLock);
    gSlots[id].Socket = socket;
    gSlots[id].Rest.clear();
}

// The id's socket, which the caller now closes; -1 when another thread already took it.
int TakeDeviceSocket(int id) {
    std::lock_guard guard(gSlotsLock);
    const int socket = gSlots[id].Socket;
    gSlots[id].Socket = -1;
    gSlots[id].Rest.clear();
    return socket;
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- calls from devices ---

void DeviceCallSession(int id, const std::string& peer, std::binary_semaphore* started) {
    // The record is filled in before Add, because from then on other threads can find it by its
    // id.
    auto* record = new DeviceConnection(-1);
    StartInactivityTimer(*record, gServerOptions.Timeout);
    record->SetConnectionId(id);
    ParseDialString(*record, peer);
    record->SetNumberTypeText("TCP");
    record->Incoming = 1;
    record->SetConnectionState(Connected);
    record->SetWasConnected(true);
    record->LineType = LineTcp;
    gLineConnectionTable.StoreConnectionState(id, Connected);
    record->SessionState = 22;
    gDeviceConnectionList.Add(record);
    // The semaphore lives on the stack of AcceptDevice, which may return as soon as it is
    // released, so it must not be touched after this line.
    started->release();

    // If the server is already stopping, the loop body never runs and this start value leads into
    // the normal end of call below.
    int result = SessionGoOn;
    while (!gServerOptions.StopFlag && (result = RunSession(*record, true, peer)) == SessionGoOn) {
        Sleep(1);
    }
    if (result == SessionTakenByClient) {
        record->LowerUseCount(); // the call belongs to the client that attached to it
        return;
    }
    const std::string name = record->GetDeviceName();
    std::string text;
    // A call that was connected, gave its name and did not time out ends with CALL_END alone. A
    // named call that misses one of the other conditions gets BLOCK_ERROR first, and a call
    // without a name can only be reported by its peer address, as CALL_FAIL.
    if (record->GetWasConnected() && !name.empty() && record->TimedOut == 0) {
        text = "CALL_END '" + name + "' '" + peer + "'\r\n";
        ServerLog("%s", text.c_str());
    } else if (!name.empty()) {
        text = "BLOCK_ERROR '" + name + "'\r\nCALL_END '" + name + "' '" + peer + "'\r\n";
        ServerLog("BLOCK_ERROR '%s'\r\n", name.c_str());
        ServerLog("CALL_END '%s' '%s'\r\n", name.c_str(), peer.c_str());
    } else {
        text = "CALL_FAIL '" + peer + "'\r\n";
        ServerLog("%s", text.c_str());
    }
    gConfiguratorList.BroadcastToConfigurators(text);
    record->SetCommandText("ATH");
    record->WaitForIdRelease(IdReleasePeriod);
    record->LowerUseCount();
    MarkForDeletion(record);
}

void AcceptDevice(int listener) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (socket < 0) {
        return;
    }
    const std::string address = AddressText(ntohl(peer.sin_addr.s_addr));
    ServerLog("***** Accepted connection from <%s>\r\n", address.c_str());
    const int id = gLineConnectionTable.AllocateConnectionId(LineTcp, false);
    // Without a free id there can be no session, so the caller is simply disconnected.
    if (id == -1) {
        ::close(socket);
        return;
    }
    MakeNonBlocking(socket);
    if (!SetNoDelay(socket)) {
        ServerLog("setsockopt-Fehler %d\n", LastSocketError());
    }
    // The line is there before the session sends its first frame.
    SetDeviceSocket(id, socket);
    // The thread refers to this local semaphore, so the function must wait for it. The wait also
    // means the next device is accepted only after this call's record is in the list.
    std::binary_semaphore started{0};
    StartServerThread([id, address, &started] { DeviceCallSession(id, address, &started); });
    started.acquire();
}

// --- the server's own dial ---

void FailConnect(int id, int socket, std::uint32_t error) {
    // A negative socket means that the attempt failed before one was created.
    if (socket >= 0) {
        ::close(socket);
    }
    Sleep(300);
    // The failure is reported while the id is still allocated; freeing it first could let a new
    // call receive the old call's disconnect.
    gLineConnectionTable.ChangeConnectionState(id, Disconnected, error);
    gLineConnectionTable.FreeConnectionId(id);
}

// The IPv4 address and the port of a normalised dial address; false when either is invalid.
bool SplitDialAddress(const std::string& text, sockaddr_in& target) {
    const std::size_t colon = text.find(':');
    long port = DefaultDevicePort;
    if (colon != std::string::npos) {
        char* end = nullptr;
        // Base 0 would read a leading zero as octal, which is why the address must be normalised
        // first: "0023" would give 19, while "23" gives 23. Nothing after the colon gives 0, which
        // the range check rejects.
        port = std::strtol(text.c_str() + colon + 1, &end, 0);
    }
    target = sockaddr_in{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::string host = text.substr(0, colon);
    // The check uses the long value, not the one cut to 16 bits above: 65559 would have become
    // port 23, but is refused here.
    return port >= 1 && port <= 65535 && ::inet_pton(AF_INET, host.c_str(), &target.sin_addr) == 1;
}

void TcpConnectThread(int id, std::string address) {
    sockaddr_in target{};
    if (!SplitDialAddress(address, target)) {
        FailConnect(id, -1, TcpDialAddressError);
        return;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        FailConnect(id, -1, SocketErrorCode(LastSocketError()));
        return;
    }
    sockaddr_in own{};
    own.sin_family = AF_INET;
    // Binding to address and port zero leaves the choice of both to the system.
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
        FailConnect(id, socket, SocketErrorCode(LastSocketError()));
        return;
    }
    // The socket is still blocking, so this can take as long as the system's connect timeout; that
    // is why dialling has its own thread.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        const int error = LastSocketError();
        ServerLog("Error: could not get Tcp-Connection: error %d\n", error);
        FailConnect(id, socket, SocketErrorCode(error));
        return;
    }
    MakeNonBlocking(socket);
    if (!SetNoDelay(socket)) {
        ServerLog("setsockopt-Fehler %d\n", LastSocketError());
    }
    // The slot is filled before the state changes, so anyone who reacts to Connected already finds
    // the socket.
    SetDeviceSocket(id, socket);
    gLineConnectionTable.ChangeConnectionState(id, Connected, 0);
}

// --- call-back connection ---

constexpr std::uint8_t ForbiddenControlBytes[] = {0x01, 0x02, 0x03, 0x05, 0x06, 0x15};

// Writes the bytes in hex, breaking a line once it has 73 characters or more. "TT5 #200:" has 9
// characters and each byte adds 3, so the first line holds 22 bytes (75 characters) and each full
// continuation 23. Lines after the first are logged only with debug bit 0x800.
void LogTerminalBytes(int id, const std::uint8_t* bytes, int count) {
    constexpr std::size_t LineLength = 73;
    char head[32];
    std::snprintf(head, sizeof head, "TT%d #%u:", id, unsigned(count));
    std::string line = head;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        char part[8];
        std::snprintf(part, sizeof part, "%02x ", bytes[i]);
        line += part;
        if (line.size() < LineLength && i + 1 < count) {
            continue;
        }
        if (first || (gServerOptions.DebugMask & 0x800) != 0) {
            ServerLog("%s\n", line.c_str());
        }
        first = false;
        line = "...:";
    }
}

// Closes the call-back socket under bReceiveInUse, so that no relay send uses it meanwhile.
void CloseCallbackSocket(DeviceConnection& record) {
    std::lock_guard receive(record.Link.ReceiveLock);
    ::close(record.CallbackSocket);
    record.CallbackSocket = -1;
    record.Link.TerminalSink = nullptr;
}

// The link's terminal sink: device text of the terminal call-back mode to the call-back socket;
// called by the receiver under bReceiveInUse.
void SendTerminalLine(void* context, const std::uint8_t* bytes, int length) {
    const auto& record = *static_cast<const DeviceConnection*>(context);
    if (record.CallbackSocket < 0) {
        return;
    }
    // The receiver's lock is held during this send, hence the short wait limit. A failure is only
    // logged, and the socket stays open.
    const int error = SendWhole(record.CallbackSocket, bytes, static_cast<std::size_t>(length), TerminalLineWaitMs);
    if (error != 0) {
        ServerLog("Socketfehler %d bei Terminalempfang\n", error);
    }
}

// Reads what the call-back socket holds, as far as TxBuffer has room.
void ReadCallbackSocket(DeviceConnection& record, int id) {
    int room = 0;
    {
        std::lock_guard send(record.Link.SendLock);
        // Reading no more than fits leaves the remainder in the socket, where TCP flow control
        // slows the configurator down. With 40 bytes free at most 40 are read, with 1000 free at
        // most 256.
        room = std::min(TerminalReadMax, LINK_TX_BUFFER_SIZE - record.Link.TxLength);
    }
    if (room <= 0) {
        return;
    }
    std::uint8_t bytes[TerminalReadMax];
    const ssize_t got = ::recv(record.CallbackSocket, bytes, static_cast<std::size_t>(room), MSG_DONTWAIT);
    // Nothing to read or an interrupted call is no failure; the next poll tries again.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    // Zero means that the configurator closed its side in an orderly way; it is logged differently
    // but ends the connection just like an error.
    if (got <= 0) {
        if (got < 0) {
            ServerLog("**** error with Tcp-device %d code:%d ****\r\n", id, LastSocketError());
        } else {
            ServerLog("**** terminal %d closed by configurator ****\r\n", id);
        }
        CloseCallbackSocket(record);
        return;
    }
    const int count = static_cast<int>(got);
    if ((gServerOptions.DebugMask & 0x400) != 0) {
        LogTerminalBytes(id, bytes, count);
    }
    // Bit 0x02 marks the transparent mode, in which any byte may pass. Without it, one forbidden
    // control byte ends the call-back connection and is reported.
    if ((record.RelayMode & 0x02) == 0) {
        const std::uint8_t* end = bytes + count;
        const std::uint8_t* forbidden = std::find_first_of(static_cast<const std::uint8_t*>(bytes), end,
                                                           std::begin(ForbiddenControlBytes),
                                                           std::end(ForbiddenControlBytes));
        if (forbidden != end) {
            CloseCallbackSocket(record);
            record.RelayMode = 0;
            ReportToConfigurator(record, "FEHLER '%s' %u: Unzulässiges Steuerzeichen $%x\r\n",
                                 record.GetDeviceName().c_str(), 512u, unsigned(*forbidden));
        }
    }
    std::lock_guard send(record.Link.SendLock);
    std::memcpy(record.Link.TxBuffer + record.Link.TxLength, bytes, static_cast<std::size_t>(count));
    record.Link.TxLength += count;
}

} // namespace

void DeviceListener() {
    std::uint16_t bound = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(INADDR_ANY, gServerOptions.DevicePort, SOMAXCONN, bound, error, step);
    if (listener < 0) {
        ServerLog("%s(tcps) failed '%d'\r\n", step, error);
        return;
    }
    // The bound port is published only while the listener is open, and goes back to 0 when the
    // loop ends.
    gBoundPorts.Device = bound;
    while (!gServerOptions.StopFlag) {
        // Waiting in steps of 100 ms lets the loop notice StopFlag even when no device calls.
        if (WaitReadable(listener, 100)) {
            AcceptDevice(listener);
        }
    }
    gBoundPorts.Device = 0;
    ::close(listener);
}

std::string NormaliseDialAddress(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The cast is needed because isdigit is undefined for negative char values, which bytes
        // above 0x7F can have.
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        // Stops before the last digit of the group, so "000" becomes "0" and not an empty group.
        while (i + 1 < end && text[i] == '0') {
            ++i;
        }
        out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

int TcpDial(DeviceConnection& record) {
    const std::string dial = record.GetDialString();
    if (dial.size() > DialAddressMax) {
        return TcpDialAddressError;
    }
    const int id = record.GetConnectionId();
    // The pending state is set before the thread starts, so it cannot overwrite the thread's own
    // Connected or Disconnected. A return of 0 means only that dialling has begun; the outcome
    // arrives as a state change.
    ConnectionStateChanged(id, D_ConnectPending, 0);
    StartServerThread([id, address = NormaliseDialAddress(dial)] { TcpConnectThread(id, address); });
    return 0;
}

void TcpHangUp(DeviceConnection& record) {
    const int id = record.GetConnectionId();
    if (!ValidId(id)) {
        return;
    }
    // This thread and DeviceSocketRead may both want to end the call. Only one of them gets the
    // socket, and the other sees -1 and leaves, so the close, the report and the freeing of the id
    // happen once.
    const int socket = TakeDeviceSocket(id);
    if (socket < 0) {
        return;
    }
    ::close(socket);
    ConnectionStateChanged(id, Disconnected, 0);
    gLineConnectionTable.FreeConnectionId(id);
}

int TcpSend(int connectionId, const std::uint8_t* data, int length) {
    if (!ValidId(connectionId)) {
        return 0;
    }
    std::lock_guard guard(gSlotsLock);
    DeviceSocketSlot& slot = gSlots[connectionId];
    ssize_t sent = 0;
    // While older bytes wait, new ones must queue behind them. If 60 of 100 bytes go out, 40 are
    // kept and 60 is returned; a following call with 10 bytes sends nothing, returns 0 and leaves
    // 50 waiting.
    if (slot.Rest.empty()) {
        sent = ::send(slot.Socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return 0;
        }
        // A full socket buffer makes send return -1, which counts as zero bytes sent, so that all
        // the data goes to the rest.
        sent = std::max<ssize_t>(sent, 0);
    }
    const auto rest = static_cast<std::size_t>(length - sent);
    if (slot.Rest.size() + rest <= SendRestMax) {
        slot.Rest.insert(slot.Rest.end(), data + sent, data + length);
    }
    return static_cast<int>(sent);
}

// The id is used as an index without a check, so it must be within the table. Socket and flag are
// read under one lock and therefore belong to the same call.
int DeviceSocketOf(int connectionId, bool& pendingOut) {
    std::lock_guard guard(gSlotsLock);
    pendingOut = !gSlots[connectionId].Rest.empty();
    return gSlots[connectionId].Socket;
}

void FlushDeviceSocket(int connectionId) {
    std::lock_guard guard(gSlotsLock);
    DeviceSocketSlot& slot = gSlots[connectionId];
    if (slot.Socket < 0 || slot.Rest.empty()) {
        return;
    }
    const ssize_t sent = ::send(slot.Socket, slot.Rest.data(), slot.Rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // After a partial send the remaining bytes move to the front; after a failed one they stay as
    // they are for the next attempt.
    if (sent > 0) {
        slot.Rest.erase(slot.Rest.begin(), slot.Rest.begin() + sent);
    }
}

void DeviceSocketRead(int connectionId) {
    // The id may have been freed or given to another line type since the socket was polled.
    if (gLineConnectionTable.GetLineTypeInUse(connectionId) != LineTcp) {
        return;
    }
    DeviceConnection* record = gDeviceConnectionList.FindById(connectionId);
    if (record == nullptr) {
        return;
    }
    // The lookup only checks that a record exists; the code below works with the id alone, so the
    // hold can be given back at once.
    record->LowerUseCount();
    std::uint8_t bytes[DeviceReadMax];
    ssize_t got = 0;
    int error = 0;
    {
        std::lock_guard guard(gSlotsLock);
        got = ::recv(gSlots[connectionId].Socket, bytes, sizeof bytes, MSG_DONTWAIT);
        // errno is saved before anything else, such as releasing the lock, can change it.
        error = got < 0 ? errno : 0;
    }
    if (got > 0) {
        // Runs without gSlotsLock: the mutex is not recursive, so a TcpSend made while handling
        // the data would otherwise deadlock.
        RouteReceivedData(connectionId, bytes, static_cast<int>(got), 0);
        return;
    }
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
        return;
    }
    // A negative value means that a hang-up took the socket first and already does the clean-up.
    const int socket = TakeDeviceSocket(connectionId);
    if (socket < 0) {
        return;
    }
    // An orderly close by the device is reported with code 0, a failed read with the translated
    // error.
    const int winSockError = got < 0 ? WinSockError(error) : 0;
    if (got < 0) {
        ServerLog("**** error with Tcp-device %d code:%d ****\r\n", connectionId, winSockError);
    } else {
        ServerLog("**** connection %d closed by device ****\r\n", connectionId);
    }
    ::close(socket);
    gLineConnectionTable.ChangeConnectionState(connectionId, Disconnected, static_cast<std::uint32_t>(winSockError));
    gLineConnectionTable.FreeConnectionId(connectionId);
}

int TermConnect(DeviceConnection& record, std::uint32_t address, std::string_view portText) {
    record.RelayMode = 0x01;
    // A leading "t" adds bit 0x02 and is removed before the number is read: "t2000" gives mode
    // 0x03 and port 2000.
    if (portText.starts_with('t')) {
        record.RelayMode = 0x03;
        portText.remove_prefix(1);
    }
    // strtol needs a terminated string, which a string_view does not promise, so the digits are
    // copied.
    const std::string digits(portText.substr(0, std::min<std::size_t>(portText.size(), 12)));
    const long port = std::strtol(digits.c_str(), nullptr, 10);
    if (port < 0 || port > 65535) {
        return CallbackPortError;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ServerLog("TermConnect Port %u Mode: $%x tcps$%x\n", unsigned(port), unsigned(record.RelayMode),
              unsigned(socket));
    int code = 0;
    sockaddr_in own{};
    own.sin_family = AF_INET;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
        code = SocketErrorCode(LastSocketError());
    } else if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        // The error is fetched before logging, which might change errno.
        const int error = LastSocketError();
        ServerLog("Error: could not get Tcp-Connection: error %d\n", error);
        code = SocketErrorCode(error);
    }
    if (code != 0) {
        ServerLog("Fehler Tcp-Term wegen $%x nicht geöffnet\n", unsigned(code));
        if (socket >= 0) {
            ::close(socket);
        }
        record.CallbackSocket = -1;
        return code;
    }
    MakeNonBlocking(socket);
    if (!SetNoDelay(socket)) {
        ServerLog("setsockopt-Fehler %d\n", LastSocketError());
    }
    // Socket and sink are set under the receiver's lock, so it sees both or neither. In
    // transparent mode no sink is installed.
    std::lock_guard receive(record.Link.ReceiveLock);
    record.CallbackSocket = socket;
    if ((record.RelayMode & 0x02) == 0) {
        record.Link.TerminalContext = &record;
        record.Link.TerminalSink = SendTerminalLine;
    }
    return 0;
}

void TerminalSocketRead(int connectionId) {
    // Any line type will do here, since the call-back socket is separate from the device's line; 0
    // means that the id is not in use. Unlike in DeviceSocketRead, the record stays held during
    // the read because its fields are used.
    if (gLineConnectionTable.GetLineTypeInUse(connectionId) == 0) {
        return;
    }
    DeviceConnection* record = gDeviceConnectionList.FindById(connectionId);
    if (record == nullptr) {
        return;
    }
    if (record->CallbackSocket >= 0) {
        ReadCallbackSocket(*record, connectionId);
    }
    record->LowerUseCount();
}

bool TerminalSocketSend(DeviceConnection& record) {
    std::unique_lock receive(record.Link.ReceiveLock);
    LinkState& link = record.Link;
    if (link.RelayLength <= 0) {
        return false;
    }
    const ssize_t sent = ::send(record.CallbackSocket, link.RelayBuffer, static_cast<std::size_t>(link.RelayLength),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    // A full socket buffer is not a failure; the bytes stay in RelayBuffer for the next call.
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        const int error = LastSocketError();
        // The lock is released before reporting, so the receiver is not held up by the message to
        // the configurator.
        receive.unlock();
        ReportToConfigurator(record, "FEHLER '%s' %u: Tcp-Terminal-Vb. zum Konfigurator defekt\r\n",
                             record.GetDeviceName().c_str(), unsigned(SocketErrorCode(error)));
        return true;
    }
    const int count = static_cast<int>(std::max<ssize_t>(sent, 0));
    // The ranges can overlap, so memmove is required. If 30 of 100 bytes were sent, the other 70
    // move to the front and RelayLength becomes 70.
    std::memmove(link.RelayBuffer, link.RelayBuffer + count, static_cast<std::size_t>(link.RelayLength - count));
    link.RelayLength -= count;
    return false;
}
