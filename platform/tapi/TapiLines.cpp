/*
 * Runs telephony line calls inside the process: line devices come from a text file, and a worker
 * thread per call either drives a Hayes modem on a serial port or opens a loopback TCP connection.
 * One process-wide Application holds devices, lines, calls and the message queue under a single
 * lock. A client initializes, opens a line, makes a call, takes the reply and state changes from
 * lineGetMessage, and fetches a descriptor with lineGetIDA once connected. Ending a call joins its
 * worker, so it must happen outside the application's lock, which the worker needs for posting.
 */
#include "platform/tapi/TapiLines.h"

#include "platform/serial/CommPort.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t ApiVersionLow = 0x20000;
constexpr std::uint32_t ApiVersionHigh = 0x20002;
// The smallest TotalSize lineGetDevCapsA accepts, and the base of the NeededSize it reports.
constexpr std::uint32_t CapsFixedSize = 252;
constexpr std::uint32_t CapsRoom = 400;
constexpr int ModemAnswerMs = 3000;
constexpr int DialAnswerMs = 90'000;
// Both the modem read and the connected loop wait this long per round, so it sets how soon a
// worker sees Dropped and how late it notices a hang-up.
constexpr int WatchMs = 20;
// Causes travel as the second parameter of a DISCONNECTED message. None may be 0, which the dial
// functions return for success.
constexpr std::uint32_t CauseBusy = 0x8;
constexpr std::uint32_t CauseNoAnswer = 0x4;
constexpr std::uint32_t CauseUnavailable = 0x20;

// A device's id is its index in Application::Devices.
struct LineDevice {
    std::string Name;
    std::string Path;
    std::string InitString;
    // Nonzero selects the socket route for dialling, hang-up detection and the stream; 0 means a
    // modem.
    std::uint16_t SimulatedPort = 0; // a "sim:" line
};

// Shared by the Calls map and the worker's lambda, so a call erased from the map lives on while
// someone still uses it. The handles, device, destination and instance are set before the worker
// starts and stay unchanged, so the worker reads them without a lock.
struct Call {
    HCALL Handle = 0;
    HLINE Line = 0;
    std::int32_t RequestId = 0;
    LineDevice Device;
    std::string Destination;
    std::uintptr_t Instance = 0;
    // 0 until the first state is posted. Atomic because the worker writes it while client threads
    // read it.
    std::atomic<std::uint32_t> State{0};
    // Set by EndCall and not cleared again; a worker that sees it stops without posting a further
    // state.
    std::atomic<bool> Dropped{false};
    int Socket = -1; // a simulated call's stream
    CommPort Port;   // a modem call's port
    std::thread Worker;
    std::mutex EndLock; // a drop, a close and the shutdown may end the call at once

    int Stream() const { return Device.SimulatedPort != 0 ? Socket : Port.Descriptor(); }
};

struct Line {
    std::uint32_t DeviceId = 0;
    std::uintptr_t Instance = 0;
};

// Lock guards all the other members; Posted is signalled for a new message and for a shutdown.
struct Application {
    std::mutex Lock;
    std::condition_variable Posted;
    bool Active = false;
    HLINEAPP Handle = 0;
    std::vector<LineDevice> Devices;
    std::deque<LineMessage> Queue;
    std::map<HLINE, Line> Lines;
    std::map<HCALL, std::shared_ptr<Call>> Calls;
    std::uint32_t NextHandle = 0x10;
    // Starts at 1 because lineMakeCallA returns either this id or a negative error.
    std::int32_t NextRequest = 1;
};

Application& App() {
    // Created on first use and not deleted, so a worker still running while the process exits
    // finds a live lock and queue.
    static auto* app = new Application;
    return *app;
}

