/*
 * Places outgoing data-modem calls through TAPI and turns its answers into state changes in the
 * connection table. ExtVers picks the device by name and starts one message thread; afterwards
 * TapiDial builds a TapiCall, whose constructor opens the line and requests the call. The message
 * thread finds that call by request id or call handle and passes its call states on, and the
 * connected state starts a reader thread for the byte stream. The TAPI lock keeps message
 * handling, call request, drop and close apart. TapiShutdown ends the message thread by
 * invalidating the application handle.
 */
#include "server/TapiLine.h"

#include "server/AnalogDialing.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <semaphore>
#include <unistd.h>

namespace {

constexpr const char* ApplicationName = "Qor-URDO";
constexpr std::uint32_t ApiVersionWanted = 0x20002;
constexpr std::uint32_t ApiVersionLowest = 0x20000;
constexpr std::uint32_t DevCapsBufferSize = 1000;
constexpr std::uint32_t DevCapsMinimum = 252;
constexpr std::uint32_t VarStringSize = 284;
constexpr std::uint32_t NoWait = 0xFFFFFFFF;
// The optional comment is added only when the addresses end below this offset, and then only if it
// still fits into the block.
constexpr std::size_t CommentLimit = 294;
constexpr std::uint32_t NoAnswerTimeout = 180;

// TAPI state of the process.
struct TapiState {
    HLINEAPP LineApp = 0;
    std::uint32_t ApiVersion = 0;
    std::uint32_t DeviceCount = 0;
    // -1 means that no device was chosen; the 64-bit type keeps it distinct from every 32-bit
    // device number.
    std::int64_t TapiId = -1;
    // Set once the line is found; TapiShutdown swaps it back to false, so a second shutdown
    // returns at once.
    std::atomic<bool> Present{false};
    std::atomic<int> ThreadState{0}; // 1 running, 2 ended
    std::thread MessageThread;
};

TapiState& Tapi() {
    // Never deleted, so a thread still running while the process exits cannot touch a destroyed
    // object.
    static auto* state = new TapiState;
    return *state;
}

// Taken until the message thread runs, then around every message, call request, drop and close.
std::binary_semaphore& TapiLock() {
    // The count starts at 0, which means taken. A mutex would not do here, because ExtVers
    // releases the lock without having acquired it.
    static auto* lock = new std::binary_semaphore(0);
    return *lock;
}

// The calls with placed requests.
class TapiLineTable {
public:
    // The constructor appends before it takes the TAPI lock, so the list needs a lock of its own.
    void Append(TapiCall* call) {
        std::lock_guard guard(lock_);
        calls_.push_back(call);
    }
    void Remove(TapiCall* call) {
        std::lock_guard guard(lock_);
        calls_.remove(call);
    }
    // The pointer is used after the list lock is gone. It stays valid because the message thread
    // holds the TAPI lock, which the destructor also needs before it removes the call.
    TapiCall* FindByCallHandle(HCALL handle) {
        std::lock_guard guard(lock_);
        const auto found =
            std::ranges::find_if(calls_, [&](TapiCall* call) { return call->CallHandle == handle; });
        return found == calls_.end() ? nullptr : *found;
    }
    // Finds only calls that TAPI accepted asynchronously; in the others RequestId stays at -1.
    TapiCall* FindByRequestId(std::int32_t id) {
        std::lock_guard guard(lock_);
        const auto found =
            std::ranges::find_if(calls_, [&](TapiCall* call) { return call->RequestId == id; });
        return found == calls_.end() ? nullptr : *found;
    }

private:
    std::mutex lock_;
    std::list<TapiCall*> calls_;
};

TapiLineTable& LineTable() {
    static auto* table = new TapiLineTable;
    return *table;
}

// Keeps the low byte of the TAPI code in the range 0x6000 to 0x60FF, so 0x80000001 becomes 0x6001.
// The result is never 0, which TapiDial would take for success.
std::uint16_t TapiError(std::int32_t code) {
    return static_cast<std::uint16_t>(0x6000 | (static_cast<std::uint32_t>(code) & 0xFF));
}

// Stores the value little-endian on any host: 300 (0x12C) becomes 2C 01 00 00. The block must
// already reach to offset + 3.
void Put32(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Appends a zero-terminated text; its size and offset go into the fixed part at `field`.
void PutText(std::vector<std::uint8_t>& block, std::size_t& used, std::size_t field, const std::string& text,
             bool withZero) {
    // With `withZero` the terminator of c_str() is copied and counted too. The caller must have
    // checked that the text fits, since nothing here grows the block.
    const std::size_t size = text.size() + (withZero ? 1 : 0);
    std::memcpy(block.data() + used, text.c_str(), size);
    Put32(block, field, static_cast<std::uint32_t>(size));
    // The offset counts from the start of the block, so the first text gets TapiCallParamsFixed,
    // 176.
    Put32(block, field + 4, static_cast<std::uint32_t>(used));
    used += size;
}

void LogDevCaps(std::uint32_t device, const LineDevCaps& caps) {
    ServerLog(
        "%d DevCap: Größen %u %u %u Bearer $%x Media $%x StringForm: $%x\nAdress:$%x %u MaxRate %u Flags:$%x "
        "Vb:%u\n",
        int(device), caps.TotalSize, caps.NeededSize, caps.UsedSize, caps.BearerModes, caps.MediaModes,
        caps.StringFormat, caps.AddressModes, caps.NumAddresses, caps.MaxRate, caps.DevCapFlags,
        caps.MaxNumActiveCalls);
}

void LogDevCapDetails(std::uint32_t device, const LineDevCaps& caps) {
    ServerLog("ExtVers: $%x  $%x $%x $%x\n", caps.ExtensionId[0], caps.ExtensionId[1], caps.ExtensionId[2],
              caps.ExtensionId[3]);
    ServerLog("Provider'%s'\n", caps.ProviderInfo.c_str());
    ServerLog("Tk-Anl.'%s'\n", caps.SwitchInfo.c_str());
    for (const std::string& deviceClass : caps.DeviceClasses) {
        ServerLog("%d DevClass:'%s'\n", int(device), deviceClass.c_str());
    }
    ServerLog("Terminals:%u Para:%u %u Text:%u %u %u\n", caps.NumTerminals, 0u, 0u,
              caps.TerminalTextEntrySize, 0u, 0u);
    ServerLog("\n");
}

// Steps 2 to 5 of the start-up for one device: true when its name is the configured one.
bool CheckDevice(std::uint32_t device, const std::string& lineName) {
    TapiState& tapi = Tapi();
    std::uint32_t version = 0;
    const std::int32_t negotiated =
        lineNegotiateAPIVersion(tapi.LineApp, device, ApiVersionLowest, ApiVersionWanted, &version);
    // A device that fails any step is only skipped; ExtVers goes on with the next one.
    if (negotiated == LINEERR_INCOMPATIBLEAPIVERSION) {
        ServerLog("Tapi-Gerät %d inkompatible TAPI-Version\n", int(device));
        return false;
    }
    if (negotiated != 0) {
        ServerLog("Tapi-Gerät %d Fehler $%x bei Versionprüfung\n", int(device), unsigned(negotiated));
        return false;
    }
    tapi.ApiVersion = version;
    LineDevCaps caps;
    caps.TotalSize = DevCapsBufferSize;
    const std::int32_t result = lineGetDevCapsA(tapi.LineApp, device, version, &caps);
    if (result != 0) {
        ServerLog("Tapi-Gerät %d Fehler $%x bei Leistungsmerkmalprüfung\n", int(device), unsigned(result));
        return false;
    }
    // The device must have filled the fixed part, carry voice calls with data-modem media and give
    // its strings as ASCII, because the name is compared byte by byte below.
    if (caps.UsedSize < DevCapsMinimum || (caps.BearerModes & LINEBEARERMODE_VOICE) == 0 ||
        (caps.MediaModes & LINEMEDIAMODE_DATAMODEM) == 0 || caps.StringFormat != STRINGFORMAT_ASCII) {
        return false;
    }
    if (!caps.LineName.empty()) {
        ServerLog("TAPI-Name#%d:'%s'\n", int(caps.LineName.size() + 1), caps.LineName.c_str());
    }
    if ((gServerOptions.DebugMask & 0x40) != 0) {
        LogDevCaps(device, caps);
        if (caps.NeededSize > DevCapsBufferSize) {
            ServerLog("Speicher reicht nicht, ben: %d\n", int(caps.NeededSize));
            return false;
        }
        LogDevCapDetails(device, caps);
    }
    // The match is exact, including upper and lower case.
    return caps.LineName == lineName;
}

// Runs under the TAPI lock. Messages for calls that are not in the table are ignored.
void HandleMessage(const LineMessage& message) {
    if (message.MessageId == LINE_CALLSTATE) {
        if (TapiCall* call = LineTable().FindByCallHandle(message.Device)) {
            call->HandleCallState(message.Param1);
        }
    } else if (message.MessageId == LINE_REPLY) {
        ServerLog("LINE_REPLY Ident:%d\n", int(message.Param1));
        if (TapiCall* call = LineTable().FindByRequestId(static_cast<std::int32_t>(message.Param1))) {
            // Later call-state messages carry this handle as their device and find the call by it.
            call->CallHandle = message.Param3;
        }
    }
}

void MessageThread() {
    TapiState& tapi = Tapi();
    for (;;) {
        LineMessage message;
        // Waits without the TAPI lock; otherwise no call could be placed or dropped until the next
        // message came.
        const std::int32_t result = lineGetMessage(tapi.LineApp, &message, NoWait);
        // lineShutdown makes the handle invalid, and this is the only way out of the loop. Other
        // errors are logged and the wait starts again.
        if (result == LINEERR_INVALAPPHANDLE) {
            break;
        }
        if (result != 0) {
            ServerLog("TAPI-Mld Fehler %d\n", int(result));
            continue;
        }
        ServerLog("Tapi-Msg %u Dev: $%x Para: $%8x $%8x $%8x\n", message.MessageId, message.Device,
                  message.Param1, message.Param2, message.Param3);
        TapiLock().acquire();
        HandleMessage(message);
        TapiLock().release();
    }
    // TapiShutdown polls for this value before it joins the thread.
    tapi.ThreadState = 2;
}

} // namespace

std::vector<std::uint8_t> BuildTapiCallParams(const std::string& ownNumber, const std::string& prefix,
                                              const std::string& number, int connectionId) {
    // Counts both texts with their terminators but not the comment, which may be left out. An own
    // number of 10, a prefix of 1 and a number of 11 characters need 176 + 11 + 13 = 200 bytes.
    const std::size_t needed = TapiCallParamsFixed + ownNumber.size() + 1 + prefix.size() + number.size() + 1;
    if (needed > TapiCallParamsSize) {
        return {};
    }
    std::vector<std::uint8_t> block(TapiCallParamsSize, 0);
    // TAPI reads the block as a LINECALLPARAMS structure, so these offsets are fixed by its
    // layout. Fields not written stay 0.
    Put32(block, 4, LINEBEARERMODE_VOICE);
    Put32(block, 8, 300);
    Put32(block, 12, 9600);
    Put32(block, 16, LINEMEDIAMODE_DATAMODEM);
    Put32(block, 20, 0x0A);
    Put32(block, 24, 2);
    std::size_t used = TapiCallParamsFixed;
    PutText(block, used, 48, ownNumber, true);
    PutText(block, used, 64, prefix + number, true);
    const std::string comment = "id=" + std::to_string(connectionId);
    // A comment that does not fit is no error; the call is then placed without it. After 200 used
    // bytes "id=12" fits and brings the size to 205.
    if (used < CommentLimit && used + comment.size() + 1 <= TapiCallParamsSize) {
        PutText(block, used, 72, comment, false);
    }
    Put32(block, 164, NoAnswerTimeout);
    // The total size comes last because it is known only after the texts, and the block is then
    // cut to exactly this size.
    Put32(block, 0, static_cast<std::uint32_t>(used));
    block.resize(used);
    return block;
}

// On each failing path `error` is set and callMade_ stays false, so the destructor closes just the
// line, if one was opened. `error` becomes 0 only at the end.
TapiCall::TapiCall(int connectionId, const std::string& dialText, std::uint16_t& error)
    : connectionId_(connectionId) {
    TapiState& tapi = Tapi();
    const std::int32_t opened =
        lineOpenA(tapi.LineApp, static_cast<std::uint32_t>(tapi.TapiId), &lineHandle_, tapi.ApiVersion, 0,
                  reinterpret_cast<std::uintptr_t>(this), LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM);
    if (opened != 0) {
        error = TapiError(opened);
        if (opened == LINEERR_REINIT) {
            ServerLog("Achtung URDO muss neu gestartet werden\n");
        } else if (opened != LINEERR_ALLOCATED && opened != LINEERR_RESOURCEUNAVAIL) {
            ServerLog("lineOpen-Fehler $%x\n", unsigned(opened));
        }
        return;
    }
    ServerLog("lineOpen ok->this $%lx Ltg:$%x BTln:%s\n",
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)), lineHandle_,
              dialText.c_str());
    const AnalogNumber number = SplitAnalogNumber(connectionId, dialText);
    const std::vector<std::uint8_t> params =
        BuildTapiCallParams(gServerOptions.OwnNumber[0], number.Prefix, number.Number, connectionId);
    // The line is already open here; the destructor closes it.
    if (params.empty()) {
        error = TapiParamsTooLong;
        return;
    }
    ServerLog("§ n=%d i=%d preL=%d preId=%d\n", int(params.size()), int(number.Number.size() + 1),
              int(number.Prefix.size()), number.PrefixKind);
    LineTable().Append(this);
    // Held until the request id is stored. Without it the message thread could handle the
    // LINE_REPLY first, find no call with that id and lose the call handle.
    TapiLock().acquire();
    const std::string destination = number.Prefix + number.Number;
    const std::int32_t result =
        lineMakeCallA(lineHandle_, &CallHandle, destination.c_str(), 0, params.data(), params.size());
    ServerLog("lineMakeCall $%x ret:%d\n", CallHandle, int(result));
    // lineMakeCall returns a negative error, 0 when it is done at once, or a positive request id
    // that a later LINE_REPLY repeats.
    if (result < 0) {
        LineTable().Remove(this);
        error = TapiError(result);
        ServerLog("lineMakeCall-Fehler $%x\n", unsigned(result));
        TapiLock().release();
        return;
    }
    if (result == 0) {
        gLineConnectionTable.ChangeConnectionState(connectionId_, D_ConnectPending, 0);
    } else {
        RequestId = result;
    }
    callMade_ = true;
    error = 0;
    TapiLock().release();
}

