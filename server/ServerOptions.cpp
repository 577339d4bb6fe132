/*
 * Turns option text, from a string or from the lines of a file, into the fields of ServerOptions,
 * and writes the settings out again for the window title and the log. ParseOptions finds the
 * option's row in OptionTable, steps over its name and calls the row's effect, which stores the
 * value and returns how many characters it used. Options add to what is already set, so
 * ResetServerOptions has to run first: several effects fill only fields that are still empty.
 */
#include "server/ServerOptions.h"

#include "common/Cp1252.h"
#include "server/ScreenLog.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ServerOptions gServerOptions;

namespace {

constexpr const char* OnlyOneModemText = "z.Z nur ein analoges Modem oder TAPI-Port unterstützt!\n";

// What the effects share during one ParseOptions call. ModemDsrSeen tells whether this text
// carried the option, while Options.ModemDsr may still be set from an earlier one.
struct Walk {
    ServerOptions& Options;
    bool ModemDsrSeen = false;
};

// A value ends at a space or at the end of the text.
std::size_t ValueLength(const char* text) {
    return std::strcspn(text, " ");
}

std::string Value(const char* text, std::size_t max) {
    return std::string(text, std::min(ValueLength(text), max));
}

// The effect of an option on the text behind its name; returns the characters it used.
using OptionEffect = std::size_t (*)(Walk& walk, const char* rest);

struct OptionRow {
    const char* Name;
    OptionEffect Effect;
    bool SkipRest; // the rest up to the next space is skipped afterwards
};

std::size_t Msn(Walk& walk, const char* rest) {
    const int used = ParseMsnOption(rest, walk.Options);
    if (used >= 0) {
        return static_cast<std::size_t>(used);
    }
    ServerLog("Invalid Argument '/m%s'\r\n", rest);
    return ValueLength(rest);
}

// Fills the slots that are still empty and leaves those an "/m" option has set. After "/m1=123C10
// /n=55" slot 1 holds 123 and the other slots hold 55.
std::size_t OwnNumber(Walk& walk, const char* rest) {
    bool used = false;
    for (std::string& slot : walk.Options.OwnNumber) {
        if (slot.empty()) {
            slot = Value(rest, OwnNumberMax);
            used = true;
        }
    }
    return used ? ValueLength(rest) : 0;
}

std::size_t LogPath(Walk& walk, const char* rest) {
    walk.Options.LogPath = Value(rest, LogPathMax);
    return ValueLength(rest);
}

// Returns 0 although digits were read; SkipRest in the option's row steps over them. Text that is
// no number gives 0.
std::size_t Timeout(Walk& walk, const char* rest) {
    walk.Options.Timeout = static_cast<std::int32_t>(std::strtol(rest, nullptr, 10));
    return 0;
}

// The bits add up over several options: "/bb" and "/bc" together give $51.
template <std::uint16_t Bits> std::size_t DebugBits(Walk& walk, const char*) {
    walk.Options.DebugMask.fetch_or(Bits, std::memory_order_relaxed);
    return 0;
}

std::size_t DeviceListener(Walk& walk, const char*) {
    walk.Options.DeviceListener = true;
    return 0;
}

std::size_t ComPort(Walk& walk, const char* rest) {
    ServerOptions& options = walk.Options;
    if (options.ModemComPort > 0 || !options.TapiLineName.empty()) {
        ServerLog("%s", OnlyOneModemText);
        return 0;
    }
    options.ModemComPort = static_cast<std::int16_t>(std::strtol(rest, nullptr, 10));
    return 0;
}

std::size_t ModemDsr(Walk& walk, const char*) {
    walk.Options.ModemDsr = true;
    walk.ModemDsrSeen = true;
    return 0;
}

template <int Index> std::size_t DialPrefix(Walk& walk, const char* rest) {
    walk.Options.DialPrefix[Index] = Value(rest, DialPrefixMax);
    return ValueLength(rest);
}

std::size_t TapiName(Walk& walk, const char* rest) {
    ServerOptions& options = walk.Options;
    if (options.ModemComPort != -1 || !options.TapiLineName.empty()) {
        ServerLog("%s", OnlyOneModemText);
        return ValueLength(rest);
    }
    // The name stands in quotes because it may contain spaces, which end other values. For ="My
    // Line" the quotes are at 1 and 9, so the name has 7 characters and 10 are used. Without a
    // closing quote the end of the name is unknown, and the whole remaining text is skipped.
    const char* open = std::strchr(rest, '"');
    const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
    if (close == nullptr) {
        options.TapiLineName.clear();
        ShowLogLine("Parameter 'TAPI' falsch geschrieben");
        return std::strlen(rest);
    }
    std::size_t length = static_cast<std::size_t>(close - open - 1);
    if (length > TapiNameMax) {
        length = TapiNameMax;
        ServerLog("TAPI-Name zu lang\n");
    }
    options.TapiLineName.assign(open + 1, length);
    return static_cast<std::size_t>(close + 1 - rest);
}

// "<n>=<path>": the device path of COM port n.
std::size_t TtyPath(Walk& walk, const char* rest) {
    char* end = nullptr;
    const long number = std::strtol(rest, &end, 10);
    const std::size_t length = ValueLength(rest);
    // For "2=/dev/ttyS1" strtol stops at the '=', the path starts at 2 and the value ends at 12.
    // The last test refuses an empty path: in "2=" the start 2 is not below the length 2.
    if (end == rest || *end != '=' || number <= 0 || static_cast<std::size_t>(end + 1 - rest) >= length) {
        ServerLog("Invalid Argument '/tty%s'\r\n", rest);
    } else {
        walk.Options.TtyPath[static_cast<int>(number)] = std::string(static_cast<const char*>(end + 1), rest + length);
    }
    return length;
}

std::size_t InitString(Walk& walk, const char* rest) {
    // The maximum applies to the value without its line end. As the line end is added even to an
    // empty value, the field then counts as set.
    walk.Options.ModemInitString = Value(rest, InitStringMax) + "\r\n";
    return ValueLength(rest);
}

std::size_t PreInitString(Walk& walk, const char* rest) {
    walk.Options.ModemPreInitString = Value(rest, PreInitStringMax) + "\r\n";
    return ValueLength(rest);
}

// One dotted IPv4 address; the characters used, 0 when there is none.
std::size_t ReadAddress(const char* text, std::uint32_t& address) {
    const std::size_t length = std::strspn(text, "0123456789.");
    char buffer[INET_ADDRSTRLEN] = {};
    in_addr value{};
    if (length == 0 || length >= sizeof buffer) {
        return 0;
    }
    std::memcpy(buffer, text, length);
    if (::inet_pton(AF_INET, buffer, &value) != 1) {
        return 0;
    }
    address = ntohl(value.s_addr);
    return length;
}

std::size_t BindAddress(Walk& walk, const char* rest) {
    std::uint32_t address = 0;
    if (ReadAddress(rest, address) == 0) {
        ServerLog("Invalid Argument '/bind=%s'\r\n", rest);
    } else {
        walk.Options.BindAddress = address;
    }
    return ValueLength(rest);
}

std::size_t AllowedClients(Walk& walk, const char* rest) {
    const char* position = rest;
    for (;;) {
        std::uint32_t address = 0;
        const std::size_t used = ReadAddress(position, address);
        if (used == 0) {
            ServerLog("Invalid Argument '/allow=%s'\r\n", rest);
            break;
        }
        walk.Options.AllowedClients.push_back(address);
        position += used;
        if (*position != ',') {
            break;
        }
        ++position;
    }
    return ValueLength(rest);
}

std::size_t NumberType(Walk& walk, const char*) {
    walk.Options.NumberType = true;
    return 0;
}

// Tested in this order, so "/bb" is found before "/b".
constexpr OptionRow OptionTable[] = {
    {"/bind=", BindAddress, false},
    {"/allow=", AllowedClients, false},
    {"/m", Msn, false},
    {"/n=", OwnNumber, false},
    {"/d=", LogPath, false},
    {"/t=", Timeout, true},
    {"/bb", DebugBits<0x11>, false},
    {"/bc", DebugBits<0x40>, false},
    {"/b2", DebugBits<0x02>, false},
    {"/bz", DebugBits<0x06>, false},
    {"/b3", DebugBits<0x18>, false},
    {"/bg", DebugBits<0x20>, false},
    {"/bk", DebugBits<0x100>, false},
    {"/ba", DebugBits<0x200>, false},
    {"/b", DebugBits<0x18>, false},
    {"/g", DebugBits<0x20>, false},
    {"/p", DeviceListener, false},
    {"/COM", ComPort, true},
    {"/ModemDSR", ModemDsr, false},
    {"/DigAmt=", DialPrefix<DigAmt>, false},
    {"/DigNat=", DialPrefix<DigNat>, false},
    {"/DigInt=", DialPrefix<DigInt>, false},
    {"/AnaAmt=", DialPrefix<AnaAmt>, false},
    {"/AnaNat=", DialPrefix<AnaNat>, false},
    {"/AnaInt=", DialPrefix<AnaInt>, false},
    {"/TAPI", TapiName, false},
    {"/initstring=", InitString, false},
    {"/ModemPreInit=", PreInitString, false},
    {"/tty", TtyPath, false},
    {"/i", NumberType, false},
};

// Compares only the beginning of the text, with upper and lower case distinct, and the first
// matching row wins. A name that begins with another name must therefore stand above it: below
// "/b", "/bind=" would be read as "/b" followed by "ind=".
const OptionRow* FindOption(const char* text) {
    for (const OptionRow& row : OptionTable) {
        if (std::strncmp(text, row.Name, std::strlen(row.Name)) == 0) {
            return &row;
        }
    }
    return nullptr;
}

int Digits(const char* text) {
    int count = 0;
    while (std::isdigit(static_cast<unsigned char>(text[count]))) {
        ++count;
    }
    return count;
}

} // namespace

