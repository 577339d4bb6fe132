#pragma once

#include "codec/EarlyFormat.h"
#include "codec/TargetRecords.h"

#include <cstdint>
#include <span>
#include <string>

// The records of the formats 2.91 to 3.30 that have layouts of their own: system messages, routine
// calls and the routine call on a path fault; voice targets of format 2.91; boards with their lines and
// ports; and the pieces the NSL target decoders of the formats share. Every record is read with the
// size its format gives it, so nothing is read beyond the record area.

// For i = 0..3 the system messages of the NSL, SMS and voice channels, then the routine calls, then the
// routine call on a path fault.
void DecodeEarlyMessages(EarlyContext& context);
// The SMS and voice targets and the board slots (the NSL targets are decoded by the format).
void DecodeEarlyTargetsAndBoards(EarlyContext& context);

// The announcement name behind a reference record; format 2.91 records also carry the retry count and
// the attention word.
std::string DecodeEarlyAnnouncement(EarlyContext& context, std::uint16_t offset);

// --- Shared by the NSL target decoders --------------------------------------------------------------

// Name (pool 2 at 0) and the four call numbers (pool 1 at 4-10).
void DecodeNslNameAndNumbers(EarlyContext& context, std::span<const std::uint8_t> record,
                             NslTargetEntry& target);
// The later NSL layout: in the byte at `pathAt` bit 0 the path choice, from bit 1 the link mode
// (`linkModeMask` wide) and in bits 5-7 the link variant; the protocol code in the byte after it.
// Returns the path bit.
std::int32_t DecodeNslPathAndKind(std::span<const std::uint8_t> record, std::size_t pathAt,
                                  std::uint8_t linkModeMask, NslTargetEntry& target);
// The older NSL layout (format 2.91 and files up to 3.14): bit 0 of byte 20 the path choice, bit 1 the
// lowest bit of the link mode, the protocol code in byte 21 and its override in byte 22 (1 or 2 give 3,
// 3 gives 0). Returns the path bit.
std::int32_t DecodeOlderNslPathAndKind(std::span<const std::uint8_t> record, NslTargetEntry& target);
// The IP sub-record: words 0 and 2 always; with `longForm` words 4 and 6 as the link-mode 1 timings, else
// word 4 and byte 6 as the link-mode 2 timings (when `shortTimings`).
void DecodeNslIpRecord(EarlyContext& context, std::uint16_t offset, NslTargetEntry& target, bool longForm,
                       bool shortTimings);
// The trust-centre record of call number n at the slot `slot` (0-15) of the trust-centre slots.
void DecodeNslTrustCentre(EarlyContext& context, std::size_t slot, TrustCentreEntry& entry);
// Reference k at `referencesAt` + 2k: a record whose byte 12 selects the trust-centre slot.
void DecodeNslTrustCentreReferences(EarlyContext& context, std::span<const std::uint8_t> record,
                                    std::size_t referencesAt, NslTargetEntry& target);
void DecodeNslTiming(EarlyContext& context, std::uint16_t offset, NslTargetEntry& target);
// The NSL targets 0..7 through the directory: each record of `recordSize` bytes gives the name and the
// call numbers, then `decode` (record, target) reads the rest of its format and the message codes are
// set. A target without a record is left as it is.
template <typename Decode>
void ForEachNslTarget(EarlyContext& context, std::size_t recordSize, Decode decode) {
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        const std::uint16_t offset = context.Decode.Base.U16(NslTargetSlot + 2 * i);
        const auto record =
            offset != 0 ? context.Decode.Records.Record(offset, recordSize) : std::span<const std::uint8_t>{};
        if (record.empty()) {
            continue;
        }
        NslTargetEntry& target = context.Decode.Image.NslTargetTable[i];
        DecodeNslNameAndNumbers(context, record, target);
        decode(record, target);
        SetNslMessageCodes(context.Decode.Image, context.Decode.Options);
    }
}
