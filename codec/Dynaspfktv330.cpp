/*
 * Imports configuration files whose base block begins with format byte 2, using EarlyFormatReader
 * and the layout data given here. Layout() collects the file offsets, the path-block table and the
 * base-block moves, and the constructor passes them to the base reader. What the layout cannot
 * express is coded in two overrides: RefusesFormat tests the format byte before the version, and
 * DecodeNslTargets decodes the 120-byte target records. Substitute targets are renumbered only
 * after the last record, because the count depends on the names of the targets.
 */
#include "codec/Dynaspfktv330.h"

#include "codec/ByteOrder.h"
#include "codec/EarlyRecords.h"
#include "model/FieldText.h"

#include <array>
#include <vector>

namespace {

constexpr std::uint8_t FormatByte = 2;

// The row number is the configuration type. The non-zero offsets and the end value lie 8 below
// those of TypeLayouts in the 4.30 importer: type 0 has 1392, 1796 and 1844 here, 1400, 1804 and
// 1852 there.
constexpr std::array<EarlyTypeLayout, 8> Types330{{
    {{1392, 0, 1796, 0, 0, 0, 0}, 1844},
    {{1392, 0, 0, 0, 0, 1796, 0}, 2052},
    {{1392, 0, 0, 1796, 0, 0, 0}, 2136},
    {{0, 0, 0, 1392, 0, 1732, 0}, 1988},
    {{0, 1392, 0, 0, 0, 1880, 0}, 2136},
    {{0, 1392, 0, 1880, 0, 0, 0}, 2220},
    {{0, 1392, 0, 0, 0, 0, 0}, 1880},
    {{0, 0, 0, 1392, 0, 0, 1732}, 1920},
}};

// The base-block fields of format 3.30 moved to their current places (file offsets).
std::vector<FieldMove> BaseMoves330() {
    // A move gives the current offset, the file offset, the size and, where present, a mask of the
    // bits taken: {197, 189, 1, 0x81} keeps only bits 7 and 0 of byte 189.
    std::vector<FieldMove> moves{
        {5, 5, 1},           {8, 8, 6},        {20, 20, 1},         {138, 124, 2},       {130, 126, 3},
        {128, 136, 2},       {172, 172, 14},   {196, 188, 1},       {197, 189, 1, 0x81}, {200, 192, 1},
        {201, 193, 1, 0x87}, {202, 194, 2},    {204, 196, 1, 0x03}, {224, 208, 1},       {225, 209, 1, 0x01},
        {226, 210, 1, 0x0F}, {228, 212, 1},    {230, 214, 1},       {232, 216, 1, 0x07}, {235, 219, 1},
        {620, 604, 1, 0x0F}, {700, 700, 16},   {748, 748, 16},      {796, 796, 64},      {892, 892, 32},
        {924, 924, 32},      {1116, 1116, 24}, {1196, 1196, 24},    {1276, 1276, 2},     {26, 1278, 1},
    };
    AddPasswordMoves(moves, 44);
    return moves;
}

constexpr std::size_t NslTargetSize = 120;
constexpr std::size_t TimingAt = 2;
constexpr std::size_t PathAt = 28;
constexpr std::size_t IpRecordAt = 32;
constexpr std::size_t TrustCentreReferencesAt = 34;
constexpr std::size_t LinkValuesAt = 68;
constexpr std::size_t KindValueAt = 116;
constexpr std::int32_t KindIp = 4;

// Link mode 1: two timings and the retry time; link mode 2: the substitute target (0 gives 1), two
// timings and the retry time.
void DecodeLinkValues(std::span<const std::uint8_t> record, NslTargetEntry& target) {
    // The same bytes are read in two ways. In mode 2 byte 68 is the target, and byte 69 and the
    // word at 70 are timings; in mode 1 the words at 68 and 70 are the timings. The retry time at
    // 72 belongs to both modes, and other modes leave before it.
    if (target.LinkMode == 1) {
        target.IpTiming1 = GetU16(record, LinkValuesAt);
        target.IpTiming2 = GetU16(record, LinkValuesAt + 2);
    } else if (target.LinkMode == 2) {
        const std::uint8_t substitute = GetU8(record, LinkValuesAt);
        target.SubstituteTarget = substitute == 0 ? 1 : substitute;
        target.IpTiming4 = GetU8(record, LinkValuesAt + 1);
        target.IpTiming3 = GetU16(record, LinkValuesAt + 2);
    } else {
        return;
    }
    target.IpRetryMinutes = GetU16(record, LinkValuesAt + 4);
}

// Whether the target's protocol 4 means 0 and whether it has trust-centre references, by type.
struct IpRule {
    bool Applies;
    bool ProtocolZero;
    bool References;
};

IpRule IpRuleOf(int type, std::int32_t pathBit) {
    switch (type) {
    case 2:
    case 5:
        return {true, pathBit == 1, pathBit == 1};
    case 3:
        return {true, pathBit == 0, pathBit == 0};
    case 7:
        // Here the two flags can differ: the kind is reset on either path, while the references
        // are read on path 0 only.
        return {true, true, pathBit == 0};
    default:
        return {false, false, false};
    }
}

void DecodeNslTarget330(EarlyContext& context, std::span<const std::uint8_t> record, NslTargetEntry& target) {
    const std::int32_t pathBit = DecodeNslPathAndKind(record, PathAt, 0x07, target);
    // For kind 1 these fields are not read; its link values and identifiers still are, below.
    if (target.TargetKind != 1) {
        DecodeNslTiming(context, GetU16(record, TimingAt), target);
        DecodeNslIpRecord(context, GetU16(record, IpRecordAt), target, false, false);
        target.KindValue = GetU16(record, KindValueAt);
        const IpRule rule = IpRuleOf(context.Decode.Image.SystemTypeWords.ConfigType, pathBit);
        if (rule.ProtocolZero && target.TargetKind == KindIp && target.LinkVariant == 0) {
            target.TargetKind = 0;
        }
        if (rule.References) {
            DecodeNslTrustCentreReferences(context, record, TrustCentreReferencesAt, target);
        }
    }
    DecodeLinkValues(record, target);
    DecodeNslIdentifiers(record, target, 100, 102, 104);
}

// The substitute target of a configuration of type 7 or sub-type 3 counts only the other named targets.
void RenumberSubstituteTargets(ConfigImage& image) {
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        std::int32_t& substitute = image.NslTargetTable[i].SubstituteTarget;
        if (substitute <= 1) {
            continue;
        }
        std::int32_t named = 0;
        for (std::size_t j = 0; j < NslTargetCount; ++j) {
            if (j == i) {
                continue;
            }
            if (!TextOf(image.NslTargetTable[j].Name).empty()) {
                ++named;
            }
            // The count already includes target j if it has a name. With targets 0 to 3 named and
            // target 0 pointing to 3, the steps j = 1, 2, 3 give 3; without a name for target 1
            // the result is 2. A target pointing to itself finds no match and keeps its value.
            if (static_cast<std::int32_t>(j) == substitute) {
                substitute = named;
                break;
            }
        }
    }
}

} // namespace