// CloseComm comes first: the reader thread uses members of this object and must have ended before
// they go.
TapiCall::~TapiCall() {
    CloseComm();
    if (lineHandle_ != 0 && !callMade_) {
        lineClose(lineHandle_);
    }
    if (!callMade_) {
        return;
    }
    // Waits for a message that is just being handled, which may still use this object.
    TapiLock().acquire();
    // idFreed_ is tested first, because after IDLE the connection id no longer belongs to this
    // call and the table's state for it says nothing about this line.
    if (idFreed_ || gLineConnectionTable.GetConnectionState(connectionId_) != Disconnected) {
        lineClose(lineHandle_);
    }
    lineDeallocateCall(CallHandle);
    // Done before the lock is released, so the next message can no longer find the object.
    LineTable().Remove(this);
    TapiLock().release();
}

// Can run twice, from Drop and again from the destructor: the thread object is moved out, so the
// second run finds nothing to join.
void TapiCall::CloseComm() {
    std::thread reader;
    {
        std::lock_guard guard(commLock_);
        comm_.Stop();
        reader = std::move(reader_);
    }
    if (reader.joinable()) {
        // Joined without commLock_; a Write made while the reader delivers its data needs that
        // lock, and holding it here would deadlock.
        reader.join();
    }
    std::lock_guard guard(commLock_);
    // The port is closed only after the reader has ended, so no read can hit a closed handle.
    comm_.Close();
}