std::string Trim(const std::string& text) {
    // Text of nothing but blanks has no first position to cut from and gives an empty string.
    // Taking \r as a blank also removes the line end of a CRLF file.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A file that cannot be opened gives an empty list, so initialization then succeeds with zero
// devices. "Test = sim:5000" gives a device named Test with port 5000; "M1 = /dev/ttyS0 ATZ" gives
// a modem on /dev/ttyS0 with init string ATZ.
std::vector<LineDevice> ReadLineDevices() {
    std::vector<LineDevice> devices;
    std::ifstream file(TapiLinesFileName);
    std::string text;
    while (std::getline(file, text)) {
        text = Trim(text);
        const std::size_t equals = text.find('=');
        // The first character is looked at as well as the '=', so a comment or section header that
        // contains '=' is still skipped.
        if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[' ||
            equals == std::string::npos) {
            continue;
        }
        LineDevice device;
        device.Name = Trim(text.substr(0, equals));
        const std::string value = Trim(text.substr(equals + 1));
        const std::size_t blank = value.find_first_of(" \t");
        device.Path = value.substr(0, blank);
        // Without a blank the whole value is the path; substr at npos would throw, hence the
        // choice.
        device.InitString = blank == std::string::npos ? "" : Trim(value.substr(blank));
        if (device.Path.rfind("sim:", 0) == 0) {
            device.SimulatedPort = static_cast<std::uint16_t>(std::atoi(device.Path.c_str() + 4));
        }
        // Incomplete entries are left out and take no id; the ones after them move up.
        if (!device.Name.empty() && !device.Path.empty()) {
            devices.push_back(device);
        }
    }
    return devices;
}

void Post(std::uint32_t device, std::uint32_t id, std::uintptr_t instance, std::uint32_t p1, std::uint32_t p2,
          std::uint32_t p3) {
    // Takes the application's lock, so a caller must not hold it. Messages after a shutdown are
    // dropped, which keeps an ending worker from filling the next session's queue while no session
    // is active.
    Application& app = App();
    {
        std::lock_guard guard(app.Lock);
        if (!app.Active) {
            return;
        }
        app.Queue.push_back(LineMessage{device, id, instance, p1, p2, p3});
    }
    app.Posted.notify_all();
}

void PostState(Call& call, std::uint32_t state, std::uint32_t detail = 0) {
    // Stored before the message is queued: a client that reads CONNECTED and calls lineGetIDA at
    // once must find the state already set.
    call.State = state;
    Post(call.Handle, LINE_CALLSTATE, call.Instance, state, detail, 0);
}

// Returns a connected socket the caller has to close, or -1. The connect blocks the calling
// worker.
int ConnectLocal(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        return socket;
    }
    if (socket >= 0) {
        ::close(socket);
    }
    return -1;
}

// Reads the modem's answers until one of `answers` came; its index, -1 on time-out or a drop.
int AwaitAnswer(Call& call, const std::vector<const char*>& answers, int milliseconds) {
    // Text is gathered over several reads, so "CON" followed by "NECT" still matches. If more than
    // one answer is present, the one earlier in `answers` wins.
    std::string text;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!call.Dropped && Clock::now() < deadline) {
        std::uint8_t buffer[256];
        const int got = call.Port.ReadWithin(buffer, sizeof buffer, WatchMs);
        if (got < 0) {
            return -1;
        }
        text.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(std::max(got, 0)));
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (text.find(answers[i]) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

// The caller supplies the closing \r and collects the modem's reply with AwaitAnswer; true means
// the port's Write returned 0.
bool Command(Call& call, const std::string& text) {
    return call.Port.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), text.size()) == 0;
}