void ResetServerOptions(ServerOptions& options) {
    for (MsnEntry& entry : options.Msn) {
        entry = MsnEntry{};
    }
    for (std::string& slot : options.OwnNumber) {
        slot.clear();
    }
    options.LogPath.clear();
    options.LogExtension = "log";
    options.LogFileName.clear();
    options.Timeout = 90;
    options.DebugMask = 0;
    options.DeviceListener = false;
    options.NumberType = false;
    // -1 means that no port was given; TapiName accepts a TAPI line only with this value.
    options.ModemComPort = -1;
    options.TapiLineName.clear();
    options.ModemDsr = false;
    options.ModemInitString.clear();
    options.ModemPreInitString.clear();
    for (std::string& prefix : options.DialPrefix) {
        prefix.clear();
    }
    options.TtyPath.clear();
    options.StopFlag = false;
    options.BindAddress = 0x7F000001;
    options.AllowedClients.clear();
}

// No space is needed between options: "/p/i" sets both. Unknown text is logged and skipped up to
// the next space. The loop ends because a matched name moves the position on even when its effect
// uses no characters.
bool ParseOptions(const std::string& text, ServerOptions& options) {
    Walk walk{options};
    const char* position = text.c_str();
    while (*position != '\0') {
        if (*position == ' ') {
            ++position;
            continue;
        }
        const OptionRow* row = FindOption(position);
        if (row == nullptr) {
            ServerLog("Invalid Argument '%s'\r\n", position);
            position += ValueLength(position);
            continue;
        }
        position += std::strlen(row->Name);
        position += row->Effect(walk, position);
        if (row->SkipRest) {
            position += ValueLength(position);
        }
    }
    // Tested at the end of each text, so in an options file, which is parsed line by line, the COM
    // port must stand on the same line as the modem strings or earlier to avoid the message.
    if ((!options.ModemInitString.empty() || !options.ModemPreInitString.empty()) &&
        options.ModemComPort <= 0) {
        ServerLog("kein COM-Port für Modem angegeben\n");
    }
    return walk.ModemDsrSeen;
}

