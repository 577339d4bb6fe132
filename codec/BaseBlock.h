#pragma once

#include "codec/ConfigFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The fixed block at file offset 4 of every image, addressed by file offset as the layout tables give
// them. Fields outside the block are neither written nor read (they read as 0).
class BaseBlock {
public:
    static constexpr std::size_t Size = ConfigFile::BaseBlockSize;

    BaseBlock() = default;
    // Copies the block from the bytes of an image that start at file offset 4.
    explicit BaseBlock(std::span<const std::uint8_t> bytes);

    void Clear();

    void PutU8(std::size_t fileOffset, std::uint32_t value);
    void PutU16(std::size_t fileOffset, std::uint32_t value);
    void PutU32(std::size_t fileOffset, std::uint32_t value);
    std::uint8_t U8(std::size_t fileOffset) const;
    std::uint16_t U16(std::size_t fileOffset) const;
    std::uint32_t U32(std::size_t fileOffset) const;

    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::span<std::uint8_t> At(std::size_t fileOffset);
    std::span<const std::uint8_t> At(std::size_t fileOffset) const;

    std::array<std::uint8_t, Size> bytes_{};
};
