#pragma once

#include "codec/ByteOrder.h"
#include "codec/Dynaspeicherfkt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes of a layout table filled field by field, little-endian; the buffer grows as fields are put.
class LayoutBytes {
public:
    explicit LayoutBytes(std::size_t size = 0) : bytes_(size, 0) {}

    LayoutBytes& U8(std::size_t at, unsigned value) {
        Fit(at + 1);
        bytes_[at] = static_cast<std::uint8_t>(value);
        return *this;
    }
    LayoutBytes& U16(std::size_t at, unsigned value) { return U8(at, value & 0xFF).U8(at + 1, value >> 8 & 0xFF); }
    LayoutBytes& U32(std::size_t at, std::uint32_t value) {
        return U16(at, value & 0xFFFF).U16(at + 2, value >> 16);
    }
    // The text and its NUL.
    LayoutBytes& Text(std::size_t at, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            U8(at + i, static_cast<std::uint8_t>(text[i]));
        }
        return U8(at + text.size(), 0);
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    void Fit(std::size_t size) {
        if (bytes_.size() < size) {
            bytes_.resize(size, 0);
        }
    }

    std::vector<std::uint8_t> bytes_;
};

// A configuration file of an older format built from its layout tables: the head (checksum and length
// words, base block and type blocks) addressed by file offset, then the size words, the record area and
// the two pools, then the announcement name table.
class EarlyFileBuilder {
public:
    explicit EarlyFileBuilder(std::size_t sizeWordsAt) : sizeWordsAt_(sizeWordsAt), head_(sizeWordsAt) {}

    LayoutBytes& Head() { return head_; }

    // Offset of the appended record (records start on a multiple of 4; offset 0 is never used).
    std::uint16_t Record(const LayoutBytes& record) {
        const std::size_t at = std::max<std::size_t>((records_.size() + 3) / 4 * 4, 4);
        records_.resize(at, 0);
        records_.insert(records_.end(), record.Bytes().begin(), record.Bytes().end());
        return static_cast<std::uint16_t>(at);
    }
    std::uint16_t Text1(const std::string& text) { return Add(pool1_, text); }
    std::uint16_t Text2(const std::string& text) { return Add(pool2_, text); }

    void Names(std::vector<std::string> names, std::size_t entrySize) {
        names_ = std::move(names);
        nameSize_ = entrySize;
    }

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> file = head_.Bytes();
        file.resize(sizeWordsAt_, 0);
        const std::size_t s1 = records_.size();
        const std::size_t s2 = s1 + pool1_.size();
        file.resize(sizeWordsAt_ + 4, 0);
        PutU16(file, sizeWordsAt_, static_cast<std::uint32_t>(s1));
        PutU16(file, sizeWordsAt_ + 2, static_cast<std::uint32_t>(s2));
        file.insert(file.end(), records_.begin(), records_.end());
        file.insert(file.end(), pool1_.begin(), pool1_.end());
        file.insert(file.end(), pool2_.begin(), pool2_.end());
        const std::size_t length = file.size();
        PutU16(file, 2, static_cast<std::uint32_t>(length));
        PutU16(file, 0, Dyna_Speicher_Fkt::Checksum16(file));
        file.resize(length + 2, 0);
        for (const std::string& name : names_) {
            std::vector<std::uint8_t> entry(nameSize_, 0);
            std::copy_n(name.begin(), std::min(name.size(), nameSize_ - 1), entry.begin());
            file.insert(file.end(), entry.begin(), entry.end());
        }
        return file;
    }

private:
    static std::uint16_t Add(std::vector<std::uint8_t>& pool, const std::string& text) {
        if (pool.empty()) {
            pool.push_back(0);
        }
        const std::size_t at = pool.size();
        pool.insert(pool.end(), text.begin(), text.end());
        pool.push_back(0);
        return static_cast<std::uint16_t>(at);
    }

    std::size_t sizeWordsAt_;
    LayoutBytes head_;
    std::vector<std::uint8_t> records_;
    std::vector<std::uint8_t> pool1_;
    std::vector<std::uint8_t> pool2_;
    std::vector<std::string> names_;
    std::size_t nameSize_ = 21;
};
