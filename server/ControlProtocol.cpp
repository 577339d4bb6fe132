/*
 * Serves text-command clients over TCP, with one listening port for configurators and one for
 * terminals. The listener loop accepts a connection, checks its address and starts a thread for
 * it. That thread polls the socket byte by byte, runs a finished line through the command table of
 * its port, reports changes in the state of its call and then does the port's own work. A
 * ClientSession belongs to one such thread and holds at most one call, while the call record
 * itself is also reachable through gDeviceConnectionList, so it is covered by a use count and its
 * task bits by bAufgInUse. When the loop ends, a remaining call is hung up before the client
 * leaves gConfiguratorList.
 */
#include "server/ControlProtocol.h"

#include "server/HayesModem.h"
#include "server/TapiLine.h"

#include "common/Cp1252.h"
#include "server/CapiLine.h"
#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/DeviceTcpLine.h"
#include "server/EngineClock.h"
#include "server/JobList.h"
#include "server/JobOptions.h"
#include "server/PollThread.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/ServerSockets.h"
#include "server/SessionEngine.h"
#include "server/SessionTimers.h"
#include "server/TerminalRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <optional>
#include <netinet/in.h>
#include <semaphore>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t Loopback = 0x7F000001;
constexpr std::uint32_t TaskHoldLine = 0x80;
// Together 0x341. One of these bits in Aufgaben is enough for a dial command to skip its "&L" and
// "&D" options.
constexpr std::uint32_t TasksWithoutJobList = 0x40 | 0x100 | 0x200 | 0x01;
// With a pause of 1 ms between passes, waiting device text is logged at most about ten times a
// second.
constexpr int DeviceTextPasses = 100;
constexpr auto ClientPassPause = std::chrono::milliseconds(1);

// The state of one client. It is copied into the client's thread, so its fields need no lock; a
// null Call means that the client may dial or attach.
struct ClientSession {
    int Socket = -1;
    std::uint32_t Address = 0;
    std::uint16_t Port = 0;
    bool Local = false;
    ConfiguratorKind Kind = KindConfigurator;
    ConfiguratorLink* Link = nullptr;
    // Bytes received since the last complete line; a newline in it makes the line ready to run.
    std::string Line;
    DeviceConnection* Call = nullptr;
    // The call state last handled by ReportState. While it is 0, a disconnected call does not yet
    // count as ended.
    std::int32_t ReportedState = 0;
    // Set and cleared within one run of ControlPortWork, so it does not carry over to the client's
    // next call.
    bool SessionEnded = false;
    bool AbortFlag = false;
    bool Leave = false; // a send error or the client's close ends the thread
    int CallPasses = 0;
};

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A reply to the asking client; the listed lines carry a zero byte behind them.
void Reply(ClientSession& session, const std::string& text, bool zeroByte) {
    std::string bytes = text;
    if (zeroByte) {
        bytes.push_back('\0');
    }
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(session.Socket, bytes.data(), bytes.size(), true, sent);
    if (error != 0) {
        ServerLog("Error with send(tcps): '%d'", error);
        // Only marks the session. The thread ends after the current pass, so code that goes on to
        // create a call has to test Leave first.
        session.Leave = true;
    }
}

// The text behind the first `option` in the line, or nothing.
std::optional<std::string_view> After(std::string_view line, std::string_view option) {
    // The search is case-sensitive, so "&S" and "&s" are different options. The result runs to the
    // end of the line, later options included: "&R" in "ATDT12&R34&D" gives "34&D".
    const std::size_t at = line.find(option);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(at + option.size());
}

// Takes the lock itself, so it is called where bAufgInUse is not already held.
void SetTask(DeviceConnection& record, std::uint32_t bits) {
    std::lock_guard task(record.bAufgInUse);
    record.Aufgaben |= bits;
}