// The modem dials: 0 connected, else the disconnect cause.
std::uint32_t DialModem(Call& call) {
    CommSettings settings;
    settings.BaudRate = 57600;
    settings.CtsFlow = true;
    if (call.Port.Open(call.Device.Path, settings) != CommPort::OpenResult::Opened) {
        return CauseUnavailable;
    }
    // A bare AT shows that a modem responds before the init string or number is sent.
    if (!Command(call, "AT\r") || AwaitAnswer(call, {"OK"}, ModemAnswerMs) != 0) {
        return CauseUnavailable;
    }
    if (!call.Device.InitString.empty() &&
        (!Command(call, call.Device.InitString + "\r") || AwaitAnswer(call, {"OK"}, ModemAnswerMs) != 0)) {
        return CauseUnavailable;
    }
    // Posted only after the modem accepted its setup, so a modem that stays silent goes straight
    // to DISCONNECTED.
    PostState(call, LINECALLSTATE_PROCEEDING);
    if (!Command(call, "ATDT" + call.Destination + "\r")) {
        return CauseUnavailable;
    }
    // The case numbers are positions in this list, so its order matters. Indexes 2 to 4 and the -1
    // of a time-out share the default cause; after a drop the cause goes unused, since RunCall
    // looks at Dropped first.
    switch (AwaitAnswer(call, {"CONNECT", "BUSY", "NO CARRIER", "NO DIALTONE", "NO ANSWER"}, DialAnswerMs)) {
    case 0:
        return 0;
    case 1:
        return CauseBusy;
    default:
        return CauseNoAnswer;
    }
}

std::uint32_t DialSimulated(Call& call) {
    // Posted before the connect, so a refused connection shows as PROCEEDING and then DISCONNECTED
    // with CauseUnavailable.
    PostState(call, LINECALLSTATE_PROCEEDING);
    call.Socket = ConnectLocal(call.Device.SimulatedPort);
    return call.Socket >= 0 ? 0 : CauseUnavailable;
}

// The far end is gone: the socket's peer closed, or the modem's carrier dropped.
bool FarEndGone(Call& call) {
    if (call.Device.SimulatedPort != 0) {
        // A zero time-out makes this a glance that takes no bytes from the stream, leaving them
        // for the holder of the duplicated descriptor. POLLRDHUP must be requested; POLLHUP and
        // POLLERR are reported unasked.
        pollfd entry{call.Socket, POLLRDHUP, 0};
        return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }
    return (call.Port.ModemStatus() & ModemCdOn) == 0;
}

// The worker's whole life. It posts the reply first, so a client learns of the request before any
// state; a simulated call that the peer ends gives LINE_REPLY, PROCEEDING, CONNECTED,
// DISCONNECTED.
void RunCall(Call& call) {
    Post(call.Line, LINE_REPLY, call.Instance, static_cast<std::uint32_t>(call.RequestId), 0, call.Handle);
    const std::uint32_t cause = call.Device.SimulatedPort != 0 ? DialSimulated(call) : DialModem(call);
    // Whoever dropped the call reports its end, so the worker adds no state of its own.
    if (call.Dropped) {
        return;
    }
    if (cause != 0) {
        PostState(call, LINECALLSTATE_DISCONNECTED, cause);
        return;
    }
    PostState(call, LINECALLSTATE_CONNECTED);
    while (!call.Dropped && !FarEndGone(call)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(WatchMs));
    }
    if (!call.Dropped) {
        PostState(call, LINECALLSTATE_DISCONNECTED, 1);
    }
}

// Ends a call's worker (it looks at Dropped between its short waits), then its stream.
void EndCall(Call& call) {
    // Dropped is set before the join, or the worker would go on watching; the port and socket are
    // closed after it, because the worker uses them unlocked. A second caller waits here, then
    // finds no joinable thread and a socket of -1. Descriptors handed out by lineGetIDA are
    // duplicates and stay open.
    std::lock_guard guard(call.EndLock);
    call.Dropped = true;
    if (call.Worker.joinable()) {
        call.Worker.join();
    }
    call.Port.SetDtr(false);
    call.Port.Close();
    if (call.Socket >= 0) {
        ::close(call.Socket);
        call.Socket = -1;
    }
}

// The returned pointer keeps the call alive after the lock is released, even if another thread
// deallocates it meanwhile. An unknown handle gives nullptr.
std::shared_ptr<Call> FindCall(HCALL handle) {
    Application& app = App();
    std::lock_guard guard(app.Lock);
    const auto found = app.Calls.find(handle);
    return found == app.Calls.end() ? nullptr : found->second;
}

