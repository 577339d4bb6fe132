/*
 * Carries the orders that sessions leave in their connection records to the line drivers, and the
 * drivers' reports back into the records. One loop walks gDeviceConnectionList and hangs up, dials
 * and sends for the records it meets, sending through SendDataBuffer. In the other direction
 * drivers call RouteReceivedData, DataBlockConfirmed and ConnectionStateChanged, which find the
 * record by its connection id. Listener and client threads are kept in gThreads so that
 * ShutdownServer can wait for them; it ends the loop only after that wait, because the loop
 * carries out the last hang-ups.
 */
#include "server/ServerMainThread.h"

#include "server/AnalogDialing.h"
#include "server/CapiLine.h"
#include "server/ComPortLine.h"
#include "server/ControlProtocol.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTcpLine.h"
#include "server/DeviceTypeList.h"
#include "server/HayesModem.h"
#include "server/LineConnectionTable.h"
#include "server/PollThread.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionTimers.h"
#include "server/TapiLine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

BoundPorts gBoundPorts;

namespace {

constexpr int AssertStateChangeWithoutId = 43;
constexpr int RelayLimit = 8192;
// Where the note about lost bytes starts at the latest. It has 24 fixed characters and at most 10
// digits, so it ends at 8190 or earlier and stays within RelayLimit.
constexpr int RelayKeep = 8156;
constexpr int UnconfirmedBlocksMax = 7;
constexpr std::chrono::milliseconds IdlePeriod{100};

std::atomic<bool> gShutdownDone{false};
std::atomic<bool> gLoopEnd{false};
std::thread gMainThread;

// The flag is shared with the thread itself, so it outlives the list entry when DetachThreads
// drops the entry of a thread still running.
struct ServerThread {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Ended;
};
// Never destroyed: a thread left behind by a shutdown may end while the program exits.
std::mutex& gThreadsLock = *new std::mutex;
std::condition_variable& gThreadEnded = *new std::condition_variable;
std::list<ServerThread>& gThreads = *new std::list<ServerThread>;

void Sleep(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

// Joins the threads that have ended; under gThreadsLock.
void ReapThreads() {
    for (auto it = gThreads.begin(); it != gThreads.end();) {
        // Ended is set under gThreadsLock and the thread does not take that lock again, so joining
        // it while holding the lock cannot deadlock.
        if (it->Ended->load()) {
            it->Thread.join();
            it = gThreads.erase(it);
        } else {
            ++it;
        }
    }
}

// Waits until every server thread has ended, at most until `deadline`; joins them.
bool JoinThreads(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(gThreadsLock);
    const bool ended = gThreadEnded.wait_until(guard, deadline, [] {
        return std::ranges::all_of(gThreads, [](const ServerThread& thread) { return thread.Ended->load(); });
    });
    ReapThreads();
    return ended;
}

// Lets go the threads still running after the time limit, so that the program's exit does not
// abort on them; the number let go.
int DetachThreads() {
    std::lock_guard guard(gThreadsLock);
    ReapThreads();
    const int count = static_cast<int>(gThreads.size());
    for (ServerThread& thread : gThreads) {
        thread.Thread.detach();
    }
    gThreads.clear();
    return count;
}

void HangUpLine(DeviceConnection& record) {
    switch (record.LineType) {
    case LineTcp:
        TcpHangUp(record);
        break;
    case LineIsdn:
        CapiHangUp(record.GetConnectionId());
        break;
    case LineComPort:
        record.LineObject.reset();
        break;
    case LineHayesModem:
        if (HayesModemPresent()) {
            gHayesModem->HangUp(0);
        }
        break;
    case LineTapi:
        if (record.LineObject != nullptr) {
            static_cast<TapiCall&>(*record.LineObject).Drop();
        }
        break;
    default:
        break;
    }
}

// The error of the open; a line that failed is deleted again, which frees its connection id.
int DialComPort(DeviceConnection& record) {
    std::uint16_t error = 0;
    auto line = std::make_unique<ComPortLine>(record.GetConnectionId(), ComPortPathOf(record.GetDialString()), error);
    if (error == 0) {
        record.LineObject = std::move(line);
        return 0;
    }
    // The error first: the call's reports then carry it.
    record.LastError = error;
    line.reset();
    return error;
}

// Line types whose driver gives the connection id back when its dial fails.
bool DriverFreesIdOnError(std::uint32_t lineType) {
    return lineType == LineIsdn || lineType == LineComPort;
}

// An ISDN dial: the own number of the kind's slot and the kind's CIP value.
int DialIsdn(DeviceConnection& record) {
    const int kind = record.ConnectionKind;
    const bool special = kind >= 10 && kind <= 12;
    // Kinds 10, 11 and 12 use slots 1, 2 and 3 of OwnNumber with the CIP values 4, 2 and 2.
    // Another kind uses slot 0 and is itself the CIP value, so kind 1 dials with CIP 1.
    const std::string& ownNumber = gServerOptions.OwnNumber[special ? kind - 9 : 0];
    const std::uint16_t cip = kind == 10 ? 4 : special ? 2 : static_cast<std::uint16_t>(kind);
    const std::string dialString = record.GetDialString();
    return CapiDial(record.GetConnectionId(), dialString.c_str(), ownNumber.c_str(), cip,
                    static_cast<std::uint16_t>(record.B1Protocol), static_cast<std::uint16_t>(record.B2Protocol),
                    static_cast<std::uint16_t>(record.B3Protocol), CapiStruct{0});
}

// The driver's error, or 0x0101 when no driver takes the line type.
int DialLine(DeviceConnection& record) {
    // A line type whose driver is absent or switched off falls through to DialErrorLineType, which
    // tells CarryOutDial that no driver has touched the id.
    if (record.LineType == LineTcp && gServerOptions.DeviceListener) {
        return TcpDial(record);
    }
    if (record.LineType == LineIsdn && CapiPresent()) {
        return DialIsdn(record);
    }
    if (record.LineType == LineComPort) {
        return DialComPort(record);
    }
    if (record.LineType == LineHayesModem && HayesModemPresent()) {
        return gHayesModem->Dial(record.GetConnectionId(), record.GetDialString());
    }
    if (record.LineType == LineTapi && TapiPresent()) {
        return TapiDial(record);
    }
    return DialErrorLineType;
}

// The order stays in the record while the call is in another state than Connected, and a later
// pass tries again. Without a connection id there is nothing to hang up and the order is dropped.
void CarryOutHangUp(DeviceConnection& record) {
    if (record.GetCommandText() != "ATH") {
        return;
    }
    const int id = record.GetConnectionId();
    if (id == -1) {
        record.SetCommandText("");
    } else if (gLineConnectionTable.GetConnectionState(id) == Connected) {
        record.SetCommandText("");
        Sleep(gServerOptions.HangUpPause);
        HangUpLine(record);
    }
}

// The id is stored before the order is cleared, and the error before the state: a session that
// polls the record never sees a dial that is neither ordered nor placed.
void CarryOutDial(DeviceConnection& record) {
    if (record.GetCommandText() != "ATDT" || record.GetConnectionId() != -1) {
        return;
    }
    int id = gLineConnectionTable.AllocateConnectionId(record.LineType, record.ConnectionKind == 10);
    int error = DialErrorNoConnectionId;
    if (id == -1) {
        ServerLog("Error: no available connection identifiers\n");
        record.SetCommandText("");
    } else {
        record.SetConnectionId(id);
        record.SetCommandText("");
        error = DialLine(record);
        // An ISDN or COM port driver that failed has already given the id back; -1 keeps the code
        // below from freeing it a second time. With DialErrorLineType no driver ran, so the id
        // must still be freed here.
        if (error != 0 && error != DialErrorLineType && DriverFreesIdOnError(record.LineType)) {
            id = -1;
        }
    }
    if (gServerOptions.DebugMask != 0) {
        ServerLog("ConnectReq ret = $%x\n", unsigned(error));
    }
    if (error != 0) {
        if (id != -1) {
            gLineConnectionTable.FreeConnectionId(id);
        }
        record.LastError = static_cast<std::uint16_t>(error);
        record.SetConnectionState(Disconnected);
        record.SetConnectionId(-1);
    } else if (record.CallbackSocket >= 0) {
        WatchTerminalSocket(id);
    }
}

// Sends what is waiting in TxBuffer once the call is connected. The driver's result is not used:
// the buffer is emptied in either case and a failed block is not repeated.
void PushTxBuffer(DeviceConnection& record) {
    const int id = record.GetConnectionId();
    if (id == -1 || record.GetConnectionState() != Connected) {
        return;
    }
    // A dial order still standing on a connected record would start a new dial as soon as the call
    // ended and the id went back to -1.
    if (record.GetCommandText() == "ATDT") {
        record.SetCommandText("");
    }
    // Holds the buffer back while too many blocks are unconfirmed. With BlocksSent 11 and
    // LastConfirmedBlock 4 the distance is 7 and the block waits; once 5 is confirmed it is 6 and
    // the next pass sends. The cast keeps the distance right across the 16-bit wrap: 3 and -2
    // (65534) give 5.
    if (static_cast<std::int16_t>(record.BlocksSent - record.LastConfirmedBlock) >= UnconfirmedBlocksMax) {
        return;
    }
    std::lock_guard send(record.Link.SendLock);
    if (record.Link.TxLength <= 0) {
        return;
    }
    SendDataBuffer(record);
    if ((gServerOptions.DebugMask & 0x01) != 0) {
        ServerLog("S%d ", id);
    }
    if (record.LineType == LineIsdn) {
        ++record.BlocksSent;
    }
    record.Link.TxLength = 0;
}

// One walk over the registry; a removal ends it.
void ServicePass() {
    DeviceConnection* record = gDeviceConnectionList.First();
    while (record != nullptr) {
        if (record->GetDeleteFlag()) {
            record->LowerUseCount();
            gDeviceConnectionList.Remove(record);
            return;
        }
        CarryOutHangUp(*record);
        CarryOutDial(*record);
        PushTxBuffer(*record);
        // The next record is fetched while this one is still held; released first, it could be
        // gone before Next looks at it.
        DeviceConnection* next = gDeviceConnectionList.Next(record);
        record->LowerUseCount();
        record = next;
    }
}

// Device types are flushed and the log size is checked only while no connection is registered, so
// the log can pass its limit as long as calls are up.
void ServiceLoop() {
    while (!gLoopEnd) {
        if (gDeviceConnectionList.CountConnections() == 0) {
            FlushDeviceTypes();
            CheckLogFileSize();
            gDeviceConnectionList.WaitForRecords(IdlePeriod);
        }
        ServicePass();
        gDeviceConnectionList.CollectRemoved();
        Sleep(std::chrono::milliseconds(1));
    }
}

// Writes printable bytes as characters and others as $ with hex digits; '$' itself becomes $24, so
// it cannot be taken for a hex mark. A line is flushed once it reaches 113 characters: 57
// printable bytes make 114. Without bit 0x800 only the first line is written.
void LogRelayBytes(int id, const std::uint8_t* data, int size) {
    constexpr std::size_t LineLength = 113;
    const bool whole = (gServerOptions.DebugMask & 0x800) != 0;
    std::string line;
    bool first = true;
    for (int i = 0; i < size; ++i) {
        char part[8];
        const std::uint8_t byte = data[i];
        std::snprintf(part, sizeof part, byte >= 33 && byte <= 126 && byte != '$' ? " %c" : " $%x", byte);
        line += part;
        if (line.size() < LineLength && i + 1 < size) {
            continue;
        }
        if (first) {
            ServerLog("TR%d #%d:%s%s", id, size, line.c_str(), whole || i + 1 == size ? "\n" : "...\n");
            if (!whole) {
                return;
            }
        } else {
            ServerLog("...:%s\n", line.c_str());
        }
        first = false;
        line.clear();
    }
}

// Appends a relayed block under bReceiveInUse (held by `lock`); at most one 50 ms wait.
void AppendToRelay(DeviceConnection& record, std::unique_lock<std::mutex>& lock, int id, const std::uint8_t* data,
                   int size, int handle) {
    LinkState& link = record.Link;
    // The lock is released during the wait so that another thread can take bytes out of
    // RelayBuffer; RelayLength must therefore be tested again afterwards.
    if (link.RelayLength + size > RelayLimit) {
        lock.unlock();
        Sleep(std::chrono::milliseconds(50));
        lock.lock();
    }
    if (link.RelayLength + size <= RelayLimit) {
        std::memcpy(link.RelayBuffer + link.RelayLength, data, static_cast<std::size_t>(size));
        link.RelayLength += size;
        if ((gServerOptions.DebugMask & 0x400) != 0) {
            LogRelayBytes(id, data, size);
        }
        return;
    }
    if (record.SessionState == 13) {
        return;
    }
    unsigned lost = static_cast<unsigned>(size);
    // With 8180 bytes stored and a block of 300, the 24 bytes above RelayKeep go as well: 324 are
    // reported lost and the 27-character note ends at 8183. With 8000 bytes stored nothing is cut
    // and the note follows directly.
    if (link.RelayLength > RelayKeep) {
        lost += static_cast<unsigned>(link.RelayLength - RelayKeep);
        link.RelayLength = RelayKeep;
    }
    char note[48];
    const int length = std::snprintf(note, sizeof note, "****URDO %u Bytes lost****", lost);
    std::memcpy(link.RelayBuffer + link.RelayLength, note, static_cast<std::size_t>(length));
    link.RelayLength += length;
    ServerLog("***** received datablock ID '%d' handle '%d' size '%d' lost!! *****\n", id, handle, size);
}

int SendTcp(DeviceConnection& record) {
    const int sent = TcpSend(record.GetConnectionId(), record.Link.TxBuffer, record.Link.TxLength);
    if (sent == record.Link.TxLength) {
        return 0;
    }
    if ((gServerOptions.DebugMask & 0x40) != 0) {
        ServerLogFile("TCP_FEHLER(%u)\n", unsigned(sent));
    }
    return 1;
}

void LogSendError(const char* format, int result, std::uint16_t bits) {
    if (result != 0 && (gServerOptions.DebugMask & bits) != 0) {
        ServerLog(format, unsigned(result));
    }
}

// Drains what the clearing left in the queue and deregisters.
void ReleaseIsdn() {
    if (!CapiPresent()) {
        return;
    }
    StopCapiReceiveThread();
    for (int i = 0; i < 100; ++i) {
        Handle_CAPI_Msg();
    }
    ReleaseCAPI();
}

} // namespace

// The lock is held until the entry is in the list, so a body that returns at once is registered
// before it can mark itself ended. Joining ended threads here keeps the list from growing. An
// exception that leaves body ends the program.
void StartServerThread(std::function<void()> body) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard guard(gThreadsLock);
    ReapThreads();
    gThreads.push_back(ServerThread{std::thread([body = std::move(body), ended] {
                                        body();
                                        {
                                            std::lock_guard done(gThreadsLock);
                                            // Set under the lock: otherwise the notification could
                                            // fall between JoinThreads' test of the flag and its
                                            // wait, and be missed.
                                            ended->store(true);
                                        }
                                        gThreadEnded.notify_all();
                                    }),
                                    ended});
}