// Returns the characters used, or -1 with options unchanged, since they are written only at the
// end. For "1=4711C10A" the index is 1, the number 4711, the class 10 and the type letter 'A',
// with 10 characters used. Without a class part the class is 2, so "=123A" gives entry 0 the class
// 2 and type 'A'.
int ParseMsnOption(const char* text, ServerOptions& options) {
    int used = 0;
    int index = 0;
    if (text[0] == '=') {
        used = 1;
    } else if (std::isdigit(static_cast<unsigned char>(text[0])) && text[1] == '=') {
        index = text[0] - '0';
        used = 2;
    } else {
        return -1;
    }
    // Entry 0 chosen as "/m0=" takes neither class nor type letter.
    const bool plainEntry0 = used == 2 && index == 0;
    const int digits = Digits(text + used);
    if (digits > static_cast<int>(MsnDigitsMax)) {
        return -1;
    }
    const std::string number(text + used, static_cast<std::size_t>(digits));
    used += digits;

    int numberClass = 2;
    const char classLetter = text[used];
    if (classLetter == 'C' || classLetter == 'c') {
        const int classDigits = Digits(text + used + 1);
        numberClass =
            static_cast<int>(std::strtol(std::string(text + used + 1, classDigits).c_str(), nullptr, 10));
        if (plainEntry0 || numberClass < 10 || numberClass > 12) {
            return -1;
        }
        used += 1 + classDigits;
    }
    std::uint8_t typeLetter = 0;
    if (text[used] >= 'A' && text[used] <= 'Z') {
        if (plainEntry0) {
            return -1;
        }
        typeLetter = static_cast<std::uint8_t>(text[used]);
        ++used;
    }

    options.Msn[index] = MsnEntry{number, static_cast<std::uint8_t>(numberClass), typeLetter};
    // Only the capital letter also makes the number the own number of outgoing calls; 'c' sets
    // just the class. Classes 10 to 12 were checked above, so the slot is 1 to 3.
    if (classLetter == 'C') {
        options.OwnNumber[numberClass - 9] = number;
    }
    return used;
}

