#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts a row update writes into the site table from a configuration and a device.

// The format version word in hexadecimal digits with a point before the last two: 0x0610 gives
// "6.10". Empty for 0.
std::string FormatVersionWord(std::int32_t version);

// A configuration time stamp (local wall-clock seconds since 1970) as "hh:mm:ss   dd Mon yyyy".
std::string FormatTimeStamp(std::uint32_t localSeconds);

// The device's firmware version for LW_Vers: major "." two-digit minor; from the version text (its
// "V" dropped) when the combined number is 0; `current` when neither gives one.
std::string FirmwareVersion(int major, int minor, int combined, std::string_view versionText,
                            const std::string& current);

// The default path names of a configuration type 0-11 (empty where the type names none).
struct DefaultPathNames {
    std::string_view First;
    std::string_view Second;
};
DefaultPathNames DefaultPathsOf(int configType);