// The id table is marked free before drivers and listeners start. A TAPI line is set up only when
// no Hayes modem came up. The poll thread is started before the listeners and stopped after the
// loop.
void ServerMainThread() {
    gServerOptions.StopFlag = false;
    gLineConnectionTable.MarkAllFree();
    RegisterCAPI();
    StartHayesModem();
    if (!HayesModemPresent() && !gServerOptions.TapiLineName.empty()) {
        ExtVers(gServerOptions.TapiLineName);
    }
    StartPollThread();
    StartServerThread(TerminalListener);
    StartServerThread(ConfiguratorListener);
    if (gServerOptions.DeviceListener) {
        StartServerThread(DeviceListener);
    }
    if (CapiPresent()) {
        StartCapiReceiveThread();
        CapiListen(CapiListenCipMask);
    }
    ServiceLoop();
    StopPollThread();
}

// A previous run must have been joined by ShutdownServer, as assigning to a joinable std::thread
// ends the program. The flags are reset first, or the new loop could end at once.
void StartServerMainThread() {
    gShutdownDone = false;
    gLoopEnd = false;
    gServerOptions.StopFlag = false;
    gMainThread = std::thread(ServerMainThread);
}

int SendDataBuffer(DeviceConnection& record) {
    const int id = record.GetConnectionId();
    const std::int32_t state = gLineConnectionTable.GetConnectionState(id);
    if (state != Connected) {
        ServerLog("SendDataBuffer: ID '%d' is not connected: '%s'\r\n", id, ConnectionStateName(state));
        return -1;
    }
    // BlocksSent goes along as the block's number; the handle that DataBlockConfirmed stores is
    // what PushTxBuffer later compares with it.
    if (record.LineType == LineIsdn) {
        return CapiSend(id, record.Link.TxBuffer, record.Link.TxLength, record.BlocksSent);
    }
    const std::uint8_t* data = record.Link.TxBuffer;
    const int length = record.Link.TxLength;
    int result = 0;
    switch (record.LineType) {
    case LineTcp:
        return SendTcp(record);
    case LineComPort:
        result = record.LineObject != nullptr ? static_cast<ComPortLine&>(*record.LineObject).Write(data, length) : 0;
        LogSendError("COM_FEHLER(%u)\n", result, 0x40);
        return result;
    case LineHayesModem:
        result = HayesModemPresent() ? gHayesModem->ModemTx(data, length, true) : 0;
        LogSendError("MODEM_FEHLER(%u)\n", result, 0x240);
        return result;
    case LineTapi:
        result = record.LineObject != nullptr ? static_cast<TapiCall&>(*record.LineObject).Write(data, length) : 0;
        LogSendError("TAPI_FEHLER(%u)\n", result, 0x240);
        return result;
    default:
        return 0;
    }
}

