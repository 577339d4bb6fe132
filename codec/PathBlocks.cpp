/*
 * Converts the ISDN, PSTN, X.31, GSM, UMTS and GPRS path settings between the configuration image
 * and fixed-layout byte blocks. Numbers and flags sit in the block itself, while texts go to the
 * record pools and leave a 16-bit offset behind. Access texts take one more step: the entry holds
 * a slot number, that slot of the base directory holds a record offset, and the record leads to
 * the text. Encoders and decoders share the offsets and tables, but literal offsets are repeated
 * in both, so a layout change has to reach both sides. Decoding an entry also depends on its kind
 * and flags having been read first.
 */
#include "codec/PathBlocks.h"

#include "codec/AnnouncementNameTable.h"
#include "codec/ByteOrder.h"
#include "model/FieldText.h"

#include <array>

namespace {

constexpr std::size_t RemoteAccessRecordSize = 24;
constexpr std::int32_t AnnouncementKind = 2; // the entry plays an announcement

// A 21-byte text of a path block stored as a pool-1 offset.
template <typename Region> struct PoolText {
    std::size_t Offset;
    char (Region::*Field)[21];
};

// Adds the texts of a table to pool 1 and stores each offset as two bytes at the row's place.
// DecodeTexts walks the same table, so a changed row moves both directions together.
template <typename Region, std::size_t N>
void EncodeTexts(EncodeContext& context, const Region& region, const std::array<PoolText<Region>, N>& texts,
                 std::span<std::uint8_t> bytes) {
    for (const PoolText<Region>& text : texts) {
        PutU16(bytes, text.Offset, context.Records.AddString1(TextOf(region.*text.Field)));
    }
}

template <typename Region, std::size_t N>
void DecodeTexts(DecodeContext& context, Region& region, const std::array<PoolText<Region>, N>& texts,
                 std::span<const std::uint8_t> bytes) {
    for (const PoolText<Region>& text : texts) {
        SetText(region.*text.Field, context.Records.String1(GetU16(bytes, text.Offset)));
    }
}

constexpr std::size_t SmsServerSize = 12;

void EncodeSmsServers(EncodeContext& context, const SmsServerEntry (&servers)[SmsServerCount],
                      std::span<std::uint8_t> block, std::size_t at) {
    for (std::size_t i = 0; i < SmsServerCount; ++i) {
        // An entry takes 12 bytes but only the first three are used here: the pool offset in bytes
        // 0 and 1, SmsServ in byte 2. With the ISDN block, server 1 starts at 292 + 12 = 304.
        const auto entry = block.subspan(at + SmsServerSize * i, SmsServerSize);
        PutU16(entry, 0, context.Records.AddString1(TextOf(servers[i].SmsServZiel)));
        PutU8(entry, 2, static_cast<std::uint32_t>(servers[i].SmsServ));
    }
}

void DecodeSmsServers(DecodeContext& context, SmsServerEntry (&servers)[SmsServerCount],
                      std::span<const std::uint8_t> block, std::size_t at) {
    for (std::size_t i = 0; i < SmsServerCount; ++i) {
        const auto entry = block.subspan(at + SmsServerSize * i, SmsServerSize);
        SetText(servers[i].SmsServZiel, context.Records.String1(GetU16(entry, 0)));
        servers[i].SmsServ = GetU8(entry, 2);
    }
}

// The announcement of an entry travels only with the announcement kind.
template <typename Entry>
void EncodeAnnouncement(const EncodeContext& context, const Entry& entry, std::span<std::uint8_t> bytes,
                        std::size_t at) {
    // For other kinds the byte is left as the caller's block had it; the decoder then ignores it.
    if (entry.Kind == AnnouncementKind) {
        PutU8(bytes, at, AnnouncementIndex(context, TextOf(entry.Announcement)));
    }
}

// Reads entry.Kind, so the caller has to decode the kind before calling this. For a kind other
// than 2 the text is cleared, which keeps a name from an earlier state out of the entry.
template <typename Entry>
void DecodeAnnouncement(const DecodeContext& context, Entry& entry, std::span<const std::uint8_t> bytes,
                        std::size_t at) {
    SetText(entry.Announcement,
            entry.Kind == AnnouncementKind ? FileAnnouncement(context, GetU8(bytes, at)) : std::string());
}

// ISDN block.
using IP = IsdnPathBlock;
constexpr std::array<PoolText<IP>, 6> IsdnTexts{{
    {0, &IP::WegNr},
    {2, &IP::SmsServAbs},
    {20, &IP::Amtshol},
    {22, &IP::Freischalt1},
    {24, &IP::Freischalt2},
    {26, &IP::Freischalt3},
}};
constexpr std::size_t IsdnProtocolOffset = 32;
constexpr std::size_t IsdnTrblDelayOffset = 34;
constexpr std::size_t IsdnEntriesOffset = 52;
constexpr std::size_t IsdnEntrySize = 28;
constexpr std::size_t IsdnServersOffset = 292;

using IR = IsdnRemoteEntry;
// FlagD has two homes, byte 8 bit 4 and byte 9 bit 0, each tied to its own panel condition. Bit 0
// of byte 8 is missing from the table because the entry marker occupies it.
constexpr std::array<FlagBit<IR>, 8> IsdnFlags{{
    {8, 1, &IR::FlagA, FlagCondition::Always},
    {8, 2, &IR::FlagB, FlagCondition::Always},
    {8, 3, &IR::FlagC, FlagCondition::Always},
    {8, 4, &IR::FlagD, FlagCondition::PanelInterface},
    {8, 5, &IR::FlagE, FlagCondition::Always},
    {8, 6, &IR::FlagF, FlagCondition::Always},
    {8, 7, &IR::FlagG, FlagCondition::Always},
    {9, 0, &IR::FlagD, FlagCondition::PanelVariant},
}};
constexpr std::uint8_t IsdnEntryMarker = 0x01; // byte 8 bit 0 of every entry

// GSM block.
constexpr std::size_t GsmEntriesOffset = 32;
constexpr std::size_t GsmEntrySize = 24;

using GR = GsmRemoteEntry;
constexpr std::array<FlagBit<GR>, 7> GsmFlags{{
    {2, 0, &GR::FlagA, FlagCondition::Always},
    {2, 1, &GR::FlagB, FlagCondition::Always},
    {2, 2, &GR::FlagC, FlagCondition::Always},
    {2, 3, &GR::FlagD, FlagCondition::PanelInterface},
    {2, 4, &GR::FlagF, FlagCondition::Always},
    {2, 5, &GR::FlagE, FlagCondition::Always},
    {2, 6, &GR::FlagD, FlagCondition::PanelVariant},
}};

// PSTN block.
using PP = PstnPathBlock;
constexpr std::array<PoolText<PP>, 2> PstnTexts{{
    {0, &PP::WegNr},
    {2, &PP::SmsServAbs},
}};
constexpr std::size_t PstnActivOffset = 20;
constexpr std::size_t PstnEntriesOffset = 40;
constexpr std::size_t PstnEntrySize = 20;
constexpr std::size_t PstnServersOffset = 216;

using PR = PstnRemoteEntry;
// The bit order differs from the GSM table although both use byte 2: here FlagC is bit 0 and FlagA
// bit 2, there it is the other way round. The two tables can't be merged.
constexpr std::array<FlagBit<PR>, 7> PstnFlags{{
    {2, 0, &PR::FlagC, FlagCondition::Always},
    {2, 1, &PR::FlagB, FlagCondition::Always},
    {2, 2, &PR::FlagA, FlagCondition::Always},
    {2, 3, &PR::FlagD, FlagCondition::PanelInterface},
    {2, 4, &PR::FlagF, FlagCondition::Always},
    {2, 5, &PR::FlagE, FlagCondition::Always},
    {2, 6, &PR::FlagD, FlagCondition::PanelVariant},
}};

// A line parameter word of the PSTN block: its bits at an offset; a stored 0 reads as `ZeroReadsAs`.
struct LineParamField {
    std::size_t Offset;
    unsigned Width;
    std::uint32_t Mask;
    std::size_t Word; // 1-based
    std::int32_t ZeroReadsAs;
};

// Rows are sorted by offset, not by word number. For example {330, 2, 0xFFFF, 7, 1000} keeps
// Word[6] in bytes 330 and 331, and a stored 0 comes back as 1000. The last row ends at byte 420,
// so the block needs at least 421 bytes.
constexpr std::array<LineParamField, PstnLineParamCount> PstnLineParamFields{{
    {328, 1, 0xFF, 5, 0},
    {329, 1, 0xFF, 6, 25},
    {330, 2, 0xFFFF, 7, 1000},
    {340, 4, 0xFFFFFFFF, 1, 0},
    {344, 4, 0xFFFFFFFF, 2, 0},
    {348, 4, 0xFFFFFFFF, 3, 0},
    {368, 1, 0x01, 4, 0},
    {370, 1, 0xFF, 8, 0},
    {371, 1, 0xFF, 9, 0},
    {372, 1, 0xFF, 10, 0},
    {373, 1, 0xFF, 11, 0},
    {392, 2, 0xFFFF, 12, 0},
    {394, 2, 0xFFFF, 13, 0},
    {396, 1, 0xFF, 14, 0},
    {416, 2, 0xFFFF, 15, 0},
    {418, 2, 0xFFFF, 16, 0},
    {420, 1, 0xFF, 17, 0},
}};

// Widths 4 and 2 are matched explicitly and anything else is written as one byte. GetField makes
// the same choice, so a new width has to be added to both.
void PutField(std::span<std::uint8_t> bytes, std::size_t offset, unsigned width, std::uint32_t value) {
    if (width == 4) {
        PutU32(bytes, offset, value);
    } else if (width == 2) {
        PutU16(bytes, offset, value);
    } else {
        PutU8(bytes, offset, value);
    }
}

std::uint32_t GetField(std::span<const std::uint8_t> bytes, std::size_t offset, unsigned width) {
    if (width == 4) {
        return GetU32(bytes, offset);
    }
    return width == 2 ? GetU16(bytes, offset) : GetU8(bytes, offset);
}

// The UMTS and GPRS blocks: the GSM path's modem fields with an access point name.
constexpr std::size_t MobileApnOffset = 8;
constexpr std::size_t MobilePinOffset = 10;
constexpr std::size_t MobileAmtholOffset = 14;

// Modem type, active flag, operating mode and operator code, as the GSM, UMTS and GPRS blocks hold them.
void EncodeModem(const GsmPathBlock& path, std::span<std::uint8_t> block) {
    PutU8(block, 1, static_cast<std::uint32_t>(path.ModemType));
    // Byte 2 packs the active flag in bit 0 and the operating mode in bits 1 to 3. Activ 1 with
    // OpMode 3 gives 1 | 3 << 1 = 7. The masks keep an oversized value from spilling into
    // neighbouring bits.
    PutU8(block, 2,
          (static_cast<std::uint32_t>(path.Activ) & 0x1) | (static_cast<std::uint32_t>(path.OpMode) & 0x7)
                                                               << 1);
    PutU32(block, 4, path.OpCode);
}

void DecodeModem(GsmPathBlock& path, std::span<const std::uint8_t> block) {
    path.ModemType = GetU8(block, 1);
    path.Activ = GetU8(block, 2) & 0x1;
    path.OpMode = GetU8(block, 2) >> 1 & 0x7;
    path.OpCode = GetU32(block, 4);
}

// Shares the first bytes with the GSM block through EncodeModem, but the PIN and AmtholGsm offsets
// are at 10 and 14 here, not at 8 and 16. The access point name goes to pool 2 while the other
// texts go to pool 1, so the decoder has to look up each offset in the matching pool.
void EncodeMobileBlock(EncodeContext& context, const GsmPathBlock& path, std::string_view apn,
                       std::span<std::uint8_t> block) {
    EncodeModem(path, block);
    PutU16(block, MobileApnOffset, context.Records.AddString2(apn));
    PutU16(block, MobilePinOffset, context.Records.AddString1(TextOf(path.Pin)));
    PutU16(block, MobileAmtholOffset, context.Records.AddString1(TextOf(path.AmtholGsm)));
}

void DecodeMobileBlock(DecodeContext& context, GsmPathBlock& path, std::span<char> apn,
                       std::span<const std::uint8_t> block) {
    DecodeModem(path, block);
    SetText(apn, context.Records.String2(GetU16(block, MobileApnOffset)));
    SetText(path.Pin, context.Records.String1(GetU16(block, MobilePinOffset)));
    SetText(path.AmtholGsm, context.Records.String1(GetU16(block, MobileAmtholOffset)));
}

// X.31 block: the TEIs travel as value + 1 in six bits.
constexpr unsigned TeiBits = 0x3F;
// Adding 1 to 63 gives 64, which the six-bit mask turns into 0. A stored 0 therefore means this
// value when X31Tei is read back.
constexpr std::int32_t NoTei = 63;

} // namespace

