/*
 * Turns the '&' options of a command line into task bits and parameter fields of a
 * DeviceConnection. ParseJobString walks a table of letters and handlers in table order; a handler
 * gets the text behind its two option characters, and some read the whole line instead. The first
 * handler that fails ends the walk, and what earlier handlers stored stays in the connection. The
 * dial-string readers step over option texts by fixed lengths, so those lengths must agree with
 * what the option readers take.
 */
#include "server/JobOptions.h"

#include "common/Cp1252.h"
#include "server/DeviceTypeRecord.h"
#include "server/EngineClock.h"
#include "server/HexText.h"
#include "server/LocalPath.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t ExpectedSerialLength = 8;
constexpr std::size_t DevicePasswordMax = 15;
constexpr std::size_t NumberOptionLength = 5;
constexpr std::size_t LocalTimeDigits = 14;
constexpr std::size_t UtcTimeDigits = 8;
constexpr std::size_t ForwardingDigitsMax = 19;
// One byte more than the longest number, so a zero byte is left behind the digits of the first
// number even when it has 19.
constexpr std::size_t ForwardingField = 20;
constexpr std::size_t SwitchBytesMax = 255;
constexpr unsigned ConnectionKindMax = 32;
constexpr int SlotsPerDay = 240; // 6-minute slots
// Stored when no hex digit follows the point of "&h".
constexpr std::uint32_t NoHelpCallValue = 0xFFFFFFFF;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Clamps the position because string_view::substr throws beyond the end; callers can therefore
// skip a fixed option length on a text that is too short and get an empty view.
std::string_view From(std::string_view text, std::size_t position) {
    return text.substr(std::min(position, text.size()));
}

// Callers that want no limit pass the size of their text.
std::size_t CountDigits(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    while (count < text.size() && count < limit && IsDigit(text[count])) {
        ++count;
    }
    return count;
}

