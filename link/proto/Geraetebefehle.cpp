/*
 * Builds the payloads of the device commands, parses the answers and maps codes to names. Builders
 * return a Frame of command and payload, or nothing when an argument does not fit; framing and
 * check byte are added later by the frame layer. Parsers take a bare payload, test its length
 * before reading a field and ignore surplus bytes. Multi-byte numbers go through the little-endian
 * helpers at the end, except where the server commands let the caller choose big-endian. There is
 * no mutable state, so calls need no order.
 */
#include "link/proto/Geraetebefehle.h"

#include <algorithm>

namespace Geraetebefehle {

namespace {

// Marks a command whose payload has no fixed upper length.
constexpr int Open = -1;

// Lists the commands with direction and smallest and largest payload length. The builders below do
// their own length checks and do not read this table, so a changed length has to be changed in
// both places. A null name means the command has no trace name, which TraceName turns into an
// empty view.
constexpr CommandInfo Commands[] = {
    // Group '0'
    {CMD_ENTER_BM, "CMD_ENTER_BM", Direction::ToDevice, 0, 0},
    {CMD_GET_4KB, "CMD_GET_4KB", Direction::FromDevice, 0, Open},
    {CMD_PUT_DATA, "CMD_PUT_DATA", Direction::ToDevice, 1, static_cast<int>(LargeChunk)},
    {CMD_EXIT_BM, "CMD_EXIT_BM", Direction::ToDevice, 0, 0},
    {CMD_ABORT, "CMD_ABORT", Direction::FromDevice, 1, Open},
    {CMD_PROTOKOLL, "CMD_PROTOKOLL", Direction::Both, 1, Open},
    {STAT_REQ_DSIZE, "STAT_REQ_DSIZE", Direction::FromDevice, 0, Open},
    // Group '1'
    {BCTRL_REQUSER, "BCTRL_REQUSER", Direction::ToDevice, 0, 0},
    {BSTAT_USERSTR, "BSTAT_USERSTR", Direction::FromDevice, 0, Open},
    {BCTRL_LOGIN, "BCTRL_LOGIN", Direction::ToDevice, 0, Open},
    {BSTAT_ACK, "BSTAT_ACK", Direction::FromDevice, 0, Open},
    {BSTAT_NAK, "BSTAT_NAK", Direction::FromDevice, 0, Open},
    {BSTAT_NAK_PWD, "BSTAT_NAK_PWD", Direction::FromDevice, 0, Open},
    {BCTRL_SOFTWARE, "BCTRL_SOFTWARE", Direction::ToDevice, 2, 2},
    {BCTRL_UHR, "BCTRL_UHR", Direction::ToDevice, 6, 6},
    {BCTRL_LOGOUT, "BCTRL_LOGOUT", Direction::ToDevice, 0, 0},
    {BCTRL_WEITERLEITEN, "BCTRL_WEITERLEITEN", Direction::ToDevice, 0, static_cast<int>(ForwardingLength)},
    {BSTAT_IDENT_REQ, nullptr, Direction::FromDevice, 0, Open},
    // Group '2'
    {DKMD_DAFCT, "DKMD_DAFCT", Direction::ToDevice, static_cast<int>(DataFunctionShortLength),
     static_cast<int>(DataWriteLength)},
    {BMLD_DATA_ACCESS, "BMLD_DATA_ACCESS", Direction::FromDevice, 2, Open},
    {BKMD_HELPCALL, "BKMD_HELPCALL", Direction::ToDevice, static_cast<int>(HelpCallLength),
     static_cast<int>(HelpCallLength)},
    {BKMD_SCHALT_REQ, "BKMD_SCHALT_REQ", Direction::ToDevice, 2, 2},
    {BKMD_HELPDESK, "BKMD_HELPDESK", Direction::ToDevice, 0, 54},
    {BMLD_HELPDESK, "BMLD_HELPDESK", Direction::FromDevice, 1, Open},
    {BKMD_KEY_REQ, "BKMD_KEY_REQ", Direction::ToDevice, static_cast<int>(KeyRequestLength),
     static_cast<int>(KeyRequestLength)},
    {BMLD_KEY_RESP, "BMLD_KEY_RESP", Direction::FromDevice, 1, Open},
    {BKMD_GSM_PROVIDER_REQ, "BKMD_GSM_PROVIDER_REQ", Direction::ToDevice, 0, 1},
    {BMLD_GSM_PROVIDER_RESP, "BMLD_GSM_PROVIDER_RESP", Direction::FromDevice, 0, Open},
    {BMLD_HELPDESK_END, "BMLD_HELPDESK_END", Direction::FromDevice, 0, Open},
    {BKMD_REM_KEEPALIVE, "BKMD_REM_KEEPALIVE", Direction::ToDevice, 0, 0},
    // The server's own commands
    {SRV_UHR, nullptr, Direction::ToDevice, 4, 4},
    {SRV_SERVICE_END, nullptr, Direction::ToDevice, 0, 0},
    {SRV_F_JOB, nullptr, Direction::ToDevice, static_cast<int>(FJobDigits), static_cast<int>(FJobDigits)},
    {SRV_HISTORY, nullptr, Direction::ToDevice, 0, 4},
    {SRV_J_COMMAND, nullptr, Direction::ToDevice, 0, 0},
};

// The abort code is the index, so the order of the entries is part of the protocol: code 0 gives
// the first key and code 14 the last.
constexpr std::string_view AbortKeys[AbortCodeCount] = {
    "KE_LW_UPDATE_OK",         "KE_LW_OLD_SW",     "KE_LW_ABORT",       "KE_LW_BLOCK_LEN_ERROR",
    "KE_LW_QOR_HDR_LEN_ERROR", "KE_LW_NO_QOR_HDR", "KE_LW_WRONG_VERS2", "KE_LW_LENGTH_ERROR",
    "KE_LW_HDR_ERROR",         "KE_LW_IS_ERROR",   "KE_LW_CRC_ERROR",   "KE_LW_ERROR",
    "KE_LW_TIMEOUT",           "KE_LW_TO_BIG",     "KE_LW_BLOCK_NAK",
};

// Indexed by sub code. The empty first entry keeps the names aligned with codes that start at 1,
// and looks to the caller like an unknown code.
constexpr std::string_view DataFunctionNames[] = {
    {},
    "DKMD_DAFCT_WR_REQ",
    "DKMD_DAFCT_RD_REQ",
    "DKMD_DAFCT_STOP",
    "DKMD_DAFCT_GETSIZE",
    "DKMD_DAFCT_DELETE",
    "DKMD_DAFCT_READ",
    "DKMD_DAFCT_WRITE",
};

constexpr std::string_view DataAnswerNames[] = {{}, "DMLD_VFCT_SIZE", "DMLD_VFCT_READ", "DMLD_VFCT_CFGRES"};

constexpr std::string_view HelpdeskRequestNames[] = {
    "HDREQ_CHECK_RECHT",   "HDREQ_HISTORY",    "HDREQ_PWD_FCT",  "HDREQ_SYSTEM_INFO", "HDREQ_TEXT",
    "HDREQ_STATUS_INFO",   "HDREQ_SIMULATION", "HDREQ_CONSOLE",  "HDREQ_ZIELE",       "HDREQ_DEBUG",
    "HDREQ_GPRS_PPP_DISC", "HDREQ_VPN",        "HDREQ_ZAJ_MESS",
};

// A reply type is used directly as the index, so inserting a name in the middle would shift the
// meaning of the types after it.
constexpr std::string_view HelpdeskReplyNames[] = {
    "HD_SYSTEM_INFO",   "HD_TEXT",         "HD_STATUS_SYSTEM", "HD_STATUS_GER",
    "HD_KONFIG_IO",     "HD_KONFIG_ZIELE", "HD_SYSCHK_RESP",   "HD_INBCHK_RESP",
    "HD_KONFIG_IO_BER", "HD_STATUS_IPDEV", "HD_ZAJ_MESS_RES",
};

constexpr std::string_view KeyResultNames[] = {
    {}, "KCHK_KEY_VALID", "KCHK_NOT_POSSIBLE", "KCHK_KEY_UNKNOWN", "KCHK_KEY_WRONG"};

// The size is deduced from the table, so the bound follows when names are added. An index past the
// end gives an empty view instead of an error.
template <std::size_t N> std::string_view NameAt(const std::string_view (&names)[N], std::size_t index) {
    return index < N ? names[index] : std::string_view{};
}

// Keeps an empty payload distinct from a first byte of 0, which is a valid value.
std::optional<std::uint8_t> FirstByte(std::span<const std::uint8_t> payload) {
    if (payload.empty()) {
        return std::nullopt;
    }
    return payload[0];
}

// Highest byte first: 0x01020304 is written as 01 02 03 04. The caller provides four writable
// bytes.
void PutU32Be(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::span<const CommandInfo> AllCommands() {
    // The table has static storage, so the span and the pointers from FindCommand stay valid for
    // the whole run.
    return Commands;
}

// Linear search in which the first match wins, so a second entry for the same command would never
// be found.
const CommandInfo* FindCommand(Command cmd) {
    for (const auto& info : Commands) {
        if (info.cmd == cmd) {
            return &info;
        }
    }
    return nullptr;
}

std::string_view TraceName(Command cmd) {
    const CommandInfo* info = FindCommand(cmd);
    // A string_view must not be built from a null pointer, so a listed command without a name is
    // caught here along with an unknown one.
    return info && info->traceName ? std::string_view(info->traceName) : std::string_view{};
}

// Gives the index of the first secret payload byte. The frame layer relies on it for both sent and
// received traces, so a new command that carries a password or key has to be added here or it will
// be traced in clear.
std::optional<std::size_t> SecretPayloadStart(Command cmd, std::optional<std::uint8_t> firstPayloadByte) {
    if (cmd == BCTRL_LOGIN || cmd == BKMD_KEY_REQ) {
        return 0;
    }
    // The type byte stays readable and blanking starts behind it. Without a first byte the
    // comparison is false, so an empty payload has no secret part.
    if (cmd == BKMD_HELPDESK && firstPayloadByte == HDREQ_PWD_FCT) {
        return 1;
    }
    return std::nullopt;
}

// Group '0' -----------------------------------------------------------------------------------

Frame ProtocolRequest() {
    return {CMD_PROTOKOLL, {0}};
}

// Reads the first byte alone; a longer answer is accepted and the rest is ignored.
std::optional<ProtocolAnswer> ParseProtocolAnswer(std::span<const std::uint8_t> payload) {
    if (payload.empty()) {
        return std::nullopt;
    }
    return ProtocolAnswer{payload[0]};
}

std::optional<Frame> PutData(std::span<const std::uint8_t> chunk) {
    // An empty chunk is refused as well as an oversized one, matching the range of 1 to LargeChunk
    // in the table.
    if (chunk.empty() || chunk.size() > LargeChunk) {
        return std::nullopt;
    }
    return Frame{CMD_PUT_DATA, {chunk.begin(), chunk.end()}};
}

std::string_view AbortCodeKey(int code) {
    // The code is a signed int, so negative values need their own test before it is used as an
    // index.
    return code >= 0 && code < AbortCodeCount ? AbortKeys[code] : std::string_view{};
}

std::optional<std::uint8_t> ParseAbortCode(std::span<const std::uint8_t> payload) {
    return FirstByte(payload);
}

// Group '1' -----------------------------------------------------------------------------------

Frame IdentificationRequest() {
    return {BCTRL_REQUSER, {}};
}

Frame Login(std::span<const std::uint8_t> password) {
    // The bytes are copied as they are, with no terminator or padding, so the payload length is
    // the password length. An empty password gives an empty payload.
    return {BCTRL_LOGIN, {password.begin(), password.end()}};
}

Frame Logout() {
    return {BCTRL_LOGOUT, {}};
}

Frame SoftwareRequest(std::uint8_t delay) {
    // The second byte is fixed at 0; the command has a payload of exactly two bytes.
    return {BCTRL_SOFTWARE, {delay, 0}};
}

Frame Clock(const ClockValue& c) {
    // Sent as plain binary numbers, not as digits, from year down to second. ParseClock reads the
    // same order.
    return {BCTRL_UHR, {c.year, c.month, c.day, c.hour, c.minute, c.second}};
}

// Reads two-digit fields at fixed positions: time at 0, 3 and 6, day at 9, month at 12 and the
// year's two digits at 17. Separators are not checked. A field that is cut off or not numeric
// becomes 0 while the others are kept: "14:05:09" alone gives hour 14, minute 5, second 9 and
// zeros for the date.
ClockValue ClockFromText(std::string_view text) {
    const auto field = [&](std::size_t at) -> std::uint8_t {
        if (at + 2 > text.size()) {
            return 0;
        }
        const char high = text[at];
        const char low = text[at + 1];
        const bool digits = high >= '0' && high <= '9' && low >= '0' && low <= '9';
        // Both characters must be digits, otherwise the whole field is 0. The value has no range
        // check, so "99" gives 99.
        return digits ? static_cast<std::uint8_t>((high - '0') * 10 + (low - '0')) : 0;
    };
    return ClockValue{field(17), field(12), field(9), field(0), field(3), field(6)};
}

std::optional<ClockValue> ParseClock(std::span<const std::uint8_t> p) {
    // Six bytes are required because all fields are read without further tests; their values are
    // passed on without a range check.
    if (p.size() < 6) {
        return std::nullopt;
    }
    return ClockValue{p[0], p[1], p[2], p[3], p[4], p[5]};
}

Frame Forwarding() {
    // The form without numbers sends an empty payload, which is the lower bound in the table.
    return {BCTRL_WEITERLEITEN, {}};
}

std::optional<Frame> Forwarding(std::uint8_t counter, std::uint8_t firstType, std::uint8_t secondType,
                                std::string_view firstNumber, std::string_view secondNumber) {
    // A number fills at most 19 of its 20 bytes, so it always ends in a zero byte.
    if (firstNumber.size() >= ForwardingNumberField || secondNumber.size() >= ForwardingNumberField) {
        return std::nullopt;
    }
    // The zero fill supplies both the padding and the end mark of each number, so a short or empty
    // number needs no further write.
    Frame frame{BCTRL_WEITERLEITEN, std::vector<std::uint8_t>(ForwardingLength, 0)};
    frame.payload[0] = counter;
    frame.payload[1] = firstType;
    frame.payload[2] = secondType;
    std::copy(firstNumber.begin(), firstNumber.end(), frame.payload.begin() + 3);
    // The second number starts behind three header bytes and the first 20-byte field, at index 23,
    // however short the first number is.
    std::copy(secondNumber.begin(), secondNumber.end(), frame.payload.begin() + 3 + ForwardingNumberField);
    return frame;
}

// Group '2' -----------------------------------------------------------------------------------

std::string_view DataFunctionName(std::uint8_t subCode) {
    return NameAt(DataFunctionNames, subCode);
}

std::optional<Frame> DataFunction(std::uint8_t dataType, std::uint8_t subCode) {
    // Lets through the sub codes that need no offset or length. The range test depends on these
    // codes being consecutive; DELETE, READ and WRITE have their own builders.
    if (subCode < DKMD_DAFCT_WR_REQ || subCode > DKMD_DAFCT_GETSIZE) {
        return std::nullopt;
    }
    return Frame{DKMD_DAFCT, {dataType, subCode}};
}

std::optional<Frame> DataFunctionRange(std::uint8_t dataType, std::uint8_t subCode, std::uint32_t offset,
                                       std::uint32_t length) {
    if (subCode != DKMD_DAFCT_DELETE && subCode != DKMD_DAFCT_READ) {
        return std::nullopt;
    }
    // Layout: data type, sub code, offset in bytes 2 to 5, length in bytes 6 to 9. An offset of
    // 0x1234 is stored as 34 12 00 00.
    Frame frame{DKMD_DAFCT, std::vector<std::uint8_t>(DataFunctionRangeLength, 0)};
    frame.payload[0] = dataType;
    frame.payload[1] = subCode;
    PutU32(&frame.payload[2], offset);
    PutU32(&frame.payload[6], length);
    return frame;
}

std::optional<Frame> DataWrite(std::uint8_t dataType, std::uint32_t deviceOffset,
                               std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > DataWriteMax) {
        return std::nullopt;
    }
    // The payload has its full length even for one data byte; the receiver learns the real amount
    // from byte 6 and the rest stays zero.
    Frame frame{DKMD_DAFCT, std::vector<std::uint8_t>(DataWriteLength, 0)};
    frame.payload[0] = dataType;
    frame.payload[1] = DKMD_DAFCT_WRITE;
    PutU32(&frame.payload[2], deviceOffset);
    // The count has a single byte, so DataWriteMax may not grow past 255, and the seven header
    // bytes plus DataWriteMax have to fit into DataWriteLength.
    frame.payload[6] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.payload.begin() + 7);
    return frame;
}

// Reads what DataFunction, DataFunctionRange and DataWrite build. The sub code decides how many
// bytes are required; an unknown one is refused.
std::optional<DataFunctionRequest> ParseDataFunction(std::span<const std::uint8_t> p) {
    if (p.size() < DataFunctionShortLength) {
        return std::nullopt;
    }
    // Offset, length and data start out as zero and empty, and stay so for the sub codes that
    // carry none.
    DataFunctionRequest request{p[0], p[1], 0, 0, {}};
    switch (p[1]) {
    case DKMD_DAFCT_WR_REQ:
    case DKMD_DAFCT_RD_REQ:
    case DKMD_DAFCT_STOP:
    case DKMD_DAFCT_GETSIZE:
        return request;
    case DKMD_DAFCT_DELETE:
    case DKMD_DAFCT_READ:
        if (p.size() < DataFunctionRangeLength) {
            return std::nullopt;
        }
        request.offset = GetU32(&p[2]);
        request.length = GetU32(&p[6]);
        return request;
    case DKMD_DAFCT_WRITE: {
        if (p.size() < 7) {
            return std::nullopt;
        }
        const std::size_t count = p[6];
        // The count comes from the message, so it is compared with the bytes really present before
        // the data is cut out: with 12 bytes received it may be at most 5.
        if (count < 1 || count > DataWriteMax || 7 + count > p.size()) {
            return std::nullopt;
        }
        request.offset = GetU32(&p[2]);
        request.length = static_cast<std::uint32_t>(count);
        // Refers to the caller's buffer without copying, so the request's data is valid no longer
        // than that buffer.
        request.data = p.subspan(7, count);
        return request;
    }
    default:
        return std::nullopt;
    }
}

std::string_view DataAnswerName(std::uint8_t kind) {
    return NameAt(DataAnswerNames, kind);
}

// The kind in byte 1 decides which fields of the answer are filled in, so callers must look at the
// kind before using them. Read data points into the given payload and does not outlive it.
std::optional<DataAccessAnswer> ParseDataAccess(std::span<const std::uint8_t> p) {
    if (p.size() < 2) {
        return std::nullopt;
    }
    DataAccessAnswer answer{};
    answer.dataType = p[0];
    answer.kind = p[1];
    switch (p[1]) {
    case DMLD_VFCT_SIZE:
        // Two header bytes and two four-byte sizes make ten.
        if (p.size() < 10) {
            return std::nullopt;
        }
        answer.totalSize = GetU32(&p[2]);
        answer.secondSize = GetU32(&p[6]);
        return answer;
    case DMLD_VFCT_READ: {
        if (p.size() < 7) {
            return std::nullopt;
        }
        const std::size_t count = p[6];
        // A count of 0 passes, unlike in a write request, and yields an empty block;
        // DataReadAnswer can produce one too.
        if (7 + count > p.size()) {
            return std::nullopt;
        }
        answer.offset = GetU32(&p[2]);
        answer.data = p.subspan(7, count);
        return answer;
    }
    case DMLD_VFCT_CFGRES:
        if (p.size() < 3) {
            return std::nullopt;
        }
        // Any value other than 0 counts as accepted, while DataConfigResult writes 1.
        answer.accepted = p[2] != 0;
        return answer;
    default:
        return std::nullopt;
    }
}

Frame DataSizeAnswer(std::uint8_t dataType, std::uint32_t totalSize, std::uint32_t secondSize) {
    // Ten bytes in the layout that ParseDataAccess expects for a size answer.
    Frame frame{BMLD_DATA_ACCESS, std::vector<std::uint8_t>(10, 0)};
    frame.payload[0] = dataType;
    frame.payload[1] = DMLD_VFCT_SIZE;
    PutU32(&frame.payload[2], totalSize);
    PutU32(&frame.payload[6], secondSize);
    return frame;
}

std::optional<Frame> DataReadAnswer(std::uint8_t dataType, std::uint32_t offset,
                                    std::span<const std::uint8_t> data) {
    // The configuration program takes at most 251 payload bytes: 7 header bytes and 244 data.
    constexpr std::size_t ReadAnswerMax = 244;
    // The limit follows from the 255-byte receive buffer of CfgFrameLayer: STX, group, command and
    // check byte of an unnumbered frame take four, leaving 251 for the payload.
    if (data.size() > ReadAnswerMax) {
        return std::nullopt;
    }
    // Sized to the data, without the padding a write request has. An empty block gives the seven
    // header bytes alone.
    Frame frame{BMLD_DATA_ACCESS, std::vector<std::uint8_t>(7 + data.size(), 0)};
    frame.payload[0] = dataType;
    frame.payload[1] = DMLD_VFCT_READ;
    PutU32(&frame.payload[2], offset);
    frame.payload[6] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.payload.begin() + 7);
    return frame;
}

