#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The CAPI 2.0 messages of the server's ISDN line, encoded and decoded field by field as the
// CAPI 2.0 standard lays them out: an 8-byte header (total length, application id, command,
// subcommand, message number), then the parameters, little-endian. A struct is a length byte
// and its contents (255 or more bytes: 0xFF and a 16-bit length).

// A CAPI struct with its length byte; {0} is the empty struct.
using CapiStruct = std::vector<std::uint8_t>;

enum CapiCommand : std::uint8_t {
    CapiCmdAlert = 0x01,
    CapiCmdConnect = 0x02,
    CapiCmdConnectActive = 0x03,
    CapiCmdDisconnect = 0x04,
    CapiCmdListen = 0x05,
    CapiCmdInfo = 0x08,
    CapiCmdConnectB3 = 0x82,
    CapiCmdConnectB3Active = 0x83,
    CapiCmdDisconnectB3 = 0x84,
    CapiCmdDataB3 = 0x86,
};

enum CapiSubcommand : std::uint8_t {
    CapiReq = 0x80,
    CapiConf = 0x81,
    CapiInd = 0x82,
    CapiResp = 0x83,
};

inline constexpr std::size_t CapiHeaderLength = 8;
inline constexpr std::size_t CapiMessageMax = 2048;

// The B protocol struct of CONNECT_REQ and CONNECT_RESP.
struct CapiBProtocol {
    bool Present = false; // false: the empty struct (the controller's default)
    std::uint16_t B1 = 0;
    std::uint16_t B2 = 0;
    std::uint16_t B3 = 0;
    CapiStruct B1Configuration{0};
    CapiStruct B2Configuration{0};
    CapiStruct B3Configuration{0};
    CapiStruct GlobalConfiguration{0};
};

// One message; each command uses the fields of its layout, the others stay at their defaults.
struct CapiMessage {
    std::uint16_t ApplId = 0;
    std::uint8_t Command = 0;
    std::uint8_t Subcommand = 0;
    std::uint16_t Number = 0;
    std::uint32_t Address = 0; // controller, PLCI or NCCI
    std::uint16_t Info = 0;
    std::uint16_t Reject = 0;
    std::uint16_t Reason = 0;
    std::uint16_t ReasonB3 = 0;
    std::uint16_t CipValue = 0;
    std::uint16_t InfoNumber = 0;
    std::uint32_t InfoMask = 0;
    std::uint32_t CipMask = 0;
    std::uint32_t CipMask2 = 0;
    CapiStruct CalledPartyNumber{0};
    CapiStruct CallingPartyNumber{0};
    CapiStruct CalledPartySubaddress{0};
    CapiStruct CallingPartySubaddress{0};
    CapiStruct SecondCallingPartyNumber{0};
    CapiStruct ConnectedNumber{0};
    CapiStruct ConnectedSubaddress{0};
    CapiBProtocol BProtocol;
    CapiStruct Bc{0};
    CapiStruct Llc{0};
    CapiStruct Hlc{0};
    CapiStruct AdditionalInfo{0};
    CapiStruct InfoElement{0};
    CapiStruct Ncpi{0};
    // DATA_B3: the data stay where the pointer shows; on 64-bit systems the pointer travels in
    // the 64-bit field behind the flags and the 32-bit field is 0.
    const std::uint8_t* Data = nullptr;
    std::uint16_t DataLength = 0;
    std::uint16_t DataHandle = 0;
    std::uint16_t Flags = 0;
};

// The message in `out`; false for a command this codec does not know or a message above
// CapiMessageMax bytes.
bool EncodeCapiMessage(const CapiMessage& message, std::vector<std::uint8_t>& out);

// Reads a message of at most `available` bytes; its own length field bounds every read. False
// for an unknown command, a length beyond `available` or a field that runs past the end.
bool DecodeCapiMessage(const std::uint8_t* bytes, std::size_t available, CapiMessage& message);

// The total length in the header of a message (at least 2 bytes).
std::uint16_t CapiMessageLength(const std::uint8_t* bytes);

// The contents of a struct without its length byte.
std::vector<std::uint8_t> CapiStructContents(const CapiStruct& capiStruct);
// A struct of the given contents.
CapiStruct MakeCapiStruct(const std::vector<std::uint8_t>& contents);