// Expects digits only and does not test for overflow; the callers check the digits first and pass
// two or four of them.
unsigned DecimalField(std::string_view digits) {
    unsigned value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// The format must take a string and then an int. Longer results are cut to 159 characters.
std::string Format(const char* format, const std::string& name, int code) {
    char text[160];
    std::snprintf(text, sizeof text, format, name.c_str(), code);
    return text;
}

// Holds a view and a reference, so it is valid only during the ParseJobString call that builds it.
struct JobContext {
    DeviceConnection& Record;
    std::string_view Line;
    std::size_t Position; // of the option's '&'
    bool Local;
};

// The atomic OR adds bits without losing those another thread sets or clears at the same time. Its
// release order makes fields written before the call visible to a thread that sees the bits with
// an acquire read.
void AddTasks(DeviceConnection& record, std::uint32_t bits) {
    record.Aufgaben.fetch_or(bits, std::memory_order_acq_rel);
}

bool HasOption(std::string_view line, std::string_view option) {
    return line.find(option) != std::string_view::npos;
}

int TakeFileName(JobContext& job, std::string_view argument) {
    // With "ATDT&D..." the option stands at position 4 directly behind the dial command, so the
    // text after it is not a file name; only the '?' is then read from it.
    const bool afterDial = job.Position >= 4 && job.Line.substr(job.Position - 4, 4) == "ATDT";
    ParseFileNameOption(job.Record, argument, !afterDial);
    AddTasks(job.Record, TaskFilesToDevice);
    return 0;
}

// The digits come from behind the first blank of the line, not from behind the option letters, so
// the argument stays unused.
int TakeForwardDigits(JobContext& job, std::string_view) {
    job.Record.SetFJobRequest(true);
    ReadForwardDigits(job.Record, job.Line);
    return 0;
}

// The device clock task is set in either case. A local configurator runs on this PC, so the PC's
// clock is left alone; a refused time does not fail the option.
int TakeLocalClock(JobContext& job, std::string_view argument) {
    AddTasks(job.Record, TaskDeviceClock);
    if (!job.Local) {
        SetServerClock(argument, false);
    }
    return 0;
}

// Same course as "&U", but the argument is read as hexadecimal UTC seconds.
int TakeUtcClock(JobContext& job, std::string_view argument) {
    AddTasks(job.Record, TaskDeviceClock);
    if (!job.Local) {
        SetServerClock(argument, true);
    }
    return 0;
}

int TakeHistory(JobContext& job, std::string_view argument) {
    std::uint32_t value = 0;
    // Hex digits behind the letters select the task: "&H1F" stores 31 and asks for the value task,
    // while "&H" followed by a blank asks for statistics and history and leaves HistoryValue as it
    // was.
    if (ParseHexNumber(argument, value)) {
        job.Record.HistoryValue = value;
        AddTasks(job.Record, TaskHistoryValue);
    } else {
        AddTasks(job.Record, TaskStatistics | TaskHistory);
    }
    return 0;
}

// Two hex digits and a point: the block group of "&h" and "&p".
bool ReadGroupAndPoint(std::string_view argument, std::uint8_t& group) {
    // The size test comes first so that the point and the two digits can be read. "1F." gives
    // group $1F; a result other than 1 means that the pair was not valid hex.
    return argument.size() >= 3 && argument[2] == '.' &&
           ParseHexBytes(argument.substr(0, 2), std::span(&group, 1)) == 1;
}

// The slot already holding the group, else the first free one; -1 when both hold others.
int HelpCallSlot(const DeviceConnection& record, std::uint8_t group) {
    // Looking for the same group before a free slot makes a repeated call update its own slot
    // instead of filling both.
    for (int slot = 0; slot < 2; ++slot) {
        if (record.HelpCallPending[slot] != 0 && record.HelpCallGroup[slot] == group) {
            return slot;
        }
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (record.HelpCallPending[slot] == 0) {
            return slot;
        }
    }
    return -1;
}

int TakeHelpCall(JobContext& job, std::string_view argument) {
    std::uint8_t group = 0;
    // A missing group or point skips the option without an error, and ParseJobString still counts
    // it as taken.
    if (!ReadGroupAndPoint(argument, group)) {
        return 0;
    }
    DeviceConnection& record = job.Record;
    const int slot = HelpCallSlot(record, group);
    // With both slots in use by other groups the configurator gets a message, but the remaining
    // options of the line are still read.
    if (slot < 0) {
        SendToConfigurator(
            record, Utf8ToCp1252(Format("FEHLER '%s' %d: Hilfstisch z.Z: nur für 2 Module zulässig\r\n",
                                        record.GetDeviceName(), HelpCallSlotsFull)));
        return 0;
    }
    std::uint32_t value = 0;
    record.HelpCallGroup[slot] = group;
    // Skipping three characters is allowed because ReadGroupAndPoint has found two digits and a
    // point. "&h1F.2A" stores $2A, "&h1F." stores NoHelpCallValue.
    record.HelpCallValue[slot] = ParseHexNumber(argument.substr(3), value) ? value : NoHelpCallValue;
    // Marked last, after the group and value of the slot are complete, and before the task bit is
    // set.
    record.HelpCallPending[slot] = 1;
    AddTasks(record, TaskHelpCall);
    return 0;
}

int TakePhoneHistory(JobContext& job, std::string_view) {
    AddTasks(job.Record, TaskPhoneHistory);
    // The dial string starts behind the first four characters of the line, the length of "ATDT".
    // ParseDialString ignores it when the line type is already known.
    ParseDialString(job.Record, From(job.Line, 4));
    return 0;
}

int TakeCommandJ(JobContext& job, std::string_view) {
    AddTasks(job.Record, TaskCommandJ);
    return 0;
}

int TakeFileType(JobContext& job, std::string_view argument) {
    ParseFileTypeOption(job.Record, argument);
    AddTasks(job.Record, TaskFilesOfType);
    return 0;
}

int TakeModuleGroup(JobContext& job, std::string_view argument) {
    // Keeps the character code, not the digit's value: "&M2" stores 50, and a missing character
    // stores 0.
    job.Record.ModuleGroup = argument.empty() ? 0 : static_cast<std::uint8_t>(argument[0]);
    return 0;
}

// Needs a group, a point and at least one whole byte: "&p01.0AFF" queues group 1 with the bytes
// $0A and $FF. Otherwise it returns -1, which ends the reading of the line.
int TakeSwitchRequest(JobContext& job, std::string_view argument) {
    SwitchRequest request;
    std::array<std::uint8_t, SwitchBytesMax> bytes{};
    if (!ReadGroupAndPoint(argument, request.BlockGroup)) {
        return -1;
    }
    const int count = ParseHexBytes(argument.substr(3), bytes);
    // Zero stands for no bytes or a first pair that is broken, a negative count for a later broken
    // pair or more than 255 bytes; nothing is queued in these cases.
    if (count <= 0) {
        return -1;
    }
    request.Bytes.assign(bytes.begin(), bytes.begin() + count);
    job.Record.ServiceRequests.push_back(std::move(request));
    return 0;
}

// The path after the first blank of the line, without its line end.
std::string_view PathAfterBlank(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {};
    }
    const std::string_view path = line.substr(blank + 1);
    // Further blanks remain part of the path. Without a line end find_first_of gives npos, and
    // substr then takes everything.
    return path.substr(0, path.find_first_of("\r\n"));
}

