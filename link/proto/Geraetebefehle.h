#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The device command vocabulary: every group and command of the device frame
// protocol with its trace name, direction and payload layout, and small builders and parsers
// of the payloads. Multi-byte fields are little-endian unless a builder says otherwise.
namespace Geraetebefehle {

// ---------------------------------------------------------------------------------------------
// Groups and commands

inline constexpr std::uint8_t GROUP_BOOT = '0';    // boot kernel and firmware
inline constexpr std::uint8_t GROUP_CONTROL = '1'; // control
inline constexpr std::uint8_t GROUP_DATA = '2';    // data and service

// One request or answer: its group and command byte.
struct Command {
    std::uint8_t group;
    std::uint8_t command;
    friend constexpr bool operator==(Command, Command) = default;
};

// Group '0' (request and answer use the same command byte).
inline constexpr Command CMD_ENTER_BM{GROUP_BOOT, ' '};
inline constexpr Command CMD_GET_4KB{GROUP_BOOT, '!'};
inline constexpr Command CMD_PUT_DATA{GROUP_BOOT, '"'};
inline constexpr Command CMD_EXIT_BM{GROUP_BOOT, '#'};
inline constexpr Command CMD_ABORT{GROUP_BOOT, '$'};
inline constexpr Command CMD_PROTOKOLL{GROUP_BOOT, '%'};
inline constexpr Command STAT_REQ_DSIZE{GROUP_BOOT, '\''};

// Group '1'.
inline constexpr Command BCTRL_REQUSER{GROUP_CONTROL, 'A'};
inline constexpr Command BSTAT_USERSTR{GROUP_CONTROL, 'a'};
inline constexpr Command BCTRL_LOGIN{GROUP_CONTROL, 'B'};
inline constexpr Command BSTAT_ACK{GROUP_CONTROL, 'b'};
inline constexpr Command BSTAT_NAK{GROUP_CONTROL, 'c'};
inline constexpr Command BSTAT_NAK_PWD{GROUP_CONTROL, 'd'};
inline constexpr Command BCTRL_SOFTWARE{GROUP_CONTROL, 'C'};
inline constexpr Command BCTRL_UHR{GROUP_CONTROL, 'D'};
inline constexpr Command BCTRL_LOGOUT{GROUP_CONTROL, 'H'};
inline constexpr Command BCTRL_WEITERLEITEN{GROUP_CONTROL, 'I'};
// '1' 'i': the device asks to be identified. It has no trace name of its own; this one is ours.
inline constexpr Command BSTAT_IDENT_REQ{GROUP_CONTROL, 'i'};

// Group '2'.
inline constexpr Command DKMD_DAFCT{GROUP_DATA, 'D'};
inline constexpr Command BMLD_DATA_ACCESS{GROUP_DATA, 'f'};
inline constexpr Command BKMD_HELPCALL{GROUP_DATA, 'O'};
inline constexpr Command BKMD_SCHALT_REQ{GROUP_DATA, 'P'};
inline constexpr Command BKMD_HELPDESK{GROUP_DATA, 'Q'}; // the HDREQ_ requests
inline constexpr Command BMLD_HELPDESK{GROUP_DATA, 'q'};
inline constexpr Command BKMD_KEY_REQ{GROUP_DATA, 'S'};
inline constexpr Command BMLD_KEY_RESP{GROUP_DATA, 's'};
inline constexpr Command BKMD_GSM_PROVIDER_REQ{GROUP_DATA, 'T'};
inline constexpr Command BMLD_GSM_PROVIDER_RESP{GROUP_DATA, 't'};
inline constexpr Command BMLD_HELPDESK_END{GROUP_DATA, 'u'};
inline constexpr Command BKMD_REM_KEEPALIVE{GROUP_DATA, 'Z'};

// Commands only the server sends; their trace names are ours.
inline constexpr Command SRV_UHR{GROUP_CONTROL, 'F'};         // clock: 4-byte seconds since 1970
inline constexpr Command SRV_SERVICE_END{GROUP_CONTROL, 'J'}; // end of service, no data
inline constexpr Command SRV_F_JOB{GROUP_DATA, 'F'};          // 25 digit values of an F job
inline constexpr Command SRV_HISTORY{GROUP_DATA, 'H'};        // history: none or 4 bytes
inline constexpr Command SRV_J_COMMAND{GROUP_DATA, 'J'};      // no data

enum class Direction : std::uint8_t { ToDevice, FromDevice, Both };

struct CommandInfo {
    Command cmd;
    const char* traceName; // nullptr: traced under no name of its own
    Direction direction;
    // Payload length bounds (-1: no upper bound).
    int minPayload;
    int maxPayload;
};

// Every command of the device and the server's own ones, in protocol order.
std::span<const CommandInfo> AllCommands();
// The entry of a group and command byte, or nullptr.
const CommandInfo* FindCommand(Command cmd);
// The trace name ("BCTRL_REQUSER"), or an empty view when the command has none.
std::string_view TraceName(Command cmd);

// ---------------------------------------------------------------------------------------------
// Secrets: passwords and keys never reach a trace.

// The payload offset from which a frame's payload is secret, or nothing when it carries no
// secret: the login password ('1' 'B'), the key request ('2' 'S') and the password function of
// the service requests ('2' 'Q' type 2, whose password follows the type byte). The first payload
// byte decides for '2' 'Q'; pass nothing when it is not known yet.
std::optional<std::size_t> SecretPayloadStart(Command cmd, std::optional<std::uint8_t> firstPayloadByte);

// ---------------------------------------------------------------------------------------------
// Payloads

// A request or answer ready to be coded: command and payload.
struct Frame {
    Command cmd;
    std::vector<std::uint8_t> payload;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Group '0' -----------------------------------------------------------------------------------

inline constexpr std::uint8_t CAP_NUMBERED_FRAMES = 0x40; // device numbers its frames
inline constexpr std::uint8_t CAP_LARGE_CHUNKS = 0x20;    // device takes 750-byte firmware chunks
inline constexpr std::size_t LargeChunk = 750;
inline constexpr std::size_t SmallChunk = 250;

// '0' '%' with its one payload byte 0.
Frame ProtocolRequest();

struct ProtocolAnswer {
    std::uint8_t capability; // payload byte 0
    bool numbered() const { return (capability & CAP_NUMBERED_FRAMES) != 0; }
    bool largeChunks() const { return (capability & CAP_LARGE_CHUNKS) != 0; }
};
// The device's answer to '0' '%'; nothing when the payload is empty.
std::optional<ProtocolAnswer> ParseProtocolAnswer(std::span<const std::uint8_t> payload);

// '0' '"' with one firmware chunk of 1..750 bytes; nothing for an empty or larger chunk.
std::optional<Frame> PutData(std::span<const std::uint8_t> chunk);

// Abort codes of '0' '$' (index = code); their texts are the keys of section "MsgKernel".
inline constexpr int AbortCodeCount = 15;
// The language key of an abort code ("KE_LW_UPDATE_OK"), or an empty view for an unknown code.
std::string_view AbortCodeKey(int code);
// Payload byte 0 of '0' '$'; nothing when the payload is empty.
std::optional<std::uint8_t> ParseAbortCode(std::span<const std::uint8_t> payload);

// Group '1' -----------------------------------------------------------------------------------

Frame IdentificationRequest(); // '1' 'A'
// '1' 'B' with the password text as the device expects it (no terminator).
Frame Login(std::span<const std::uint8_t> password);
Frame Logout(); // '1' 'H'

// '1' 'C' with two bytes: the configuration program sends 0x0F 0x00; the server sends its
// activation delay and 0.
inline constexpr std::uint8_t ProgramSoftwareDelay = 0x0F;
Frame SoftwareRequest(std::uint8_t delay = ProgramSoftwareDelay);

// '1' 'D': date and time as six binary numbers.
struct ClockValue {
    std::uint8_t year; // two digits, 0..99
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
};
Frame Clock(const ClockValue& clock);
// The clock of a text "hh:mm:ss dd.mm.yyyy"; a field that is no number reads 0.
ClockValue ClockFromText(std::string_view text);
std::optional<ClockValue> ParseClock(std::span<const std::uint8_t> payload);

// '1' 'I': the configuration program sends it without payload; the server with 43 bytes:
// counter byte, the two number types, two 20-byte number fields (ASCII digits, zero filled).
inline constexpr std::size_t ForwardingLength = 43;
inline constexpr std::size_t ForwardingNumberField = 20;
Frame Forwarding();
std::optional<Frame> Forwarding(std::uint8_t counter, std::uint8_t firstType, std::uint8_t secondType,
                                std::string_view firstNumber, std::string_view secondNumber);

// Group '2' -----------------------------------------------------------------------------------

// DKMD_DAFCT data types.
inline constexpr std::uint8_t D_DATYP_CONFIG = 1;      // configuration image
inline constexpr std::uint8_t D_DATYP_ANNOUNCE = 2;    // announcements
inline constexpr std::uint8_t D_DATYP_KORVEL_PARA = 3; // configuration parameters (service session)
inline constexpr std::uint8_t D_DATYP_ZAJ_PROG = 4;    // ZAJ programme

// DKMD_DAFCT sub-codes.
inline constexpr std::uint8_t DKMD_DAFCT_WR_REQ = 1;
inline constexpr std::uint8_t DKMD_DAFCT_RD_REQ = 2;
inline constexpr std::uint8_t DKMD_DAFCT_STOP = 3;
inline constexpr std::uint8_t DKMD_DAFCT_GETSIZE = 4;
inline constexpr std::uint8_t DKMD_DAFCT_DELETE = 5;
inline constexpr std::uint8_t DKMD_DAFCT_READ = 6;
inline constexpr std::uint8_t DKMD_DAFCT_WRITE = 7;

inline constexpr std::size_t DataFunctionShortLength = 2;  // sub-codes 1-4
inline constexpr std::size_t DataFunctionRangeLength = 10; // sub-codes 5, 6
inline constexpr std::size_t DataWriteLength = 247;        // sub-code 7, whatever the count
inline constexpr std::size_t DataWriteMax = 240;

// The trace name of a sub-code ("DKMD_DAFCT_WRITE"), or an empty view.
std::string_view DataFunctionName(std::uint8_t subCode);

// Sub-codes 1-4: data type and sub-code. Nothing for another sub-code.
std::optional<Frame> DataFunction(std::uint8_t dataType, std::uint8_t subCode);
// Sub-codes 5 and 6: data type, sub-code, offset and length.
std::optional<Frame> DataFunctionRange(std::uint8_t dataType, std::uint8_t subCode, std::uint32_t offset,
                                       std::uint32_t length);
// Sub-code 7: data type, device offset, 1..240 data bytes; always 247 bytes.
std::optional<Frame> DataWrite(std::uint8_t dataType, std::uint32_t deviceOffset,
                               std::span<const std::uint8_t> data);

// A DKMD_DAFCT request taken apart (the device's side, the simulator, tests).
struct DataFunctionRequest {
    std::uint8_t dataType;
    std::uint8_t subCode;
    std::uint32_t offset;               // sub-codes 5-7
    std::uint32_t length;               // sub-codes 5, 6
    std::span<const std::uint8_t> data; // sub-code 7: the count's bytes
};
std::optional<DataFunctionRequest> ParseDataFunction(std::span<const std::uint8_t> payload);

// BMLD_DATA_ACCESS answer kinds.
inline constexpr std::uint8_t DMLD_VFCT_SIZE = 1;
inline constexpr std::uint8_t DMLD_VFCT_READ = 2;
inline constexpr std::uint8_t DMLD_VFCT_CFGRES = 3;
std::string_view DataAnswerName(std::uint8_t kind);

struct DataAccessAnswer {
    std::uint8_t dataType;
    std::uint8_t kind;
    std::uint32_t totalSize = 0;        // SIZE
    std::uint32_t secondSize = 0;       // SIZE
    std::uint32_t offset = 0;           // READ
    std::span<const std::uint8_t> data; // READ: the count's bytes
    bool accepted = false;              // CFGRES
};
// Nothing when the payload is too short for its kind, when a READ's count passes the payload's
// end, or for an unknown kind.
std::optional<DataAccessAnswer> ParseDataAccess(std::span<const std::uint8_t> payload);
// The device's side of the answers.
Frame DataSizeAnswer(std::uint8_t dataType, std::uint32_t totalSize, std::uint32_t secondSize);
std::optional<Frame> DataReadAnswer(std::uint8_t dataType, std::uint32_t offset,
                                    std::span<const std::uint8_t> data);
Frame DataConfigResult(std::uint8_t dataType, bool accepted);

// '2' 'O' BKMD_HELPCALL, 27 bytes: two values and a text of at most 24 characters, NUL
// terminated, the rest zero. Nothing for a longer text.
inline constexpr std::size_t HelpCallLength = 27;
inline constexpr std::size_t HelpCallTextMax = 24;
std::optional<Frame> HelpCall(std::uint8_t first, std::uint8_t second, std::string_view text);

// '2' 'P' BKMD_SCHALT_REQ: the value's low byte, then 1 when the flag is clear and 0 when set.
Frame SwitchRequest(std::uint16_t value, bool flag);

// '2' 'Q' request types and '2' 'q' reply types.
inline constexpr std::uint8_t HDREQ_CHECK_RECHT = 0;
inline constexpr std::uint8_t HDREQ_HISTORY = 1;
inline constexpr std::uint8_t HDREQ_PWD_FCT = 2;
inline constexpr std::uint8_t HDREQ_SYSTEM_INFO = 3;
inline constexpr std::uint8_t HDREQ_TEXT = 4;
inline constexpr std::uint8_t HDREQ_STATUS_INFO = 5;
inline constexpr std::uint8_t HDREQ_SIMULATION = 6;
inline constexpr std::uint8_t HDREQ_CONSOLE = 7;
inline constexpr std::uint8_t HDREQ_ZIELE = 8;
inline constexpr std::uint8_t HDREQ_DEBUG = 9;
inline constexpr std::uint8_t HDREQ_GPRS_PPP_DISC = 10;
inline constexpr std::uint8_t HDREQ_VPN = 11;
inline constexpr std::uint8_t HDREQ_ZAJ_MESS = 12;
std::string_view HelpdeskRequestName(std::uint8_t type);

inline constexpr std::uint8_t HD_SYSTEM_INFO = 0;
inline constexpr std::uint8_t HD_TEXT = 1;
inline constexpr std::uint8_t HD_STATUS_SYSTEM = 2;
inline constexpr std::uint8_t HD_STATUS_GER = 3;
inline constexpr std::uint8_t HD_KONFIG_IO = 4;
inline constexpr std::uint8_t HD_KONFIG_ZIELE = 5;
inline constexpr std::uint8_t HD_SYSCHK_RESP = 6;
inline constexpr std::uint8_t HD_INBCHK_RESP = 7;
inline constexpr std::uint8_t HD_KONFIG_IO_BER = 8;
inline constexpr std::uint8_t HD_STATUS_IPDEV = 9;
inline constexpr std::uint8_t HD_ZAJ_MESS_RES = 10;
std::string_view HelpdeskReplyName(std::uint8_t type);
// Payload byte 0 of '2' 'q'; nothing when the payload is empty.
std::optional<std::uint8_t> ParseHelpdeskReplyType(std::span<const std::uint8_t> payload);

// '2' 'S' BKMD_KEY_REQ, 28 bytes: function, key form, the key (24 or 18 bytes), zero filled.
inline constexpr std::uint8_t FCT_CHECK_KEY = 1;
inline constexpr std::uint8_t FCT_SAVE_KEY = 2;
inline constexpr std::uint8_t KEY_FORM_TRANSMISSION = 0; // the 24-byte transmission key
inline constexpr std::uint8_t KEY_FORM_SHORT = 1;        // the 18-byte key
inline constexpr std::size_t KeyRequestLength = 28;
inline constexpr std::size_t TransmissionKeyLength = 24;
inline constexpr std::size_t ShortKeyLength = 18;
// Nothing when the key's length does not fit the form or the function is unknown.
std::optional<Frame> KeyRequest(std::uint8_t function, std::uint8_t keyForm,
                                std::span<const std::uint8_t> key);

// '2' 's' BMLD_KEY_RESP results.
inline constexpr std::uint8_t KCHK_KEY_VALID = 1;
inline constexpr std::uint8_t KCHK_NOT_POSSIBLE = 2;
inline constexpr std::uint8_t KCHK_KEY_UNKNOWN = 3;
inline constexpr std::uint8_t KCHK_KEY_WRONG = 4;
std::string_view KeyResultName(std::uint8_t result);
std::optional<std::uint8_t> ParseKeyResult(std::span<const std::uint8_t> payload);

// '2' 'T': without payload, or with one byte for configuration type 11.
Frame GsmProviderRequest();
Frame GsmProviderRequest(std::uint8_t selector);

Frame KeepAlive(); // '2' 'Z'

// Server's own commands -----------------------------------------------------------------------

// '1' 'F' with the time as seconds since 1970, little-endian unless the device type is big-endian.
Frame ServerClock(std::uint32_t secondsSince1970, bool bigEndian = false);
// '2' 'H' without data, or with the 4-byte history value.
Frame HistoryRequest();
Frame HistoryRequest(std::uint32_t value, bool bigEndian = false);
// '2' 'F' with the 25 digit values of an F job.
inline constexpr std::size_t FJobDigits = 25;
Frame FJob(std::span<const std::uint8_t, FJobDigits> digits);

// Little-endian fields -------------------------------------------------------------------------

void PutU32(std::uint8_t* at, std::uint32_t value);
std::uint32_t GetU32(const std::uint8_t* at);
void PutU16(std::uint8_t* at, std::uint16_t value);
std::uint16_t GetU16(const std::uint8_t* at);

} // namespace Geraetebefehle
