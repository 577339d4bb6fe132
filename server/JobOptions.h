#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <span>
#include <string_view>

// The '&' options of a configurator's command line, the dial string and the small readers
// they use. Every reader takes the text right after its option letters.

inline constexpr std::size_t FJobDigitCount = 25;
inline constexpr std::size_t SendFileNameMax = 259;
inline constexpr std::uint8_t DefaultDialConnectionKind = 18;
inline constexpr int HelpCallSlotsFull = 263;

// Reads the options of a command line into the connection (with bAufgInUse held): 1 when an
// option was taken, 0 when none, -1 on an error. `local` is true for a configurator on this PC.
int ParseJobString(DeviceConnection& record, std::string_view line, bool local);

// Number text, line type and connection kind of a dial string; nothing once the line type is set.
void ParseDialString(DeviceConnection& record, std::string_view text);
// The connection kind from the suffix C<n> of a dial string or call, else `defaultKind`.
void ParseConnectionKind(DeviceConnection& record, std::uint8_t defaultKind, std::string_view text);

// "&W": the two numbers of a call forwarding; false when invalid.
bool ParseForwardingNumbers(DeviceConnection& record, std::string_view text);
// Pairs of hex digits up to a character below '0'; the count, or minus the count read so far
// on a broken pair or when the buffer is full.
int ParseHexBytes(std::string_view text, std::span<std::uint8_t> buffer);
// Hex digits up to the first other character, wrapping at 32 bits; false when there is none.
bool ParseHexNumber(std::string_view text, std::uint32_t& value);

// "&P" in a job string: firmware module index ('M' 0-3) and activation delay ('Z' hhmm).
void ParseFirmwareOptions(DeviceConnection& record, std::string_view jobString);
// Opens the firmware file "rb" as the connection's open file; false when it does not open or
// lies outside the working directory's tree.
bool OpenFirmwareFile(DeviceConnection& record, std::string_view path);
// Digits after the first blank of the text, at most 25, as the values of the 'F' digits.
void ReadForwardDigits(DeviceConnection& record, std::string_view text);

void StoreExpectedSerial(DeviceConnection& record, std::string_view text); // "&S"
void StoreDevicePassword(DeviceConnection& record, std::string_view text); // "&N"
void StoreNumberOption(DeviceConnection& record, std::string_view text);   // "&L"
// "&D": the file-header option '?' and, when `takePath`, the send-list file name.
void ParseFileNameOption(DeviceConnection& record, std::string_view text, bool takePath);
void ParseFileTypeOption(DeviceConnection& record, std::string_view text); // "&d"

// Sets the PC's clock from "&U" (14 digits DDMMYYYYhhmmss, local time) or "&u" (8 hex digits,
// UTC seconds since 1970); a refusal is logged. True when the clock was set.
bool SetServerClock(std::string_view text, bool utc);