int TakeFirmware(JobContext& job, std::string_view) {
    // The file is opened before the task bit is set, so a firmware task implies an open file. On
    // failure the -1 keeps ParseJobString from reaching 'K' and 'k'.
    if (!OpenFirmwareFile(job.Record, PathAfterBlank(job.Line))) {
        SendToConfigurator(job.Record, "FILE_ERROR\r\n");
        return -1;
    }
    ParseFirmwareOptions(job.Record, job.Line);
    AddTasks(job.Record, TaskFirmware);
    return 0;
}

int TakeConfigToDevice(JobContext& job, std::string_view) {
    // "&P" anywhere in the line suppresses the configuration tasks, yet the option still makes the
    // result 1.
    if (!HasOption(job.Line, "&P")) {
        AddTasks(job.Record, TaskConfigToDevice | TaskConfigXml);
    }
    return 0;
}

int TakeConfigFromDevice(JobContext& job, std::string_view) {
    // The search is case-sensitive, so the line's own "&k" does not match "&K". When a line holds
    // both, the transfer to the device wins.
    if (!HasOption(job.Line, "&P") && !HasOption(job.Line, "&K")) {
        AddTasks(job.Record, TaskConfigFromDevice);
    }
    return 0;
}

// One table entry. Take returns a negative number to end the reading of the line.
struct JobOption {
    char Letter;
    int (*Take)(JobContext& job, std::string_view argument);
    bool Counts; // a taken option makes the result 1
};

// Looked for in this order, each at most once.
constexpr JobOption JobOptions[] = {
    {'D', TakeFileName, true},       {'F', TakeForwardDigits, true},    {'U', TakeLocalClock, true},
    {'u', TakeUtcClock, true},       {'H', TakeHistory, true},          {'h', TakeHelpCall, true},
    {'T', TakePhoneHistory, true},   {'J', TakeCommandJ, true},         {'d', TakeFileType, true},
    {'M', TakeModuleGroup, false},   {'p', TakeSwitchRequest, true},    {'P', TakeFirmware, true},
    {'K', TakeConfigToDevice, true}, {'k', TakeConfigFromDevice, true},
};

// Steps over the option texts that may stand before a dial string.
std::string_view SkipLeadingOptions(std::string_view text) {
    // Each pass drops one option together with its parameters: "&L12345&S12345678555" loses 7 and
    // then 10 characters and leaves "555". An unknown letter counts as an option without
    // parameters.
    while (text.size() >= 2 && text[0] == '&') {
        std::size_t length = 2;
        switch (text[1]) {
        case 'L':
            length += 5;
            break;
        case 'S':
            length += 8;
            break;
        case 'U':
            length += 14;
            break;
        case 'u':
            length += 9;
            break;
        case 'P':
            // Module and time are both optional, so the length is built up: "&PM2Z0630" gives 2 +
            // 2 + 5 = 9 characters.
            if (From(text, length).starts_with('M') && length + 1 < text.size() &&
                IsDigit(text[length + 1])) {
                length += 2;
            }
            if (From(text, length).starts_with('Z')) {
                length += 1 + CountDigits(From(text, length + 1), 4);
            }
            break;
        case 'd':
            // The number has no fixed length; one character behind its digits is dropped with it,
            // so "&d12 555" leaves "555".
            length += CountDigits(From(text, length), text.size()) + 1;
            break;
        default:
            break;
        }
        text = From(text, length);
    }
    return text;
}