Frame DataConfigResult(std::uint8_t dataType, bool accepted) {
    return {BMLD_DATA_ACCESS, {dataType, DMLD_VFCT_CFGRES, static_cast<std::uint8_t>(accepted ? 1 : 0)}};
}

std::optional<Frame> HelpCall(std::uint8_t first, std::uint8_t second, std::string_view text) {
    if (text.size() > HelpCallTextMax) {
        return std::nullopt;
    }
    // The text is padded with zeros to the fixed payload length and starts behind the two leading
    // bytes, so HelpCallTextMax must not exceed HelpCallLength minus 2.
    Frame frame{BKMD_HELPCALL, std::vector<std::uint8_t>(HelpCallLength, 0)};
    frame.payload[0] = first;
    frame.payload[1] = second;
    std::copy(text.begin(), text.end(), frame.payload.begin() + 2);
    return frame;
}

Frame SwitchRequest(std::uint16_t value, bool flag) {
    // The flag is inverted on the wire: true is sent as 0 and false as 1.
    return {BKMD_SCHALT_REQ,
            {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(flag ? 0 : 1)}};
}

std::string_view HelpdeskRequestName(std::uint8_t type) {
    return NameAt(HelpdeskRequestNames, type);
}

std::string_view HelpdeskReplyName(std::uint8_t type) {
    return NameAt(HelpdeskReplyNames, type);
}