void TapiCall::Drop() {
    ServerLog("TapiDiscoReq %d\n", connectionId_);
    if (!callMade_) {
        return;
    }
    // Set before the port is closed, so the reader discards what still arrives and Write refuses
    // longer data.
    disconnecting_ = true;
    CloseComm();
    TapiLock().acquire();
    lineDrop(CallHandle, nullptr, 0);
    // The far end may have ended the call meanwhile.
    if (!idFreed_) {
        // After IDLE the connection id may already serve another call, whose state must not be
        // changed.
        gLineConnectionTable.ChangeConnectionState(connectionId_, B_DisconnectPending, 0);
    }
    TapiLock().release();
}

int TapiCall::Write(const std::uint8_t* data, int length) {
    std::lock_guard guard(commLock_);
    // Discarded data also gives 0, so the caller cannot tell it from data that was written.
    if ((disconnecting_ && length >= 2) || !comm_.IsOpen()) {
        return 0;
    }
    return comm_.Write(data, static_cast<std::size_t>(length), BufferSize);
}

void TapiCall::ReadThread() {
    for (;;) {
        // Read without commLock_; a waiting read would otherwise keep out both Write and the Stop
        // in CloseComm. A count of 0 just goes round again, a negative one ends the thread.
        const int count = comm_.Read(readBuffer_, static_cast<int>(BufferSize));
        if (count < 0) {
            break;
        }
        if (!disconnecting_ && count > 0) {
            // The next read overwrites readBuffer_, so the bytes are valid only during this call.
            RouteReceivedData(connectionId_, readBuffer_, count, 0);
        }
    }
}