bool StartsWithCom(std::string_view text) {
    return text.size() >= 3 && Cp1252EqualsNoCase(text.substr(0, 3), "COM");
}

// Zero is no valid type here, and ReadForwardingNumber takes it as the sign that the character is
// not a type letter.
std::uint8_t ForwardingType(char c) {
    switch (c) {
    case '+':
    case 'i':
        return 0x91;
    case 'n':
        return 0xA1;
    case 's':
        return 0xC1;
    case 'u':
        return 0x81;
    default:
        return 0;
    }
}

// One number of "&W": its type (the leading-digit type when `typeOptional`) and digits.
bool ReadForwardingNumber(std::string_view& text, bool typeOptional, std::uint8_t& type,
                          std::string_view& digits) {
    // A leading digit is not removed, because it belongs to the number itself. For the second
    // number a type letter is required; it also marks where the digits of the first one end.
    if (typeOptional && !text.empty() && IsDigit(text[0])) {
        type = 0x81;
    } else {
        type = text.empty() ? 0 : ForwardingType(text[0]);
        if (type == 0) {
            return false;
        }
        text.remove_prefix(1);
    }
    const std::size_t count = CountDigits(text, text.size());
    // A number that is too long is refused, not cut, so that no call is forwarded to a shortened
    // number.
    if (count > ForwardingDigitsMax) {
        return false;
    }
    digits = text.substr(0, count);
    // The caller's view moves on, which lets the next call start at the second number: "5551n0891"
    // gives type $81 with "5551", then type $A1 with "0891".
    text.remove_prefix(count);
    return true;
}

// Seconds since 1970 of the local time "DDMMYYYYhhmmss"; false when the digits are missing.
bool LocalTimeSeconds(std::string_view text, std::time_t& seconds) {
    if (CountDigits(text, LocalTimeDigits) != LocalTimeDigits) {
        return false;
    }
    // mktime brings fields that are out of range into range, so day 31 of month 04 counts as 1
    // May. Months count from 0 and years from 1900: "24122025" gives month 11 and year 125.
    std::tm local{};
    local.tm_mday = static_cast<int>(DecimalField(text.substr(0, 2)));
    local.tm_mon = static_cast<int>(DecimalField(text.substr(2, 2))) - 1;
    local.tm_year = static_cast<int>(DecimalField(text.substr(4, 4))) - 1900;
    local.tm_hour = static_cast<int>(DecimalField(text.substr(8, 2)));
    local.tm_min = static_cast<int>(DecimalField(text.substr(10, 2)));
    local.tm_sec = static_cast<int>(DecimalField(text.substr(12, 2)));
    // A negative value lets mktime find out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    seconds = std::mktime(&local);
    return seconds != static_cast<std::time_t>(-1);
}

bool UtcSeconds(std::string_view text, std::time_t& seconds) {
    std::uint32_t value = 0;
    const std::string_view digits = text.substr(0, std::min(text.size(), UtcTimeDigits));
    // All eight digits must be there, since ParseHexNumber alone would accept a shorter number.
    // "00000E10" gives 3600 seconds; text behind the eighth digit is ignored.
    if (digits.size() != UtcTimeDigits ||
        !std::ranges::all_of(digits, [](char c) { return HexDigitValue(c) >= 0; })) {
        return false;
    }
    ParseHexNumber(digits, value);
    seconds = static_cast<std::time_t>(value);
    return true;
}

// Delay in 6-minute slots until hh:mm, 1-240 (the current slot gives 240).
std::uint8_t ActivationDelay(unsigned hour, unsigned minute) {
    const std::tm now = EngineLocalTime();
    // Both times are rounded down to whole slots. At 23:50 the current slot is 238; a target of
    // 00:30 is slot 5, so the delay is 5 - 238 + 240 = 7 slots.
    const int current = (now.tm_hour * 60 + now.tm_min) / 6;
    const int target = static_cast<int>(hour * 60 + minute) / 6;
    return static_cast<std::uint8_t>(current < target ? target - current : target - current + SlotsPerDay);
}

