/*
 * Converts the target tables of the image to fixed-size binary records and back. An encoder fills
 * a zeroed array, puts names and numbers into one of two string pools, appends the array and
 * stores the 16-bit reference it gets in the target's directory slot, where 0 means no record. A
 * decoder goes from slot to record and leaves the table entry alone if no record is found. Both
 * directions read the configuration type and sub-type from the image to choose path, link and
 * login layouts, so those words must be in place first. NSL encoding also numbers its trust-centre
 * records across targets.
 */
#include "codec/TargetRecords.h"

#include "codec/ByteOrder.h"
#include "codec/ConfigFile.h"
#include "codec/RecordBits.h"
#include "common/Conversions.h"
#include "common/Ipv4Address.h"
#include "common/TraceLog.h"
#include "model/FieldText.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Record lengths in bytes. The encoder sizes its array with them and the decoder asks for the same
// length, so a change here alters the stored format in both directions.
constexpr std::size_t NslTargetSize = 176;
constexpr std::size_t TrustCentreSize = 32;
constexpr std::size_t TrustCentreRefSize = 30;
constexpr std::size_t NslTransferSize = 20;
constexpr std::size_t NslTimingSize = 24;
constexpr std::size_t SmsTargetSize = 32;
constexpr std::size_t VoiceTargetSize = 24;
constexpr std::size_t PppTargetSize = 88;
constexpr std::size_t VxrTargetSize = 68;

constexpr std::int32_t FeatureBitNotIpCallNumber = 0x80;
constexpr std::uint32_t SecondsPerMinute = 60;
constexpr std::int32_t DefaultRetryMinutes = 60;
// Used when decoding a stored repeat count of 0; the encoder writes the table value unchanged.
constexpr std::int32_t DefaultVoiceRepeat = 30;

// The shift comes first, so the mask is given right-aligned: BitsOf(0xB2, 4, 3) makes 0x0B and
// then 3.
std::int32_t BitsOf(std::uint8_t byte, unsigned shift, unsigned mask) {
    return static_cast<std::int32_t>((byte >> shift) & mask);
}

// Byte offset of entry i in a run of 16-bit values, both in the directory and inside a record:
// Slot(700, 3) is 706.
std::size_t Slot(std::size_t first, std::size_t i) {
    return first + 2 * i;
}