std::optional<std::uint8_t> ParseHelpdeskReplyType(std::span<const std::uint8_t> payload) {
    return FirstByte(payload);
}

std::optional<Frame> KeyRequest(std::uint8_t function, std::uint8_t keyForm,
                                std::span<const std::uint8_t> key) {
    if (function != FCT_CHECK_KEY && function != FCT_SAVE_KEY) {
        return std::nullopt;
    }
    // Each key form has one exact key length, and an unknown form is refused by the last
    // condition. A key that is too short or too long is never padded or cut.
    if ((keyForm == KEY_FORM_TRANSMISSION && key.size() != TransmissionKeyLength) ||
        (keyForm == KEY_FORM_SHORT && key.size() != ShortKeyLength) ||
        (keyForm != KEY_FORM_TRANSMISSION && keyForm != KEY_FORM_SHORT)) {
        return std::nullopt;
    }
    // The payload has the same length for both forms; a key that does not fill it is followed by
    // zeros, and the form byte tells how much of it counts.
    Frame frame{BKMD_KEY_REQ, std::vector<std::uint8_t>(KeyRequestLength, 0)};
    frame.payload[0] = function;
    frame.payload[1] = keyForm;
    std::copy(key.begin(), key.end(), frame.payload.begin() + 2);
    return frame;
}