// 0, or the error of an unknown application or device; under the application's lock.
std::int32_t CheckDevice(const Application& app, HLINEAPP lineApp, std::uint32_t deviceId) {
    if (!app.Active || lineApp != app.Handle) {
        return LINEERR_INVALAPPHANDLE;
    }
    return deviceId < app.Devices.size() ? 0 : LINEERR_BADDEVICEID;
}

} // namespace

// One application at a time: a second start gets LINEERR_REINIT until lineShutdown. The device
// file is read anew on each successful start. apiVersion is input and output: 0x30000 comes back
// as 0x20002, a lower value unchanged.
std::int32_t lineInitializeExA(HLINEAPP* lineApp, const char*, std::uint32_t* numDevs,
                               std::uint32_t* apiVersion, std::uint32_t options) {
    if (lineApp == nullptr || numDevs == nullptr || apiVersion == nullptr ||
        options != LINEINITIALIZEEXOPTION_USEEVENT) {
        return LINEERR_INVALPARAM;
    }
    Application& app = App();
    std::lock_guard guard(app.Lock);
    if (app.Active) {
        return LINEERR_REINIT;
    }
    app.Devices = ReadLineDevices();
    app.Active = true;
    app.Queue.clear();
    app.Handle = app.NextHandle++;
    *lineApp = app.Handle;
    *numDevs = static_cast<std::uint32_t>(app.Devices.size());
    *apiVersion = std::min(*apiVersion, ApiVersionHigh);
    return 0;
}

std::int32_t lineNegotiateAPIVersion(HLINEAPP lineApp, std::uint32_t deviceId, std::uint32_t low,
                                     std::uint32_t high, std::uint32_t* apiVersion) {
    Application& app = App();
    std::lock_guard guard(app.Lock);
    if (const std::int32_t error = CheckDevice(app, lineApp, deviceId); error != 0) {
        return error;
    }
    // The caller's range must overlap ours, and the highest common version wins: 0x10004 to
    // 0x20001 gives 0x20001, while a low of 0x20003 is refused.
    if (high < ApiVersionLow || low > ApiVersionHigh) {
        return LINEERR_INCOMPATIBLEAPIVERSION;
    }
    *apiVersion = std::min(high, ApiVersionHigh);
    return 0;
}

std::int32_t lineGetDevCapsA(HLINEAPP lineApp, std::uint32_t deviceId, std::uint32_t, LineDevCaps* caps) {
    Application& app = App();
    std::lock_guard guard(app.Lock);
    if (const std::int32_t error = CheckDevice(app, lineApp, deviceId); error != 0) {
        return error;
    }
    if (caps == nullptr || caps->TotalSize < CapsFixedSize) {
        return LINEERR_STRUCTURETOOSMALL;
    }
    const LineDevice& device = app.Devices[deviceId];
    // Kept aside because the reset on the next line clears the caller's size too.
    const std::uint32_t total = caps->TotalSize;
    *caps = LineDevCaps{};
    caps->TotalSize = total;
    // A 5-character name and a 10-character path need 252 + 400 + 15 = 667 bytes. With a TotalSize
    // of 500, UsedSize becomes 500, yet the strings are still set in full.
    caps->NeededSize =
        CapsFixedSize + CapsRoom + static_cast<std::uint32_t>(device.Name.size() + device.Path.size());
    caps->UsedSize = std::min(caps->NeededSize, total);
    caps->BearerModes = LINEBEARERMODE_VOICE;
    caps->MediaModes = LINEMEDIAMODE_DATAMODEM;
    caps->StringFormat = STRINGFORMAT_ASCII;
    caps->AddressModes = 1;
    caps->NumAddresses = 1;
    caps->MaxRate = 57600;
    caps->MaxNumActiveCalls = 1;
    caps->LineName = device.Name;
    caps->ProviderInfo = device.SimulatedPort != 0 ? "simulated line" : "Hayes modem on " + device.Path;
    caps->DeviceClasses = {"tapi/line", "comm", "comm/datamodem"};
    return 0;
}