// A text carried inside a record: at most size - 1 characters, NUL-terminated.
void PutText(std::span<std::uint8_t> record, std::size_t offset, std::size_t size, std::string_view text) {
    // The terminating NUL is not written here. It is the zero already in the record, so callers
    // must pass a zero-filled one. The size must be at least 1, as size - 1 would wrap at 0.
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Ends at the first NUL or at the end of the field, so a field filled to its last byte is read
// whole and not beyond.
std::string GetText(std::span<const std::uint8_t> record, std::size_t offset, std::size_t size) {
    const auto field = record.subspan(offset, size);
    return {field.begin(), std::find(field.begin(), field.end(), 0)};
}

// --- NSL targets -----------------------------------------------------------------------------------

constexpr std::size_t NslNameOffset = 0;
constexpr std::size_t NslTimingOffset = 2;
// One 16-bit string reference for each call number. The path byte at 28 leaves room for 12 of
// them.
constexpr std::size_t NslCallNumberOffset = 4;
// Bit 0 is the path bit, bits 1 to 3 the link mode and bits 5 to 7 the link variant.
constexpr std::size_t NslPathOffset = 28;
// The low nibble is the kind, bits 4 and 5 the path code of sub-type 5.
constexpr std::size_t NslKindOffset = 29;
constexpr std::size_t NslAvailabilityOffset = 32;
constexpr std::size_t NslTransferOffset = 46;
constexpr std::size_t NslTrustCentreRefOffset = 48;
// Four bytes whose layout depends on the link mode: two 16-bit values in mode 1, two bytes and a
// 16-bit value in mode 2.
constexpr std::size_t NslLinkValuesOffset = 80;
constexpr std::size_t NslRetryMinutesOffset = 84;
// From here on the record has two layouts. Kind 1 uses bytes 112 to 131 for marker, flags and four
// packed identifiers; the other kinds hold a text at 112, flags at 126 and a value at 128. They
// overlap, so just one of them may be written to a record.
constexpr std::size_t NslIdentifierOffset = 112;
constexpr std::size_t NslIdentifierSize = 14;
constexpr std::size_t NslKindOneFlagsOffset = 114;
constexpr std::size_t NslPackedIdentifierOffset = 116;
constexpr std::size_t NslFlagsOffset = 126;
constexpr std::size_t NslKindValueOffset = 128;
// The decoder picks the layout by the kind nibble, not by this marker.
constexpr std::uint8_t KindOneMarker = 0x39;

constexpr int KindPackedIdentifiers = 1;
constexpr int KindIp = 4;

// How the path bit P and the link option L give the link mode, by configuration type.
enum class LinkRule {
    PathBitMode,  // mode P, no IP path
    NoLink,       // mode 0, no IP path
    SecondPathIp, // the second path is IP
    FirstPathIp,  // the first path is IP
    AlwaysIp,     // every target goes over IP
    SecondPathIsdnGprs,
};

// Indexed by configuration type, three to a row, so type 7 is AlwaysIp and type 8
// SecondPathIsdnGprs. If ConfigTypeCount grows, add entries here too: missing ones would be
// zero-initialised to PathBitMode, not NoLink.
constexpr std::array<LinkRule, ConfigFile::ConfigTypeCount> LinkRules{
    LinkRule::PathBitMode, LinkRule::NoLink,   LinkRule::SecondPathIp,
    LinkRule::FirstPathIp, LinkRule::NoLink,   LinkRule::SecondPathIp,
    LinkRule::NoLink,      LinkRule::AlwaysIp, LinkRule::SecondPathIsdnGprs,
    LinkRule::FirstPathIp, LinkRule::NoLink,   LinkRule::FirstPathIp,
};

// A type outside the table counts as NoLink, which keeps the index in range and means mode 0 and
// no IP path.
LinkRule LinkRuleOf(int configType) {
    return configType >= 0 && configType < ConfigFile::ConfigTypeCount
               ? LinkRules[static_cast<std::size_t>(configType)]
               : LinkRule::NoLink;
}

// Encoder and decoder both derive the IP path from type and path bit here, since the record does
// not store it. With path bit 1 a target of type 2 goes over IP, while one of type 3 does not.
bool GoesOverIp(int configType, int pathBit) {
    switch (LinkRuleOf(configType)) {
    case LinkRule::SecondPathIp:
    case LinkRule::SecondPathIsdnGprs:
        return pathBit == 1;
    case LinkRule::FirstPathIp:
        return pathBit == 0;
    case LinkRule::AlwaysIp:
        return true;
    case LinkRule::PathBitMode:
    case LinkRule::NoLink:
        break;
    }
    return false;
}

// The path bit and the code of sub-type 5 (which has three paths).
struct PathBits {
    int Bit;
    int Code;
};

constexpr int ThreePathSubType = 5;

// For sub-type 5 the selections 0, 1 and 2 become bit and code {0,0}, {0,1} and {1,0}; other
// values are stored like 0. Every other sub-type keeps just the lowest bit, so 3 is stored as 1.
PathBits EncodePath(int subType, std::int32_t pathSelect) {
    if (subType == ThreePathSubType) {
        return pathSelect == 2 ? PathBits{1, 0} : PathBits{0, pathSelect == 1 ? 1 : 0};
    }
    return {pathSelect & 1, 0};
}

// Reverses EncodePath. For sub-type 5 a set bit means path 2 whatever the code says; the code only
// separates paths 0 and 1.
std::int32_t DecodePath(int subType, const PathBits& path) {
    if (subType == ThreePathSubType) {
        return path.Bit == 1 ? 2 : (path.Code == 1 ? 1 : 0);
    }
    return path.Bit;
}

// What LinkOf works out for the path, kind and flag bytes of one target. KindNibble can differ
// from the table's kind, because kind 0 over IP is stored as 4.
struct NslLink {
    int Mode = 0;
    int KindNibble = 0;
    int Variant = 0;
    int LinkFlag = 0; // byte 126 bit 1
    bool IpPath = false;
};

// The tests run in order and a later match replaces an earlier one; a combination that matches
// none keeps the variant passed in. For type 8, sub-type 3, kind 2 and mode 1, the 1 set by LinkOf
// stays. The kind is the one in the table, so kind 0 gives variant 0 even when its nibble is 4,
// and DecodeLinkedTarget depends on that.
int LinkVariant(int variant, int configType, int subType, int kind, int mode) {
    if (kind == 0 || kind == 1 || (kind == 3 && subType == 1) || (kind == 2 && (mode == 0 || subType == 1))) {
        variant = 0;
    }
    if ((kind == 3 && (subType == 2 || subType == 3 || subType == 5)) ||
        (kind == 2 && mode == 1 && (subType == 2 || subType == 5))) {
        variant = 1;
    }
    if (kind == 4 && (subType == 1 || subType == 2 || subType == 5)) {
        variant = 2;
    }
    // Type 11 ignores the sub-type and replaces whatever was found above.
    if (configType == 11) {
        variant = kind == 4 ? 2 : (kind == 3 ? 1 : 0);
    }
    return variant;
}

NslLink LinkOf(const EncodeContext& context, std::size_t i, const NslTargetEntry& target, int pathBit) {
    const int configType = context.Image.SystemTypeWords.ConfigType;
    const int subType = context.Image.SystemTypeWords.ConfigSubType;
    const int kind = target.TargetKind;
    // Reduced to 0 or 1 because it is used both as a link mode and as a flag bit.
    const int option = target.LinkOption != 0 ? 1 : 0;
    NslLink link{0, kind, 0, 0, GoesOverIp(configType, pathBit)};
    const bool ipPath = link.IpPath;
    switch (LinkRuleOf(configType)) {
    case LinkRule::PathBitMode:
        link.Mode = pathBit;
        link.LinkFlag = pathBit;
        break;
    case LinkRule::NoLink:
        break;
    case LinkRule::SecondPathIp:
    case LinkRule::FirstPathIp:
        if (ipPath) {
            link.Mode = option;
            link.LinkFlag = option;
            // Kind 0 over IP is stored as 4. The variant, taken from the original kind, lets the
            // decoder turn it back.
            link.KindNibble = kind == 0 ? KindIp : kind;
        }
        // The second table entry of sub-type 3 gets mode 2 whatever its path bit or option. This
        // has to follow the block above, which may have set mode 0 or 1.
        if (LinkRuleOf(configType) == LinkRule::SecondPathIp && subType == 3 && i == 1) {
            link.Mode = 2;
            link.LinkFlag = 1;
        }
        break;
    case LinkRule::AlwaysIp:
        // Mode 2 needs both path bit 1 and a substitute target, where 0 means none. Otherwise the
        // option alone gives mode 0 or 1, and the link flag follows the option in either case.
        link.Mode = (pathBit == 1 && target.SubstituteTarget != 0) ? 2 : option;
        link.LinkFlag = option;
        link.KindNibble = kind == 0 ? KindIp : kind;
        break;
    case LinkRule::SecondPathIsdnGprs:
        // The mode is the path bit here; LinkOption is not consulted.
        link.Mode = pathBit;
        if (ipPath) {
            link.LinkFlag = 1;
            link.KindNibble = (kind == 0 || kind == 4) ? KindIp : kind;
            link.Variant = (kind == 2 || kind == 3) ? 1 : (kind == 4 ? 2 : 0);
        }
        break;
    }
    // Must come after the switch, because the variant of kind 2 depends on the final mode.
    link.Variant = LinkVariant(link.Variant, configType, subType, kind, link.Mode);
    return link;
}

std::uint16_t EncodeTrustCentre(EncodeContext& context, const NslTargetEntry& target, std::size_t n) {
    const TrustCentreEntry& entry = target.TrustCentre[n];
    const int configType = context.Image.SystemTypeWords.ConfigType;
    std::array<std::uint8_t, TrustCentreSize> record{};
    PutU16(record, 2, context.Records.AddString1(TextOf(entry.TcId)));
    // Derived from the configuration type, so the decoder does not read it back.
    PutU8(record, 4, (configType == 3 || configType == 7 || configType == 11) ? 1 : 0);
    PutU16(record, 8, Word(entry.TcValue1));
    PutU16(record, 10, Word(entry.TcValue2));
    return context.Records.AppendRecord(record);
}

// The trust-centre records of a target and the references of its non-empty call numbers.
void EncodeTrustCentres(EncodeContext& context, const NslTargetEntry& target, std::span<std::uint8_t> record,
                        std::size_t& trustCentres) {
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        // Entries without an id are passed over before a number is taken, so the numbers in use
        // have no gaps.
        if (TextOf(target.TrustCentre[n].TcId).empty()) {
            continue;
        }
        // The count covers all NSL targets so far, not just this one. The last number, 15, lies at
        // directory offset 954; a further entry would write outside the trust-centre slots. The
        // loop goes on, so each surplus entry is logged when there is a log.
        if (trustCentres == TrustCentreCount) {
            if (context.Log != nullptr) {
                context.Log->LogLine("Zu viele TrustCenter");
            }
            context.Flags.TooManyTrustCentres = true;
            continue;
        }
        // Directory slot and reference must carry the same number, so the count is raised only
        // after both have used it. DecodeTrustCentres finds the slot again through byte 12 of the
        // reference.
        context.Base.PutU16(Slot(TrustCentreSlot, trustCentres), EncodeTrustCentre(context, target, n));
        std::array<std::uint8_t, TrustCentreRefSize> reference{};
        PutU8(reference, 0, static_cast<std::uint32_t>(trustCentres));
        PutU8(reference, 12, static_cast<std::uint32_t>(trustCentres));
        ++trustCentres;
        // The trust-centre record takes its directory slot either way; only the reference in the
        // target's record depends on the call number.
        if (!TextOf(target.CallNumber[n]).empty()) {
            PutU16(record, Slot(NslTrustCentreRefOffset, n), context.Records.AppendRecord(reference));
        }
    }
}