std::string_view KeyResultName(std::uint8_t result) {
    return NameAt(KeyResultNames, result);
}

std::optional<std::uint8_t> ParseKeyResult(std::span<const std::uint8_t> payload) {
    return FirstByte(payload);
}

Frame GsmProviderRequest() {
    return {BKMD_GSM_PROVIDER_REQ, {}};
}

Frame GsmProviderRequest(std::uint8_t selector) {
    // Same command as the overload without arguments; the two differ on the wire in whether the
    // one selector byte is present.
    return {BKMD_GSM_PROVIDER_REQ, {selector}};
}

Frame KeepAlive() {
    return {BKMD_REM_KEEPALIVE, {}};
}

// Server's own commands -----------------------------------------------------------------------

Frame ServerClock(std::uint32_t secondsSince1970, bool bigEndian) {
    Frame frame{SRV_UHR, std::vector<std::uint8_t>(4, 0)};
    // The caller must know the device's byte order, as nothing in the payload shows it: 0x01020304
    // goes out as 01 02 03 04 or as 04 03 02 01.
    if (bigEndian) {
        PutU32Be(frame.payload.data(), secondsSince1970);
    } else {
        PutU32(frame.payload.data(), secondsSince1970);
    }
    return frame;
}

Frame HistoryRequest() {
    // An empty payload is not the same as a value of 0, which the other overload sends as four
    // zero bytes.
    return {SRV_HISTORY, {}};
}

