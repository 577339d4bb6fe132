/*
 * Reads a device type's control file into a DeviceTypeRecord. ParseControlFile normalises the text
 * of a line, ParseLine picks a handler by the line's beginning, and the handler checks the rest
 * and fills its part of the record; the first error code ends the reading. FinishRecord then
 * checks the level and fills in defaults. ParseTaskLetters is shared by the handlers that read
 * task letters. The Upload and Download handlers use the two entry parsers, which depend on the
 * base path read so far, so the order of lines in the file matters.
 */
#include "server/ControlFile.h"

#include "server/HexText.h"
#include "server/LinkLog.h"
#include "server/LocalPath.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::size_t ReadChunk = 256; // at most 255 characters a read
constexpr std::int32_t LevelMax = 5;
constexpr std::size_t NamedEntryExtra = 12;
constexpr std::size_t DeviceFolderExtra = 12;
constexpr std::string_view UpToBase = "../";

// What the handlers must know about earlier lines: a second Konfig line is refused, and so is a
// base path after an Upload line.
struct ParseState {
    bool KonfigSeen = false;
    bool UploadSeen = false;
};

using KeyHandler = int (*)(DeviceTypeRecord& record, ParseState& state, std::string_view rest);

// Cuts the line at '#' or the line end, turns tabs into blanks, and leaves single blanks inside
// and none at either end. A tab followed by "Kmd  =  3  # x" becomes "Kmd = 3". The handlers rely
// on this when they skip just one blank.
std::string NormaliseLine(const char* raw) {
    std::string line;
    for (const char* p = raw; *p != '\0' && *p != '\r' && *p != '\n' && *p != '#'; ++p) {
        const char c = *p == '\t' ? ' ' : *p;
        if (c == ' ' && (line.empty() || line.back() == ' ')) {
            continue;
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string_view SkipBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    // Text of blanks alone gives an empty view, since substr with npos would throw.
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view SkipOneBlank(std::string_view text) {
    return text.starts_with(' ') ? text.substr(1) : text;
}

// The text right after "[blank]=", or none.
std::optional<std::string_view> AfterEquals(std::string_view rest) {
    rest = SkipOneBlank(rest);
    if (!rest.starts_with('=')) {
        return std::nullopt;
    }
    return rest.substr(1);
}

// The value after "[blank]=[blank]", or none.
std::optional<std::string_view> ValueAfterEquals(std::string_view rest) {
    const std::optional<std::string_view> value = AfterEquals(rest);
    if (!value) {
        return std::nullopt;
    }
    return SkipOneBlank(*value);
}

// Reads between `minDigits` and two hex digits; the count read, 0 when too few.
std::size_t ReadHexByte(std::string_view text, std::size_t minDigits, std::uint8_t& value) {
    std::size_t count = 0;
    value = 0;
    // Stops after two digits, so "1F3" gives 0x1F and leaves the 3 to the caller. With minDigits
    // 2, a single digit before a blank returns 0.
    while (count < 2 && count < text.size() && HexDigitValue(text[count]) >= 0) {
        value = static_cast<std::uint8_t>(value * 16 + HexDigitValue(text[count]));
        ++count;
    }
    return count >= minDigits ? count : 0;
}

// A decimal, "0x" hex or leading-0 octal number at the start of `text`; its end in `used`.
unsigned long ReadCNumber(std::string_view text, std::size_t& used) {
    // strtoul needs a terminated string, which a view into a line does not promise. Without digits
    // both the value and used are 0.
    const std::string copy(text);
    char* end = nullptr;
    const unsigned long value = std::strtoul(copy.c_str(), &end, 0);
    used = static_cast<std::size_t>(end - copy.c_str());
    return value;
}

std::uint32_t LetterBit(char c) {
    for (const TaskLetter& letter : TaskLetters) {
        if (letter.Letter == c) {
            return letter.Bit;
        }
    }
    // 0 marks an unknown letter, which ParseTaskLetters refuses.
    return 0;
}

// Flags are set here but not cleared, so the caller has to initialise them. Any character besides
// the three flags, blank and comma fails.
bool ParseFlags(std::string_view text, bool& g, bool& j, bool& t) {
    for (const char c : text) {
        switch (c) {
        case ' ':
        case ',':
            break;
        case 'G':
            g = true;
            break;
        case 'J':
            j = true;
            break;
        case 'T':
            t = true;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Letters without flags, read in mode 0: false also when a flag follows '+'.
bool ParsePlainLetters(std::string_view text, std::uint32_t& tasks) {
    bool g = false;
    bool j = false;
    // Has to start as false: ParseTaskLetters clears g and j itself but leaves t as it was unless
    // the flag is found.
    bool t = false;
    return ParseTaskLetters(text, tasks, g, j, t, LettersAndFlags) && !g && !j && !t;
}

int ParseKmd(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    // Text between the key and '=' is tolerated here, unlike in the handlers that use AfterEquals.
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        return ErrorLevel;
    }
    const std::string_view value = SkipBlanks(rest.substr(equals + 1));
    std::int32_t level = 0;
    // from_chars stops at the first character that is no digit, so "3 x" reads as 3. Level 0
    // passes this test but is refused later by FinishRecord.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), level);
    if (error != std::errc{} || level < 0 || level > LevelMax) {
        return ErrorLevel;
    }
    record.Level = level;
    return ControlFileOk;
}

int ParseEndian(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorEndianPassword;
    }
    std::string upper(*value);
    // The lambda takes an unsigned char because toupper is undefined for negative char values,
    // such as umlauts where char is signed.
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper != "BIG" && upper != "LITTLE") {
        return ErrorEndianPassword;
    }
    record.BigEndian = upper == "BIG" ? 1 : 0;
    return ControlFileOk;
}

int ParsePassword(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorEndianPassword;
    }
    // Both words are searched for anywhere in the value, so one line can set both flags. Other
    // words are accepted and set nothing.
    if (value->find("Lesen") != std::string_view::npos) {
        record.PasswordFlags |= PasswordOnReading;
    }
    if (value->find("Terminal") != std::string_view::npos) {
        record.PasswordFlags |= PasswordOnTerminal;
    }
    return ControlFileOk;
}

int ParseVersionMask(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorVersionMask;
    }
    std::string_view text = *value;
    std::array<std::uint8_t, 4> mask{};
    // Blanks between the bytes are optional because a byte ends after two digits: "FF FF 0 0" and
    // "FFFF0000" give the same mask. The record is changed only after all four bytes were read.
    for (std::uint8_t& byte : mask) {
        text = SkipBlanks(text);
        const std::size_t used = ReadHexByte(text, 1, byte);
        if (used == 0) {
            return ErrorVersionMask;
        }
        text.remove_prefix(used);
    }
    record.VersionMask = mask;
    return ControlFileOk;
}

int ParsePrefix(DeviceTypeRecord& record, ParseState& state, std::string_view rest) {
    if (state.KonfigSeen) {
        return ErrorTooMany;
    }
    state.KonfigSeen = true;
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        return ErrorMissing;
    }
    // Catches longer words that merely begin with this key, since just blanks may stand before
    // '='.
    if (rest.substr(0, equals).find_first_not_of(' ') != std::string_view::npos) {
        return ErrorValue;
    }
    const std::string_view value = SkipOneBlank(rest.substr(equals + 1));
    // Normalising has removed a trailing blank, so one found here lies inside the prefix. An empty
    // prefix is accepted and later replaced by FinishRecord.
    if (value.size() > FilePrefixMax || value.find(' ') != std::string_view::npos) {
        return ErrorValue;
    }
    record.FilePrefix = value;
    return ControlFileOk;
}

