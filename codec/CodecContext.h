#pragma once

#include "model/ConfigImage.h"
#include "model/ImageDefaults.h"
#include "model/OptionBlock.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class LanguageTexts;
class TraceLog;

// Program settings that change how an image is encoded or read.
struct CodecSettings {
    bool SpecialMode = false;
    bool AlarmBoxMode = false;
    // The service center's read mode: a file of a newer version is reported in the trace log only.
    bool ReadMode = false;
    std::array<std::int32_t, 3> MiwThresholds{}; // [Sonderfunktion] MIWSchwellwert1-3
    std::int32_t ZajThresholdA = 0;              // [Sonderfunktion] ZAJSchwellwertA
    std::int32_t ZajThresholdR = 0;              // [Sonderfunktion] ZAJSchwellwertR

    ImageDefaultSettings DefaultSettings() const { return {SpecialMode, ZajThresholdA, ZajThresholdR}; }
};

// A message for the user: the language key it comes from and the composed text (UTF-8).
struct CodecMessage {
    std::string Section;
    std::string Key;
    std::string Text;
};

// What one encoding or reading works on and reports to.
struct CodecContext {
    ConfigImage& Image;
    OptionBlock& Options;
    CodecSettings Settings{};
    const LanguageTexts* Texts = nullptr; // null: every text is "**"
    TraceLog* Log = nullptr;
    std::function<void(const CodecMessage&)> ShowMessage{};
    // Restores the snapshot after the reader has rejected a file it had started to decode.
    std::function<void()> RevertToSaved{};
    // Selects tree nodes 0 and 1 again after an importer has rejected a file.
    std::function<void()> ReselectTree{};
    // The program folder; the default image file is "Konfig.bin" in it.
    std::filesystem::path ProgramDirectory{};
    // The announcement table in slot order (Windows-1252); its positions are the announcement numbers.
    std::span<const std::string> AnnouncementNames{};
    // Receives the 256 announcement names of a file read; null when they are not to be taken.
    std::vector<std::string>* DeviceAnnouncementNames = nullptr;
    // The time stamp of an encoding; unset: the local time now.
    std::function<std::uint32_t()> TimeStamp{};
};