// Needs a call in the session. It blocks the client's thread until the connection id reads -1, and
// only then gives up the use count and marks the record. Clearing session.Call lets the client
// dial again and keeps the end of RunClient from hanging up a second time.
void HangUpCall(ClientSession& session) {
    DeviceConnection* call = session.Call;
    call->SetCommandText("ATH");
    while (call->GetConnectionId() != -1) {
        Sleep(100);
    }
    call->LowerUseCount();
    MarkForDeletion(call);
    session.Call = nullptr;
    session.Link->ConnectionId = -1;
}

// --- commands ---

enum class DialOptions { Taken, Refused, CallbackFailed };

// Works on a record that is not in the connection list yet. On a result other than Taken the
// caller still owns the record and deletes it.
DialOptions ApplyDialOptions(ClientSession& session, DeviceConnection& record, const std::string& line) {
    if (auto rest = After(line, "&R")) {
        ParseDialString(record, *rest);
    }
    if (auto rest = After(line, "&S")) {
        StoreExpectedSerial(record, *rest);
    }
    if (auto rest = After(line, "&N")) {
        StoreDevicePassword(record, *rest);
    }
    if (After(line, "&s")) {
        SetTask(record, TaskHoldLine);
    }
    if (auto rest = After(line, "&t")) {
        const int code = TermConnect(record, session.Address, *rest);
        if (code != 0) {
            // The client gets its answer here, which is why CallbackFailed is kept apart from
            // Refused: DialCommand adds no "ERROR" to it.
            ReportToConfigurator(record,
                                 "CONNECT_FAIL '%04x' '00000000': Terminalverbindung zum Konfigurator wegen $%x "
                                 "nicht aufgebaut\r\n",
                                 unsigned(CallbackFailedError), unsigned(code));
            return DialOptions::CallbackFailed;
        }
        // With bit 0x02 clear, ControlPortWork drives the call through RunSession; with the bit
        // set it only passes data on with TerminalSocketSend, and the hold bit is not added.
        if ((record.RelayMode & 0x02) == 0) {
            SetTask(record, TaskHoldLine);
        }
    }
    if (auto rest = After(line, "&W"); rest && !ParseForwardingNumbers(record, *rest)) {
        // The text behind "&W" can still contain a later "&N" password, so it is masked before it
        // reaches the log.
        ServerLog("wrong forwarding number '%s'\n", MaskedCommandLine(*rest).c_str());
        return DialOptions::Refused;
    }
    // Skips the four characters of "ATDT", which the command table has already matched. With "&R"
    // this is the second parse, so a field written by both keeps the value from here.
    ParseDialString(record, std::string_view(line).substr(4));
    {
        std::lock_guard task(record.bAufgInUse);
        // A negative result refuses the dial; zero is accepted, so a dial without jobs is
        // possible.
        if (ParseJobString(record, line, session.Local) < 0) {
            return DialOptions::Refused;
        }
    }
    if ((record.Aufgaben & TasksWithoutJobList) == 0) {
        // "&L" wins over "&D" when the line has both.
        if (auto rest = After(line, "&L")) {
            StoreNumberOption(record, *rest);
            MarkJobDone(record, 'L');
        } else if (After(line, "&D")) {
            record.SetSeenD(true);
            MarkJobDone(record, 'D');
        }
    }
    record.SessionState = 22;
    return DialOptions::Taken;
}

// The command text is set before Add, because from Add on other threads can find the record.
void PlaceCall(ClientSession& session, DeviceConnection* record) {
    record->SetCommandText("ATDT");
    gDeviceConnectionList.Add(record);
    session.Call = record;
}

void DialCommand(ClientSession& session, const std::string& line) {
    auto* record = new DeviceConnection(session.Socket);
    StartInactivityTimer(*record, gServerOptions.Timeout);
    const DialOptions result = ApplyDialOptions(session, *record, line);
    // The record has not been added to the list, so it can be deleted directly instead of being
    // marked for deletion.
    if (result != DialOptions::Taken) {
        delete record;
        if (result == DialOptions::Refused) {
            Reply(session, "ERROR\r\n", true);
        }
        return;
    }
    Reply(session, "OK\r\n", true);
    // The client could not be reached, so no call is placed for it.
    if (session.Leave) {
        delete record;
        return;
    }
    SetUpLineByKind(*record);
    // The record's first state, taken before the server thread sees the record: a dial that fails
    // at once is then still seen to end and reported with its error.
    session.ReportedState = record->GetConnectionState();
    PlaceCall(session, record);
}