std::size_t PathSlotBase(PathKind kind, int configType) {
    // With ISDN or PSTN entries in slots 0-7 the IP entries take slots 8-15.
    const bool shared = configType == 0 || configType == 2 || configType == 5 || configType == 8;
    // With type 2, IP entry 3 lands in slot 8 + 3 = 11; with type 1 it takes slot 3. The base is 0
    // for ISDN and PSTN whatever the type.
    return kind == PathKind::Ip && shared ? 8 : 0;
}

// Appends a zeroed 24-byte record that carries only the text's pool offset, in bytes 2 and 3, and
// returns the record's offset. An empty text appends nothing and returns 0, which
// EncodeRemoteAccessSlot takes as "no record".
std::uint16_t EncodeRemoteAccessText(EncodeContext& context, std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    std::array<std::uint8_t, RemoteAccessRecordSize> record{};
    PutU16(record, 2, context.Records.AddString1(text));
    return context.Records.AppendRecord(record);
}

// Returns the byte the path entry stores to find its access text again. When the records are
// switched off or the slot is out of range, neither the pool nor the directory is touched.
std::uint8_t EncodeRemoteAccessSlot(EncodeContext& context, std::size_t slot, std::string_view text) {
    if (context.Options.RemoteAccessRecordsOn != 1 || slot >= RemoteAccessSlotCount) {
        return NoRemoteAccessSlot;
    }
    const std::uint16_t offset = EncodeRemoteAccessText(context, text);
    // Directory slots are two bytes wide, so slot 3 lies 6 bytes past the start. The offset is
    // written even when it is 0, which clears the slot for an empty text.
    context.Base.PutU16(RemoteAccessSlotsOffset + 2 * slot, offset);
    return offset != 0 ? static_cast<std::uint8_t>(slot) : NoRemoteAccessSlot;
}

