#pragma once

#include "tests/codec/OldFormatFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Files of the formats 3.31 to 4.30 and 4.25, built from the formats' layout tables.

// S1/S2 of the configuration types 0-8 (type 8 only in format 4.25).
inline constexpr std::size_t SizeWordsAt[] = {1852, 2060, 2144, 1996, 2144, 2228, 1888, 1928, 1992};

// The option text: 23 numbers (number n at index n - 1), then 13 customer texts.
inline std::string OptionText(std::vector<std::pair<int, int>> numbers = {}) {
    std::vector<int> values(23, 0);
    values[1] = 1; // NSL channel
    values[2] = 1; // voice channel
    values[3] = 1; // SMS channel
    for (const auto& [number, value] : numbers) {
        values[static_cast<std::size_t>(number - 1)] = value;
    }
    std::string text;
    for (const int value : values) {
        text += std::to_string(value) + ";";
    }
    text += "Kunde Alt;";
    for (int i = 1; i < 13; ++i) {
        text += ";";
    }
    return text;
}

inline OldFormatFile File430(std::uint16_t version, int type, std::vector<std::pair<int, int>> options = {}) {
    OldFormatFile file(version, type, SizeWordsAt[type]);
    file.U8(20, 1); // sub-type 1 (type 2 with sub-type 0 is refused)
    file.U16(8, file.Text2(OptionText(std::move(options))));
    return file;
}

// An NSL target record of the name with link mode `linkMode` on path `pathBit`, kind 0.
inline std::uint16_t NamedNslTarget(OldFormatFile& file, const std::string& name, int linkMode, int pathBit = 0) {
    auto target = OldFormatFile::Blank(120);
    OldFormatFile::Put(target, 0, file.Text2(name), 2);
    target[28] = static_cast<std::uint8_t>(pathBit | linkMode << 1);
    return file.Record(target);
}
