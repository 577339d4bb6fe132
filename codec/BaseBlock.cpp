/*
 * Holds one block of a configuration file in memory and lets callers address it by offsets counted
 * from the start of the file. Each read and write goes through At, which turns the file offset
 * into a span of the block, and the byte-order helpers then work at position 0 of that span.
 */
#include "codec/BaseBlock.h"

#include "codec/ByteOrder.h"

#include <algorithm>

BaseBlock::BaseBlock(std::span<const std::uint8_t> bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), Size), bytes_.begin());
}

void BaseBlock::Clear() {
    bytes_.fill(0);
}

std::span<std::uint8_t> BaseBlock::At(std::size_t fileOffset) {
    // The lower bound must be tested before the subtraction below, which would wrap around for a
    // smaller offset. The span runs to the end of the block, so near the end it can be shorter
    // than the value.
    if (fileOffset < ConfigFile::BaseBlockOffset || fileOffset >= ConfigFile::BaseBlockOffset + Size) {
        return {};
    }
    return std::span<std::uint8_t>(bytes_).subspan(fileOffset - ConfigFile::BaseBlockOffset);
}

std::span<const std::uint8_t> BaseBlock::At(std::size_t fileOffset) const {
    if (fileOffset < ConfigFile::BaseBlockOffset || fileOffset >= ConfigFile::BaseBlockOffset + Size) {
        return {};
    }
    return std::span<const std::uint8_t>(bytes_).subspan(fileOffset - ConfigFile::BaseBlockOffset);
}

// The :: in the three Put methods selects the free helper; the bare name would find the member
// itself.
void BaseBlock::PutU8(std::size_t fileOffset, std::uint32_t value) {
    ::PutU8(At(fileOffset), 0, value);
}

void BaseBlock::PutU16(std::size_t fileOffset, std::uint32_t value) {
    ::PutU16(At(fileOffset), 0, value);
}

void BaseBlock::PutU32(std::size_t fileOffset, std::uint32_t value) {
    ::PutU32(At(fileOffset), 0, value);
}

std::uint8_t BaseBlock::U8(std::size_t fileOffset) const {
    return GetU8(At(fileOffset), 0);
}

std::uint16_t BaseBlock::U16(std::size_t fileOffset) const {
    return GetU16(At(fileOffset), 0);
}

std::uint32_t BaseBlock::U32(std::size_t fileOffset) const {
    return GetU32(At(fileOffset), 0);
}
