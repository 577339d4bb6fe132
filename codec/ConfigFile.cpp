/*
 * Works out where each part of a configuration file lies from the configuration type alone. A bit
 * set per type tells which type blocks it has, and an offset is the fixed start of the type blocks
 * plus the sizes of the present blocks earlier in enum order.
 */
#include "codec/ConfigFile.h"

namespace {

constexpr unsigned Bit(TypeBlock block) {
    return 1u << static_cast<unsigned>(block);
}

// Blocks of each configuration type; in the file they follow each other in the order of TypeBlock.
constexpr std::array<unsigned, ConfigFile::ConfigTypeCount> BlocksOfType{
    Bit(TypeBlock::Isdn) | Bit(TypeBlock::X31),
    Bit(TypeBlock::Isdn) | Bit(TypeBlock::Gsm),
    Bit(TypeBlock::Isdn) | Bit(TypeBlock::Ip),
    Bit(TypeBlock::Ip) | Bit(TypeBlock::Gsm),
    Bit(TypeBlock::Pstn) | Bit(TypeBlock::Gsm),
    Bit(TypeBlock::Pstn) | Bit(TypeBlock::Ip),
    Bit(TypeBlock::Pstn),
    Bit(TypeBlock::Ip) | Bit(TypeBlock::Gprs),
    Bit(TypeBlock::Isdn) | Bit(TypeBlock::Gprs),
    Bit(TypeBlock::Ip),
    Bit(TypeBlock::Gsm),
    Bit(TypeBlock::Umts) | Bit(TypeBlock::Gsm),
};

// Indexed by TypeBlock. Type 0 has Isdn (404) and X31 (44): they start at 1392 and 1796, the size
// words at 1840 and the records at 1844.
constexpr std::array<std::size_t, TypeBlockCount> BlockSizes{404, 488, 44, 352, 92, 256, 92};

// Bytes of the blocks of the type that come before `end` in file order.
std::size_t BlockBytesBefore(int configType, std::size_t end) {
    std::size_t bytes = 0;
    for (std::size_t b = 0; b < end; ++b) {
        if (ConfigFile::HasBlock(configType, static_cast<TypeBlock>(b))) {
            bytes += BlockSizes[b];
        }
    }
    return bytes;
}

} // namespace

std::size_t ConfigFile::BlockSize(TypeBlock block) {
    return BlockSizes[static_cast<std::size_t>(block)];
}

// The range test guards the table access; a type outside 0-11 has no blocks.
bool ConfigFile::HasBlock(int configType, TypeBlock block) {
    return configType >= 0 && configType < ConfigTypeCount &&
           (BlocksOfType[static_cast<std::size_t>(configType)] & Bit(block)) != 0;
}

// For a block the type lacks this is still a plausible offset, so ask HasBlock first.
std::size_t ConfigFile::BlockOffset(int configType, TypeBlock block) {
    return TypeBlocksOffset + BlockBytesBefore(configType, static_cast<std::size_t>(block));
}

std::size_t ConfigFile::SizeWordsOffset(int configType) {
    return TypeBlocksOffset + BlockBytesBefore(configType, TypeBlockCount);
}

std::size_t ConfigFile::RecordAreaOffset(int configType) {
    return SizeWordsOffset(configType) + 4;
}