void ReadGroupAndTime(DeviceConnection& record, std::string_view text) {
    // The group is optional, but an 'M' with another digit than 0-3 is not removed and therefore
    // hides a time behind it. "M2Z0630" sets group 2 and the delay until 06:30.
    if (text.size() >= 2 && text[0] == 'M' && text[1] >= '0' && text[1] <= '3') {
        record.FirmwareGroup = static_cast<std::uint32_t>(text[1] - '0');
        text.remove_prefix(2);
    }
    if (!text.starts_with('Z') || CountDigits(text.substr(1), 4) != 4) {
        return;
    }
    const unsigned hour = DecimalField(text.substr(1, 2));
    const unsigned minute = DecimalField(text.substr(3, 2));
    // Keeps ActivationDelay within 1-240, which fits the byte; an impossible time such as "Z2460"
    // leaves the stored delay unchanged.
    if (hour < 24 && minute < 60) {
        record.FirmwareSubType = ActivationDelay(hour, minute);
    }
}

} // namespace

// An option is found by its first occurrence anywhere in the line, so its place in the line does
// not matter and a second occurrence is ignored.
int ParseJobString(DeviceConnection& record, std::string_view line, bool local) {
    int result = 0;
    for (const JobOption& option : JobOptions) {
        const char text[] = {'&', option.Letter, '\0'};
        const std::size_t position = line.find(text);
        if (position == std::string_view::npos) {
            continue;
        }
        JobContext job{record, line, position, local};
        if (option.Take(job, line.substr(position + 2)) < 0) {
            return -1;
        }
        if (option.Counts) {
            result = 1;
        }
    }
    // Runs after the loop because it tests the collected task bits, including bits set before this
    // call. A line that ended in an error does not get here.
    if (record.DeviceType != nullptr && (record.Aufgaben & record.DeviceType->ServiceEndTasks) != 0) {
        AddTasks(record, TaskServiceEnd);
    }
    return result;
}

void ParseDialString(DeviceConnection& record, std::string_view text) {
    // The first dial string wins; later calls change neither the number nor the connection kind.
    if (record.LineType != LineUnknown) {
        return;
    }
    // Gets the text with its options still in front, because it steps over them itself.
    ParseConnectionKind(record, DefaultDialConnectionKind, text);
    text = SkipLeadingOptions(text);
    // Must come before the number loop, which would stop at the 'C' and store an empty number.
    if (StartsWithCom(text)) {
        const std::size_t digits = CountDigits(text.substr(3), text.size());
        // "COM12" becomes "\\.\COM12", the device path form Windows needs for ports above COM9.
        // What follows the digits is dropped.
        record.SetDialString("\\\\.\\" + std::string(text.substr(0, 3 + digits)));
        record.LineType = LineComPort;
        return;
    }
    std::string number;
    bool address = true;
    int points = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // The number ends at a blank, a control or non-ASCII character, the next option, or the
        // 'C' that starts the connection kind.
        if (code < '!' || code > '~' || c == '&' || c == 'c' || c == 'C') {
            break;
        }
        if (c == '.') {
            ++points;
        } else if (!IsDigit(c) && c != ':') {
            address = false;
        }
        number.push_back(c);
    }
    record.SetDialString(number);
    // Exactly three points among digits and colons mean an IPv4 address, with or without a port.
    // Anything else is taken as a telephone number, even an empty text.
    record.LineType = address && points == 3 ? LineTcp : LineIsdn;
}

void ParseConnectionKind(DeviceConnection& record, std::uint8_t defaultKind, std::string_view text) {
    record.ConnectionKind = defaultKind;
    std::size_t i = 0;
    // Steps over options in front of the number. The '&' is skipped as a single character, so the
    // lengths count the letter and its parameters: 6 for 'L' are the letter and five digits.
    while (i < text.size() && !IsDigit(text[i]) && text[i] != 'C' && text[i] != 'c') {
        switch (text[i]) {
        case 'L':
            i += 6;
            break;
        case 'U':
            i += 15;
            break;
        case 'u':
            i += 10;
            break;
        case 'Z':
            i += 5;
            break;
        case 'S':
            i += 9;
            break;
        default:
            i += 1;
            break;
        }
    }
    i += CountDigits(From(text, i), text.size());
    const std::string_view suffix = From(text, i);
    // The suffix counts only directly behind the digits and with a digit of its own. "COM3" stops
    // at its 'C' too, but the 'O' behind it leaves the default in place.
    if (suffix.size() < 2 || (suffix[0] != 'C' && suffix[0] != 'c') || !IsDigit(suffix[1])) {
        return;
    }
    unsigned kind = 0;
    // Stops as soon as the limit is passed, so a long digit row cannot overflow: "C400" ends at
    // 40. A value above 32 gives DefaultDialConnectionKind, whatever default the caller passed.
    for (std::size_t k = 1; k < suffix.size() && IsDigit(suffix[k]) && kind <= ConnectionKindMax; ++k) {
        kind = kind * 10 + static_cast<unsigned>(suffix[k] - '0');
    }
    record.ConnectionKind =
        kind > ConnectionKindMax ? DefaultDialConnectionKind : static_cast<std::uint8_t>(kind);
}