// The rest of a call-type line after '=': an optional quoted name, then the letters.
int ParseCallTypeBody(std::string_view body, CallTypeEntry& entry) {
    // Remembered before the blank is skipped: a quoted name may follow '=' directly, but letters
    // without a name need a blank in front.
    const bool blank = body.starts_with(' ');
    body = SkipOneBlank(body);
    if (body.starts_with('"')) {
        const std::size_t close = body.find('"', 1);
        if (close == std::string_view::npos) {
            return ErrorSyntax;
        }
        // The opening quote is at index 0, so close - 1 is the length of the name. Longer names
        // are cut to CallTypeNameMax, not refused.
        entry.Name = body.substr(1, std::min(close - 1, CallTypeNameMax));
        body = body.substr(close + 1);
    } else if (!blank && !body.empty()) {
        return ErrorLetters;
    }
    bool g = false;
    bool j = false;
    bool t = false;
    if (!ParseTaskLetters(body, entry.Tasks, g, j, t, LettersAndFlags)) {
        return ErrorLetters;
    }
    entry.UseStatusTable = g;
    entry.ReadJobList = j;
    entry.AddTcpTasks = t;
    return ControlFileOk;
}

int ParseCallType(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    CallTypeEntry entry;
    const std::size_t used = ReadHexByte(rest, 1, entry.Code);
    if (used == 0) {
        return ErrorSyntax;
    }
    const std::optional<std::string_view> body = AfterEquals(rest.substr(used));
    if (!body) {
        return ErrorSyntax;
    }
    // The limit is tested before the body is read, so a line beyond it gives ErrorTooMany whatever
    // its letters are.
    if (record.CallTypes.size() >= CallTypesMax) {
        return ErrorTooMany;
    }
    if (const int error = ParseCallTypeBody(*body, entry)) {
        return error;
    }
    record.CallTypes.push_back(entry);
    return ControlFileOk;
}