void TerminalDialCommand(ClientSession& session, const std::string& line) {
    // The answer goes out before the record exists, so a failed send leaves nothing to free.
    Reply(session, "OK\r\n", true);
    if (session.Leave) {
        return;
    }
    auto* record = new DeviceConnection(session.Socket);
    record->SessionState = SessionTerminalRelay;
    record->LastConfirmedBlock = 0;
    ParseDialString(*record, std::string_view(line).substr(4));
    SetUpLineByKind(*record);
    PlaceCall(session, record);
    session.ReportedState = record->GetConnectionState();
}

void AttachCommand(ClientSession& session, const std::string& line) {
    // The name follows "ATC" directly and is cut to DeviceNameLength, so options behind it do not
    // become part of it.
    const std::string name = line.substr(3, DeviceNameLength);
    DeviceConnection* record = gDeviceConnectionList.FindWaitingConnection(name, session.Socket);
    if (record == nullptr) {
        Reply(session, FormatText("CONNECT_FAIL '%04x' '%s'\r\n", unsigned(NoWaitingCallError), name.c_str()), true);
        return;
    }
    session.Call = record;
    if (auto rest = After(line, "&t")) {
        const int code = TermConnect(*record, session.Address, *rest);
        if (code != 0) {
            ReportToConfigurator(*record,
                                 "CONNECT_FAIL '%04x' '%s': Terminalverbindung zum Konfigurator wegen $%x nicht "
                                 "aufgebaut\r\n",
                                 unsigned(CallbackFailedError), name.c_str(), unsigned(code));
            HangUpCall(session);
            return;
        }
    }
    // Jobs are taken only when this server runs the session itself; with bit 0x02 set the call is
    // a plain relay and the job text is ignored.
    if ((record->RelayMode & 0x02) == 0) {
        record->SessionState = 15;
        std::lock_guard task(record->bAufgInUse);
        // Set directly and not through SetTask, because the lock is already held for
        // ParseJobString.
        record->Aufgaben |= TaskHoldLine;
        ParseJobString(*record, line, session.Local);
    }
    if (record->CallbackSocket >= 0) {
        WatchTerminalSocket(record->GetConnectionId());
    }
    ReportToConfigurator(*record, "CONNECT '%s'\r\n", record->GetDeviceName().c_str());
}

// Searches the whole connection list and not just this client's call. "ATH 12345678" looks for a
// connected record named "12345678". The client gets "OK" even when no record matches.
void HangUpNamedCommand(ClientSession& session, const std::string& line) {
    Reply(session, "OK\r\n", true);
    const std::string name = line.substr(4);
    DeviceConnection* found = nullptr;
    for (DeviceConnection* record = gDeviceConnectionList.First(); record != nullptr;) {
        // At most DeviceNameLength characters count, so text behind a full-length name is ignored,
        // while a shorter name has to match exactly.
        if (!record->GetDeleteFlag() && record->GetConnectionState() == Connected &&
            std::strncmp(record->GetDeviceName().c_str(), name.c_str(), DeviceNameLength) == 0) {
            found = record;
            break;
        }
        // The successor is fetched while the current record still has its use count; lowering it
        // first could let the record go during the step. A match leaves the loop with its count
        // kept until the hang-up is done.
        DeviceConnection* next = gDeviceConnectionList.Next(record);
        record->LowerUseCount();
        record = next;
    }
    if (found == nullptr) {
        return;
    }
    found->SetCommandText("ATH");
    // StopFlag ends the wait, so a line that does not come down cannot hold up the shutdown here.
    while (found->GetConnectionId() != -1 && !gServerOptions.StopFlag) {
        Sleep(100);
    }
    MarkForDeletion(found);
    found->LowerUseCount();
    session.Link->ConnectionId = -1;
}

