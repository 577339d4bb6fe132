/*
 * Processes the identification a device sends when a connection starts, and brings the session to
 * the point where jobs can run. HandleCallStart checks the message, fixes the device's name and
 * directory, writes the files there, reports the call, and collects and filters the tasks before
 * it prepares the login. The steps share one CallStart and depend on their order: FindDeviceType
 * sets the Type that later steps dereference, and the directory must exist before files are
 * written. While forwarding is pending the identification is not final, and settings and jobs are
 * left untaken. Changes to Aufgaben are made under bAufgInUse.
 */
#include "server/CallStart.h"

#include "server/ByteOrder.h"
#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeList.h"
#include "server/EngineClock.h"
#include "server/Forwarding.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/LinkLog.h"
#include "server/LoginData.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"
#include "server/TerminalRelay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <sys/stat.h>

namespace {

// HandleCallStart tests this before anything reads the payload, which also covers the 60 bytes
// that the failure branches dump.
constexpr int MinimumLength = 60;
// One more than LevelCheckOffset, so the byte at 72 is present.
constexpr int LevelFiveLength = 73;
// End of the last directory value, four bytes from offset 76.
constexpr int DirectoryValueLength = 80;
constexpr int DumpLength = 60;
constexpr int LoginLevel = 5;
constexpr std::size_t LoginWordsOffset = 60;
constexpr std::size_t LevelCheckOffset = 72;
constexpr std::size_t TypeIdOffset = 32;
constexpr std::size_t CallTypeOffset = 38;
constexpr std::size_t CallStatusOffset = 40;
constexpr std::size_t AddressBaseMax = 241;
constexpr std::size_t PasswordReadMax = 15;
// Firmware groups below the character '0' (48) are module indexes that TakeFinalSettings
// translates; higher values are already block groups.
constexpr std::uint8_t FirmwareModuleLimit = '0';
constexpr std::uint32_t TasksNeedingPassword = 0x832F1;
constexpr std::uint8_t TerminalCallType = 'T';

// Working data of one HandleCallStart run. Record and Number are references, so the object must
// not outlive that call. Payload is writable because CheckLength blanks part of it. Type stays
// null until FindDeviceType succeeds.
struct CallStart {
    DeviceConnection& Record;
    std::uint8_t* Payload;
    int Length;
    const std::string& Number;
    bool Final;
    std::string Name;
    const DeviceTypeRecord* Type = nullptr;
    std::array<std::uint8_t, LoginWordsLength> LoginWords{};
    std::uint32_t DigitSum = 0;