void TapiCall::StartReading(int handle) {
    std::lock_guard guard(commLock_);
    // This method owns the handle from here on: either the port adopts it or it is closed at once.
    if (!comm_.Adopt(handle)) {
        ::close(handle);
        return;
    }
    // Started under commLock_, so CloseComm sees the open port and its reader together or neither.
    reader_ = std::thread([this] { ReadThread(); });
}

void TapiCall::HandleCallState(std::uint32_t state) {
    ServerLog("%d CallState %d\n", connectionId_, int(state));
    if (idFreed_) {
        return;
    }
    switch (state) {
    case LINECALLSTATE_PROCEEDING:
        gLineConnectionTable.ChangeConnectionState(connectionId_, B_ConnectPending, 0);
        break;
    case LINECALLSTATE_CONNECTED: {
        // The stream is taken before Connected is reported: the session's first frame follows at once.
        VarString id;
        id.TotalSize = VarStringSize;
        const std::int32_t result =
            lineGetIDA(lineHandle_, 0, CallHandle, LINECALLSELECT_CALL, &id, "comm/datamodem");
        ServerLog("lineGetId ret: $%x Gr:%d %d %d Format: $%x Länge:$%x\n", unsigned(result),
                  int(id.TotalSize), int(id.NeededSize), int(id.UsedSize), id.StringFormat,
                  unsigned(id.Value.size()));
        // In the binary form a 4-byte handle comes first and the device name follows. A value of 4
        // bytes or less has no name.
        const std::string name =
            id.Value.size() > 4 ? reinterpret_cast<const char*>(id.Value.data() + 4) : "";
        if (result == 0 && id.StringFormat == STRINGFORMAT_ASCII) {
            ServerLog("Name:'%s'\n", reinterpret_cast<const char*>(id.Value.data()));
        } else if (result == 0 && id.StringFormat == STRINGFORMAT_BINARY && id.Value.size() >= 4) {
            int handle = -1;
            // Copied because the byte array need not be aligned for an int.
            std::memcpy(&handle, id.Value.data(), 4);
            ServerLog("Hdl: $%x $%x $%x $%x Name:'%s'\n", id.Value[0], id.Value[1], id.Value[2], id.Value[3],
                      name.c_str());
            ServerLog("Hdl:$%x\n", unsigned(handle));
            if (handle >= 0) {
                StartReading(handle);
            }
        }
        gLineConnectionTable.ChangeConnectionState(connectionId_, Connected, 0);
        break;
    }
    case LINECALLSTATE_DISCONNECTED:
        // Set before the drop, so that data still arriving is no longer routed to the session.
        disconnecting_ = true;
        gLineConnectionTable.ChangeConnectionState(connectionId_, D_DisconnectPending, 0);
        lineDrop(CallHandle, nullptr, 0);
        break;
    case LINECALLSTATE_IDLE:
        gLineConnectionTable.EndConnection(connectionId_, 0);
        // Set under the same TAPI lock as EndConnection, so Drop sees either a call that still
        // owns its id or one that has given it back.
        idFreed_ = true;
        break;
    default:
        break;
    }
}

