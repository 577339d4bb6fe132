/*
 * Decodes an identification record by copying the payload into a fixed 80-byte buffer and reading
 * fields at fixed offsets, so no field needs its own length check. Text stops at a NUL or its
 * limit. The radio class may be overridden at the end.
 */
#include "link/DeviceIdentification.h"

#include <array>

namespace {

QByteArray TextAt(const std::array<std::uint8_t, DeviceIdentification::RecordSize>& record, std::size_t at,
                  std::size_t limit) {
    QByteArray text;
    for (std::size_t i = at; i < record.size() && i < at + limit && record[i] != 0; ++i) {
        text.append(static_cast<char>(record[i]));
    }
    return text;
}

std::uint16_t Little16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

} // namespace

DeviceIdentification DeviceIdentification::Parse(std::span<const std::uint8_t> payload) {
    std::array<std::uint8_t, RecordSize> r{};
    std::copy_n(payload.begin(), std::min(payload.size(), RecordSize), r.begin());
    DeviceIdentification id;
    id.Name = TextAt(r, 0, NameMax);
    id.VersionText = TextAt(r, 42, VersionTextMax);
    // High byte first, unlike the words read with Little16: bytes 0x12 0x34 give 0x1234 here, but
    // 0x3412 there.
    id.Word8 = static_cast<std::uint16_t>(r[8] << 8 | r[9]);
    id.SubType = static_cast<std::int8_t>(r[10]);
    id.RadioClass = r[11];
    id.Byte12 = r[12];
    id.Byte13 = r[13];
    id.VersionMajor = r[14];
    id.VersionMinor = r[15];
    id.Version = r[14] * 100 + r[15];
    id.Structure = r[16] != 0 ? r[16] : r[36];
    id.NoConfigFlag = r[17];
    id.FormatVersion = Little16(&r[18]);
    id.Variant = Little16(&r[20]);
    id.Features = Little16(&r[22]);
    id.TypeByte32 = r[32];
    id.Kind = r[33];
    id.HardwareId = r[34];
    id.ConfigType = r[35];
    id.CallBackFlag = r[39];
    // Needs HardwareId and Variant already decoded, and replaces the class read from byte 11.
    if (id.HardwareId == HwVqx && (id.Variant & VariantVoiceOverGsm) != 0) {
        id.RadioClass = RadioVoice;
    }
    return id;
}