// Follows the slot byte to the directory, then the record offset found there to the text. A byte
// at or past the slot count names no slot and reads as an empty text. The slot number comes from
// the entry, so the decoder doesn't need PathSlotBase.
std::string DecodeRemoteAccessText(DecodeContext& context, std::uint8_t slotByte) {
    if (slotByte >= RemoteAccessSlotCount) {
        return {};
    }
    return context.Records.RecordText(context.Base.U16(RemoteAccessSlotsOffset + 2 * std::size_t{slotByte}));
}

std::uint8_t AnnouncementIndex(const EncodeContext& context, std::string_view name) {
    return static_cast<std::uint8_t>(FindAnnouncementIndex(context.AnnouncementNames, name));
}

// The index counts from 1: index 1 is the first name of the file's list. Both 0 and an index past
// the end of the list give an empty text.
std::string FileAnnouncement(const DecodeContext& context, std::uint8_t index) {
    const bool listed = index > 0 && index <= context.FileAnnouncementNames.size();
    return listed ? context.FileAnnouncementNames[index - 1] : std::string();
}

// The answer comes from the image itself, so when decoding, the system flags and type words have
// to be in the image before the flags of a path entry depend on them. Either variant word being
// nonzero is enough for PanelVariant.
bool FlagApplies(const ConfigImage& image, FlagCondition condition) {
    switch (condition) {
    case FlagCondition::PanelInterface:
        return image.SystemFlagsTail.PanelInterface != 0;
    case FlagCondition::PanelVariant:
        return image.SystemTypeWords.PanelVariant != 0 || image.SystemTypeWords.GmaVariant != 0;
    case FlagCondition::Always:
        break;
    }
    return true;
}

