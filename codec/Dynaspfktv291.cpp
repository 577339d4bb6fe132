/*
 * Adapts the shared early-format reader to files of format 2.91. The constructor hands the base
 * class one static layout that combines the type table, the base-block moves and the fixed
 * offsets. DecodeNslTargets adds the NSL targets record by record, where the configuration type
 * and the path bit decide whether the IP record is decoded and in which form.
 */
#include "codec/Dynaspfktv291.h"

#include "codec/ByteOrder.h"
#include "codec/EarlyRecords.h"

#include <array>
#include <vector>

namespace {

constexpr std::array<EarlyTypeLayout, 4> Types291{{
    {{1352, 0, 1708, 0, 0, 0, 0}, 1760},
    {{1352, 0, 0, 0, 0, 1708, 0}, 1892},
    {{1352, 0, 0, 1708, 0, 0, 0}, 2000},
    {{0, 0, 0, 1352, 0, 1644, 0}, 1828},
}};

// The base-block fields of format 2.91 moved to their current places (file offsets).
std::vector<FieldMove> BaseMoves291() {
    std::vector<FieldMove> moves{
        {5, 5, 1},           {8, 8, 6},           {20, 20, 1},         {138, 116, 2},       {130, 118, 3},
        {196, 164, 1, 0x3F}, {200, 168, 1},       {201, 169, 1, 0x07}, {204, 172, 1, 0x03}, {224, 184, 1},
        {225, 185, 1, 0x01}, {228, 188, 1, 0x1F}, {620, 568, 1, 0x0F}, {700, 660, 16},      {748, 708, 16},
        {796, 756, 16},      {892, 852, 32},      {1116, 1076, 24},    {1196, 1156, 24},    {1276, 1236, 2},
    };
    AddPasswordMoves(moves, 36);
    return moves;
}

constexpr std::size_t NslTargetSize291 = 76;
constexpr std::size_t NslIpRecordAt = 24;

} // namespace

// Layout is a static method, so it can be called here while the base class is not yet constructed.
DynaSpFktV291::DynaSpFktV291(CodecContext& context) : EarlyFormatReader(context, Layout()) {}

const EarlyLayout& DynaSpFktV291::Layout() {
    // Both objects are built once, on the first call, and last until the program ends, so the
    // returned reference stays valid. moves must come first because layout is initialised from it.
    static const std::vector<FieldMove> moves = BaseMoves291();
    static const EarlyLayout layout{.Format = EarlyFormat::V291,
                                    .ReadLimit = 34772,
                                    .NameEntrySize = 21,
                                    .Types = Types291,
                                    .BaseMoves = moves,
                                    .BoardSlotsAt = 248,
                                    .SpecialLineA = 176,
                                    .SpecialLineB = 180,
                                    .PanelInterfaceAt = 568,
                                    .ComPairAt = 189,
                                    .SecondComPairAt = 0,
                                    .TrustCentreSlotsAt = 0,
                                    .SysMsgCodeAt = 0};
    return layout;
}

void DynaSpFktV291::DecodeNslTargets(EarlyContext& context) {
    ForEachNslTarget(context, NslTargetSize291,
                     [&context](std::span<const std::uint8_t> record, NslTargetEntry& target) {
                         const std::int32_t pathBit = DecodeOlderNslPathAndKind(record, target);
                         const std::uint16_t ipRecord = GetU16(record, NslIpRecordAt);
                         const int type = context.Decode.Image.SystemTypeWords.ConfigType;
                         // Type 2 decodes the IP record on either path and passes true only for
                         // path bit 1. Type 3 decodes it only for path bit 0; with path bit 1 the
                         // reference is read but not used, as with the remaining types.
                         if (type == 2) {
                             DecodeNslIpRecord(context, ipRecord, target, pathBit == 1, false);
                         } else if (type == 3 && pathBit == 0) {
                             DecodeNslIpRecord(context, ipRecord, target, true, false);
                         }
                         DecodeNslIdentifiers(record, target, 56, 58, 60);
                     });
}