int ParseStatus(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    StatusEntry entry;
    // Fixed columns: two hex digits of mask, one blank, two hex digits of value. In "80 01 = ..."
    // the mask is 0x80 and the value 0x01, and the search for '=' starts at column 5. The size
    // test comes before the accesses to columns 2 and 3.
    if (ReadHexByte(rest, 2, entry.Mask) == 0 || rest.size() < 5 || rest[2] != ' ' ||
        ReadHexByte(rest.substr(3), 2, entry.Value) == 0) {
        return ErrorSyntax;
    }
    const std::optional<std::string_view> body = AfterEquals(rest.substr(5));
    if (!body) {
        return ErrorSyntax;
    }
    if (record.StatusTable.size() >= StatusEntriesMax) {
        return ErrorTooMany;
    }
    bool g = false;
    bool j = false;
    bool t = false;
    // The flag that sends a call type to the status table is refused in the table's own lines.
    if (!ParseTaskLetters(*body, entry.Tasks, g, j, t, LettersAndFlags) || g) {
        return ErrorLetters;
    }
    entry.ReadJobList = j;
    record.StatusTable.push_back(entry);
    return ControlFileOk;
}

// The "$group" and "name" tokens of a module line; `text` is left at the letters.
int ParseModuleTokens(std::string_view& text, ModuleEntry& module, bool& named) {
    // Group and name may come in either order, and a repeated token replaces the earlier one. The
    // first other character starts the task letters.
    for (text = SkipBlanks(text); text.starts_with('$') || text.starts_with('"'); text = SkipBlanks(text)) {
        if (text.starts_with('"')) {
            const std::size_t close = text.find('"', 1);
            if (close == std::string_view::npos || close - 1 > ModuleSuffixMax) {
                return ErrorValue;
            }
            module.Suffix = text.substr(1, close - 1);
            named = true;
            text.remove_prefix(close + 1);
            continue;
        }
        std::size_t used = 1;
        std::uint32_t group = 0;
        // The limit in the condition stops the loop before the number can overflow: "$1234" ends
        // at 0x123 and is refused. A '$' without digits leaves used at 1 and is refused as well.
        while (used < text.size() && HexDigitValue(text[used]) >= 0 && group <= 0xFF) {
            group = group * 16 + static_cast<std::uint32_t>(HexDigitValue(text[used++]));
        }
        if (used == 1 || group > 0xFF) {
            return ErrorValue;
        }
        module.BlockGroup = static_cast<std::uint8_t>(group);
        text.remove_prefix(used);
    }
    return ControlFileOk;
}

