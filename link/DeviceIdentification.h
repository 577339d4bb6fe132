#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

// The fields of the device's identification record ('1' 'a') that the session keeps. A record
// shorter than its layout reads as if zero-filled; nothing beyond the payload is read.
struct DeviceIdentification {
    static constexpr std::size_t RecordSize = 80;
    static constexpr std::size_t NameMax = 29;
    static constexpr std::size_t VersionTextMax = 19;

    // Device kinds (byte 33) and hardware ids (byte 34).
    static constexpr int KindBootKernel = 1;
    static constexpr int KindQjwYfj = 17;
    static constexpr int KindQjwYfjOther = 18;
    static constexpr int KindVormedo = 16;
    static constexpr int KindXeq = 19;
    static constexpr int KindKeyEmulation = 4;
    static constexpr std::uint8_t HwQxi = 0xAC;
    static constexpr std::uint8_t HwQxa = 0xA7;
    static constexpr std::uint8_t HwZuq = 0xCF;
    static constexpr std::uint8_t HwQxl = 0xB0;
    static constexpr std::uint8_t HwYrq = 0xCC;
    static constexpr std::uint8_t HwVqx = 0xB3;

    // Variant word bits and radio classes.
    static constexpr std::uint16_t VariantPanelInterface = 0x0001;
    static constexpr std::uint16_t VariantVqxLan1 = 0x0004;
    static constexpr std::uint16_t VariantVoiceOverGsm = 0x0008;
    static constexpr std::uint16_t VariantLan1 = 0x0100;
    static constexpr std::uint16_t VariantLan2 = 0x0200;
    static constexpr std::uint8_t RadioGsm = 2;
    static constexpr std::uint8_t RadioVoice = 3;

    QByteArray Name;        // from byte 0 to the first NUL, at most 29 bytes
    QByteArray VersionText; // from byte 42 to the first NUL, at most 19 bytes
    std::uint16_t Word8 = 0;
    std::int8_t SubType = 0;
    std::uint8_t RadioClass = 0;
    std::uint8_t Byte12 = 0;
    std::uint8_t Byte13 = 0;
    std::uint8_t VersionMajor = 0;
    std::uint8_t VersionMinor = 0;
    int Version = 0; // major x 100 + minor
    std::uint8_t Structure = 0; // byte 16, or byte 36 when byte 16 is 0
    std::uint8_t NoConfigFlag = 0; // byte 17
    std::uint16_t FormatVersion = 0;
    std::uint16_t Variant = 0;
    std::uint16_t Features = 0;
    std::uint8_t TypeByte32 = 0;
    std::uint8_t Kind = 0;
    std::uint8_t HardwareId = 0;
    std::uint8_t ConfigType = 0;
    std::uint8_t CallBackFlag = 0; // byte 39

    static DeviceIdentification Parse(std::span<const std::uint8_t> record);
};
