#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The record area and the two string pools of an image being decoded. Every record and string is
// checked to lie inside its area or pool; one that does not yields nothing and marks the image damaged,
// so a decoder never reads past the image.
class RecordView {
public:
    RecordView(std::span<const std::uint8_t> records, std::span<const std::uint8_t> pool1,
               std::span<const std::uint8_t> pool2);

    // The `length` bytes of the record at `offset`; empty for offset 0.
    std::span<const std::uint8_t> Record(std::uint16_t offset, std::size_t length);
    // The NUL-terminated text at `offset` of pool 1 or 2; empty for offset 0.
    std::string String1(std::uint16_t offset);
    std::string String2(std::uint16_t offset);
    // The pool-1 text whose offset a record holds in its bytes 2-3; empty for record offset 0.
    std::string RecordText(std::uint16_t recordOffset);

    bool Damaged() const { return damaged_; }

private:
    std::string String(std::span<const std::uint8_t> pool, std::uint16_t offset);

    std::span<const std::uint8_t> records_;
    std::span<const std::uint8_t> pool1_;
    std::span<const std::uint8_t> pool2_;
    bool damaged_ = false;
};