int ParseModuleLetters(std::string_view letters, ModuleEntry& module, bool first) {
    bool g = false;
    bool j = false;
    bool t = false;
    // The same letters are read twice, once for calls placed by the server and once for those
    // placed by the device; a sign after a letter restricts it to one of them.
    if (!ParseTaskLetters(letters, module.ServerTasks, g, j, t, ServerPlacedCalls)) {
        return ErrorModuleServerLetters;
    }
    if (!ParseTaskLetters(letters, module.DeviceTasks, g, j, t, DevicePlacedCalls)) {
        return ErrorModuleDeviceLetters;
    }
    // The first module gets the clock task in both directions and may have any letter. Later
    // modules are limited to LaterModuleTasks.
    if (first) {
        module.ServerTasks |= TaskDeviceClock;
        module.DeviceTasks |= TaskDeviceClock;
        return ControlFileOk;
    }
    if ((module.ServerTasks & ~LaterModuleTasks) != 0) {
        return ErrorServerTasks;
    }
    if ((module.DeviceTasks & ~LaterModuleTasks) != 0) {
        return ErrorDeviceTasks;
    }
    return ControlFileOk;
}

int ParseModule(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    if (record.ModuleCount >= ModuleCountMax) {
        return ErrorTooMany;
    }
    ModuleEntry module{0, 0, 0, 0, {}};
    if (rest.starts_with('-')) {
        module.Optional = 1;
        rest.remove_prefix(1);
    }
    const std::optional<std::string_view> value = AfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    std::string_view text = *value;
    bool named = false;
    if (const int error = ParseModuleTokens(text, module, named)) {
        return error;
    }
    const bool first = record.ModuleCount == 0;
    // Block group 0 means that no usable group was given. Only the first module may do without a
    // name; an empty quoted name still counts as given.
    if (module.BlockGroup == 0 || (!first && !named)) {
        return ErrorMissing;
    }
    if (const int error = ParseModuleLetters(text, module, first)) {
        return error;
    }
    if ((gServerOptions.DebugMask & DEBUG_L4) != 0) {
        ServerLog("Modul %d BlGruppe:$%x Aufgaben $%x $%x Name:%s\r\n", record.ModuleCount, module.BlockGroup,
                  module.ServerTasks, module.DeviceTasks, module.Suffix.c_str());
    }
    // The count grows only after all checks, so a refused line adds no module.
    record.Modules[static_cast<std::size_t>(record.ModuleCount++)] = module;
    return ControlFileOk;
}

int ParseServiceEnd(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = AfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    bool g = false;
    bool j = false;
    bool t = false;
    return ParseTaskLetters(*value, record.ServiceEndTasks, g, j, t, LettersAndFlags) ? ControlFileOk
                                                                                      : ErrorServerTasks;
}

void LogBadEntry(std::string_view text) {
    const std::string copy(text);
    ServerLog("Falsche Dateiangabe in Steuerdatei:\"%s\"\r\n", copy.c_str());
}

int ParseUpload(DeviceTypeRecord& record, ParseState& state, std::string_view rest) {
    if (record.SendList.size() >= ListEntriesMax) {
        return ErrorTooMany;
    }
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    // Set even if the entry turns out to be bad: once an Upload line was seen, the base path can
    // no longer be set.
    state.UploadSeen = true;
    UploadEntry entry;
    // A bad entry is logged and skipped while the file is read on; a full list or a missing '='
    // ends the parsing. The entry is appended after the check because IsFirstOfKind looks at the
    // earlier ones.
    if (ParseUploadEntry(record, *value, entry)) {
        record.SendList.push_back(entry);
    } else {
        LogBadEntry(*value);
    }
    return ControlFileOk;
}

int ParseDownload(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    if (record.ReceiveList.size() >= ListEntriesMax) {
        return ErrorTooMany;
    }
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    DownloadEntry entry;
    // As with uploads, a bad entry costs that entry and not the whole control file.
    if (ParseDownloadEntry(record, *value, entry)) {
        record.ReceiveList.push_back(entry);
    } else {
        LogBadEntry(*value);
    }
    return ControlFileOk;
}

int ParseTcp(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = AfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    return ParsePlainLetters(*value, record.TcpTasks) ? ControlFileOk : ErrorLetters;
}

struct PathTypeName {
    std::string_view Name;
    std::int32_t Value;
};

