#pragma once

#include "model/ConfigImage.h"
#include "model/ImageDefaults.h"
#include "model/OptionBlock.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a new configuration is made of: the chosen type, the program's modes and the texts the new image
// starts with (Windows-1252).
struct NewConfigurationChoice {
    int ConfigType = 0;
    int IpType = 0; // the sub-type; taken only for the types that have one (HasIpType)
    bool SpecialMode = false;
    bool AlarmBoxMode = false;
    ImageDefaultSettings Defaults{};
    std::string SystemName;
    std::string Password1; // clear text of password slot 1
    std::string Password2; // clear text of password slot 2
    // Used in alarm-box mode only.
    std::int32_t AlarmBoxPort = 0;
    std::string AlarmBoxPortText; // the two alarm-box ports are described by it with "1" and "2" appended
    std::int32_t PasswordRetries = 0;
    std::int32_t PasswordLockTime = 0;
};

// The configuration types whose new configuration takes an IP type.
bool HasIpType(int configType);

// The IP types offered for a configuration type, in list order (the first is preselected): 2 (secure),
// 1 (intranet) and, for the types 3, 7 and 9, 5 (dual IP).
std::vector<int> OfferedIpTypes(int configType);

// The board families shown for a configuration type ("QXI", "QXA", "QXL"); empty for an unknown type.
// They are shown only: a new configuration always has device family 2.
std::span<const std::string_view> BoardFamilies(int configType);

// Replaces image and options by a complete new configuration of the chosen type. Returns whether PPP
// remote access is offered for it.
bool BuildNewConfiguration(ConfigImage& image, OptionBlock& options, const NewConfigurationChoice& choice);