void EncodeIsdnPath(EncodeContext& context, std::span<std::uint8_t> block) {
    const ConfigImage& image = context.Image;
    const IsdnPathBlock& path = image.IsdnPathBlock;
    EncodeTexts(context, path, IsdnTexts, block);
    PutU8(block, IsdnProtocolOffset, static_cast<std::uint32_t>(path.Protokoll) & 0x7);
    // The delay travels only in special mode. The decoder checks the same setting and otherwise
    // leaves TrblDelay as it was.
    if (context.Settings.SpecialMode) {
        PutU16(block, IsdnTrblDelayOffset, static_cast<std::uint32_t>(path.TrblDelay));
    }
    // The base is 0 for this kind, so ISDN entry i and PSTN entry i name the same directory slot.
    // If both paths are encoded into one image, the later write to a slot stands.
    const std::size_t base = PathSlotBase(PathKind::IsdnOrPstn, image.SystemTypeWords.ConfigType);
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        const IsdnRemoteEntry& entry = image.IsdnRemoteTable[i];
        // Entry 1 covers bytes 52 + 28 = 80 to 107. The block has to reach past the last entry,
        // because subspan requires its range to lie inside the span.
        const auto bytes = block.subspan(IsdnEntriesOffset + IsdnEntrySize * i, IsdnEntrySize);
        PutU16(bytes, 0, context.Records.AddString1(TextOf(entry.Name)));
        PutU16(bytes, 2, context.Records.AddString1(TextOf(entry.Number)));
        PutU8(bytes, 4, static_cast<std::uint32_t>(entry.Kind));
        PutU8(bytes, 5, EncodeRemoteAccessSlot(context, base + i, TextOf(entry.AccessText)));
        EncodeAnnouncement(context, entry, bytes, 6);
        // The marker goes in before PackFlags because it writes the whole byte 8, and bits 1 to 7
        // of that byte belong to the flags.
        PutU8(bytes, 8, IsdnEntryMarker);
        PackFlags(image, entry, IsdnFlags, bytes);
        // The two values are written only while FlagC is 0; otherwise bytes 12 and 13 stay as the
        // block had them.
        if (entry.FlagC == 0) {
            PutU8(bytes, 12, static_cast<std::uint32_t>(entry.Value1));
            PutU8(bytes, 13, static_cast<std::uint32_t>(entry.Value2));
        }
    }
    EncodeSmsServers(context, path.SmsServer, block, IsdnServersOffset);
}

void DecodeIsdnPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    ConfigImage& image = context.Image;
    IsdnPathBlock& path = image.IsdnPathBlock;
    DecodeTexts(context, path, IsdnTexts, block);
    path.Protokoll = GetU8(block, IsdnProtocolOffset) & 0x7;
    if (context.Settings.SpecialMode) {
        path.TrblDelay = GetU16(block, IsdnTrblDelayOffset);
    }
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        IsdnRemoteEntry& entry = image.IsdnRemoteTable[i];
        const auto bytes = block.subspan(IsdnEntriesOffset + IsdnEntrySize * i, IsdnEntrySize);
        SetText(entry.Name, context.Records.String1(GetU16(bytes, 0)));
        SetText(entry.Number, context.Records.String1(GetU16(bytes, 2)));
        // The kind has to be set before DecodeAnnouncement below, which decides by it whether byte
        // 6 names an announcement.
        entry.Kind = GetU8(bytes, 4);
        SetText(entry.AccessText, DecodeRemoteAccessText(context, GetU8(bytes, 5)));
        DecodeAnnouncement(context, entry, bytes, 6);
        UnpackFlags(image, entry, IsdnFlags, bytes);
        // Tests the flag just unpacked, so UnpackFlags has to run first. With FlagC set, Value1
        // and Value2 keep what the image already held.
        if (entry.FlagC == 0) {
            entry.Value1 = GetU8(bytes, 12);
            entry.Value2 = GetU8(bytes, 13);
        }
    }
    DecodeSmsServers(context, path.SmsServer, block, IsdnServersOffset);
}