// The inactivity timer restarts even for a block that is then lost. The record found is held by
// its use count, so a path that leaves after FindById must lower it.
void RouteReceivedData(int connectionId, const std::uint8_t* data, int size, int handle) {
    if (connectionId == -1) {
        return;
    }
    DeviceConnection* record = gDeviceConnectionList.FindById(connectionId);
    if (record == nullptr) {
        ServerLog("***** received datablock for unknown ID '%d' handle '%d' lost!! *****\n", connectionId, handle);
        return;
    }
    StartInactivityTimer(*record, gServerOptions.Timeout);
    if ((gServerOptions.DebugMask & 0x01) != 0) {
        ServerLog("R%d ", connectionId);
    }
    std::unique_lock lock(record->Link.ReceiveLock);
    if (record->SessionState == SessionTerminalRelay || (record->RelayMode & 0x02) != 0) {
        AppendToRelay(*record, lock, connectionId, data, size, handle);
        lock.unlock();
    } else {
        lock.unlock();
        if (!ReceiveBytes(&record->Link, data, size) && record->SessionState != 13) {
            ServerLog("***** received datablock ID '%d' handle '%d' size '%d' lost!! *****\n", connectionId,
                      handle, size);
        }
    }
    record->LowerUseCount();
}

// Moves the send window of PushTxBuffer on. A block reported with an error leaves
// LastConfirmedBlock as it is, so the window moves only with a later good confirmation.
void DataBlockConfirmed(int connectionId, int handle, std::uint16_t info) {
    if (connectionId == -1) {
        return;
    }
    if (info != 0) {
        ServerLog("***** datablock ID '%d' handle '%d' NOT sent , error: 0x%04X *****\n", connectionId, handle,
                  unsigned(info));
        return;
    }
    if (DeviceConnection* record = gDeviceConnectionList.FindById(connectionId)) {
        record->LastConfirmedBlock = static_cast<std::int16_t>(handle);
        record->LowerUseCount();
    }
}