std::uint16_t EncodeNslTransfer(EncodeContext& context, const NslTargetEntry& target) {
    std::array<std::uint8_t, NslTransferSize> record{};
    PutU16(record, 0, Word(target.TransferValue1));
    PutU16(record, 2, Word(target.TransferValue2));
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodeNslTiming(EncodeContext& context, const NslTargetEntry& target) {
    std::array<std::uint8_t, NslTimingSize> record{};
    // The table holds minutes and the record seconds: 5 becomes 300. The largest value that fits
    // in 16 bits is 1092 minutes, or 65520 seconds.
    PutU16(record, 0, Word(target.TimingMinutes) * SecondsPerMinute);
    PutU16(record, 2, Word(target.TimingValue));
    PutU8(record, 4, Word(target.TimingByte1));
    PutU8(record, 5, Word(target.TimingByte2));
    return context.Records.AppendRecord(record);
}

// Fills the kind 1 layout. The three flags take bits 0 to 2 of one byte and the identifiers go to
// offsets 116, 120, 124 and 128 as packed digits.
void EncodeKindOne(const NslTargetEntry& target, std::span<std::uint8_t> record) {
    PutU8(record, NslIdentifierOffset, KindOneMarker);
    std::uint8_t flags = 0;
    for (unsigned k = 0; k < 3; ++k) {
        flags = static_cast<std::uint8_t>(flags | Bit(target.KindOneFlags[k], k));
    }
    PutU8(record, NslKindOneFlagsOffset, flags);
    for (std::size_t n = 0; n < 4; ++n) {
        const std::string_view identifier = TextOf(target.Identifier[n]);
        // An empty identifier leaves its four bytes 0, which DecodeKindOne reads back as empty
        // text.
        if (!identifier.empty()) {
            PutU32(record, NslPackedIdentifierOffset + 4 * n, DigitsToNibbles(identifier));
        }
    }
}

// Link mode 1: IpTiming1 and IpTiming2; mode 2: the substitute target and IpTiming4, IpTiming3. A retry
// time of 0 is written as 0 and the field becomes 60.
void EncodeLinkValues(NslTargetEntry& target, int mode, std::span<std::uint8_t> record) {
    if (mode == 1) {
        PutU16(record, NslLinkValuesOffset, Word(target.IpTiming1));
        PutU16(record, NslLinkValuesOffset + 2, Word(target.IpTiming2));
    } else if (mode == 2) {
        // The table counts substitute targets from 1 and the record from 0, so 3 is stored as 2
        // and the decoder adds 1 again.
        PutU8(record, NslLinkValuesOffset, Word(target.SubstituteTarget - 1));
        PutU8(record, NslLinkValuesOffset + 1, Word(target.IpTiming4));
        PutU16(record, NslLinkValuesOffset + 2, Word(target.IpTiming3));
    } else {
        // Without a link mode the values and the retry time all stay 0 in the record.
        return;
    }
    PutU16(record, NslRetryMinutesOffset, Word(target.IpRetryMinutes));
    // This changes the image during encoding, after the record has its value; encoding the same
    // image again would write 60.
    if (target.IpRetryMinutes == 0) {
        target.IpRetryMinutes = DefaultRetryMinutes;
    }
}

// Takes the stored nibble, not the table's kind. The same test guards the transfer and the timing
// record, so a target has both or neither.
bool HasTransferRecords(int kindNibble) {
    return kindNibble == 2 || kindNibble == 3;
}

// Fills the layout of all kinds but 1. The caller must already have written the path code into the
// kind byte. Trust-centre, transfer and timing records are appended on the way, before the
// target's own record, because its fields hold their references.
void EncodeLinkedTarget(EncodeContext& context, std::size_t i, NslTargetEntry& target, int pathBit,
                        std::span<std::uint8_t> record, std::size_t& trustCentres) {
    const NslLink link = LinkOf(context, i, target, pathBit);
    PutText(record, NslIdentifierOffset, NslIdentifierSize, TextOf(target.Identifier[0]));
    PutU16(record, NslKindValueOffset, Word(target.KindValue));
    std::uint8_t flags = Bit(link.LinkFlag, 1) | Bit(target.FlagB, 3) |
                         static_cast<std::uint8_t>((target.TwoBitCode & 3) << 4) | Bit(target.FlagC, 6) |
                         Bit(target.FlagD, 7);
    // FlagA is stored only for an IP path without link mode; in other cases its bit stays 0 and
    // decodes as 0.
    if (link.IpPath && link.Mode == 0) {
        flags = static_cast<std::uint8_t>(flags | Bit(target.FlagA, 2));
    }
    PutU8(record, NslFlagsOffset, flags);
    // Replaces the whole byte, so the path bit is put in again. Path bit 1, mode 2 and variant 1
    // give 1 + 4 + 32 = 37.
    PutU8(record, NslPathOffset, Word(pathBit) | Word(link.Mode) << 1 | Word(link.Variant) << 5);
    // The mask 0x30 keeps the path code that the caller stored, while the kind nibble is replaced.
    // Kind 0 with path code 1 goes from 0x10 to 0x14 once LinkOf has made it an IP target.
    PutU8(record, NslKindOffset, Word(link.KindNibble & 0x0F) | (record[NslKindOffset] & 0x30U));

    // The table's kind decides here, so a target of kind 0 gets no trust centres although its
    // stored nibble is 4.
    const int kind = target.TargetKind;
    if (link.IpPath && (kind == 2 || kind == 3 || kind == 4)) {
        EncodeTrustCentres(context, target, record, trustCentres);
    }
    if (link.IpPath && HasTransferRecords(link.KindNibble)) {
        PutU16(record, NslTransferOffset, EncodeNslTransfer(context, target));
    }
    EncodeLinkValues(target, link.Mode, record);
    if (link.IpPath && HasTransferRecords(link.KindNibble)) {
        PutU16(record, NslTimingOffset, EncodeNslTiming(context, target));
    }
}

// Returns the reference of the new record, or 0 if the NSL channel is off or the name is empty.
// trustCentres is carried from target to target and must not be reset in between.
std::uint16_t EncodeNslTarget(EncodeContext& context, std::size_t i, std::size_t& trustCentres) {
    NslTargetEntry& target = context.Image.NslTargetTable[i];
    if (context.Options.NslChannelOn == 0 || TextOf(target.Name).empty()) {
        return 0;
    }
    std::array<std::uint8_t, NslTargetSize> record{};
    PutU16(record, NslNameOffset, context.Records.AddString2(TextOf(target.Name)));
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        PutU16(record, Slot(NslCallNumberOffset, n),
               context.Records.AddString1(TextOf(target.CallNumber[n])));
    }
    const PathBits path = EncodePath(context.Image.SystemTypeWords.ConfigSubType, target.PathSelect);
    PutU8(record, NslPathOffset, Word(path.Bit));
    // Final for kind 1, which has no link mode or variant. For other kinds EncodeLinkedTarget
    // rewrites both bytes and reads the path code from this one.
    PutU8(record, NslKindOffset, Word(target.TargetKind & 0x0F) | Word(path.Code & 3) << 4);
    PutU8(record, NslAvailabilityOffset, Word(target.Availability));
    if (target.TargetKind == KindPackedIdentifiers) {
        EncodeKindOne(target, record);
    } else {
        EncodeLinkedTarget(context, i, target, path.Bit, record, trustCentres);
    }
    return context.Records.AppendRecord(record);
}