void HangUpOwnCommand(ClientSession& session, const std::string&) {
    Reply(session, "OK\r\n", true);
    if (session.Call != nullptr) {
        HangUpCall(session);
    }
}

// The table row requires a call, so session.Call is not null here. Parsing and the state change
// share one lock. Only a positive result, meaning that jobs were taken, moves the session to 15,
// and only from 65, 13 or 14; in other states the jobs are added and the state stays.
void AddJobsCommand(ClientSession& session, const std::string& line) {
    DeviceConnection& record = *session.Call;
    std::lock_guard task(record.bAufgInUse);
    const std::int32_t state = record.SessionState;
    if (ParseJobString(record, line, session.Local) > 0 && (state == 65 || state == 13 || state == 14)) {
        record.SessionState = 15;
    }
}

void ActiveCommand(ClientSession& session, const std::string&) {
    // Sent without the zero byte that the other replies of this file's commands carry.
    Reply(session, "AKTIV\r\n", false);
}

void StatusCommand(ClientSession& session, const std::string&) {
    SendStatusLine(session.Socket);
}

// What has to hold besides the prefix. DigitFollows separates "ATH 4711", which names a device,
// from "ATH" or "ATH x", which end the client's own call.
enum class Condition { Any, NoCall, HasCall, DigitFollows };

// A row whose condition fails is passed over as if its prefix did not match, so "ATDT" during a
// call ends in "ERROR".
struct CommandRow {
    const char* Prefix;
    Condition When;
    void (*Run)(ClientSession& session, const std::string& line);
};

// Tested in this order; no row: "ERROR".
constexpr CommandRow ControlCommands[] = {
    {"ATDT", Condition::NoCall, DialCommand},
    {"ATC", Condition::NoCall, AttachCommand},
    {"ATH ", Condition::DigitFollows, HangUpNamedCommand},
    {"ATH", Condition::Any, HangUpOwnCommand},
    {"ATK", Condition::HasCall, AddJobsCommand},
    {"AT&A", Condition::Any, ActiveCommand},
    {"AT&S", Condition::Any, StatusCommand},
};

// The prefixes must be in upper case, since terminal lines are converted before the lookup.
constexpr CommandRow TerminalCommands[] = {
    {"ATDT", Condition::NoCall, TerminalDialCommand},
    {"ATH", Condition::Any, HangUpOwnCommand},
    {"AT&A", Condition::Any, ActiveCommand},
    {"AT&S", Condition::Any, StatusCommand},
};

bool RowApplies(const CommandRow& row, const ClientSession& session, const std::string& line) {
    const std::size_t length = std::strlen(row.Prefix);
    // A line shorter than the prefix compares as unequal, so "AT" does not match "ATDT".
    if (line.compare(0, length, row.Prefix) != 0) {
        return false;
    }
    switch (row.When) {
    case Condition::NoCall:
        return session.Call == nullptr;
    case Condition::HasCall:
        return session.Call != nullptr;
    case Condition::DigitFollows:
        return line.size() > length && std::isdigit(static_cast<unsigned char>(line[length])) != 0;
    case Condition::Any:
        break;
    }
    return true;
}

// Runs the first row that applies and no other, so a longer prefix has to stand before a shorter
// one that it contains. An empty line matches nothing and also gets "ERROR".
template <std::size_t N> void Execute(const CommandRow (&table)[N], ClientSession& session, const std::string& line) {
    for (const CommandRow& row : table) {
        if (RowApplies(row, session, line)) {
            row.Run(session, line);
            return;
        }
    }
    Reply(session, "ERROR\r\n", true);
}

// --- the client thread ---