// Each early return leaves Present false, so TapiPresent reports no line and TapiShutdown has
// nothing to do.
void ExtVers(const std::string& lineName) {
    TapiState& tapi = Tapi();
    std::uint32_t version = ApiVersionWanted;
    const std::int32_t initialised = lineInitializeExA(&tapi.LineApp, ApplicationName, &tapi.DeviceCount,
                                                       &version, LINEINITIALIZEEXOPTION_USEEVENT);
    if (initialised != 0) {
        ServerLog("Tapi-Init mit Fehler $%x abgebrochen\n", unsigned(initialised));
        return;
    }
    tapi.TapiId = -1;
    // The loop does not stop at a match; if devices 1 and 3 both have the name, device 3 is used.
    for (std::uint32_t device = 0; device < tapi.DeviceCount; ++device) {
        if (CheckDevice(device, lineName)) {
            tapi.TapiId = device;
        }
    }
    if (tapi.TapiId < 0) {
        ServerLog("Tapi #%u:\"%s\" nicht gefunden\n", unsigned(lineName.size() + 1), lineName.c_str());
        lineShutdown(tapi.LineApp);
        return;
    }
    tapi.Present = true;
    ServerLog("TapiId: %u\n", unsigned(tapi.TapiId));
    tapi.MessageThread = std::thread(MessageThread);
    // Opens the lock for the first time, so the message thread can handle what it has received and
    // calls can be placed. After a failed start-up it stays taken.
    TapiLock().release();
    tapi.ThreadState = 1;
}

bool TapiPresent() {
    return Tapi().Present;
}

int TapiDial(DeviceConnection& record) {
    std::uint16_t error = 0;
    auto call = std::make_unique<TapiCall>(record.GetConnectionId(), record.GetDialString(), error);
    // On an error the record keeps its old LineObject, and the new call is destroyed on return,
    // which closes its line.
    if (error == 0) {
        record.LineObject = std::move(call);
    }
    return error;
}

void TapiShutdown() {
    TapiState& tapi = Tapi();
    if (!tapi.Present.exchange(false)) {
        return;
    }
    // Invalidates the application handle, which makes the message thread leave its loop.
    lineShutdown(tapi.LineApp);
    while (tapi.ThreadState != 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    tapi.MessageThread.join();
    // The lock is taken again, as it was before the start.
    TapiLock().acquire();
    // With the lock taken and the state at 0, everything is as ExtVers expects it at a start.
    tapi.ThreadState = 0;
}