// Goes from the reference in the target's record to a number, from there to a directory slot and
// then to the trust-centre record. If a step fails, that entry keeps its old values and the next
// one is tried.
void DecodeTrustCentres(DecodeContext& context, std::span<const std::uint8_t> record,
                        NslTargetEntry& target) {
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        const auto reference =
            context.Records.Record(GetU16(record, Slot(NslTrustCentreRefOffset, n)), TrustCentreRefSize);
        // The number comes from the data, so it is checked before it selects a slot; 16 would
        // already point past the trust-centre slots. The empty test must stand first, since byte
        // 12 exists only in a record that was found.
        if (reference.empty() || reference[12] >= TrustCentreCount) {
            continue;
        }
        const auto centre =
            context.Records.Record(context.Base.U16(Slot(TrustCentreSlot, reference[12])), TrustCentreSize);
        if (centre.empty()) {
            continue;
        }
        TrustCentreEntry& entry = target.TrustCentre[n];
        SetText(entry.TcId, context.Records.String1(GetU16(centre, 2)));
        entry.TcValue1 = GetU16(centre, 8);
        entry.TcValue2 = GetU16(centre, 10);
    }
}

// Needs LinkMode and LinkOption, which DecodeNslTarget sets first. Transfer and timing need no
// test of the kind: where no record is found, the fields stay as they are.
void DecodeIpValues(DecodeContext& context, std::span<const std::uint8_t> record, NslTargetEntry& target) {
    DecodeTrustCentres(context, record, target);
    if (const auto transfer = context.Records.Record(GetU16(record, NslTransferOffset), NslTransferSize);
        !transfer.empty()) {
        target.TransferValue1 = GetU16(transfer, 0);
        target.TransferValue2 = GetU16(transfer, 2);
    }
    if (target.LinkMode == 1) {
        target.IpTiming1 = GetU16(record, NslLinkValuesOffset);
        target.IpTiming2 = GetU16(record, NslLinkValuesOffset + 2);
    } else if (target.LinkMode == 2) {
        target.SubstituteTarget = GetU8(record, NslLinkValuesOffset) + 1;
        target.IpTiming4 = GetU8(record, NslLinkValuesOffset + 1);
        target.IpTiming3 = GetU16(record, NslLinkValuesOffset + 2);
    }
    if (target.LinkOption != 0) {
        target.IpRetryMinutes = GetU16(record, NslRetryMinutesOffset);
    }
    if (const auto timing = context.Records.Record(GetU16(record, NslTimingOffset), NslTimingSize);
        !timing.empty()) {
        // Whole minutes only, so a stored 90 seconds becomes 1.
        target.TimingMinutes = static_cast<std::int32_t>(GetU16(timing, 0) / SecondsPerMinute);
        target.TimingValue = GetU16(timing, 2);
        target.TimingByte1 = GetU8(timing, 4);
        target.TimingByte2 = GetU8(timing, 5);
    }
}