// Reads at most one byte into the line; false when the client is gone.
bool ReceiveByte(ClientSession& session) {
    char byte = 0;
    const ssize_t got = ::recv(session.Socket, &byte, 1, 0);
    const bool control = session.Kind == KindConfigurator;
    // The socket is non-blocking; no data at the moment is the normal case and lets the pass go on
    // to the call.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return true;
    }
    if (got == 0 || (got < 0 && (errno == ECONNRESET || errno == ECONNABORTED))) {
        if (control) {
            ServerLog("Configuration connection %s closed by remote\n", AddressText(session.Address).c_str());
        } else {
            ServerLog("Terminal connection closed by remote\r\n");
        }
        return false;
    }
    if (got < 0) {
        if (control) {
            ServerLog("Configuration error with recv(tcps): '%d'\n", LastSocketError());
        } else {
            ServerLog("Teminal connection: error with recv(tcps): '%d'\r\n", LastSocketError());
        }
        return false;
    }
    // An overlong line is thrown away together with the byte just read, and the bytes after it
    // start a new line.
    if (session.Line.size() > CommandLineMax) {
        session.Line.clear();
    } else {
        session.Line.push_back(byte);
    }
    return true;
}

void LogCommand(const ClientSession& session, const std::string& line) {
    const std::string address = AddressText(session.Address);
    if (session.Kind == KindTerminal) {
        ServerLog("T-CMD(%s): '%s'", address.c_str(), line.c_str());
        return;
    }
    // Hides the device password behind "&N" before the line is logged.
    const std::string shown = MaskedCommandLine(line);
    if ((gServerOptions.DebugMask & 0x1000) != 0) {
        const std::tm now = EngineLocalTime();
        ServerLog("K-CMD(%s) Datum %d.%d.%d: '%s' \n", address.c_str(), now.tm_mday, now.tm_mon + 1,
                  now.tm_year + 1900, shown.c_str());
    } else {
        ServerLog("K-CMD(%s): '%s'\n", address.c_str(), shown.c_str());
    }
}

