#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A configuration file of an older format, built byte by byte from the layout tables of the formats
// 2.115 (never by the program's writer): fields at their file offsets, a record area behind the size
// words S1 and S2, the two string pools and the announcement name table at L + 2.
class OldFormatFile {
public:
    // `sizeWordsAt`: the file offset of S1 and S2 for the configuration type.
    OldFormatFile(std::uint16_t version, int configType, std::size_t sizeWordsAt)
        : sizeWordsAt_(sizeWordsAt), head_(sizeWordsAt + 4, 0), records_(4, 0), pool1_(1, 0), pool2_(1, 0) {
        U16(14, version);
        U8(5, static_cast<std::uint32_t>(configType));
    }

    void U8(std::size_t at, std::uint32_t value) { Put(head_, at, value, 1); }
    void U16(std::size_t at, std::uint32_t value) { Put(head_, at, value, 2); }
    void U32(std::size_t at, std::uint32_t value) { Put(head_, at, value, 4); }
    void Bytes(std::size_t at, std::string_view bytes) {
        std::copy(bytes.begin(), bytes.end(), head_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // A record of the record area (4-byte aligned); its offset.
    std::uint16_t Record(const std::vector<std::uint8_t>& bytes) {
        records_.resize((records_.size() + 3) / 4 * 4, 0);
        const auto at = static_cast<std::uint16_t>(records_.size());
        records_.insert(records_.end(), bytes.begin(), bytes.end());
        return at;
    }
    static std::vector<std::uint8_t> Blank(std::size_t size) { return std::vector<std::uint8_t>(size, 0); }
    static void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::uint16_t Text1(std::string_view text) { return Text(pool1_, text); }
    std::uint16_t Text2(std::string_view text) { return Text(pool2_, text); }

    // The names of the announcement name table, entries of `entrySize` bytes.
    void Names(std::vector<std::string> names, std::size_t entrySize) {
        names_ = std::move(names);
        entrySize_ = entrySize;
    }

    // The whole file with S1, S2, the image length and the checksum (the sum of bytes 2 to L - 1).
    std::vector<std::uint8_t> File() const {
        std::vector<std::uint8_t> file = head_;
        Put(file, sizeWordsAt_, records_.size(), 2);
        Put(file, sizeWordsAt_ + 2, records_.size() + pool1_.size(), 2);
        file.insert(file.end(), records_.begin(), records_.end());
        file.insert(file.end(), pool1_.begin(), pool1_.end());
        file.insert(file.end(), pool2_.begin(), pool2_.end());
        const std::size_t length = file.size();
        Put(file, 2, length, 2);
        unsigned sum = 0;
        for (std::size_t i = 2; i < length; ++i) {
            sum += file[i];
        }
        Put(file, 0, sum, 2);
        file.resize(length + 2, 0);
        for (const std::string& name : names_) {
            std::vector<std::uint8_t> entry(entrySize_, 0);
            std::copy_n(name.begin(), std::min(name.size(), entrySize_ - 1), entry.begin());
            file.insert(file.end(), entry.begin(), entry.end());
        }
        return file;
    }

private:
    static std::uint16_t Text(std::vector<std::uint8_t>& pool, std::string_view text) {
        const auto at = static_cast<std::uint16_t>(pool.size());
        pool.insert(pool.end(), text.begin(), text.end());
        pool.push_back(0);
        return at;
    }

    std::size_t sizeWordsAt_;
    std::vector<std::uint8_t> head_;
    std::vector<std::uint8_t> records_;
    std::vector<std::uint8_t> pool1_;
    std::vector<std::uint8_t> pool2_;
    std::vector<std::string> names_;
    std::size_t entrySize_ = 50;
};