// The instance value is copied into the line's calls and comes back in their messages. A device
// can be opened repeatedly, with a new handle each time; versions and privileges are not looked
// at.
std::int32_t lineOpenA(HLINEAPP lineApp, std::uint32_t deviceId, HLINE* line, std::uint32_t, std::uint32_t,
                       std::uintptr_t callbackInstance, std::uint32_t, std::uint32_t mediaModes) {
    Application& app = App();
    std::lock_guard guard(app.Lock);
    if (const std::int32_t error = CheckDevice(app, lineApp, deviceId); error != 0) {
        return error;
    }
    if (line == nullptr || (mediaModes & LINEMEDIAMODE_DATAMODEM) == 0) {
        return LINEERR_INVALPARAM;
    }
    *line = app.NextHandle++;
    app.Lines[*line] = Line{deviceId, callbackInstance};
    return 0;
}

// Returns the request id at once; dialling goes on in the worker and its outcome arrives as
// messages.
std::int32_t lineMakeCallA(HLINE line, HCALL* call, const char* destAddress, std::uint32_t,
                           const std::uint8_t*, std::size_t) {
    Application& app = App();
    std::lock_guard guard(app.Lock);
    const auto found = app.Lines.find(line);
    if (!app.Active || found == app.Lines.end()) {
        return LINEERR_INVALLINEHANDLE;
    }
    if (call == nullptr || destAddress == nullptr || destAddress[0] == '\0') {
        return LINEERR_INVALPARAM;
    }
    // A line carries one call, and an ended call still counts until lineDeallocateCall removes it.
    const bool busy =
        std::ranges::any_of(app.Calls, [&](const auto& entry) { return entry.second->Line == line; });
    if (busy) {
        return LINEERR_CALLUNAVAIL;
    }
    auto made = std::make_shared<Call>();
    made->Handle = app.NextHandle++;
    made->Line = line;
    made->RequestId = app.NextRequest++;
    made->Device = app.Devices[found->second.DeviceId];
    made->Destination = destAddress;
    made->Instance = found->second.Instance;
    *call = made->Handle;
    app.Calls[made->Handle] = made;
    // The application's lock is still held here, so the worker's LINE_REPLY cannot be queued
    // before the handle, the map entry and Worker are in place.
    made->Worker = std::thread([made] { RunCall(*made); });
    return made->RequestId;
}

std::int32_t lineGetIDA(HLINE, std::uint32_t, HCALL call, std::uint32_t select, VarString* id,
                        const char* deviceClass) {
    const std::shared_ptr<Call> found = FindCall(call);
    if (found == nullptr || select != LINECALLSELECT_CALL) {
        return LINEERR_INVALCALLHANDLE;
    }
    if (id == nullptr || deviceClass == nullptr || std::strcmp(deviceClass, "comm/datamodem") != 0) {
        return LINEERR_INVALPARAM;
    }
    const std::uint32_t total = id->TotalSize;
    *id = VarString{};
    id->TotalSize = total;
    // A call that is not connected still succeeds, but with -1 in the descriptor bytes; a failed
    // duplication gives the same.
    const int stream = found->State == LINECALLSTATE_CONNECTED ? found->Stream() : -1;
    const int handle = stream >= 0 ? ::fcntl(stream, F_DUPFD_CLOEXEC, 0) : -1;
    id->StringFormat = STRINGFORMAT_BINARY;
    id->Value.resize(4);
    std::memcpy(id->Value.data(), &handle, 4);
    id->Value.insert(id->Value.end(), found->Device.Path.begin(), found->Device.Path.end());
    id->Value.push_back(0);
    // For the path "/dev/ttyS0" the value is 4 + 10 + 1 = 15 bytes, so NeededSize is 39.
    id->NeededSize = 24 + static_cast<std::uint32_t>(id->Value.size());
    id->UsedSize = std::min(id->NeededSize, total);
    return 0;
}