    std::uint8_t At(std::size_t offset) const { return Payload[offset]; }
    bool Incoming() const { return Record.Incoming != 0; }
};

// Ends the session as well as failing the call; a plain return of -1 elsewhere leaves SessionState
// as it is.
int Refuse(DeviceConnection& record) {
    record.SessionState = StateEnd;
    return -1;
}

std::string TimeStamp() {
    const std::tm now = EngineLocalTime();
    // tm counts months from 0 and years from 1900, hence the two additions.
    return FormatText("%02d.%02d.%04d %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900, now.tm_hour,
                  now.tm_min, now.tm_sec);
}

// Step 3: the serial number.
bool CheckSerialNumber(CallStart& call) {
    const auto* bytes = reinterpret_cast<const char*>(call.Payload);
    // The name ends at the first zero byte or at DeviceNameLength, so an unterminated field is not
    // read past its end.
    call.Name.assign(bytes, strnlen(bytes, DeviceNameLength));
    const std::span<const std::uint8_t, 8> serial(call.Payload, 8);
    // A serial number beginning with a digit must have digits in all eight places: "12345678"
    // passes, "1234567A" fails, while "A1234567" only has to be a plain name.
    const bool digitsWanted = std::isdigit(serial[0]) != 0;
    const bool digits = std::ranges::all_of(serial, [](std::uint8_t b) { return std::isdigit(b) != 0; });
    if ((digitsWanted && !digits) || !IsPlainDeviceName(call.Name)) {
        ServerLog("Serial Number invalid!!\r\n");
        HexDump(call.Payload, DumpLength);
        return false;
    }
    // Kept for PrepareLoginData, which needs it if a password is used.
    call.DigitSum = SerialDigitSum(serial);
    return true;
}

// Step 4: the device type of bytes 32-35.
bool FindDeviceType(CallStart& call) {
    call.Type = GetDeviceType(std::span<const std::uint8_t>(call.Payload, static_cast<std::size_t>(call.Length)));
    if (call.Type != nullptr) {
        // Also marks the record as identified: with DeviceType set, HandleCallStart returns at
        // once for a final identification.
        call.Record.DeviceType = call.Type;
        return true;
    }
    const std::uint8_t* id = call.Payload + TypeIdOffset;
    ServerLog("Board Configuration invalid: $%02x $%02x $%02x $%02x!!\r\n", id[0], id[1], id[2], id[3]);
    HexDump(call.Payload, DumpLength);
    const std::string line = FormatText("TYP_UNKNOWN '%s' '%02x' '%02x' '%02x' '%02x'\r\n", call.Name.c_str(), id[0], id[1],
                                    id[2], id[3]);
    // An incoming call is announced to the configurators by broadcast; for an outgoing one the
    // line goes to the socket stored in the record.
    if (call.Incoming()) {
        gConfiguratorList.BroadcastToConfigurators(line);
    } else {
        SendLineToSocket(call.Record.ConfiguratorSocket, line);
    }
    return false;
}

// Step 5: the lengths, and the login words at level 5.
bool CheckLength(CallStart& call) {
    if (call.Type->Level < LoginLevel) {
        return call.Length >= MinimumLength;
    }
    // The length is tested first, because the level byte may lie beyond a short message.
    if (call.Length < LevelFiveLength || call.At(LevelCheckOffset) != LoginLevel) {
        return false;
    }
    // The words are saved for the login and then zeroed in the payload itself. Identification and
    // the user file are both filled from that payload later, so neither receives them; the order
    // must stay this way.
    std::copy_n(call.Payload + LoginWordsOffset, LoginWordsLength, call.LoginWords.begin());
    std::fill_n(call.Payload + LoginWordsOffset, LoginWordsLength, 0);
    return true;
}

// Step 6: what only the final identification sets.
bool TakeFinalSettings(CallStart& call) {
    DeviceConnection& record = call.Record;
    const DeviceTypeRecord& type = *call.Type;
    // The wanted name is lowered before the search, so it matches only entries whose FullSpec is
    // in lower case. If none matches, the call goes on and merely loses the send task.
    if ((record.Aufgaben & TaskFilesToDevice) != 0 && !record.SendFileName.empty()) {
        std::string wanted = record.SendFileName;
        std::ranges::transform(wanted, wanted.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto found = std::ranges::find(type.SendList, wanted, &UploadEntry::FullSpec);
        if (found == type.SendList.end()) {
            std::lock_guard task(record.bAufgInUse);
            record.Aufgaben &= ~TaskFilesToDevice;
        } else {
            record.SendListIndex = static_cast<std::int16_t>(found - type.SendList.begin());
        }
    }
    if (type.BigEndian != 0) {
        record.Flags |= 0x02;
    }
    // Replaces a module index by that module's block group. Index 2 needs a ModuleCount of at
    // least 3; otherwise the identification fails.
    if (record.FirmwareGroup < FirmwareModuleLimit) {
        if (static_cast<std::int32_t>(record.FirmwareGroup) >= type.ModuleCount) {
            return false;
        }
        record.FirmwareGroup = type.Modules[record.FirmwareGroup].BlockGroup;
    }
    return true;
}

// Steps 7 and 9: the device directory; empty when it cannot be formed.
std::string DeviceDirectoryOf(const CallStart& call) {
    // Joins the type's base path with a subdirectory chosen by PathType. Types 2 to 4 print a
    // number in decimal, 5 to 7 in hexadecimal, and unlisted types use the device name.
    const DeviceTypeRecord& type = *call.Type;
    int pathType = type.PathType;
    unsigned address[4] = {};
    if (pathType == 1) {
        const std::string dial = call.Record.GetDialString();
        if (call.Record.LineType != LineTcp ||
            std::sscanf(dial.c_str(), "%u.%u.%u.%u", &address[0], &address[1], &address[2], &address[3]) != 4) {
            pathType = 0;
        } else if (type.BasePath.size() > AddressBaseMax) {
            return "";
        }
    }
    // The directory values (checked to be there for path types 2 to 7), little-endian.
    const bool values = call.Length >= DirectoryValueLength;
    // The same byte serves two path types: the value 10 gives "010" for type 2 and "0A" for type
    // 5.
    const std::uint32_t byteValue = values ? call.At(73) : 0;
    const std::uint32_t wordValue = values ? GetOrdered(call.Payload + 74, 2, false) : 0;
    const std::uint32_t longValue = values ? GetOrdered(call.Payload + 76, 4, false) : 0;
    std::string sub;
    switch (pathType) {
    case 1:
        sub = FormatText("%03u_%03u_%03u_%03u", address[0], address[1], address[2], address[3]);
        break;
    case 2:
        sub = FormatText("%03u", unsigned(byteValue));
        break;
    case 3:
        sub = FormatText("%05u", unsigned(wordValue));
        break;
    case 4:
        sub = FormatText("%010u", unsigned(longValue));
        break;
    case 5:
        sub = FormatText("%02X", unsigned(byteValue));
        break;
    case 6:
        sub = FormatText("%04X", unsigned(wordValue));
        break;
    case 7:
        sub = FormatText("%08X", unsigned(longValue));
        break;
    // Leaves the subdirectory empty, so devices of this type share the base path itself.
    case 8:
        break;
    default:
        sub = call.Name;
        break;
    }
    // An empty base path gives the subdirectory alone, without a leading slash; if both are empty,
    // the current directory is used.
    std::string directory = type.BasePath;
    if (!sub.empty()) {
        directory = directory.empty() ? sub : directory + "/" + sub;
    }
    if (directory.empty()) {
        directory = ".";
    }
    // An empty result tells HandleCallStart to refuse the call.
    return directory.size() <= DevicePathMax ? directory : "";
}

// Stores the dial string in a file named by direction, 'i' for incoming and 'o' for outgoing. A
// file that cannot be opened is passed over, unlike in WriteUserFile.
void WriteNumberFile(const CallStart& call) {
    DeviceConnection& record = call.Record;
    const std::string name = FormatText("Nummer%c.dat", call.Incoming() ? 'i' : 'o');
    std::string number = record.GetDialString();
    if (call.Incoming() && gServerOptions.NumberType) {
        number = record.GetNumberTypeText() + number;
    }
    if (std::FILE* file = std::fopen(DeviceFilePath(record, name).c_str(), "wb")) {
        std::fwrite(number.data(), 1, number.size(), file);
        std::fclose(file);
    }
}

// Stores the whole message, with the login words already zeroed for level 5 types. Failure to open
// the file ends the session, and the caller must then return -1.
bool WriteUserFile(const CallStart& call) {
    DeviceConnection& record = call.Record;
    const std::string path = DeviceFilePath(record, UserFileName);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        // Saved at once, since the logging calls that follow may change errno.
        const long error = errno;
        ServerLog("Can't open %s, Error = [%ld]\r\n", path.c_str(), error);
        record.SessionState = StateEnd;
        ReportToConfigurator(record, "PATH_ERROR '%s' '%s' Error = [%ld]\r\n", call.Name.c_str(), path.c_str(), error);
        return false;
    }
    std::fwrite(call.Payload, 1, static_cast<std::size_t>(call.Length), file);
    std::fclose(file);
    return true;
}

// Incoming calls are broadcast as CALL_START; outgoing ones send a SERIAL line to the record's
// configurator socket. The broadcast gives the four bytes in decimal and the server log in
// hexadecimal, so 0x54 appears as '0084' in one and '54' in the other.
void ReportCallStart(const CallStart& call) {
    DeviceConnection& record = call.Record;
    if (call.Incoming()) {
        const std::string type = gServerOptions.NumberType ? record.GetNumberTypeText() : "";
        const std::uint8_t* data = call.Payload + CallTypeOffset;
        gConfiguratorList.BroadcastToConfigurators(FormatText("CALL_START '%s' '%s%s' '%04d' '%04d' '%04d' '%04d'\r\n",
                                                          call.Name.c_str(), type.c_str(), call.Number.c_str(),
                                                          data[0], data[1], data[2], data[3]));
        ServerLog("CALL_START '%s' '%s%s' '%02x' '%02x' '%02x' '%02x'\r\n", call.Name.c_str(), type.c_str(),
                  call.Number.c_str(), data[0], data[1], data[2], data[3]);
        return;
    }
    const std::uint8_t* id = call.Payload + TypeIdOffset;
    const std::string line =
        FormatText("SERIAL '%s' '$%02x%02x%02x%02x'\r\n", call.Name.c_str(), id[0], id[1], id[2], id[3]);
    SendLineToSocket(record.ConfiguratorSocket, line);
    ServerLog("'%s' nach tcps:$%x\r\n", line.c_str(), unsigned(record.ConfiguratorSocket));
}

// Takes bAufgInUse itself for the change; ApplyRights, which already holds it, alters Aufgaben
// directly.
void AddTasks(DeviceConnection& record, std::uint32_t bits) {
    std::lock_guard task(record.bAufgInUse);
    record.Aufgaben |= bits;
}

// Adds the service end task if at least one task now set is among the type's ServiceEndTasks. The
// result depends on when it is called, because tasks added afterwards are not considered.
void AddServiceEnd(DeviceConnection& record, const DeviceTypeRecord& type) {
    if ((record.Aufgaben & type.ServiceEndTasks) != 0) {
        AddTasks(record, TaskServiceEnd);
    }
}

// Step 14 for an incoming call that is not a terminal call: the call type's task bits.
void TakeCallType(CallStart& call, std::FILE* log, const std::string& stamp) {
    DeviceConnection& record = call.Record;
    CallTypeResult result;
    const std::string text =
        LookupCallType(*call.Type, call.At(CallTypeOffset), call.At(CallStatusOffset), record.LineType, result);
    // Leaves the log line open; closeLog in the caller appends the four data bytes and the line
    // end.
    if (log != nullptr) {
        std::fprintf(log, "%s [%s] [%s] %s", stamp.c_str(), call.Name.c_str(), record.GetDialString().c_str(),
                     text.c_str());
    }
    // The job list is loaded before AddServiceEnd tests the tasks, and the call type's own bits
    // are added after it. The log line in between can therefore show both sources separately.
    if (result.ReadJobList) {
        LoadJobList(record);
    }
    AddServiceEnd(record, *call.Type);
    ServerLog("Id%d Aufgaben Kmd:$%x Jobl:$%x\n", record.GetConnectionId(), result.Tasks, record.Aufgaben.load());
    AddTasks(record, result.Tasks);
    // An unknown call type is only reported; the call continues.
    if (!result.Found) {
        const std::string line = "CALL_FAIL '" + call.Number + "'\r\n";
        gConfiguratorList.BroadcastToConfigurators(line);
        ServerLog("%s", line.c_str());
    }
}

// Steps 13 and 14: the call log and the jobs the call brings; non-zero: the terminal call's result.
int WriteCallLogAndTakeJobs(CallStart& call) {
    DeviceConnection& record = call.Record;
    // The log may fail to open, so each write tests the pointer and the jobs are taken regardless.
    std::FILE* log = std::fopen(DeviceFilePath(record, CallLogName).c_str(), "a");
    const std::string stamp = TimeStamp();
    const std::string dial = record.GetDialString();
    if (!call.Incoming() && log != nullptr) {
        std::fprintf(log, "%s [%s] [%s] OUT_GOING_CALL\n", stamp.c_str(), call.Name.c_str(), dial.c_str());
    }
    const std::uint8_t* data = call.Payload + CallTypeOffset;
    // Completes the line of a final incoming call before closing. Setting the pointer to null
    // makes a second call harmless.
    const auto closeLog = [&] {
        if (log != nullptr) {
            if (call.Incoming() && call.Final) {
                std::fprintf(log, " [%02x] [%02x] [%02x] [%02x]\n", data[0], data[1], data[2], data[3]);
            }
            std::fclose(log);
            log = nullptr;
        }
    };
    // A terminal call takes no call type tasks. Its log is closed before the port is opened, and a
    // non-zero result makes HandleCallStart stop there, while 0 lets the remaining steps run.
    if (call.Final && call.Incoming() && call.At(CallTypeOffset) == TerminalCallType) {
        if (log != nullptr) {
            std::fprintf(log, "%s [%s] [%s] RUF_TERMINAL", stamp.c_str(), call.Name.c_str(), dial.c_str());
        }
        closeLog();
        return OpenCallTerminalPort(record, call.Number.c_str());
    }
    if (call.Final && call.Incoming()) {
        TakeCallType(call, log, stamp);
    } else if (call.Final) {
        AddServiceEnd(record, *call.Type);
        if ((gServerOptions.DebugMask & DEBUG_L4) != 0) {
            ServerLog("Id%d Aufgaben: $%x\n", record.GetConnectionId(), record.Aufgaben.load());
        }
    }
    closeLog();
    return 0;
}

// Step 15: task bits 0x4 and 0x2 only where the device type's modules allow them.
void ApplyRights(CallStart& call) {
    const DeviceTypeRecord& type = *call.Type;
    // It is enough that either of the module's two task masks contains the bit.
    const auto allows = [](const ModuleEntry& module, std::uint32_t bit) {
        return ((module.ServerTasks | module.DeviceTasks) & bit) != 0;
    };
    // Clamping keeps the view inside the module array even if ModuleCount is negative or too
    // large.
    const auto modules = std::span(type.Modules).first(static_cast<std::size_t>(std::clamp(type.ModuleCount, 0, ModuleCountMax)));
    std::lock_guard task(call.Record.bAufgInUse);
    // The history task depends on the first module alone, whereas the statistics task needs just
    // one module that allows it.
    if (modules.empty() || !allows(modules[0], TaskHistory)) {
        call.Record.Aufgaben &= ~TaskHistory;
    }
    if (std::ranges::none_of(modules, [&](const ModuleEntry& module) { return allows(module, TaskStatistics); })) {
        call.Record.Aufgaben &= ~TaskStatistics;
    }
    // Must come before PreparePassword, which may replace this state with StateLogin.
    call.Record.SessionState = StateDispatch;
}

// Without a file the record's password stays as it was. Otherwise at most 15 bytes are read and
// the rest of the array is zeroed, so nothing of an earlier password remains behind a shorter one.
void ReadPasswordFile(DeviceConnection& record) {
    std::FILE* file = std::fopen(DeviceFilePath(record, PasswordFileName).c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    record.Password.fill('\0');
    const std::size_t got = std::fread(record.Password.data(), 1, PasswordReadMax, file);
    std::fclose(file);
    std::fill(record.Password.begin() + static_cast<std::ptrdiff_t>(got), record.Password.end(), '\0');
}

// Step 16: the password and the login data.
void PreparePassword(CallStart& call) {
    DeviceConnection& record = call.Record;
    const bool given = record.Password[0] != '\0';
    // One reason is enough: a task from the mask, a COM port line, the type's flag, or a password
    // already in the record.
    const bool needed = (record.Aufgaben & TasksNeedingPassword) != 0 || record.LineType == LineComPort ||
                        (call.Type->PasswordFlags & PasswordOnReading) != 0 || given;
    if (!needed) {
        return;
    }
    // A password already in the record takes precedence over the file.
    if (!given) {
        ReadPasswordFile(record);
    }
    // If neither source gave a password, no login data is prepared and the session stays in
    // StateDispatch.
    if (record.Password[0] != '\0') {
        PrepareLoginData(record, call.Type->Level, call.DigitSum, call.LoginWords, call.Type->BigEndian != 0);
        record.SessionState = StateLogin;
    }
}

} // namespace

// The name can become a directory and is placed between single quotes in messages to the
// configurators. Path separators, "." and "..", quotes and line breaks are therefore refused.
bool IsPlainDeviceName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:'\r\n") == std::string::npos;
}