void DecodeKindOne(std::span<const std::uint8_t> record, NslTargetEntry& target) {
    for (unsigned k = 0; k < 3; ++k) {
        target.KindOneFlags[k] = BitOf(record[NslKindOneFlagsOffset], k);
    }
    for (std::size_t n = 0; n < 4; ++n) {
        // 0 stands for no identifier and is not turned into digits.
        const std::uint32_t packed = GetU32(record, NslPackedIdentifierOffset + 4 * n);
        SetText(target.Identifier[n], packed != 0 ? NumberToNibbleDigits(packed) : std::string());
    }
}

void DecodeLinkedTarget(DecodeContext& context, std::span<const std::uint8_t> record, NslTargetEntry& target,
                        bool ipPath) {
    const std::uint8_t flags = record[NslFlagsOffset];
    target.FlagA = BitOf(flags, 2);
    target.FlagB = BitOf(flags, 3);
    target.TwoBitCode = BitsOf(flags, 4, 3);
    target.FlagC = BitOf(flags, 6);
    target.FlagD = BitOf(flags, 7);
    SetText(target.Identifier[0], GetText(record, NslIdentifierOffset, NslIdentifierSize));
    target.KindValue = GetU16(record, NslKindValueOffset);
    // Undoes the change of kind 0 to 4 made for IP paths. With sub-types 1, 2 and 5 a real kind 4
    // carries variant 2 and therefore stays 4.
    if (target.TargetKind == KindIp && target.LinkVariant == 0 && ipPath) {
        target.TargetKind = 0;
    }
    if (ipPath) {
        DecodeIpValues(context, record, target);
    }
}

// Kind, mode, variant and option must be set before the kind-specific decoders run, because those
// read them from the entry. If no record is found, the entry is left untouched.
void DecodeNslTarget(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, NslTargetSize);
    if (record.empty()) {
        return;
    }
    NslTargetEntry& target = context.Image.NslTargetTable[i];
    const int configType = context.Image.SystemTypeWords.ConfigType;
    const PathBits path{BitOf(record[NslPathOffset], 0), BitsOf(record[NslKindOffset], 4, 3)};
    const bool ipPath = GoesOverIp(configType, path.Bit);
    target.PathSelect = DecodePath(context.Image.SystemTypeWords.ConfigSubType, path);
    target.TargetKind = BitsOf(record[NslKindOffset], 0, 0x0F);
    target.LinkMode = BitsOf(record[NslPathOffset], 1, 7);
    target.LinkVariant = BitsOf(record[NslPathOffset], 5, 7);
    // The option has no field of its own here; it is taken from the mode and decides whether the
    // retry time is read.
    target.LinkOption = (target.LinkMode == 1 || target.LinkMode == 2) ? 1 : 0;
    target.Availability = record[NslAvailabilityOffset];
    SetText(target.Name, context.Records.String2(GetU16(record, NslNameOffset)));
    if (target.TargetKind == KindPackedIdentifiers) {
        DecodeKindOne(record, target);
    } else {
        DecodeLinkedTarget(context, record, target, ipPath);
    }
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        const std::string number = context.Records.String1(GetU16(record, Slot(NslCallNumberOffset, n)));
        SetText(target.CallNumber[n], number);
        // One non-empty number that is no IP address, on any target with an IP path, is enough.
        // The bit is only added here, so later targets do not take it back.
        if (ipPath && !number.empty() && !LooksLikeIpAddress(number)) {
            context.Options.FeatureBits |= FeatureBitNotIpCallNumber;
        }
    }
}