void EncodePstnPath(EncodeContext& context, std::span<std::uint8_t> block) {
    const ConfigImage& image = context.Image;
    const PstnPathBlock& path = image.PstnPathBlock;
    EncodeTexts(context, path, PstnTexts, block);
    PutU8(block, PstnActivOffset, static_cast<std::uint32_t>(path.PstnActiv) & 0x1);
    const std::size_t base = PathSlotBase(PathKind::IsdnOrPstn, image.SystemTypeWords.ConfigType);
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        const PstnRemoteEntry& entry = image.PstnRemoteTable[i];
        const auto bytes = block.subspan(PstnEntriesOffset + PstnEntrySize * i, PstnEntrySize);
        PutU16(bytes, 0, context.Records.AddString1(TextOf(entry.Number)));
        PackFlags(image, entry, PstnFlags, bytes);
        // The fields of an entry are placed differently from the ISDN ones: the slot byte is at 4
        // and the kind at 5, where ISDN has the kind at 4 and the slot byte at 5.
        PutU8(bytes, 4, EncodeRemoteAccessSlot(context, base + i, TextOf(entry.AccessText)));
        PutU8(bytes, 5, static_cast<std::uint32_t>(entry.Kind));
        EncodeAnnouncement(context, entry, bytes, 6);
    }
    EncodeSmsServers(context, path.SmsServer, block, PstnServersOffset);
    for (const LineParamField& field : PstnLineParamFields) {
        // Word numbers in the table count from 1, hence the - 1. The mask cuts the value to its
        // field: 300 in word 5 is stored as 300 & 0xFF = 44, and word 4 keeps only its lowest bit.
        const auto value = static_cast<std::uint32_t>(image.PstnLineParams.Word[field.Word - 1]);
        PutField(block, field.Offset, field.Width, value & field.Mask);
    }
}

void DecodePstnPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    ConfigImage& image = context.Image;
    PstnPathBlock& path = image.PstnPathBlock;
    DecodeTexts(context, path, PstnTexts, block);
    path.PstnActiv = GetU8(block, PstnActivOffset) & 0x1;
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        PstnRemoteEntry& entry = image.PstnRemoteTable[i];
        const auto bytes = block.subspan(PstnEntriesOffset + PstnEntrySize * i, PstnEntrySize);
        SetText(entry.Number, context.Records.String1(GetU16(bytes, 0)));
        UnpackFlags(image, entry, PstnFlags, bytes);
        SetText(entry.AccessText, DecodeRemoteAccessText(context, GetU8(bytes, 4)));
        entry.Kind = GetU8(bytes, 5);
        DecodeAnnouncement(context, entry, bytes, 6);
    }
    DecodeSmsServers(context, path.SmsServer, block, PstnServersOffset);
    for (const LineParamField& field : PstnLineParamFields) {
        const std::uint32_t value = GetField(block, field.Offset, field.Width) & field.Mask;
        // Only words 6 and 7 have a nonzero replacement, 25 and 1000, so a 0 encoded for them
        // doesn't come back as 0. Converting to signed restores negative values in the four-byte
        // words 1 to 3.
        image.PstnLineParams.Word[field.Word - 1] =
            value == 0 ? field.ZeroReadsAs : static_cast<std::int32_t>(value);
    }
}

void EncodeX31Path(EncodeContext& context, std::span<std::uint8_t> block) {
    const X31PathBlock& path = context.Image.X31PathBlock;
    // Shifts the range up by one so that 0 is free to mean "none": 5 is stored as 6, while both -1
    // and 63 become 0.
    const auto tei = [](std::int32_t value) { return static_cast<std::uint32_t>(value + 1) & TeiBits; };
    // Bit 0 holds the active flag and bits 1 to 6 the TEI. An active path with TEI 5 gives 1 | 6
    // << 1 = 13.
    PutU8(block, 0, (static_cast<std::uint32_t>(path.X31Activ) & 0x1) | tei(path.X31Tei) << 1);
    PutU8(block, 1, (static_cast<std::uint32_t>(path.ChanExt) & 0xF) << 4);
    PutU8(block, 2,
          (static_cast<std::uint32_t>(path.PrtkInt) & 0xF) | (static_cast<std::uint32_t>(path.ChanInt) & 0xF)
                                                                 << 4);
    PutU8(block, 3, tei(path.X31TeiInt));
}

