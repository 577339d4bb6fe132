/*
 * Moves two fixed-size records between the configuration image and the record area: the system
 * settings and the maintenance minutes. Tables of byte offset and member pointer drive both
 * directions, so a field added to a table is written and read alike. An encoder fills a zeroed
 * record and returns the offset at which it was appended; the decoder takes that offset as `slot`
 * and leaves the image as it is when no record comes back.
 */
#include "codec/HeaderRecords.h"

#include "codec/ByteOrder.h"

#include <array>

namespace {

constexpr std::size_t SystemRecordSize = 32;
constexpr std::size_t MaintenanceMinutesSize = 24;
constexpr std::uint16_t MaintenanceRecordMarker = 5;

// Bytes of the system record, each the low byte of a word of the system settings.
struct SystemRecordByte {
    std::size_t Offset;
    std::int32_t SystemSettings::*Field;
};

constexpr std::size_t RetryCountOffset = 3; // RetryCnt + 1

constexpr std::array<SystemRecordByte, 8> SystemRecordBytes{{
    {0, &SystemSettings::DelayStart},
    {1, &SystemSettings::DelayRetry},
    {2, &SystemSettings::DelayEinzel},
    {8, &SystemSettings::DtmfEingabePause},
    {9, &SystemSettings::DtmfWaitOut},
    {10, &SystemSettings::DtmfWaitIn},
    {11, &SystemSettings::ZielWWCnt},
    {12, &SystemSettings::UseGsm},
}};

struct MaintenanceWord {
    std::size_t Offset;
    std::int32_t SystemFlagsTail::*Field;
};

constexpr std::array<MaintenanceWord, 3> MaintenanceWords{{
    {0, &SystemFlagsTail::MaintMaxMinutes},
    {2, &SystemFlagsTail::MaintLeadMinutes},
    {4, &SystemFlagsTail::MaintExtendMinutes},
}};

} // namespace

std::uint16_t EncodeSystemRecord(EncodeContext& context) {
    const SystemSettings& settings = context.Image.SystemSettings;
    // Starts zeroed, so the bytes that no table row names (4-7 and 13-31) are stored as 0.
    std::array<std::uint8_t, SystemRecordSize> record{};
    for (const SystemRecordByte& byte : SystemRecordBytes) {
        PutU8(record, byte.Offset, static_cast<std::uint32_t>(settings.*byte.Field));
    }
    // Stored one higher than the image value, so -1 becomes 0 and 3 becomes 4. The table copies
    // values unchanged, which is why this field is handled apart from it.
    PutU8(record, RetryCountOffset, static_cast<std::uint32_t>(settings.RetryCnt + 1));
    return context.Records.AppendRecord(record);
}

void DecodeSystemRecord(DecodeContext& context, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, SystemRecordSize);
    if (record.empty()) {
        return;
    }
    SystemSettings& settings = context.Image.SystemSettings;
    for (const SystemRecordByte& byte : SystemRecordBytes) {
        settings.*byte.Field = GetU8(record, byte.Offset);
    }
    // Takes the encoder's + 1 back off; a stored 0 gives -1.
    settings.RetryCnt = GetU8(record, RetryCountOffset) - 1;
}

std::uint16_t EncodeMaintenanceMinutes(EncodeContext& context) {
    const SystemFlagsTail& tail = context.Image.SystemFlagsTail;
    std::array<std::uint8_t, MaintenanceMinutesSize> record{};
    for (const MaintenanceWord& word : MaintenanceWords) {
        PutU16(record, word.Offset, static_cast<std::uint32_t>(tail.*word.Field));
    }
    // A constant word behind the three table words; the decoder does not read it back.
    PutU16(record, 8, MaintenanceRecordMarker);
    return context.Records.AppendRecord(record);
}

void DecodeMaintenanceMinutes(DecodeContext& context, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, MaintenanceMinutesSize);
    if (record.empty()) {
        return;
    }
    for (const MaintenanceWord& word : MaintenanceWords) {
        context.Image.SystemFlagsTail.*word.Field = GetU16(record, word.Offset);
    }
}
