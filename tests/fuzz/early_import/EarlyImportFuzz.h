#pragma once

#include "codec/ConfigFile.h"
#include "codec/Dynaspeicherfkt.h"
#include "codec/EarlyFormat.h"
#include "tests/fuzz/FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One import of fuzzed bytes into a fresh document; whatever a file brought in, saving it again stays
// inside the current format.
template <typename Importer> void ImportFuzzed(std::span<const std::uint8_t> bytes, bool specialMode) {
    OptionBlock& options = ClearedRecord<OptionBlock>();
    std::vector<std::string> deviceNames;
    CodecContext context{.Image = ClearedRecord<ConfigImage>(), .Options = options};
    context.Settings.SpecialMode = specialMode;
    context.DeviceAnnouncementNames = &deviceNames;
    context.TimeStamp = [] { return std::uint32_t{1}; };
    Importer importer(context);
    importer.ReadBytes(bytes, ConfigImporter::ModeVersion);
    if (importer.ReadBytes(bytes, ConfigImporter::ModeDecode) != 1) {
        return;
    }
    options.DeviceFamily = 1;
    Dyna_Speicher_Fkt codec(context);
    codec.Encode();
    const auto file = codec.FileBytes(true);
    if (file && file->size() > ConfigFile::WriteLimit) {
        __builtin_trap();
    }
}

// The input with the header bytes a format checks set to pass, so that the decoders behind them run.
inline std::vector<std::uint8_t> WithHeader(std::span<const std::uint8_t> input, std::uint8_t formatByte,
                                            std::uint16_t version) {
    std::vector<std::uint8_t> file(input.begin(), input.end());
    if (file.size() < ConfigFile::VersionOffset + 2) {
        file.resize(ConfigFile::VersionOffset + 2, 0);
    }
    file[ConfigFile::BaseBlockOffset] = formatByte;
    file[ConfigFile::VersionOffset] = static_cast<std::uint8_t>(version);
    file[ConfigFile::VersionOffset + 1] = static_cast<std::uint8_t>(version >> 8);
    return file;
}