void DecodeX31Path(DecodeContext& context, std::span<const std::uint8_t> block) {
    X31PathBlock& path = context.Image.X31PathBlock;
    const std::int32_t tei = GetU8(block, 0) >> 1 & TeiBits;
    // A stored 0 is read as 63 here, but X31TeiInt below reads the same 0 as -1. The two fields
    // use different values for "none".
    path.X31Tei = tei == 0 ? NoTei : tei - 1;
    path.X31Activ = GetU8(block, 0) & 0x1;
    const std::int32_t chanExt = GetU8(block, 1) >> 4;
    // A stored ChanExt of 0 sets both channels to 1, whatever the high half of byte 2 holds. With
    // 0x20 in byte 1, ChanExt is 2 and ChanInt is taken from byte 2.
    path.ChanExt = chanExt == 0 ? 1 : chanExt;
    path.PrtkInt = GetU8(block, 2) & 0xF;
    path.ChanInt = chanExt == 0 ? 1 : GetU8(block, 2) >> 4;
    path.X31TeiInt = static_cast<std::int32_t>(GetU8(block, 3) & TeiBits) - 1;
}

void EncodeGsmPath(EncodeContext& context, std::span<std::uint8_t> block) {
    const ConfigImage& image = context.Image;
    const GsmPathBlock& path = image.GsmPathBlock;
    // Cleared first so that the flag reflects only the entries of this run; the loop below can
    // only set it.
    context.Flags.GsmVoiceFlag = false;
    EncodeModem(path, block);
    PutU16(block, 8, context.Records.AddString1(TextOf(path.Pin)));
    PutU16(block, 16, context.Records.AddString1(TextOf(path.AmtholGsm)));
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        const GsmRemoteEntry& entry = image.GsmRemoteTable[i];
        const auto bytes = block.subspan(GsmEntriesOffset + GsmEntrySize * i, GsmEntrySize);
        PutU16(bytes, 0, context.Records.AddString1(TextOf(entry.Number)));
        PackFlags(image, entry, GsmFlags, bytes);
        // GSM entries don't get an access slot, so the directory stays untouched and the decoder
        // skips this byte.
        PutU8(bytes, 4, NoRemoteAccessSlot);
        PutU8(bytes, 5, static_cast<std::uint32_t>(entry.Kind));
        EncodeAnnouncement(context, entry, bytes, 6);
        // One matching entry is enough: a kind other than 0 and 3, or FlagB equal to 1. Kind 2
        // sets the flag, while kind 3 with FlagB 0 doesn't.
        if ((entry.Kind != 0 && entry.Kind != 3) || entry.FlagB == 1) {
            context.Flags.GsmVoiceFlag = true;
        }
    }
}

void DecodeGsmPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    ConfigImage& image = context.Image;
    GsmPathBlock& path = image.GsmPathBlock;
    DecodeModem(path, block);
    SetText(path.Pin, context.Records.String1(GetU16(block, 8)));
    SetText(path.AmtholGsm, context.Records.String1(GetU16(block, 16)));
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        GsmRemoteEntry& entry = image.GsmRemoteTable[i];
        const auto bytes = block.subspan(GsmEntriesOffset + GsmEntrySize * i, GsmEntrySize);
        SetText(entry.Number, context.Records.String1(GetU16(bytes, 0)));
        UnpackFlags(image, entry, GsmFlags, bytes);
        // Read before DecodeAnnouncement, which depends on it.
        entry.Kind = GetU8(bytes, 5);
        DecodeAnnouncement(context, entry, bytes, 6);
    }
}

// UMTS has modem fields of its own in umts.Path, so this block doesn't touch the GSM settings.
void EncodeUmtsPath(EncodeContext& context, std::span<std::uint8_t> block) {
    const UmtsPathBlock& umts = context.Image.UmtsPathBlock;
    EncodeMobileBlock(context, umts.Path, TextOf(umts.UmtsApn), block);
}

void DecodeUmtsPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    UmtsPathBlock& umts = context.Image.UmtsPathBlock;
    DecodeMobileBlock(context, umts.Path, umts.UmtsApn, block);
}

void EncodeGprsPath(EncodeContext& context, std::span<std::uint8_t> block) {
    EncodeMobileBlock(context, context.Image.GsmPathBlock, TextOf(context.Image.GprsText), block);
}

// Writes into the same GsmPathBlock as DecodeGsmPath. If both blocks are decoded, the later one
// decides the modem fields, the PIN and AmtholGsm; only the access point name has its own place,
// in GprsText.
void DecodeGprsPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    DecodeMobileBlock(context, context.Image.GsmPathBlock, context.Image.GprsText, block);
}