DynaSpFktV330::DynaSpFktV330(CodecContext& context) : EarlyFormatReader(context, Layout()) {}

const EarlyLayout& DynaSpFktV330::Layout() {
    static const std::vector<FieldMove> moves = BaseMoves330();
    // The moves are static like the layout, so a view of them held there stays valid for the rest
    // of the program.
    static const EarlyLayout layout{.Format = EarlyFormat::V330,
                                    .ReadLimit = 34992,
                                    .NameEntrySize = 50,
                                    .Types = Types330,
                                    .BaseMoves = moves,
                                    .BoardSlotsAt = 284,
                                    .SpecialLineA = 200,
                                    .SpecialLineB = 204,
                                    .PanelInterfaceAt = 604,
                                    .ComPairAt = 213,
                                    .SecondComPairAt = 218,
                                    .TrustCentreSlotsAt = 924,
                                    .SysMsgCodeAt = 1279};
    return layout;
}

bool DynaSpFktV330::RefusesFormat(std::span<const std::uint8_t> file) {
    if (GetU8(file, ConfigFile::BaseBlockOffset) != FormatByte) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return true;
    }
    return RefusesVersion(file);
}

void DynaSpFktV330::DecodeNslTargets(EarlyContext& context) {
    ForEachNslTarget(context, NslTargetSize,
                     [&context](std::span<const std::uint8_t> record, NslTargetEntry& target) {
                         DecodeNslTarget330(context, record, target);
                     });
    const ConfigImage& image = context.Decode.Image;
    if (image.SystemTypeWords.ConfigType == 7 || image.SystemTypeWords.ConfigSubType == 3) {
        RenumberSubstituteTargets(context.Decode.Image);
    }
}