constexpr PathTypeName PathTypeNames[] = {
    {"SerNr", 0}, {"bSpez", 2}, {"hSpez", 3}, {"lSpez", 4}, {"kein", 8},
};
// Added to the value of a five-letter name that is followed by 'H': "bSpez" is 2 and "bSpezH" is
// 5, "lSpez" is 4 and "lSpezH" is 7.
constexpr std::int32_t HexPathTypeStep = 3;

int ParsePathType(DeviceTypeRecord& record, ParseState&, std::string_view rest) {
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    // This name has to match exactly, while the table names match by their beginning. An unknown
    // value is no error and leaves PathType as it was.
    if (*value == "IpAd") {
        record.PathType = 1;
        return ControlFileOk;
    }
    for (const PathTypeName& name : PathTypeNames) {
        if (value->starts_with(name.Name)) {
            const bool hex = name.Name.size() == 5 && value->size() > 5 && (*value)[5] == 'H';
            record.PathType = name.Value + (hex ? HexPathTypeStep : 0);
            break;
        }
    }
    return ControlFileOk;
}

int ParseBasePath(DeviceTypeRecord& record, ParseState& state, std::string_view rest) {
    const std::optional<std::string_view> value = ValueAfterEquals(rest);
    if (!value) {
        return ErrorSyntax;
    }
    // Upload paths are cut to the room left beside the base path when they are read, so a base
    // path set afterwards would not fit that cut.
    if (state.UploadSeen) {
        return ErrorPathAfterUpload;
    }
    std::string path;
    if (value->size() > BasePathMax || !ToLocalPath(*value, path)) {
        return ErrorValue;
    }
    record.BasePath = path;
    return ControlFileOk;
}

struct ControlKey {
    std::string_view Key;
    KeyHandler Handler;
};

// Matched by the line's beginning, in this order.
constexpr ControlKey ControlKeys[] = {
    {"Kmd", ParseKmd},           {"Endian", ParseEndian},
    {"Passwort", ParsePassword}, {"KonfigVers", ParseVersionMask},
    {"Konfig", ParsePrefix},     {"R", ParseCallType},
    {"G", ParseStatus},          {"Modul", ParseModule},
    {"FwEnde", ParseServiceEnd}, {"Upload", ParseUpload},
    {"Download", ParseDownload}, {"Tcp", ParseTcp},
    {"PfadTyp", ParsePathType},  {"Pfad", ParseBasePath},
};

int ParseLine(DeviceTypeRecord& record, ParseState& state, std::string_view line) {
    // The first match wins, so a key has to stand before any shorter key it begins with:
    // KonfigVers before Konfig, PfadTyp before Pfad. Upper and lower case differ. Lines that match
    // no key, empty ones included, are ignored.
    for (const ControlKey& key : ControlKeys) {
        if (line.starts_with(key.Key)) {
            return key.Handler(record, state, line.substr(key.Key.size()));
        }
    }
    return ControlFileOk;
}

int FinishRecord(DeviceTypeRecord& record) {
    // Level 0 means that no usable Kmd line was read, since a record without a level cannot be
    // used.
    if (record.Level == 0) {
        return ErrorNoLevel;
    }
    // Without a Modul line one default entry is put in, so the record has at least one module and
    // module 0 can be relied on.
    if (record.ModuleCount == 0) {
        record.Modules[0] = ModuleEntry{};
        record.ModuleCount = 1;
    }
    // When several modules carry one of these tasks, the last of them gives the block group.
    for (int index = 0; index < record.ModuleCount; ++index) {
        const ModuleEntry& module = record.Modules[static_cast<std::size_t>(index)];
        if ((module.ServerTasks & TaskFilesToDevice) != 0) {
            record.UnnamedFileGroup = module.BlockGroup;
        }
        if ((module.ServerTasks & TaskNamedFiles) != 0) {
            record.NamedFileGroup = module.BlockGroup;
        }
    }
    if (record.FilePrefix.empty()) {
        record.FilePrefix = "Konfig";
    }
    return ControlFileOk;
}