// The result tells whether a line carried "/ModemDSR", not whether the file was read; a file that
// cannot be opened gives false as well.
bool ReadOptionsFile(const std::string& path, ServerOptions& options) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool modemDsr = false;
    char buffer[OptionsLineMax + 1];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = Cp1252ToUtf8(buffer);
        const std::size_t lineFeed = line.find('\n');
        // fgets returns a longer line in pieces, and each piece is parsed as a line of its own.
        // The last line of a file may lack its line feed, so the length is tested too.
        if (lineFeed == std::string::npos && line.size() >= OptionsLineMax) {
            ServerLog("Komandozeile \n'%s'\n möglicherweise zu lang\n", line.c_str());
        }
        line = line.substr(0, lineFeed);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            // With |= ParseOptions still runs for the lines after the option was found; a
            // short-circuit || would skip them.
            modemDsr |= ParseOptions(line, options);
        }
    }
    std::fclose(file);
    return modemDsr;
}

const char* NumberTypeText(const ServerOptions& options) {
    return options.NumberType ? "Yes" : "No";
}

std::string BuildWindowTitle(const ServerOptions& options) {
    char title[LogLineMax];
    std::snprintf(
        title, sizeof title,
        "QOR URDO V%s MSN: <%s> Number: <%s> Timeout: <%ld> Logfile: <%s> Debug <$%x> Number-Type <%s>",
        ServerVersion, options.Msn[0].Number.c_str(), options.OwnNumber[0].c_str(),
        static_cast<long>(options.Timeout), options.LogPath.c_str(), unsigned{options.DebugMask},
        NumberTypeText(options));
    return title;
}

void LogServerInfo(const ServerOptions& options) {
    ServerLog("QOR URDO V%s\n", ServerVersion);
    for (int i = 0; i < MsnCount; ++i) {
        const MsnEntry& entry = options.Msn[i];
        if (entry.Number.empty()) {
            continue;
        }
        // The same mapping as in an ISDN dial: class 11 shows own number slot 2, a class outside
        // 10 to 12 shows slot 0.
        const int slot = entry.Class >= 10 && entry.Class <= 12 ? entry.Class - 9 : 0;
        ServerLog("MSN %d (kommend): <%s> Cip:%2u Typ $%x ATln gehend: <%s>\n", i, entry.Number.c_str(),
                  unsigned{entry.Class}, unsigned{entry.TypeLetter}, options.OwnNumber[slot].c_str());
    }
    ServerLog("Timeout: <%ld> Logfile: <%s> Debug <$%x> Number-Type <%s>", static_cast<long>(options.Timeout),
              options.LogPath.c_str(), unsigned{options.DebugMask}, NumberTypeText(options));
}