void RunCommandLine(ClientSession& session) {
    if (session.Line.find('\n') == std::string::npos) {
        return;
    }
    // Cuts at the first line-end character, so "AT&A\r\n" becomes "AT&A".
    std::string line = session.Line.substr(0, session.Line.find_first_of("\r\n"));
    // Loses no input: only one byte is read per pass, so nothing can stand behind the newline yet.
    session.Line.clear();
    if (session.Kind == KindTerminal) {
        std::ranges::transform(line, line.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    }
    LogCommand(session, line);
    if (session.Kind == KindTerminal) {
        Execute(TerminalCommands, session, line);
    } else {
        Execute(ControlCommands, session, line);
    }
}

// Sends a line only when the state differs from the last one handled, so it can run in each pass.
// An ended call is released here and leaves session.Call null, which ControlPortWork relies on.
void ReportState(ClientSession& session) {
    DeviceConnection* call = session.Call;
    if (call == nullptr) {
        return;
    }
    const std::int32_t state = call->GetConnectionState();
    if (state == session.ReportedState) {
        return;
    }
    session.Link->ConnectionId = static_cast<std::int16_t>(call->GetConnectionId());
    // Copied, so that the replies do not depend on the record's own string.
    const std::string name = call->GetDeviceName();
    // A disconnected state counts as the end only after another state was recorded. Whether the
    // call was ever connected then decides between "DISCONNECT" and "CONNECT_FAIL"; a LastError of
    // 16 is shown as '0010'.
    const bool ended = state == Disconnected && session.ReportedState != 0;
    if (state == Connected) {
        Reply(session, FormatText("CONNECT '%s'\r\n", name.c_str()), true);
    } else if (ended && call->GetWasConnected()) {
        Reply(session, FormatText("DISCONNECT '%s'\r\n", name.c_str()), true);
    } else if (ended) {
        Reply(session, FormatText("CONNECT_FAIL '%04x' '%s'\r\n", unsigned(call->LastError), name.c_str()), true);
    }
    if (ended) {
        call->LowerUseCount();
        MarkForDeletion(call);
        session.Link->ConnectionId = -1;
        session.Call = nullptr;
    } else {
        session.ReportedState = state;
    }
}

// Gives the last bytes of a session time to leave before the hang-up. Nine looks with 60 ms after
// each limit the wait to about 540 ms.
void WaitForTxBufferEmpty(DeviceConnection& record) {
    for (int i = 0; i < 9; ++i) {
        {
            // Held only for the look and released before the sleep, so that the sender can empty
            // the buffer meanwhile.
            std::lock_guard send(record.Link.SendLock);
            if (record.Link.TxLength == 0) {
                return;
            }
        }
        Sleep(60);
    }
}

// Logs the device text that waits in the terminal call-back mode, and empties it.
void LogWaitingDeviceText(DeviceConnection& record) {
    if ((record.RelayMode & 0x01) == 0) {
        return;
    }
    std::lock_guard receive(record.Link.ReceiveLock);
    LinkState& link = record.Link;
    if (link.DeviceTextLength <= 0) {
        return;
    }
    const std::string text =
        Cp1252ToUtf8(std::string_view(link.DeviceText, static_cast<std::size_t>(link.DeviceTextLength)));
    ServerLog("Gerät:%s\r\n", text.c_str());
    // Cleared under the same lock as the copy; otherwise text arriving in between would be dropped
    // without being logged.
    link.DeviceTextLength = 0;
}

// Moves the call forward by one step per pass, as a session or as a relay depending on bit 0x02 of
// RelayMode, and winds the call up when that step says it is over.
void ControlPortWork(ClientSession& session) {
    if (DeviceConnection* call = session.Call) {
        if ((call->RelayMode & 0x02) == 0) {
            if (++session.CallPasses % DeviceTextPasses == 0) {
                LogWaitingDeviceText(*call);
            }
            if (RunSession(*call, false, "") != 0) {
                WaitForTxBufferEmpty(*call);
                session.SessionEnded = true;
            }
        } else if (TerminalSocketSend(*call)) {
            session.SessionEnded = true;
        }
    }
    if (session.SessionEnded) {
        // A call that ended before it was connected reports its reason, not a disconnect.
        ReportState(session);
        // ReportState has already released a call that was disconnected. One still present here
        // has its line up, so the client is told and the line is brought down.
        if (session.Call != nullptr) {
            Reply(session, FormatText("DISCONNECT '%s'\r\n", session.Call->GetDeviceName().c_str()), true);
            HangUpCall(session);
        }
        session.SessionEnded = false;
    }
}

// One round of the client's loop: read, run a complete line, report, work. After a failed send the
// later steps are skipped, but the use count is still given back.
void ClientPass(ClientSession& session) {
    if (!ReceiveByte(session)) {
        session.Leave = true;
        return;
    }
    // A command or report may hang up the call and clear session.Call. The separate pointer keeps
    // the record in use until the end of the pass and makes sure that the count is lowered on the
    // same record it was raised on.
    DeviceConnection* held = session.Call;
    if (held != nullptr) {
        held->RaiseUseCount();
    }
    RunCommandLine(session);
    if (!session.Leave) {
        ReportState(session);
    }
    if (!session.Leave) {
        if (session.Kind == KindConfigurator) {
            ControlPortWork(session);
        } else {
            TerminalPortWork(session.Call, session.AbortFlag);
        }
    }
    if (held != nullptr) {
        held->LowerUseCount();
    }
}

// The body of a client's thread. The link is registered before `started` is released and before
// the first pass, since commands write to session.Link.
void RunClient(ClientSession session, std::binary_semaphore* started, std::chrono::milliseconds pause) {
    MakeNonBlocking(session.Socket);
    if (session.Kind == KindTerminal && !SetNoDelay(session.Socket)) {
        ServerLog("setsockopt-Fehler &d %d\n", LastSocketError());
    }
    session.Link = new ConfiguratorLink(session.Address, session.Port, session.Socket, session.Kind);
    gConfiguratorList.Add(session.Link);
    if (started != nullptr) {
        started->release();
    }
    while (!gServerOptions.StopFlag && !session.Leave) {
        ClientPass(session);
        std::this_thread::sleep_for(pause);
    }
    // Done before the link is removed, because HangUpCall still writes the connection id to it.
    if (session.Call != nullptr) {
        HangUpCall(session);
    }
    gConfiguratorList.Remove(session.Link);
}

// The IPv4 addresses to which this machine's host name resolves, in host byte order. If a lookup
// fails the list is empty, and no client is then treated as local.
std::vector<std::uint32_t> OwnHostAddresses() {
    std::vector<std::uint32_t> addresses;
    char name[256] = {};
    addrinfo hints{};
    // Restricts the results to IPv4, which the cast to sockaddr_in below depends on.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::gethostname(name, sizeof name - 1) != 0 || ::getaddrinfo(name, nullptr, &hints, &found) != 0) {
        return addresses;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
    }
    ::freeaddrinfo(found);
    return addresses;
}