// The lower-cased path without the file name from after its last separator (or after the
// first character) up to and including the extension's point.
std::string ComparisonKey(const std::string& lower) {
    // "log/a.txt" becomes "log/txt", so files with the same folder and extension get equal keys.
    // Without a separator the first character stays: "abc.txt" becomes "atxt". A point inside a
    // folder name, as in "a.b/c", is no extension and the path is returned whole.
    const std::size_t slash = lower.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 1 : slash + 1;
    const std::size_t point = lower.rfind('.');
    if (point == std::string::npos || point < nameStart) {
        return lower;
    }
    return lower.substr(0, nameStart) + lower.substr(point + 1);
}

bool IsFirstOfKind(const DeviceTypeRecord& record, const UploadEntry& entry) {
    // Unnamed entries are compared by file type alone, named ones by comparison key as well. The
    // entry must not be in the list yet, or it would find itself.
    return std::ranges::none_of(record.SendList, [&](const UploadEntry& earlier) {
        return earlier.Named == entry.Named && earlier.FileType == entry.FileType &&
               (entry.Named == 0 || earlier.ComparisonKey == entry.ComparisonKey);
    });
}

// Splits a leading "../" off: true when the path is relative to the base path.
bool TakeBaseRelative(std::string& path) {
    if (!path.starts_with(UpToBase)) {
        return false;
    }
    // One leading step is removed; a further one stays in the path and is left to StaysInsideTree.
    path.erase(0, UpToBase.size());
    return true;
}

std::size_t RoomBesideBase(const DeviceTypeRecord& record) {
    // The minimum prevents an unsigned wrap: a base path at or above the limit leaves 0
    // characters.
    return PathWithBaseMax - std::min(PathWithBaseMax, record.BasePath.size());
}

bool ReadFileType(std::string_view& text, std::uint16_t& type) {
    std::size_t used = 0;
    const unsigned long value = ReadCNumber(text, used);
    // NoFileType is the highest value accepted. On failure both type and text stay unchanged.
    if (value > NoFileType) {
        return false;
    }
    type = static_cast<std::uint16_t>(value);
    text.remove_prefix(used);
    return true;
}

bool StartsWithDigit(std::string_view text) {
    // Tested before ReadFileType because strtoul would also accept blanks and a sign. The cast
    // keeps isdigit defined for negative char values.
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

} // namespace

int ParseControlFile(DeviceTypeRecord& record, std::FILE* file) {
    ParseState state;
    char buffer[ReadChunk];
    record.LineNumber = 0;
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        ++record.LineNumber;
        // The normalised string lives until ParseLine returns, so a handler has to copy whatever
        // it keeps from its view. On an error LineNumber still names the line concerned.
        if (const int error = ParseLine(record, state, NormaliseLine(buffer))) {
            return error;
        }
    }
    return FinishRecord(record);
}

bool ParseTaskLetters(std::string_view text, std::uint32_t& tasks, bool& g, bool& j, bool& t, int mode) {
    std::uint32_t bits = 0;
    g = false;
    j = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == ',') {
            continue;
        }
        // In LettersAndFlags mode a '+' ends the letters and the rest is read as flags. In the
        // other modes a '+' that follows no letter is skipped like a comma.
        if (c == '+') {
            if (mode == LettersAndFlags) {
                if (!ParseFlags(text.substr(i + 1), g, j, t)) {
                    return false;
                }
                break;
            }
            continue;
        }
        const std::uint32_t bit = LetterBit(c);
        if (bit == 0) {
            return false;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        bool take = true;
        // A sign after a letter picks the side that places the call, and a letter without one
        // counts for both. For three valid letters a, b and c, "a+b-c" gives a and c with
        // ServerPlacedCalls, and b and c with DevicePlacedCalls. The sign is consumed even when
        // the letter is not taken.
        if (mode != LettersAndFlags && (next == '+' || next == '-')) {
            take = (next == '+') == (mode == ServerPlacedCalls);
            ++i;
        }
        if (take) {
            bits |= bit;
        }
    }
    // Merged at the end, so a failed parse leaves tasks unchanged and bits set before the call are
    // kept.
    tasks |= bits;
    return true;
}

