#pragma once

#include "codec/CodecContext.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The program settings that the codec and the new-configuration build take, with the program's defaults.
struct ToolSettings {
    CodecSettings Codec{.MiwThresholds = {15, 15, 15}, .ZajThresholdA = 15, .ZajThresholdR = 6};
    std::int32_t AlarmBoxPort = 53240;
    std::string Slot2Password = "JVX"; // UTF-8
    std::int32_t PasswordRetries = 3;
    std::int32_t PasswordLockTime = 10;
};

// Reads the settings file as the program does. Empty when all were read, else the message: the file is
// missing, or a value is not a whole number.
std::string ReadToolSettings(const std::filesystem::path& file, ToolSettings& settings);
