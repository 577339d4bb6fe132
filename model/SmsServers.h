#pragma once

#include <array>
#include <cstdint>

// The SMS servers an SMS target can use, by the code stored in its record: the device's own GSM modem, or
// one of the SMS service centres named in the program settings.
inline constexpr std::int32_t SmsServerGsmModem = 1;

struct SmsServerKey {
    const char* Key; // settings key of the centre's name
    std::int32_t Code;
};

// In the order the lists offer them. "ServTxt0 " has its trailing blank and shares the GSM modem's code.
inline constexpr std::array<SmsServerKey, 7> SmsServerKeys{{
    {"None", 0},
    {"ServTxt0 ", 1},
    {"ServTxt1", 3},
    {"ServTxt2", 2},
    {"ServTxt3", 4},
    {"ServTxt4", 5},
    {"ServTxt5", 6},
}};

// The settings section of the service centres: that of the analogue path in the types with one.
inline const char* SmsServerSection(std::int32_t configType) {
    return configType >= 4 && configType <= 6 ? "ServerPstn" : "Server";
}

// Whether the configuration type has a GSM path, so its SMS can go over the device's own modem.
inline bool HasGsmModem(std::int32_t configType) {
    return configType == 1 || configType == 3 || configType == 4 || configType == 10 || configType == 11;
}
