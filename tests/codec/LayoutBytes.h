#pragma once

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
    LayoutBytes& U16(std::size_t at, unsigned value) {
        return U8(at, value & 0xFF).U8(at + 1, value >> 8 & 0xFF);
    }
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
    // As the records of OldFormatFile take them.
    operator const std::vector<std::uint8_t>&() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    void Fit(std::size_t size) {
        if (bytes_.size() < size) {
            bytes_.resize(size, 0);
        }
    }

    std::vector<std::uint8_t> bytes_;
};
