#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the records and strings of an encoded image by the file layout: the record area of each
// configuration type starts at a fixed file offset, with the sizes S1 and S2 in the four bytes before it.
class ImageRecords {
public:
    ImageRecords(const std::vector<std::uint8_t>& file, int configType)
        : file_(file), area_(RecordAreaOffsets.at(static_cast<std::size_t>(configType))) {}

    // The u16 directory slot at a file offset of the base block.
    unsigned Slot(std::size_t fileOffset) const { return U16(fileOffset); }

    // `size` bytes of the record at a record offset (empty when it does not lie in the file).
    std::vector<std::uint8_t> Record(unsigned offset, std::size_t size) const {
        const std::size_t at = area_ + offset;
        if (offset == 0 || at + size > file_.size()) {
            return {};
        }
        return {file_.begin() + static_cast<std::ptrdiff_t>(at),
                file_.begin() + static_cast<std::ptrdiff_t>(at + size)};
    }

    std::string String1(unsigned offset) const { return Text(area_ + U16(area_ - 4), offset); }
    std::string String2(unsigned offset) const { return Text(area_ + U16(area_ - 2), offset); }

private:
    // File offset of the record area by configuration type 0-11.
    static constexpr std::array<std::size_t, 12> RecordAreaOffsets{1844, 2056, 2152, 2004, 2140, 2236,
                                                                   1884, 1840, 1892, 1748, 1652, 1744};

    unsigned U16(std::size_t at) const { return static_cast<unsigned>(file_.at(at) | file_.at(at + 1) << 8); }

    std::string Text(std::size_t pool, unsigned offset) const {
        if (offset == 0) {
            return {};
        }
        std::string text;
        for (std::size_t at = pool + offset; file_.at(at) != 0; ++at) {
            text += static_cast<char>(file_.at(at));
        }
        return text;
    }

    const std::vector<std::uint8_t>& file_;
    std::size_t area_;
};

// Little-endian fields of expected records.
inline void Put16(std::vector<std::uint8_t>& record, std::size_t at, unsigned value) {
    record.at(at) = static_cast<std::uint8_t>(value);
    record.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        record.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline unsigned Get16(const std::vector<std::uint8_t>& record, std::size_t at) {
    return static_cast<unsigned>(record.at(at) | record.at(at + 1) << 8);
}