// The first error stays: a LastError already set replaces the driver's reason, in the log line
// too. Otherwise the low 16 bits of reason are stored. An id of -1 ends the program with status
// 43; an id without a record is only logged.
void ConnectionStateChanged(int connectionId, std::int32_t state, std::uint32_t reason) {
    AssertCondition(connectionId != -1, AssertStateChangeWithoutId);
    if (DeviceConnection* record = gDeviceConnectionList.FindById(connectionId)) {
        // The error before the state: a client that sees the call ended reports its error.
        if (record->LastError != 0) {
            reason = record->LastError;
        } else {
            record->LastError = static_cast<std::uint16_t>(reason);
        }
        record->SetConnectionState(state);
        if (state == Connected) {
            record->SetWasConnected(true);
        }
        if (state == Disconnected) {
            // Giving up the id last frees the record for a new dial, and later reports for the old
            // id no longer find it.
            record->SetConnectionId(-1);
        }
        record->LowerUseCount();
    }
    std::string text = "***** ";
    if ((gServerOptions.DebugMask & 0x1000) != 0) {
        text += LogTimeStamp();
    }
    char part[64];
    std::snprintf(part, sizeof part, "state change ID '%d'", connectionId);
    text += part;
    if (state > Connected || state == Disconnected) {
        std::snprintf(part, sizeof part, " reason $%x", reason);
        text += part;
    }
    ServerLog("%s: '%s' *****\n", text.c_str(), ConnectionStateName(state));
}