// Returns 0 when the identification was handled, -1 on failure, or the non-zero result of a
// terminal call.
int HandleCallStart(DeviceConnection& record, std::uint8_t* payload, const std::string& number, int length) {
    CallStart call{record, payload, length, number, !ForwardingPending(record), {}};
    // A repeated final identification changes nothing once the type is known.
    if (call.Final && record.DeviceType != nullptr) {
        return 0;
    }
    StartStateTimer(record, 0);
    // The order matters: the length check guards the reads in both helpers. Failures here end the
    // session through Refuse.
    if (length < MinimumLength || !CheckSerialNumber(call) || !FindDeviceType(call)) {
        return Refuse(record);
    }
    if (!CheckLength(call)) {
        return -1;
    }
    if (call.Final && !TakeFinalSettings(call)) {
        return -1;
    }
    const int pathType = call.Type->PathType;
    // Tested before DeviceDirectoryOf, which would otherwise take missing values as 0 and form a
    // directory from them.
    if (pathType >= 2 && pathType <= 7 && length < DirectoryValueLength) {
        return -1;
    }
    const std::string expected(record.ExpectedSerialNumber, strnlen(record.ExpectedSerialNumber, DeviceNameLength));
    // Applies only to a final identification on an outgoing call that expects a certain device.
    // The record keeps the expected name, not the one received.
    if (!call.Incoming() && call.Final && !expected.empty() && expected != call.Name) {
        ReportToConfigurator(record, "SERIAL ERROR '%s' '%s'\r\n", expected.c_str(), call.Name.c_str());
        record.SetDeviceName(expected);
        return Refuse(record);
    }
    record.SetDeviceName(call.Name);
    record.DeviceDirectory = DeviceDirectoryOf(call);
    if (record.DeviceDirectory.empty()) {
        ServerLog("Gerätepfad zu lang: '%s'\r\n", call.Type->BasePath.c_str());
        return Refuse(record);
    }
    ::mkdir(record.DeviceDirectory.c_str(), 0755);
    // Cleared first, so that a shorter message leaves zeros rather than the end of an earlier one.
    record.Identification.fill(0);
    std::copy_n(payload, std::min<int>(length, static_cast<int>(record.Identification.size())),
                record.Identification.begin());
    WriteNumberFile(call);
    if (!WriteUserFile(call)) {
        return -1;
    }
    ReportCallStart(call);
    if (const int terminal = WriteCallLogAndTakeJobs(call); terminal != 0) {
        return terminal;
    }
    ApplyRights(call);
    PreparePassword(call);
    // A final identification that brings no tasks sends no answer here; while forwarding is
    // pending the answer goes out even without tasks.
    if (record.Aufgaben != 0 || !call.Final) {
        const std::uint8_t capabilities = 0x40;
        if (!SendAndEnter(record, StateAfterProtocol, '0', '%', &capabilities, 1)) {
            return -1;
        }
    }
    return 0;
}
