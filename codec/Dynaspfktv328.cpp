/*
 * Adapts the shared early-format reader to files of formats 2.92 to 3.29. The constructor passes
 * the base class a static layout of offsets, type table and base-block moves, and RefusesFormat
 * judges a file by its version word. For NSL targets the file version selects one of two record
 * decoders: DynaSpFktV314 for the older layout, DecodeNslTarget328 for the later one.
 */
#include "codec/Dynaspfktv328.h"

#include "codec/ByteOrder.h"
#include "codec/Dynaspfktv314.h"
#include "codec/EarlyRecords.h"

#include <array>
#include <vector>

namespace {

// The limit is inclusive: 0x0314 still uses the older layout, 0x0315 the later one.
constexpr std::uint16_t LastOlderNslLayout = 0x0314;

constexpr std::array<EarlyTypeLayout, 7> Types328{{
    {{1352, 0, 1708, 0, 0, 0, 0}, 1760},
    {{1352, 0, 0, 0, 0, 1708, 0}, 1892},
    {{1352, 0, 0, 1708, 0, 0, 0}, 2000},
    {{0, 0, 0, 1352, 0, 1644, 0}, 1828},
    {{0, 1352, 0, 0, 0, 1796, 0}, 1980},
    {{0, 1352, 0, 1796, 0, 0, 0}, 2088},
    {{0, 1352, 0, 0, 0, 0, 0}, 1796},
}};

// The base-block fields of formats 2.92 to 3.29 moved to their current places (file offsets).
std::vector<FieldMove> BaseMoves328() {
    std::vector<FieldMove> moves{
        {5, 5, 1},           {8, 8, 6},        {20, 20, 1},         {138, 116, 2},       {130, 118, 3},
        {172, 144, 14},      {128, 160, 2},    {196, 164, 1},       {197, 165, 1, 0x81}, {200, 168, 1},
        {201, 169, 1, 0x87}, {202, 170, 2},    {204, 172, 1, 0x03}, {224, 184, 1},       {225, 185, 1, 0x01},
        {226, 186, 1, 0x0F}, {228, 188, 1},    {230, 190, 1},       {232, 192, 1, 0x07}, {620, 568, 1, 0x0F},
        {700, 660, 16},      {748, 708, 16},   {796, 756, 64},      {892, 852, 32},      {924, 884, 32},
        {1116, 1076, 24},    {1196, 1156, 24}, {1276, 1236, 2},     {26, 1238, 1},
    };
    AddPasswordMoves(moves, 36);
    return moves;
}

constexpr std::size_t NslTargetSize = 76;
constexpr std::size_t TimingAt = 2;
constexpr std::size_t PathAt = 20;
constexpr std::size_t IpRecordAt = 24;
constexpr std::size_t TrustCentreReferencesAt = 26;
constexpr std::size_t RetryMinutesAt = 42;
// This is the highest offset read directly from the record here; its two bytes, 72 and 73, must
// stay within the 76 bytes of NslTargetSize.
constexpr std::size_t KindValueAt = 72;
constexpr std::int32_t KindIp = 4;

void DecodeNslTarget328(EarlyContext& context, std::span<const std::uint8_t> record, NslTargetEntry& target) {
    const std::int32_t pathBit = DecodeNslPathAndKind(record, PathAt, 0x01, target);
    target.IpRetryMinutes = GetU16(record, RetryMinutesAt);
    // A target of kind 1 skips the whole block: it keeps its previous kind value and gets no IP
    // record, trust centres or timing, only the retry minutes and identifiers.
    if (target.TargetKind != 1) {
        target.KindValue = GetU16(record, KindValueAt);
        const int type = context.Decode.Image.SystemTypeWords.ConfigType;
        // Types 2 and 5 take the long form over the second path, type 3 over the first.
        const bool secondPathIp = type == 2 || type == 5;
        // On the path that takes the long form, kind 4 with link variant 0 is stored as kind 0.
        // For example, type 5 with path bit 1 is changed, while type 5 with path bit 0 keeps kind
        // 4.
        if ((secondPathIp || type == 3) && target.TargetKind == KindIp && target.LinkVariant == 0 &&
            pathBit == (secondPathIp ? 1 : 0)) {
            target.TargetKind = 0;
        }
        const std::uint16_t ipRecord = GetU16(record, IpRecordAt);
        // The long form also brings the trust-centre references and the timing word. Unlike in the
        // older layout, an IP reference of 0 is not filtered out here but passed on to
        // DecodeNslIpRecord.
        if ((secondPathIp && pathBit == 1) || (type == 3 && pathBit == 0)) {
            DecodeNslTrustCentreReferences(context, record, TrustCentreReferencesAt, target);
            DecodeNslIpRecord(context, ipRecord, target, true, false);
            // The timing word at offset 2 is decoded for the long form only.
            DecodeNslTiming(context, GetU16(record, TimingAt), target);
        } else if (secondPathIp) {
            // Types 2 and 5 on the first path take the short form. Type 3 on the second path
            // matches neither branch, so its IP reference stays unused.
            DecodeNslIpRecord(context, ipRecord, target, false, true);
        }
    }
    DecodeNslIdentifiers(record, target, 56, 58, 60);
}

} // namespace

DynaSpFktV328::DynaSpFktV328(CodecContext& context) : EarlyFormatReader(context, Layout()) {}

const EarlyLayout& DynaSpFktV328::Layout() {
    // The layout is initialised from moves, so moves has to be declared before it; both are built
    // on the first call and kept for the life of the program.
    static const std::vector<FieldMove> moves = BaseMoves328();
    static const EarlyLayout layout{.Format = EarlyFormat::V328,
                                    .ReadLimit = 34860,
                                    .NameEntrySize = 21,
                                    .Types = Types328,
                                    .BaseMoves = moves,
                                    .BoardSlotsAt = 248,
                                    .SpecialLineA = 176,
                                    .SpecialLineB = 180,
                                    .PanelInterfaceAt = 568,
                                    .ComPairAt = 189,
                                    .SecondComPairAt = 0,
                                    .TrustCentreSlotsAt = 884,
                                    .SysMsgCodeAt = 1239};
    return layout;
}

bool DynaSpFktV328::RefusesFormat(std::span<const std::uint8_t> file) {
    return RefusesNewerVersion(GetU16(file, ConfigFile::VersionOffset));
}

void DynaSpFktV328::DecodeNslTargets(EarlyContext& context) {
    const bool olderLayout = context.FileVersion <= LastOlderNslLayout;
    // The record size and the decoder must be chosen by the same flag, since each decoder's
    // offsets belong to its own record layout.
    ForEachNslTarget(context, olderLayout ? DynaSpFktV314::RecordSize : NslTargetSize,
                     [&context, olderLayout](std::span<const std::uint8_t> record, NslTargetEntry& target) {
                         if (olderLayout) {
                             DynaSpFktV314().DecodeNslTarget(context, record, target);
                         } else {
                             DecodeNslTarget328(context, record, target);
                         }
                     });
}