bool ParseForwardingNumbers(DeviceConnection& record, std::string_view text) {
    std::uint8_t firstType = 0;
    std::uint8_t secondType = 0;
    std::string_view first;
    std::string_view second;
    // Both numbers are read before the connection is touched, so an invalid text leaves the stored
    // forwarding as it was.
    if (!ReadForwardingNumber(text, true, firstType, first) ||
        !ReadForwardingNumber(text, false, secondType, second)) {
        return false;
    }
    record.Forwarding.fill(0);
    // The two types stand side by side at 1 and 2, followed by the digits as characters: the first
    // number from 3, the second from 23.
    record.Forwarding[1] = firstType;
    record.Forwarding[2] = secondType;
    std::ranges::copy(first, record.Forwarding.begin() + 3);
    std::ranges::copy(second, record.Forwarding.begin() + 3 + ForwardingField);
    return true;
}

int ParseHexBytes(std::string_view text, std::span<std::uint8_t> buffer) {
    int count = 0;
    // A character below '0' or a non-hex character at the start of a pair ends the list normally:
    // "0A1F." gives 2 and "0AG" gives 1, but "0A1" gives -1. Bytes read before an error remain in
    // the buffer.
    for (std::size_t i = 0; i < text.size() && static_cast<unsigned char>(text[i]) >= '0'; i += 2) {
        const int high = HexDigitValue(text[i]);
        if (high < 0) {
            break;
        }
        const int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        if (low < 0 || static_cast<std::size_t>(count) >= buffer.size()) {
            return -count;
        }
        buffer[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return count;
}

bool ParseHexNumber(std::string_view text, std::uint32_t& value) {
    std::uint32_t result = 0;
    std::size_t count = 0;
    while (count < text.size() && HexDigitValue(text[count]) >= 0) {
        // A ninth digit pushes out the first, so "123456789" gives $23456789.
        result = result * 16 + static_cast<std::uint32_t>(HexDigitValue(text[count++]));
    }
    if (count == 0) {
        return false;
    }
    // Written only on success; without a hex digit the caller's value stays unchanged.
    value = result;
    return true;
}

void ParseFirmwareOptions(DeviceConnection& record, std::string_view jobString) {
    struct Skip {
        std::string_view Option;
        std::size_t Length;
    };
    // The parameters of these options contain digits, which would otherwise end the scan before it
    // reaches the 'P'.
    constexpr Skip Skips[] = {{"&L", 5}, {"&U", 14}, {"&S", 8}};
    std::size_t i = 0;
    while (i < jobString.size() && !IsDigit(jobString[i])) {
        const std::string_view rest = jobString.substr(i);
        const auto skip =
            std::ranges::find_if(Skips, [&](const Skip& s) { return rest.starts_with(s.Option); });
        if (skip != std::end(Skips)) {
            i += skip->Option.size() + skip->Length;
            continue;
        }
        // Only the first 'P' ahead of any unskipped digit is used.
        if (rest[0] == 'P') {
            ReadGroupAndTime(record, rest.substr(1));
            return;
        }
        ++i;
    }
}

bool OpenFirmwareFile(DeviceConnection& record, std::string_view path) {
    std::string local;
    if (path.empty() || !ToLocalPath(path, local)) {
        return false;
    }
    std::FILE* file = std::fopen(local.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // The old file is closed only after the new one has opened, so a failed call leaves the
    // previous file in use. The connection holds one open file at a time.
    if (record.OpenFile != nullptr) {
        std::fclose(record.OpenFile);
    }
    record.OpenFile = file;
    record.OpenFilePath = local;
    return true;
}

void ReadForwardDigits(DeviceConnection& record, std::string_view text) {
    record.FJobDigits.fill(0);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return;
    }
    // Reading stops at the first non-digit, and entries behind it stay 0: "x 12" stores 1, 2 and
    // then zeros.
    const std::string_view digits =
        text.substr(blank + 1, CountDigits(text.substr(blank + 1), FJobDigitCount));
    std::ranges::transform(digits, record.FJobDigits.begin(),
                           [](char c) { return static_cast<std::uint8_t>(c - '0'); });
}

void StoreExpectedSerial(DeviceConnection& record, std::string_view text) {
    // Cleared first, so a shorter number keeps no characters of the previous one.
    std::ranges::fill(record.ExpectedSerialNumber, '\0');
    std::ranges::copy(text.substr(0, std::min(text.size(), ExpectedSerialLength)),
                      record.ExpectedSerialNumber);
}

void StoreDevicePassword(DeviceConnection& record, std::string_view text) {
    record.Password.fill('\0');
    // The password ends at a blank, a control character or the next option. The unsigned
    // comparison keeps characters above $7F in it, which would be negative where char is signed.
    const auto end =
        std::ranges::find_if(text, [](char c) { return static_cast<unsigned char>(c) < '!' || c == '&'; });
    const std::size_t length = std::min(static_cast<std::size_t>(end - text.begin()), DevicePasswordMax);
    std::ranges::copy(text.substr(0, length), record.Password.begin());
}

void StoreNumberOption(DeviceConnection& record, std::string_view text) {
    // Takes exactly the five characters that the dial-string readers skip for 'L', so digits of a
    // following number do not get in: "00042555" stores 42.
    const std::string digits(text.substr(0, std::min(text.size(), NumberOptionLength)));
    record.StoredNumber = std::atoi(digits.c_str());
    record.SetSeenL(true);
}

void ParseFileNameOption(DeviceConnection& record, std::string_view text, bool takePath) {
    if (text.starts_with('?')) {
        record.FileTransferFlags |= FileHeaderOption;
        text.remove_prefix(1);
    }
    if (takePath) {
        // The explicit length 3 is needed for the NUL to count as an end character. When none is
        // found, npos is reduced to the text size.
        const std::size_t end = std::min(text.find_first_of(std::string_view("\0\t ", 3)), text.size());
        record.SendFileName = ToLocalSeparators(text.substr(0, std::min(end, SendFileNameMax)));
    }
}

void ParseFileTypeOption(DeviceConnection& record, std::string_view text) {
    record.RequestedFileType = -1;
    if (text.empty() || !IsDigit(text[0])) {
        return;
    }
    const std::string number(text);
    // Base 0 lets the prefix choose the number system: "10" is 10, "0x10" is 16 and "010" is 8.
    // The copy supplies the terminator strtol needs.
    record.RequestedFileType = static_cast<std::int16_t>(std::strtol(number.c_str(), nullptr, 0));
}

bool SetServerClock(std::string_view text, bool utc) {
    std::time_t seconds = 0;
    if (!(utc ? UtcSeconds(text, seconds) : LocalTimeSeconds(text, seconds))) {
        // The view has no terminator, so the log gets a copy, limited to the length a valid time
        // would have.
        const std::string copy(text.substr(0, utc ? UtcTimeDigits : LocalTimeDigits));
        ServerLog("Serveruhr nicht gestellt, Zeitangabe '%s' ungültig\r\n", copy.c_str());
        return false;
    }
    const auto sinceEpoch = EngineNow().time_since_epoch();
    timespec target{};
    target.tv_sec = seconds;
    if (!utc) {
        // "&U" names whole seconds, so the fraction comes from the engine clock: with 0.25 s
        // there, 12:00:05 is set as 12:00:05.25. "&u" sets the fraction to zero.
        target.tv_nsec = static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() % 1'000'000'000);
    }
    if (SetSystemClock(target) != 0) {
        ServerLog("Serveruhr nicht gestellt: %s\r\n", std::strerror(errno));
        return false;
    }
    return true;
}
