#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The framing of the configuration file and device image: checksum and length word, the base block,
// the type blocks of the configuration type, the two size words and the record area with its pools.

enum class TypeBlock : std::uint8_t { Isdn, Pstn, X31, Ip, Umts, Gsm, Gprs };

inline constexpr std::size_t TypeBlockCount = 7;

// The order in which the type-block encoders run (it fixes the record offsets of an image).
inline constexpr std::array<TypeBlock, TypeBlockCount> TypeBlockEncodeOrder{
    TypeBlock::Isdn, TypeBlock::Pstn, TypeBlock::X31, TypeBlock::Gsm,
    TypeBlock::Umts, TypeBlock::Gprs, TypeBlock::Ip};

// The order in which the type-block decoders run.
inline constexpr std::array<TypeBlock, TypeBlockCount> TypeBlockDecodeOrder{
    TypeBlock::Isdn, TypeBlock::Pstn, TypeBlock::X31, TypeBlock::Umts,
    TypeBlock::Gsm,  TypeBlock::Gprs, TypeBlock::Ip};

struct ConfigFile {
    static constexpr std::size_t ChecksumOffset = 0;
    static constexpr std::size_t LengthOffset = 2;
    static constexpr std::size_t BaseBlockOffset = 4;
    static constexpr std::size_t BaseBlockSize = 1388;
    static constexpr std::size_t TypeBlocksOffset = BaseBlockOffset + BaseBlockSize;
    static constexpr std::size_t ConfigTypeOffset = 5;
    static constexpr std::size_t VersionOffset = 14;
    static constexpr std::size_t ConfigSubTypeOffset = 20;
    static constexpr std::uint16_t CurrentVersion = 0x0610;
    static constexpr int ConfigTypeCount = 12;
    // The whole file as written (image, two zero bytes, announcement names) and as read.
    static constexpr std::size_t WriteLimit = 34612;
    static constexpr std::size_t ReadLimit = 35004;

    static std::size_t BlockSize(TypeBlock block);
    // Only for configuration types 0-11.
    static bool HasBlock(int configType, TypeBlock block);
    // File offset of a block the type has.
    static std::size_t BlockOffset(int configType, TypeBlock block);
    // File offset of the size words S1 and S2.
    static std::size_t SizeWordsOffset(int configType);
    // File offset of the record area.
    static std::size_t RecordAreaOffset(int configType);
};