// A connected or proceeding call is ended and goes to DISCONNECTED; a disconnected one to IDLE.
std::int32_t lineDrop(HCALL call, const char*, std::uint32_t) {
    const std::shared_ptr<Call> found = FindCall(call);
    if (found == nullptr) {
        return LINEERR_INVALCALLHANDLE;
    }
    // Must be read before EndCall, which sets Dropped itself. Dropping a connected call gives
    // DISCONNECTED, a second drop IDLE, and a third posts nothing.
    const bool wasEnded = found->Dropped || found->State == LINECALLSTATE_DISCONNECTED;
    EndCall(*found);
    if (found->State == LINECALLSTATE_IDLE) {
        return 0;
    }
    PostState(*found, wasEnded ? LINECALLSTATE_IDLE : LINECALLSTATE_DISCONNECTED);
    return 0;
}

std::int32_t lineDeallocateCall(HCALL call) {
    std::shared_ptr<Call> found = FindCall(call);
    if (found == nullptr) {
        return LINEERR_INVALCALLHANDLE;
    }
    // Ended before the lock is taken, since the join may wait for a worker that is posting. No
    // message is sent.
    EndCall(*found);
    Application& app = App();
    std::lock_guard guard(app.Lock);
    app.Calls.erase(call);
    return 0;
}

std::int32_t lineClose(HLINE line) {
    Application& app = App();
    std::vector<std::shared_ptr<Call>> calls;
    {
        // Removing the line first keeps new calls from starting on it; its calls are collected
        // here and ended after the lock is released. They stay in Calls, so their handles still
        // need lineDeallocateCall.
        std::lock_guard guard(app.Lock);
        if (app.Lines.erase(line) == 0) {
            return LINEERR_INVALLINEHANDLE;
        }
        for (const auto& [handle, call] : app.Calls) {
            if (call->Line == line) {
                calls.push_back(call);
            }
        }
    }
    for (const std::shared_ptr<Call>& call : calls) {
        EndCall(*call);
    }
    return 0;
}

std::int32_t lineGetMessage(HLINEAPP lineApp, LineMessage* message, std::uint32_t timeout) {
    Application& app = App();
    std::unique_lock guard(app.Lock);
    // Also true after a shutdown or for a foreign handle, so a waiter without a time limit wakes
    // up and can leave. A time-out returns LINEERR_INVALPARAM.
    const auto ready = [&] { return !app.Active || lineApp != app.Handle || !app.Queue.empty(); };
    if (timeout == 0xFFFFFFFF) {
        app.Posted.wait(guard, ready);
    } else if (!app.Posted.wait_for(guard, std::chrono::milliseconds(timeout), ready)) {
        return LINEERR_INVALPARAM;
    }
    // Comes before front(), because a shutdown wakes the waiter with an empty queue. Comparing the
    // handle also catches a new session started before the waiter ran.
    if (!app.Active || lineApp != app.Handle) {
        return LINEERR_INVALAPPHANDLE;
    }
    *message = app.Queue.front();
    app.Queue.pop_front();
    return 0;
}

std::int32_t lineShutdown(HLINEAPP lineApp) {
    Application& app = App();
    std::map<HCALL, std::shared_ptr<Call>> calls;
    {
        std::lock_guard guard(app.Lock);
        if (!app.Active || lineApp != app.Handle) {
            return LINEERR_INVALAPPHANDLE;
        }
        // Turning Active off first makes late posts of the workers vanish. Calls are swapped out
        // so that the joins below run without the lock.
        app.Active = false;
        app.Queue.clear();
        app.Lines.clear();
        calls.swap(app.Calls);
    }
    app.Posted.notify_all();
    for (auto& [handle, call] : calls) {
        EndCall(*call);
    }
    return 0;
}