void AcceptClient(int listener, ConfiguratorKind kind, const std::vector<std::uint32_t>& own) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (socket < 0) {
        return;
    }
    ClientSession session;
    session.Socket = socket;
    session.Address = ntohl(peer.sin_addr.s_addr);
    session.Port = ntohs(peer.sin_port);
    session.Kind = kind;
    const std::string address = AddressText(session.Address);
    // Tested before a thread or link is created, so a refused client costs only its socket.
    if (!ClientAllowed(session.Address)) {
        ServerLog("Refused connection from <%s:%u>\r\n", address.c_str(), unsigned(session.Port));
        ::close(socket);
        return;
    }
    session.Local = kind == KindConfigurator && std::ranges::find(own, session.Address) != own.end();
    ServerLog(kind == KindConfigurator ? "Accepted config connection to <%s:%u> local:%x tcps:$%x\r\n"
                                       : "Accepted terminal connection to <%s:%u> local:%x tcps:$%x\r\n",
              address.c_str(), unsigned(session.Port), unsigned(session.Local), unsigned(socket));
    std::binary_semaphore started{0};
    StartServerThread([session, &started] { RunClient(session, &started, ClientPassPause); });
    // Waits until the client is registered. The thread uses the semaphore on this stack, so the
    // function must not return earlier; the session is captured as a copy.
    started.acquire();
}

void RunListener(ConfiguratorKind kind, std::uint16_t port, std::atomic<std::uint16_t>& boundPort) {
    std::uint16_t bound = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(ClientBindAddress(), port, 5, bound, error, step);
    if (listener < 0) {
        ServerLog("%s(tcps) failed '%d'\r\n", step, error);
        return;
    }
    // Published only once the listener is open, and set back to 0 when it closes, so a nonzero
    // value means an open port.
    boundPort = bound;
    // Taken once at the start; an address the machine gets later is not recognised as local until
    // the listener is started again.
    const std::vector<std::uint32_t> own = kind == KindConfigurator ? OwnHostAddresses() : std::vector<std::uint32_t>{};
    while (!gServerOptions.StopFlag) {
        // Also returns without a client, so that StopFlag is checked regularly.
        if (WaitReadable(listener, 100)) {
            AcceptClient(listener, kind, own);
            Sleep(1);
        }
    }
    boundPort = 0;
    ::close(listener);
}

} // namespace

// Serves an already connected socket on the caller's own thread and returns when the client leaves
// or the server stops. Local stays false, and nobody waits for the start, so no semaphore is
// passed.
void ServeClient(int socket, std::uint32_t address, ConfiguratorKind kind, std::chrono::milliseconds pause) {
    ClientSession session;
    session.Socket = socket;
    session.Address = address;
    session.Kind = kind;
    RunClient(session, nullptr, pause);
}

void ConfiguratorListener() {
    RunListener(KindConfigurator, gServerOptions.ConfiguratorPort, gBoundPorts.Configurator);
}

void TerminalListener() {
    RunListener(KindTerminal, gServerOptions.TerminalPort, gBoundPorts.Terminal);
}

std::uint32_t ClientBindAddress() {
    if (gServerOptions.BindAddress != Loopback && gServerOptions.AllowedClients.empty()) {
        ServerLog("/bind=%s ohne /allow: nur 127.0.0.1\r\n", AddressText(gServerOptions.BindAddress).c_str());
        return Loopback;
    }
    return gServerOptions.BindAddress;
}

