#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The announcement names behind the image of a customer file: entries of 50 bytes, each a
// NUL-terminated name padded with zeros.
inline constexpr std::size_t AnnouncementEntrySize = 50;
inline constexpr std::size_t FileAnnouncementNameCount = 256;

// 1-based position of the name among the first 256 names of the table; 0 for an empty or unlisted name.
int FindAnnouncementIndex(std::span<const std::string> table, std::string_view name);

// The names up to the first empty one (at most 256, each cut to 49 characters), then one zero entry;
// nothing when there is no name.
std::vector<std::uint8_t> EncodeAnnouncementNameTable(std::span<const std::string> table);

// The 256 names of a table; entries beyond the bytes given are empty.
std::vector<std::string> DecodeAnnouncementNameTable(std::span<const std::uint8_t> bytes);