// --- SMS, voice, PPP and relay server targets ------------------------------------------------------

std::uint16_t EncodeSmsTarget(EncodeContext& context, const SmsTargetEntry& target) {
    if (context.Options.SmsChannelOn == 0 || TextOf(target.Name).empty()) {
        return 0;
    }
    std::array<std::uint8_t, SmsTargetSize> record{};
    PutU16(record, 0, context.Records.AddString2(TextOf(target.Name)));
    PutU16(record, 2, context.Records.AddString1(TextOf(target.Number)));
    PutU8(record, 4, Word(target.Option));
    return context.Records.AppendRecord(record);
}

void DecodeSmsTarget(DecodeContext& context, std::uint16_t slot, SmsTargetEntry& target) {
    const auto record = context.Records.Record(slot, SmsTargetSize);
    if (record.empty()) {
        return;
    }
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    SetText(target.Number, context.Records.String1(GetU16(record, 2)));
    target.Option = record[4];
}

// Whether a voice target speaks over GSM, by configuration type.
bool VoiceOverGsm(int configType, std::int32_t viaGsm) {
    switch (configType) {
    case 1:
    case 3:
    case 4:
    case 7:
    case 8:
    case 11:
        return viaGsm == 1;
    // Type 10 reads the field the other way round: 0 means GSM.
    case 10:
        return viaGsm == 0;
    default:
        return false;
    }
}

std::uint16_t EncodeVoiceTarget(EncodeContext& context, const VoiceTargetEntry& target) {
    if (context.Options.VoiceChannelOn == 0 || TextOf(target.Name).empty()) {
        return 0;
    }
    // The flag is only ever set here, so one encoded GSM target is enough. It comes after the
    // early return, so targets without a record do not count.
    if (VoiceOverGsm(context.Image.SystemTypeWords.ConfigType, target.ViaGsm)) {
        context.Flags.GsmVoiceFlag = true;
    }
    // Without a NAK port the bit is stored as 1 whatever the table says, and decodes as 1.
    const std::int32_t nak = context.Options.NakPort != 0 ? target.NakOption : 1;
    std::array<std::uint8_t, VoiceTargetSize> record{};
    PutU16(record, 0, context.Records.AddString2(TextOf(target.Name)));
    PutU16(record, 2, context.Records.AddString1(TextOf(target.Number1)));
    PutU8(record, 4, Bit(target.ViaGsm, 0) | Bit(nak, 1));
    PutU16(record, 6, context.Records.AddString1(TextOf(target.Number2)));
    PutU8(record, 8, Word(target.Repeat));
    PutU8(record, 9, Word(target.Byte9));
    PutU16(record, 10, Word(target.Value10));
    return context.Records.AppendRecord(record);
}

void DecodeVoiceTarget(DecodeContext& context, std::uint16_t slot, VoiceTargetEntry& target) {
    const auto record = context.Records.Record(slot, VoiceTargetSize);
    if (record.empty()) {
        return;
    }
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    SetText(target.Number1, context.Records.String1(GetU16(record, 2)));
    target.ViaGsm = BitOf(record[4], 0);
    target.NakOption = BitOf(record[4], 1);
    SetText(target.Number2, context.Records.String1(GetU16(record, 6)));
    // A stored 0 shows up in the table as 30.
    target.Repeat = record[8] != 0 ? record[8] : DefaultVoiceRepeat;
    target.Byte9 = record[9];
    target.Value10 = GetU16(record, 10);
}

constexpr std::size_t PppModeOffset = 2;
constexpr std::size_t PppOptionsOffset = 3;
constexpr std::size_t PppTextsOffset = 4; // 8 when PairSelect is set
constexpr std::size_t PppAddressOffset = 12;
constexpr std::size_t PppLowNibbleOffset = 32;
constexpr std::size_t PppLogin1Offset = 56;
constexpr std::size_t PppLogin2Offset = 58;
// Stands in a login field for "no login text"; no string lies behind it.
constexpr std::uint16_t NoLoginText = 15;

// The two text references lie at 4 and 6, or at 8 and 10 when PairSelect is set. Both directions
// ask here, so they agree.
std::size_t PppTextsAt(std::int32_t pairSelect) {
    return pairSelect != 0 ? PppTextsOffset + 4 : PppTextsOffset;
}

// Pairs a record offset with a four-byte member of the entry, so encoder and decoder copy the
// addresses from one table.
struct PppAddress {
    std::size_t Offset;
    std::uint8_t (PppTargetEntry::*Field)[4];
};