bool ParseUploadEntry(const DeviceTypeRecord& record, std::string_view text, UploadEntry& entry) {
    entry = UploadEntry{};
    text = SkipBlanks(text);
    const std::size_t blank = text.find(' ');
    // A path alone is not enough: a file type or the letter 'e' has to follow.
    if (blank == std::string_view::npos) {
        return false;
    }
    std::string path = ToLocalSeparators(text.substr(0, blank));
    // The prefix is taken off before the cut and the check, because StaysInsideTree should judge
    // the path below the chosen folder.
    const bool toBase = TakeBaseRelative(path);
    // Cut first: a cut can make a name like "..x" into "..".
    path.resize(std::min(path.size(), RoomBesideBase(record)));
    if (!StaysInsideTree(path)) {
        return false;
    }
    entry.Relative = 1;
    entry.RelativeToDevice = toBase ? 0 : 1;
    entry.Path = path;
    entry.FullSpec = LowerCase(path);
    entry.ComparisonKey = ComparisonKey(entry.FullSpec);

    std::string_view rest = SkipBlanks(text.substr(blank));
    const bool numbered = StartsWithDigit(rest);
    if (numbered) {
        if (!ReadFileType(rest, entry.FileType)) {
            return false;
        }
        const std::size_t next = rest.find(' ');
        // Whatever is attached to the number is skipped up to the next blank. "12 we" gives file
        // type 12, conversion 1 and a named entry.
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    // Unknown letters are ignored, and the later of 'w' and 'W' decides the conversion.
    for (const char c : rest) {
        if (c == 'w') {
            entry.Conversion = 1;
        } else if (c == 'W') {
            entry.Conversion = 2;
        } else if (c == 'e') {
            entry.Named = 1;
        }
    }
    entry.FirstOfKind = IsFirstOfKind(record, entry) ? 1 : 0;
    // A named entry may do without a number and then keeps the default file type; an unnamed one
    // needs it.
    return numbered || entry.Named != 0;
}

bool ParseDownloadEntry(const DeviceTypeRecord& record, std::string_view text, DownloadEntry& entry) {
    entry = DownloadEntry{};
    text = SkipBlanks(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return false;
    }
    std::string folder = ToLocalSeparators(text.substr(0, blank));
    std::string_view rest = text.substr(blank + 1);
    std::size_t estimate = 0;
    // 'e' has to be followed by a blank and the name on the device side, which runs to the next
    // blank or the end of the line.
    if (rest.starts_with('e')) {
        entry.Named = 1;
        if (!rest.substr(1).starts_with(' ')) {
            return false;
        }
        rest.remove_prefix(2);
        // The minimum turns npos into the text length when the name is the last word.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > DeviceSideNameMax) {
            return false;
        }
        entry.DeviceSideName = rest.substr(0, end);
        rest.remove_prefix(end);
        estimate += NamedEntryExtra;
    }
    const std::size_t point = folder.rfind('.');
    // An unnamed entry needs an extension, while a named one may give just a folder.
    if (point == std::string::npos && entry.Named == 0) {
        return false;
    }
    if (point != std::string::npos) {
        entry.Extension = folder.substr(point);
        if (entry.Extension.size() > ExtensionMax) {
            return false;
        }
        folder.erase(point == 0 ? 0 : point - 1);
        estimate += entry.Extension.size();
    }
    const bool toBase = TakeBaseRelative(folder);
    folder.resize(std::min(folder.size(), RoomBesideBase(record)));
    if (!StaysInsideTree(folder)) {
        return false;
    }
    entry.Relative = 1;
    entry.RelativeToDevice = toBase ? 0 : 1;
    estimate += record.BasePath.size() + (toBase ? 0 : DeviceFolderExtra);
    entry.Folder = folder;
    estimate += folder.size();
    entry.LengthEstimate = static_cast<std::int32_t>(estimate);

    rest = SkipBlanks(rest);
    // Without a number the entry counts only if it is named, as with uploads.
    if (!StartsWithDigit(rest)) {
        return entry.Named != 0;
    }
    if (!ReadFileType(rest, entry.FileType)) {
        return false;
    }
    // The letter has to follow the number after exactly one blank. Both cases of it give
    // conversion 1 here, whereas uploads tell them apart.
    if (rest.size() >= 2 && rest[0] == ' ' && (rest[1] == 'w' || rest[1] == 'W')) {
        entry.Conversion = 1;
    }
    return true;
}