// Must not be called from the main thread or from a server thread: the first would join itself,
// the second would be waited for until the time limit.
void ShutdownServer() {
    if (gShutdownDone.exchange(true)) {
        return;
    }
    gServerOptions.StopFlag = true;
    Sleep(gServerOptions.ShutdownPause);
    for (DeviceConnection* record = gDeviceConnectionList.First(); record != nullptr;) {
        if (record->GetConnectionState() == Connected) {
            record->SetCommandText("ATH");
        }
        DeviceConnection* next = gDeviceConnectionList.Next(record);
        record->LowerUseCount();
        record = next;
    }
    const auto deadline = std::chrono::steady_clock::now() + gServerOptions.ShutdownLimit;
    bool ended = JoinThreads(deadline);
    // Threads and registry are watched together, as a record can remain after the threads have
    // ended. JoinThreads with the present time only tests and joins, without waiting.
    while ((gDeviceConnectionList.CountConnections() != 0 || !ended) && std::chrono::steady_clock::now() < deadline) {
        Sleep(std::chrono::milliseconds(10));
        ended = JoinThreads(std::chrono::steady_clock::now());
    }
    if (!ended || gDeviceConnectionList.CountConnections() != 0) {
        ServerLog("Shutdown: connections or threads left after the time limit\n");
    }
    if (!ended) {
        ServerLog("Shutdown: %d threads still running, left behind\n", DetachThreads());
    }
    // The loop must have ended before the modem and CAPI are released, because its passes call
    // both drivers.
    gLoopEnd = true;
    if (gMainThread.joinable()) {
        gMainThread.join();
    }
    StopHayesModem();
    ReleaseIsdn();
}