constexpr std::array<PppAddress, 4> PppAddresses{{
    {PppAddressOffset, &PppTargetEntry::Address1},
    {PppAddressOffset + 4, &PppTargetEntry::Address2},
    {PppAddressOffset + 8, &PppTargetEntry::Address3},
    {PppAddressOffset + 12, &PppTargetEntry::Address4},
}};

// The login references by configuration type, with the target's Option0 (O) and the WAN (W) and LAN (N)
// options of the IP path.
void EncodePppLogins(EncodeContext& context, std::size_t i, const PppTargetEntry& target,
                     std::span<std::uint8_t> record) {
    const bool option0 = target.Option0 != 0;
    const bool wan = context.Flags.IpWanFlag;
    const bool lan = context.Flags.IpLanFlag;
    // Two login forms. This one stores both texts in string pool 1; the other stores only the
    // first, in pool 2, and marks the second field as having no text.
    const auto pool1Logins = [&] {
        PutU16(record, PppLogin1Offset, context.Records.AddString1(TextOf(target.Login1)));
        PutU16(record, PppLogin2Offset, context.Records.AddString1(TextOf(target.Login2)));
    };
    const auto pool2Login = [&] {
        PutU16(record, PppLogin1Offset, context.Records.AddString2(TextOf(target.Login1)));
        PutU16(record, PppLogin2Offset, NoLoginText);
    };
    switch (context.Image.SystemTypeWords.ConfigType) {
    case 0:
    case 1:
        pool1Logins();
        break;
    case 2:
        if (!option0 && lan) {
            pool1Logins();
        }
        // If both LAN and WAN are on, this runs second and overwrites both fields, so the pool 2
        // form wins.
        if (!option0 && wan) {
            pool2Login();
        }
        break;
    case 3:
    case 5:
    case 9:
        if (wan) {
            pool2Login();
        }
        break;
    case 7:
        // Only the first field gets the mark; the second stays 0. Login1IsNoText repeats this
        // condition and those of types 8 and 11, so change them together.
        if (i == 0) {
            PutU16(record, PppLogin1Offset, NoLoginText);
        } else if (i == 1 && wan) {
            pool2Login();
        }
        break;
    case 8:
        if (!option0) {
            pool1Logins();
        } else {
            PutU16(record, PppLogin1Offset, NoLoginText);
        }
        break;
    case 11:
        if (i == 0) {
            PutU16(record, PppLogin1Offset, NoLoginText);
        }
        break;
    // Types not listed leave both login fields 0.
    default:
        break;
    }
}

// Where the encoder puts "no login text" into the first login field, which the reader would otherwise
// take for a string offset.
bool Login1IsNoText(int configType, std::size_t i, const PppTargetEntry& target) {
    return ((configType == 7 || configType == 11) && i == 0) || (configType == 8 && target.Option0 != 0);
}

// Login1IsNoText reads Option0, so the option byte must be decoded before this runs. The IP path
// block must be in the image too: an active TcpFctActive means pool 2 and the first login only,
// for every type that gets this far.
void DecodePppLogins(DecodeContext& context, std::size_t i, std::span<const std::uint8_t> record,
                     PppTargetEntry& target) {
    const int configType = context.Image.SystemTypeWords.ConfigType;
    if (Login1IsNoText(configType, i, target)) {
        return;
    }
    if (context.Image.IpPathBlock.TcpFctActive != 0) {
        SetText(target.Login1, context.Records.String2(GetU16(record, PppLogin1Offset)));
    } else if (configType == 0 || configType == 1 || configType == 2 || configType == 8) {
        SetText(target.Login1, context.Records.String1(GetU16(record, PppLogin1Offset)));
        SetText(target.Login2, context.Records.String1(GetU16(record, PppLogin2Offset)));
    }
}

// Unlike the NSL, SMS and voice encoders, this one tests no channel option; an empty name alone
// means no record.
std::uint16_t EncodePppTarget(EncodeContext& context, std::size_t i) {
    const PppTargetEntry& target = context.Image.PppTargetTable[i];
    if (TextOf(target.Name).empty()) {
        return 0;
    }
    std::array<std::uint8_t, PppTargetSize> record{};
    PutU16(record, 0, context.Records.AddString2(TextOf(target.Name)));
    // PairSelect moves the mode to the upper nibble of its byte: mode 5 is stored as 0x50 with it
    // and 0x05 without.
    const unsigned modeShift = target.PairSelect != 0 ? 4 : 0;
    PutU8(record, PppModeOffset, Word(target.Mode & 0x0F) << modeShift);
    PutU8(record, PppOptionsOffset,
          Bit(target.Option0, 0) | Bit(target.PairSelect, 1) | Bit(target.Option2, 2) |
              Bit(target.Option3, 3) | Word(target.Nibble & 0x0F) << 4);
    const std::size_t texts = PppTextsAt(target.PairSelect);
    PutU16(record, texts, context.Records.AddString2(TextOf(target.Text1)));
    PutU16(record, texts + 2, context.Records.AddString2(TextOf(target.Text2)));
    for (const PppAddress& address : PppAddresses) {
        std::copy_n(target.*address.Field, 4, record.begin() + static_cast<std::ptrdiff_t>(address.Offset));
    }
    PutU8(record, PppLowNibbleOffset, Word(target.LowNibble & 0x0F));
    PutU16(record, 36, Word(target.Value1));
    PutU16(record, 38, Word(target.Value2));
    EncodePppLogins(context, i, target, record);
    return context.Records.AppendRecord(record);
}