Frame HistoryRequest(std::uint32_t value, bool bigEndian) {
    Frame frame{SRV_HISTORY, std::vector<std::uint8_t>(4, 0)};
    if (bigEndian) {
        PutU32Be(frame.payload.data(), value);
    } else {
        PutU32(frame.payload.data(), value);
    }
    return frame;
}

Frame FJob(std::span<const std::uint8_t, FJobDigits> digits) {
    // The span type fixes the number of digits at FJobDigits, so no length test is needed here.
    // The bytes are copied without checking that they are digits.
    return {SRV_F_JOB, {digits.begin(), digits.end()}};
}

// Little-endian fields -------------------------------------------------------------------------

void PutU32(std::uint8_t* at, std::uint32_t value) {
    // Shifting gives the same result whatever the byte order of the host, and single-byte writes
    // work at odd positions such as payload index 7.
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t GetU32(const std::uint8_t* at) {
    // Widening comes before the shift because a byte is otherwise promoted to signed int, where
    // 0xFF shifted by 24 does not fit.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void PutU16(std::uint8_t* at, std::uint16_t value) {
    // Lowest byte first: 0x1234 is written as 34 12.
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetU16(const std::uint8_t* at) {
    // No widening is needed for two bytes, as the largest result, 0xFFFF, fits into an int; the
    // cast narrows it back.
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

} // namespace Geraetebefehle
