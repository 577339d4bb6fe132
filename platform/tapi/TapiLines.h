#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Our stand-in for the telephony calls the server's TAPI line uses. The line devices are listed
// in "TapiLines.ini" of the working directory, one a line: "name = device path [init string]"
// is a Hayes modem on that port; "name = sim:<port>" is a simulated line whose calls connect to
// 127.0.0.1:<port>. Every call gets a byte stream (a descriptor) through lineGetIDA.

inline constexpr std::int32_t LINEERR_ALLOCATED = static_cast<std::int32_t>(0x80000001);
inline constexpr std::int32_t LINEERR_BADDEVICEID = static_cast<std::int32_t>(0x80000002);
inline constexpr std::int32_t LINEERR_CALLUNAVAIL = static_cast<std::int32_t>(0x80000005);
inline constexpr std::int32_t LINEERR_INCOMPATIBLEAPIVERSION = static_cast<std::int32_t>(0x8000000C);
inline constexpr std::int32_t LINEERR_INVALAPPHANDLE = static_cast<std::int32_t>(0x80000014);
inline constexpr std::int32_t LINEERR_INVALCALLHANDLE = static_cast<std::int32_t>(0x80000018);
inline constexpr std::int32_t LINEERR_INVALLINEHANDLE = static_cast<std::int32_t>(0x8000002B);
inline constexpr std::int32_t LINEERR_INVALPARAM = static_cast<std::int32_t>(0x80000032);
inline constexpr std::int32_t LINEERR_RESOURCEUNAVAIL = static_cast<std::int32_t>(0x8000004B);
inline constexpr std::int32_t LINEERR_STRUCTURETOOSMALL = static_cast<std::int32_t>(0x8000004D);
inline constexpr std::int32_t LINEERR_REINIT = static_cast<std::int32_t>(0x80000052);

inline constexpr std::uint32_t LINE_CALLSTATE = 2;
inline constexpr std::uint32_t LINE_REPLY = 12;
inline constexpr std::uint32_t LINECALLSTATE_IDLE = 0x1;
inline constexpr std::uint32_t LINECALLSTATE_CONNECTED = 0x100;
inline constexpr std::uint32_t LINECALLSTATE_PROCEEDING = 0x200;
inline constexpr std::uint32_t LINECALLSTATE_DISCONNECTED = 0x4000;
inline constexpr std::uint32_t LINEBEARERMODE_VOICE = 0x1;
inline constexpr std::uint32_t LINEMEDIAMODE_DATAMODEM = 0x10;
inline constexpr std::uint32_t STRINGFORMAT_ASCII = 1;
inline constexpr std::uint32_t STRINGFORMAT_BINARY = 4;
inline constexpr std::uint32_t LINECALLPRIVILEGE_OWNER = 4;
inline constexpr std::uint32_t LINECALLSELECT_CALL = 4;
inline constexpr std::uint32_t LINEINITIALIZEEXOPTION_USEEVENT = 2;

using HLINEAPP = std::uint32_t;
using HLINE = std::uint32_t;
using HCALL = std::uint32_t;

struct LineMessage {
    std::uint32_t Device = 0; // the call handle for LINE_CALLSTATE
    std::uint32_t MessageId = 0;
    std::uintptr_t CallbackInstance = 0;
    std::uint32_t Param1 = 0;
    std::uint32_t Param2 = 0;
    std::uint32_t Param3 = 0;
};

// A line device's capabilities, in the sizes a caller's buffer of `TotalSize` bytes takes.
struct LineDevCaps {
    std::uint32_t TotalSize = 0;
    std::uint32_t NeededSize = 0;
    std::uint32_t UsedSize = 0;
    std::uint32_t BearerModes = 0;
    std::uint32_t MediaModes = 0;
    std::uint32_t StringFormat = 0;
    std::uint32_t AddressModes = 0;
    std::uint32_t NumAddresses = 0;
    std::uint32_t MaxRate = 0;
    std::uint32_t DevCapFlags = 0;
    std::uint32_t MaxNumActiveCalls = 0;
    std::uint32_t ExtensionId[4] = {};
    std::uint32_t NumTerminals = 0;
    std::uint32_t TerminalTextEntrySize = 0;
    std::string LineName;
    std::string ProviderInfo;
    std::string SwitchInfo;
    std::vector<std::string> DeviceClasses;
};

// lineGetIDA's result: a string or binary value behind the sizes.
struct VarString {
    std::uint32_t TotalSize = 0;
    std::uint32_t NeededSize = 0;
    std::uint32_t UsedSize = 0;
    std::uint32_t StringFormat = 0;
    std::vector<std::uint8_t> Value;
};

// The lines of the stand-in are read from this file by lineInitializeExA.
inline constexpr const char* TapiLinesFileName = "TapiLines.ini";

std::int32_t lineInitializeExA(HLINEAPP* lineApp, const char* appName, std::uint32_t* numDevs,
                               std::uint32_t* apiVersion, std::uint32_t options);
std::int32_t lineNegotiateAPIVersion(HLINEAPP lineApp, std::uint32_t deviceId, std::uint32_t low,
                                     std::uint32_t high, std::uint32_t* apiVersion);
std::int32_t lineGetDevCapsA(HLINEAPP lineApp, std::uint32_t deviceId, std::uint32_t apiVersion,
                             LineDevCaps* caps);
std::int32_t lineOpenA(HLINEAPP lineApp, std::uint32_t deviceId, HLINE* line, std::uint32_t apiVersion,
                       std::uint32_t extVersion, std::uintptr_t callbackInstance, std::uint32_t privileges,
                       std::uint32_t mediaModes);
// The call parameters as one block; the destination is dialled. A positive request id: the call
// handle is filled, and LINE_REPLY carries it as its third parameter.
std::int32_t lineMakeCallA(HLINE line, HCALL* call, const char* destAddress, std::uint32_t countryCode,
                           const std::uint8_t* callParams, std::size_t paramsSize);
// "comm/datamodem" for a connected call: four bytes of descriptor (the caller closes it), then
// the device name.
std::int32_t lineGetIDA(HLINE line, std::uint32_t addressId, HCALL call, std::uint32_t select, VarString* id,
                        const char* deviceClass);
std::int32_t lineDrop(HCALL call, const char* userInfo, std::uint32_t size);
std::int32_t lineClose(HLINE line);
std::int32_t lineDeallocateCall(HCALL call);
// Waits for the next message (timeout in ms, 0xFFFFFFFF without limit); LINEERR_INVALAPPHANDLE
// after lineShutdown.
std::int32_t lineGetMessage(HLINEAPP lineApp, LineMessage* message, std::uint32_t timeout);
std::int32_t lineShutdown(HLINEAPP lineApp);