void DecodePppTarget(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, PppTargetSize);
    if (record.empty()) {
        return;
    }
    PppTargetEntry& target = context.Image.PppTargetTable[i];
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    const std::uint8_t options = record[PppOptionsOffset];
    target.Option0 = BitOf(options, 0);
    // Must be decoded before the mode and the texts, since it decides where both are stored.
    target.PairSelect = BitOf(options, 1);
    target.Option2 = BitOf(options, 2);
    target.Option3 = BitOf(options, 3);
    target.Nibble = BitsOf(options, 4, 0x0F);
    target.Mode = BitsOf(record[PppModeOffset], target.PairSelect != 0 ? 4 : 0, 0x0F);
    const std::size_t texts = PppTextsAt(target.PairSelect);
    SetText(target.Text1, context.Records.String2(GetU16(record, texts)));
    SetText(target.Text2, context.Records.String2(GetU16(record, texts + 2)));
    for (const PppAddress& address : PppAddresses) {
        std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(address.Offset), 4, target.*address.Field);
    }
    target.LowNibble = BitsOf(record[PppLowNibbleOffset], 0, 0x0F);
    target.Value1 = GetU16(record, 36);
    target.Value2 = GetU16(record, 38);
    DecodePppLogins(context, i, record, target);
}

constexpr std::size_t VxrFlagsOffset = 10;
constexpr std::size_t VxrIdOffset = 12;
// Twelve characters and the terminating NUL.
constexpr std::size_t VxrIdSize = 13;

} // namespace

// The trust-centre count lives here so that numbering goes on across targets: if the first one
// uses numbers 0 and 1, the next begins at 2. A target without a record gets 0 in its slot.
void EncodeNslTargets(EncodeContext& context) {
    std::size_t trustCentres = 0;
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        context.Base.PutU16(Slot(NslTargetSlot, i), EncodeNslTarget(context, i, trustCentres));
    }
}

void DecodeNslTargets(DecodeContext& context) {
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        DecodeNslTarget(context, i, context.Base.U16(Slot(NslTargetSlot, i)));
    }
}

void EncodeSmsTargets(EncodeContext& context) {
    for (std::size_t i = 0; i < SmsTargetCount; ++i) {
        context.Base.PutU16(Slot(SmsTargetSlot, i),
                            EncodeSmsTarget(context, context.Image.SmsTargetTable[i]));
    }
}

void DecodeSmsTargets(DecodeContext& context) {
    for (std::size_t i = 0; i < SmsTargetCount; ++i) {
        DecodeSmsTarget(context, context.Base.U16(Slot(SmsTargetSlot, i)), context.Image.SmsTargetTable[i]);
    }
}

// Can set GsmVoiceFlag, so a step that needs the flag has to run after this one.
void EncodeVoiceTargets(EncodeContext& context) {
    for (std::size_t i = 0; i < VoiceTargetCount; ++i) {
        context.Base.PutU16(Slot(VoiceTargetSlot, i),
                            EncodeVoiceTarget(context, context.Image.VoiceTargetTable[i]));
    }
}

void DecodeVoiceTargets(DecodeContext& context) {
    for (std::size_t i = 0; i < VoiceTargetCount; ++i) {
        DecodeVoiceTarget(context, context.Base.U16(Slot(VoiceTargetSlot, i)),
                          context.Image.VoiceTargetTable[i]);
    }
}

// The WAN and LAN flags of the context must be set before this runs, because the login layout
// depends on them.
void EncodePppTargets(EncodeContext& context) {
    for (std::size_t i = 0; i < PppTargetCount; ++i) {
        context.Base.PutU16(Slot(PppTargetSlot, i), EncodePppTarget(context, i));
    }
}

void DecodePppTargets(DecodeContext& context) {
    for (std::size_t i = 0; i < PppTargetCount; ++i) {
        DecodePppTarget(context, i, context.Base.U16(Slot(PppTargetSlot, i)));
    }
}

// Writes a single row, and only if both name and address are present. Otherwise it returns without
// touching the directory slot, where the table encoders above would store 0.
void EncodeVxrTarget(EncodeContext& context) {
    const VxrTargetEntry& target = context.Image.VxrTargetTable[0];
    if (TextOf(target.Name).empty() || TextOf(target.Address).empty()) {
        return;
    }
    std::array<std::uint8_t, VxrTargetSize> record{};
    PutU16(record, 0, context.Records.AddString2(TextOf(target.Name)));
    PutU16(record, 2, context.Records.AddString1(TextOf(target.Address)));
    PutU8(record, VxrFlagsOffset, Bit(target.Direction, 0) | Bit(target.Option, 1));
    PutText(record, VxrIdOffset, VxrIdSize, TextOf(target.Id));
    context.Base.PutU16(VxrTargetSlot, context.Records.AppendRecord(record));
}

// The name is read from pool 2 and the address from pool 1, as they were stored. The id is the
// only text held in the record itself.
void DecodeVxrTarget(DecodeContext& context) {
    const auto record = context.Records.Record(context.Base.U16(VxrTargetSlot), VxrTargetSize);
    if (record.empty()) {
        return;
    }
    VxrTargetEntry& target = context.Image.VxrTargetTable[0];
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    SetText(target.Address, context.Records.String1(GetU16(record, 2)));
    target.Direction = BitOf(record[VxrFlagsOffset], 0);
    target.Option = BitOf(record[VxrFlagsOffset], 1);
    SetText(target.Id, GetText(record, VxrIdOffset, VxrIdSize));
}