bool ClientAllowed(std::uint32_t address) {
    const std::vector<std::uint32_t>& allowed = gServerOptions.AllowedClients;
    return allowed.empty() || std::ranges::find(allowed, address) != allowed.end();
}

void ReportToConfigurator(const DeviceConnection& record, const char* format, ...) {
    if (record.ConfiguratorSocket == -1) {
        return;
    }
    char text[LogLineMax];
    va_list arguments;
    va_start(arguments, format);
    // Cuts the text to LogLineMax - 1 characters, so a very long message can lose its line end.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if ((gServerOptions.DebugMask & 0x100) != 0) {
        // Passed as an argument and not as the format, since a percent sign in the text would
        // otherwise be read as a conversion.
        ServerLog("%s", text);
    }
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(record.ConfiguratorSocket, text, std::strlen(text), true, sent);
    if (error != 0) {
        ServerLog("Error with sendto(tcps): '%d'", error);
    }
}

void SendLineToSocket(int socket, const std::string& text) {
    if (socket == -1) {
        return;
    }
    // Blocks the calling thread for 170 ms before each line; a socket of -1 returns without this
    // delay.
    Sleep(170);
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(socket, text.data(), text.size(), true, sent);
    if (error != 0) {
        ServerLog("Error with send(tcps): '%d'", error);
    }
}

bool SendStatusLine(int socket) {
    // Only the first MSN and the first own number are shown, even if more are configured.
    const std::string text =
        FormatText("m=%s n=%s d=%s v=%s c=%d b=%d g=%d\r\n", gServerOptions.Msn[0].Number.c_str(),
                   gServerOptions.OwnNumber[0].c_str(), gServerOptions.LogFileName.c_str(), ServerVersion,
                   CapiChannelCount(), CapiChannelsInUse(), gDeviceConnectionList.CountConnections());
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(socket, text.data(), text.size(), true, sent);
    if (error != 0) {
        ServerLog("Error with sendto(tcps): '%d'", error);
        return false;
    }
    return true;
}

// Replaces each character of a password by '*', so its length stays visible: "ATDT5&Nabc&R7"
// becomes "ATDT5&N***&R7".
std::string MaskedCommandLine(std::string_view line) {
    std::string shown(line);
    for (std::size_t at = shown.find("&N"); at != std::string::npos; at = shown.find("&N", at + 2)) {
        // The value ends at '&', a space or a control character. Without the unsigned cast, bytes
        // from 0x80 up could be negative and end the masking early.
        for (std::size_t i = at + 2; i < shown.size() && static_cast<unsigned char>(shown[i]) >= '!' && shown[i] != '&';
             ++i) {
            shown[i] = '*';
        }
    }
    return shown;
}

// Chooses the line for a dialled call from ConnectionKind, which must be set before. Kind 4
// prefers a Hayes modem, then TAPI, and falls back to the table's 7, 7, 7 when neither is present.
void SetUpLineByKind(DeviceConnection& record) {
    struct Row {
        std::uint8_t Kind;
        std::int16_t B1, B2, B3;
    };
    static constexpr Row Rows[] = {{4, 7, 7, 7}, {10, 1, 1, 0}, {11, 2, 1, 0}, {12, 0, 0, 0}};
    // Defaults 0, 1, 0 for kinds without a row, and also what a Hayes or TAPI line keeps, since
    // those return before the table is read.
    record.B1Protocol = 0;
    record.B2Protocol = 1;
    record.B3Protocol = 0;
    record.BProtocolConfiguration = 0;
    if (record.ConnectionKind == 4 && HayesModemPresent()) {
        record.LineType = LineHayesModem;
        return;
    }
    if (record.ConnectionKind == 4 && TapiPresent()) {
        record.LineType = LineTapi;
        return;
    }
    for (const Row& row : Rows) {
        if (row.Kind == record.ConnectionKind) {
            record.B1Protocol = row.B1;
            record.B2Protocol = row.B2;
            record.B3Protocol = row.B3;
        }
    }
}
