/*
 * Looks up, packs and unpacks announcement names as a flat table of fixed-size, zero-padded
 * entries. Position is what ties the three functions together: entry i holds the name numbered i +
 * 1, so decoding keeps empty entries in place.
 */
#include "codec/AnnouncementNameTable.h"

#include <algorithm>

int FindAnnouncementIndex(std::span<const std::string> table, std::string_view name) {
    // Without this check an empty name would match the first blank entry and get a number.
    if (name.empty()) {
        return 0;
    }
    const std::size_t count = std::min(table.size(), FileAnnouncementNameCount);
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::vector<std::uint8_t> EncodeAnnouncementNameTable(std::span<const std::string> table) {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    while (count < table.size() && count < FileAnnouncementNameCount && !table[count].empty()) {
        ++count;
    }
    if (count == 0) {
        return bytes;
    }
    // The zero fill supplies the padding, the NULs and the closing entry. Two names give 150
    // bytes, the last 50 all zero.
    bytes.resize((count + 1) * AnnouncementEntrySize, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = table[i];
        const std::size_t length = std::min(name.size(), AnnouncementEntrySize - 1);
        std::copy_n(name.begin(), length,
                    bytes.begin() + static_cast<std::ptrdiff_t>(i * AnnouncementEntrySize));
    }
    return bytes;
}

std::vector<std::string> DecodeAnnouncementNameTable(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> names(FileAnnouncementNameCount);
    for (std::size_t i = 0; i < FileAnnouncementNameCount; ++i) {
        const std::size_t start = i * AnnouncementEntrySize;
        if (start >= bytes.size()) {
            break;
        }
        // The last entry may be partial: of 120 bytes, entry 2 gets the 20 from offset 100, and
        // entry 3 would start at 150, so the loop stops.
        const auto entry = bytes.subspan(start, std::min(AnnouncementEntrySize - 1, bytes.size() - start));
        names[i].assign(entry.begin(), std::find(entry.begin(), entry.end(), 0));
    }
    return names;
}
