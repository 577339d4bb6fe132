/*
 * Loads configurations of the formats 2.91, 3.28 and 3.30 by rearranging their bytes into the
 * current layout and handing them to the current decoders. RefusesFile first checks type and
 * lengths; DecodeKnownType then relocates the base block and decodes the header, the type blocks,
 * and finally the NSL targets and boards. Each type block is moved into a zero-filled buffer of
 * the current size, decoded, and then corrected from the old bytes where the old format has
 * another meaning. These corrections must follow the decoder, since they replace what it wrote.
 * EarlyContext carries the file, its layout, its version and the decode state through all steps.
 */
#include "codec/EarlyFormat.h"

#include "codec/AnnouncementTable.h"
#include "codec/BaseBlockFields.h"
#include "codec/ByteOrder.h"
#include "codec/EarlyRecords.h"
#include "codec/HeaderRecords.h"
#include "codec/IpBlock.h"
#include "codec/OptionText.h"
#include "codec/PathBlocks.h"
#include "codec/RecordView.h"
#include "common/Ipv4Address.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"

#include <algorithm>
#include <vector>

namespace {

// --- Moves of the type blocks ------------------------------------------------------------------------

// The moves inside one of eight remote-access (or MSN) entries, repeated for each entry.
struct EntryMoves {
    // Entry e starts at ToFirst + ToStep * e in the current block and at FromFirst + FromStep * e
    // in the old one. With the GSM values 32, 24, 24, 20, entry 2 goes from 64 to 80.
    std::uint16_t ToFirst;
    std::uint16_t ToStep;
    std::uint16_t FromFirst;
    std::uint16_t FromStep;
    std::span<const FieldMove> Within; // entry offsets of both layouts
};

void AddMoves(std::vector<FieldMove>& moves, std::span<const FieldMove> more) {
    moves.insert(moves.end(), more.begin(), more.end());
}

// Writes out the moves of Within once per entry, turning entry offsets into block offsets, so that
// ApplyMoves needs no notion of entries.
void AddEntries(std::vector<FieldMove>& moves, const EntryMoves& entries) {
    for (std::uint16_t e = 0; e < RemoteAccessEntryCount; ++e) {
        for (const FieldMove& move : entries.Within) {
            // The sums are of type int, and the braces forbid narrowing, hence the casts.
            moves.push_back({static_cast<std::uint16_t>(entries.ToFirst + entries.ToStep * e + move.To),
                             static_cast<std::uint16_t>(entries.FromFirst + entries.FromStep * e + move.From),
                             move.Size, move.Mask});
        }
    }
}

// Both limits are compared with the version word of the file and matter for format 3.28 alone:
// 2.91 always uses the smaller moves, and 3.30 has its own.
constexpr std::uint16_t GsmEntryFieldsVersion = 0x0312;
constexpr std::uint16_t GsmModemFieldsVersion = 0x0326;

// ISDN: the remote-access entries (28 bytes) and the MSN entries.
constexpr FieldMove IsdnEntry291[] = {{0, 0, 8}, {8, 8, 1, 0x5E}};
constexpr FieldMove IsdnEntry330[] = {{0, 0, 8}, {8, 8, 1, 0x7F}};
// The eight old entries of 28 bytes fill 36 to 259, so the 96 bytes behind them start at 260; in
// the current block they belong at 292.
constexpr FieldMove IsdnTop291[] = {{0, 0, 4}, {22, 22, 6}, {32, 32, 1, 0x07}, {292, 260, 96}};
constexpr FieldMove IsdnTop328[] = {{0, 0, 4}, {20, 20, 8}, {32, 32, 1, 0x07}, {292, 260, 96}};
// Offsets equal the current ones here. Bytes 34, 35 and 276 to 291 are covered neither by these
// moves nor by the entries, and so stay zero in the current block.
constexpr FieldMove IsdnTop330[] = {{0, 0, 34}, {36, 36, 16}, {292, 292, 112}};

// GSM.
constexpr FieldMove GsmTop291[] = {{8, 2, 2}, {1, 5, 1}, {2, 6, 1, 0x01}};
// Added after GsmTop291, whose move of byte 6 it repeats with bits 0 to 2 instead of bit 0 alone.
constexpr FieldMove GsmModem328[] = {{2, 6, 1, 0x07}, {4, 12, 4}};
// The last move carries all eight entries of 24 bytes (8 * 24 = 192) in one piece, so this format
// needs no AddEntries.
constexpr FieldMove GsmTop330[] = {{8, 2, 2}, {1, 5, 1}, {2, 6, 1, 0x0F}, {4, 12, 4}, {32, 32, 192}};
constexpr FieldMove GsmEntry291[] = {{0, 0, 2}, {2, 2, 1, 0x01}};
// Unlike the 2.91 entry, this one includes bit 3 of byte 2, the bit FixBlock later reads as FlagD.
constexpr FieldMove GsmEntry312[] = {{0, 0, 2}, {2, 2, 1, 0x1F}, {5, 5, 2}};

// X.31: the current bytes 0-3 two bytes further on.
constexpr FieldMove X31Shifted[] = {{0, 2, 4}};

// IP.
constexpr FieldMove IpTop291[] = {{24, 0, 16}, {48, 24, 8}, {64, 40, 2},
                                  {66, 42, 2}, {72, 46, 2}, {4, 48, 1, 0x03}};
constexpr FieldMove IpTop328[] = {{24, 0, 16}, {48, 24, 8}, {64, 40, 2},
                                  {66, 42, 2}, {72, 46, 2}, {4, 48, 1, 0x1F}};
// The NTP text offset at old byte 42 has no move here, because FixBlock reads that text itself
// under the rules of this format.
constexpr FieldMove IpTop330[] = {{24, 0, 16},      {48, 24, 8}, {64, 40, 2},
                                  {4, 44, 1, 0x1F}, {72, 96, 2}, {76, 100, 2}};
// Bit 1 of byte 4 is left out; FixBlock accordingly sets FlagB from it for 3.28 and 3.30 but not
// for 2.91.
constexpr FieldMove IpEntry291[] = {{0, 0, 4}, {4, 4, 1, 0x01}, {6, 6, 1}};
constexpr FieldMove IpEntry328[] = {{0, 0, 4}, {4, 4, 1, 0x03}, {6, 6, 1}};
constexpr FieldMove IpEntry330[] = {{0, 0, 4}, {4, 4, 1, 0x07}, {6, 6, 1}};

// PSTN (format 3.28 only; format 3.30 has the current block).
constexpr FieldMove PstnTop328[] = {{0, 0, 4},     {20, 20, 1},    {216, 200, 96},
                                    {328, 312, 4}, {340, 324, 12}, {368, 340, 1, 0x01},
                                    {370, 342, 4}, {392, 356, 5},  {416, 372, 5}};
constexpr FieldMove PstnEntry328[] = {{0, 0, 2}, {2, 2, 1, 0x1F}, {3, 3, 17}};
constexpr FieldMove WholePstn[] = {{0, 0, 488}};

// GPRS (format 3.30).
constexpr FieldMove Gprs330[] = {{10, 0, 2}, {1, 3, 1}, {2, 4, 1, 0x0F}, {4, 8, 4}, {8, 46, 2}};

// Gives the moves that fill a current block from an old one. An empty list is valid: the decoder
// then sees a block of zeros.
std::vector<FieldMove> BlockMoves(EarlyFormat format, TypeBlock block, std::uint16_t version) {
    std::vector<FieldMove> moves;
    const bool v291 = format == EarlyFormat::V291;
    const bool v330 = format == EarlyFormat::V330;
    switch (block) {
    case TypeBlock::Isdn:
        // The explicit span gives the conditional its type; two bare arrays of different length
        // would decay to pointers and lose their sizes.
        AddMoves(moves, v330 ? std::span<const FieldMove>(IsdnTop330)
                             : (v291 ? std::span<const FieldMove>(IsdnTop291) : IsdnTop328));
        AddEntries(moves, {52, 28, static_cast<std::uint16_t>(v330 ? 52 : 36), 28,
                           v330 ? std::span<const FieldMove>(IsdnEntry330) : IsdnEntry291});
        break;
    case TypeBlock::Gsm:
        if (v330) {
            AddMoves(moves, GsmTop330);
            break;
        }
        AddMoves(moves, GsmTop291);
        if (!v291 && version >= GsmModemFieldsVersion) {
            AddMoves(moves, GsmModem328);
        }
        AddEntries(moves, {32, 24, 24, 20,
                           !v291 && version >= GsmEntryFieldsVersion ? std::span<const FieldMove>(GsmEntry312)
                                                                     : GsmEntry291});
        break;
    case TypeBlock::X31:
        // For 2.91 nothing is moved, because one byte in another encoding holds the X.31 data;
        // DecodeX31Of291 fills the path afterwards.
        if (!v291) {
            AddMoves(moves, X31Shifted);
        }
        break;
    case TypeBlock::Ip:
        AddMoves(moves, v330 ? std::span<const FieldMove>(IpTop330)
                             : (v291 ? std::span<const FieldMove>(IpTop291) : IpTop328));
        AddEntries(moves, {80, 24, static_cast<std::uint16_t>(v330 ? 116 : 100), 24,
                           v330 ? std::span<const FieldMove>(IpEntry330)
                                : (v291 ? std::span<const FieldMove>(IpEntry291) : IpEntry328)});
        break;
    case TypeBlock::Pstn:
        if (v330) {
            AddMoves(moves, WholePstn);
        } else {
            AddMoves(moves, PstnTop328);
            // Entries keep their place at 40 in both layouts; what follows them moves, for example
            // from 200 to 216.
            AddEntries(moves, {40, 20, 40, 20, PstnEntry328});
        }
        break;
    case TypeBlock::Gprs:
        AddMoves(moves, Gprs330);
        break;
    case TypeBlock::Umts:
        break;
    }
    return moves;
}

// --- Fix-ups after the current decoders ----------------------------------------------------------------

std::int32_t BitOfByte(std::span<const std::uint8_t> bytes, std::size_t offset, unsigned bit) {
    return (GetU8(bytes, offset) >> bit) & 1;
}

// The flag that the current format takes only with a panel interface is always taken.
template <typename Entry>
void TakeFlagAlways(Entry (&entries)[RemoteAccessEntryCount], std::int32_t Entry::*field,
                    std::span<const std::uint8_t> block, std::size_t first, std::size_t step,
                    std::size_t byte, unsigned bit) {
    // For ISDN in format 3.30, the flag of entry 2 is bit 4 of old byte 52 + 28 * 2 + 8 = 116.
    for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
        entries[e].*field = BitOfByte(block, first + step * e + byte, bit);
    }
}

constexpr const char* NoNtpServer = "0.0.0.0";

// Format 3.30: no length cut and no condition on the interval; an invalid text gives "0.0.0.0".
std::string CheckedNtpServer(RecordView& records, std::uint16_t offset) {
    if (offset == 0) {
        return NoNtpServer;
    }
    // A text counts as valid if ParseIpAddress accepts it with ":0" appended; it is returned
    // without that suffix. The test for empty keeps a bare ":0" from being parsed.
    const std::string text = records.String2(offset);
    return !text.empty() && ParseIpAddress(text + ":0", true) ? text : std::string(NoNtpServer);
}

// Clears what the current decoder made of the zero block and takes both fields from old byte 2.
void DecodeX31Of291(ConfigImage& image, std::span<const std::uint8_t> block) {
    X31PathBlock& path = image.X31PathBlock;
    const std::uint8_t byte = GetU8(block, 2);
    path = {};
    path.X31Activ = byte & 1;
    // Above bit 0 the byte holds the TEI plus one: 7 gives active and 7 / 2 - 1 = 2. Bytes 0 and 1
    // hold no TEI and give 63.
    path.X31Tei = byte > 1 ? byte / 2 - 1 : 63;
}

// Offsets in this function refer to the old block, not to the moved copy, which is why they differ
// between formats.
void FixBlock(EarlyContext& context, TypeBlock block, std::span<const std::uint8_t> old) {
    ConfigImage& image = context.Decode.Image;
    const EarlyFormat format = context.Layout.Format;
    switch (block) {
    case TypeBlock::Isdn:
        TakeFlagAlways(image.IsdnRemoteTable, &IsdnRemoteEntry::FlagD, old,
                       format == EarlyFormat::V330 ? 52 : 36, 28, 8, 4);
        break;
    case TypeBlock::Gsm:
        if (format == EarlyFormat::V330) {
            TakeFlagAlways(image.GsmRemoteTable, &GsmRemoteEntry::FlagD, old, 32, 24, 2, 3);
        } else if (format == EarlyFormat::V328 && context.FileVersion >= GsmEntryFieldsVersion) {
            TakeFlagAlways(image.GsmRemoteTable, &GsmRemoteEntry::FlagD, old, 24, 20, 2, 3);
        }
        break;
    case TypeBlock::X31:
        if (format == EarlyFormat::V291) {
            DecodeX31Of291(image, old);
        }
        break;
    case TypeBlock::Ip:
        if (format == EarlyFormat::V291) {
            // In 2.91 the text is taken as it stands, without the address check that 3.30 applies,
            // and neither port nor FlagB is read.
            SetText(image.IpPathBlock.NtpServer, context.Decode.Records.String2(GetU16(old, 42)));
            break;
        }
        image.IpPathBlock.TcpGmaRPort = GetU16(old, format == EarlyFormat::V330 ? 98 : 44);
        TakeFlagAlways(image.IpRemoteTable, &IpRemoteEntry::FlagB, old,
                       format == EarlyFormat::V330 ? 116 : 100, 24, 4, 1);
        if (format == EarlyFormat::V330) {
            SetText(image.IpPathBlock.NtpServer, CheckedNtpServer(context.Decode.Records, GetU16(old, 42)));
        }
        break;
    case TypeBlock::Pstn:
        TakeFlagAlways(image.PstnRemoteTable, &PstnRemoteEntry::FlagD, old, 40, 20, 2, 3);
        break;
    case TypeBlock::Gprs:
    case TypeBlock::Umts:
        break;
    }
}

using BlockDecoder = void (*)(DecodeContext&, std::span<const std::uint8_t>);

// Indexed by the numeric value of TypeBlock, so the functions must stand in the order of that
// enumeration. The order of the calls comes from TypeBlockDecodeOrder instead.
constexpr std::array<BlockDecoder, TypeBlockCount> CurrentBlockDecoders{
    DecodeIsdnPath, DecodePstnPath, DecodeX31Path, DecodeIpPath,
    DecodeUmtsPath, DecodeGsmPath,  DecodeGprsPath};

void DecodePathBlocks(EarlyContext& context, const EarlyTypeLayout& type) {
    for (const TypeBlock block : TypeBlockDecodeOrder) {
        const std::size_t b = static_cast<std::size_t>(block);
        // Offset 0 means that this configuration type has no such block; its image fields are left
        // alone.
        if (type.BlockAt[b] == 0) {
            continue;
        }
        // The offset is limited to the file size because subspan must not start past the end; a
        // block beyond it becomes an empty span. The span runs to the end of the file, not of the
        // block.
        const auto old = context.File.subspan(std::min<std::size_t>(type.BlockAt[b], context.File.size()));
        // Zero-filled, so fields the old format does not have reach the decoder as 0.
        std::vector<std::uint8_t> current(ConfigFile::BlockSize(block), 0);
        ApplyMoves(old, current, BlockMoves(context.Layout.Format, block, context.FileVersion));
        CurrentBlockDecoders[b](context.Decode, current);
        FixBlock(context, block, old);
    }
}

// --- Header -----------------------------------------------------------------------------------------

constexpr std::size_t Option291Numbers = 16;
constexpr std::size_t Option291Texts = 11;
constexpr std::size_t SystemRecordSize = 16;
constexpr std::size_t UseGsmAt = 12;
constexpr std::size_t VirtualLineOptionAt291 = 188; // bits 0 and 1 set the maintenance option
constexpr std::size_t NslMessageCodeOfByte24 = 5;
constexpr int SpecialLineBoardType = 1;

// Format 2.91 carries 16 numbers and 11 texts; what follows them is not read.
void CutOptionText291(std::span<char> text) {
    std::size_t items = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        // Counts semicolons. The 27th (16 + 11) ends the last item and is kept, with zeros filled
        // in behind it; a text with fewer is left unchanged.
        if (text[i] == ';' && ++items == Option291Numbers + Option291Texts) {
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end(), '\0');
            return;
        }
    }
}

void DecodeOptionText(EarlyContext& context) {
    ConfigImage& image = context.Decode.Image;
    if (context.Layout.Format == EarlyFormat::V291) {
        // Must precede the parsing, and shortens the text in the image itself, not a copy.
        CutOptionText291(image.OptionText);
    }
    ParseOptionText(image.OptionText, context.Decode.Version, context.Decode.Options);
}

// The system record of formats 3.28 and 3.30 holds a u32 at 12 where the current one has a byte.
void DecodeEarlySystemRecord(EarlyContext& context) {
    const std::uint16_t slot = context.Decode.Base.U16(SystemRecordSlot);
    DecodeSystemRecord(context.Decode, slot);
    const auto record = context.Decode.Records.Record(slot, SystemRecordSize);
    // With no record, UseGsm keeps what DecodeSystemRecord left; otherwise the full u32 replaces
    // it, so this has to come second.
    if (!record.empty()) {
        context.Decode.Image.SystemSettings.UseGsm = static_cast<std::int32_t>(GetU32(record, UseGsmAt));
    }
}

// COM2 from the first field pair whatever the device family; COM3 from the second pair, fixed values
// in format 3.28 and none in format 2.91.
void DecodeComPairs(EarlyContext& context) {
    SystemSettings& settings = context.Decode.Image.SystemSettings;
    const std::uint8_t first = GetU8(context.File, context.Layout.ComPairAt);
    // The shift binds tighter than the mask: 0x3A gives baud (0x3A >> 2) & 3 = 2 and function 0x3A
    // >> 4 = 3.
    settings.Com2Baud = first >> 2 & 0x3;
    settings.Com2Function = first >> 4;
    const std::uint8_t second = GetU8(context.File, context.Layout.SecondComPairAt);
    // A layout offset of 0 marks a format without the second pair; the byte read from offset 0
    // above is then ignored.
    settings.Com3Baud = context.Layout.SecondComPairAt != 0 ? second >> 2 & 0x3 : 0;
    settings.Com3Function = context.Layout.SecondComPairAt != 0 ? second >> 4 : 0;
    if (context.Layout.Format == EarlyFormat::V328) {
        settings.Com3Baud = 2;
        settings.Com3Function = 3;
    }
}

// A special line: the line named by the byte after the flag byte, shifted by the panel interface.
void DecodeSpecialLine(EarlyContext& context, std::size_t flagAt, std::int32_t kind) {
    if ((GetU8(context.File, flagAt) & 0x08) == 0) {
        return;
    }
    const int panel = GetU8(context.File, context.Layout.PanelInterfaceAt) & 0x0F;
    const int shift = panel == 1 ? 8 : (panel == 2 ? 16 : 0);
    const int position = GetU8(context.File, flagAt + 1);
    const int line = shift + position;
    // A line past the table is dropped without a message, which also keeps the index below in
    // range.
    if (line >= static_cast<int>(LineCount)) {
        return;
    }
    LineEntry& entry = context.Decode.Image.LineTable[line];
    entry.Kind = kind;
    entry.BoardSlot = 0;
    entry.BoardType = SpecialLineBoardType;
    // Holds the position before the shift, unlike the table index.
    entry.IndexInBoard = position;
}

// The order matters in several places: later steps overwrite single fields that the shared
// decoders or the option text have set.
void DecodeHeader(EarlyContext& context) {
    DecodeContext& decode = context.Decode;
    ConfigImage& image = decode.Image;
    DecodeHeaderTexts(decode);
    DecodeOptionText(context);
    DecodeIdentity(decode);
    if (context.Layout.Format == EarlyFormat::V330) {
        image.SystemTypeWords.VariantBits = 1;
    }
    DecodePasswords(decode);
    DecodeChannelTexts(decode);
    if (context.Layout.Format != EarlyFormat::V291) {
        DecodeEarlySystemRecord(context);
    }
    DecodeSystemBits(decode);
    DecodeComPairs(context);
    // Runs after the option text is parsed, so either bit switches the option on whatever the text
    // says; with both clear the parsed value stands.
    if (context.Layout.Format == EarlyFormat::V291 &&
        (GetU8(context.File, VirtualLineOptionAt291) & 0x03) != 0) {
        decode.Options.MaintenanceFunctions = 1;
    }
    image.SystemFlagsTail.PanelOption = GetU8(context.File, context.Layout.SpecialLineB) & 0x01;
    // If both special lines name the same line, the second call wins and the entry ends with kind
    // 1.
    DecodeSpecialLine(context, context.Layout.SpecialLineA, 2);
    DecodeSpecialLine(context, context.Layout.SpecialLineB, 1);
    // Offset 0 means the layout has no such code. Otherwise one file byte serves every message of
    // the table.
    if (context.Layout.SysMsgCodeAt != 0) {
        for (SysMsgNsl& message : image.SysMsgNslTable) {
            message.MessageCode[NslMessageCodeOfByte24] = GetU8(context.File, context.Layout.SysMsgCodeAt);
        }
    }
    DecodeEarlyMessages(context);
}

// --- Reading ----------------------------------------------------------------------------------------

// The image length L covers the size words and the record area with both pools.
bool FitsImageLength(std::span<const std::uint8_t> file, std::size_t sizeWordsAt) {
    const std::size_t length = GetU16(file, ConfigFile::LengthOffset);
    const std::size_t start = sizeWordsAt + 4;
    // Testing start first keeps the unsigned subtraction from wrapping. With size words at 1000
    // and L = 3000, the second word may be at most 3000 - 1004 = 1996.
    return start <= length && GetU16(file, sizeWordsAt + 2) <= length - start;
}

std::vector<std::string> FileAnnouncementNames(std::span<const std::uint8_t> file, std::size_t entrySize) {
    // The names start two bytes after the image length L. If that lies at or past the end of the
    // file, an empty span is passed on.
    const std::size_t at = std::size_t{GetU16(file, ConfigFile::LengthOffset)} + 2;
    return CopyAnnouncementNames(at < file.size() ? file.subspan(at) : std::span<const std::uint8_t>{},
                                 entrySize);
}

} // namespace

// Appends the moves of the password entries, which start at from in the old file. Each 8-byte
// entry is split in three so that its second byte can be masked; entry 2 goes from from + 16 to
// 64.
void AddPasswordMoves(std::vector<FieldMove>& moves, std::uint16_t from) {
    constexpr std::uint16_t CurrentPasswords = 48;
    constexpr std::uint16_t EntrySize = 8;
    // Bits 3 and 4 are clear in this mask, so they are not taken from the old byte.
    constexpr std::uint8_t MissingRights = 0xE7;
    for (std::uint16_t i = 0; i < PasswordEntryCount; ++i) {
        const auto to = static_cast<std::uint16_t>(CurrentPasswords + EntrySize * i);
        const auto at = static_cast<std::uint16_t>(from + EntrySize * i);
        moves.push_back({to, at, 1});
        moves.push_back(
            {static_cast<std::uint16_t>(to + 1), static_cast<std::uint16_t>(at + 1), 1, MissingRights});
        moves.push_back({static_cast<std::uint16_t>(to + 2), static_cast<std::uint16_t>(at + 2), 6});
    }
}

EarlyFormatReader::EarlyFormatReader(CodecContext& context, const EarlyLayout& layout)
    : ImportReader(context, layout.ReadLimit), layout_(layout) {}

std::uint16_t EarlyFormatReader::DecoderVersion(std::span<const std::uint8_t> file) const {
    return GetU16(file, ConfigFile::VersionOffset);
}

bool EarlyFormatReader::RefusesFile(std::span<const std::uint8_t> file) {
    if (RefusesFormat(file)) {
        return true;
    }
    const std::size_t type = GetU8(file, ConfigFile::ConfigTypeOffset);
    // Has to come before the table access below, which uses the type as index.
    if (type >= layout_.Types.size()) {
        // The old programs loaded an empty configuration here; it is refused instead.
        Show("Allg", "MsgUnKnownTypError", texts_.MsgUnKnownTypError);
        return true;
    }
    const std::uint16_t sizeWordsAt = layout_.Types[type].SizeWordsAt;
    // Two separate tests: the import area must be undamaged, and the sizes must fit the image
    // length stored in the file.
    if (ImportImage(file, sizeWordsAt).Damaged() || !FitsImageLength(file, sizeWordsAt)) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return true;
    }
    return false;
}

bool EarlyFormatReader::KnowsType(int configType) const {
    return configType >= 0 && static_cast<std::size_t>(configType) < layout_.Types.size();
}

// Expects a type that KnowsType accepts, since it indexes the layout table without a check.
// Returns false if the record area proves damaged.
bool EarlyFormatReader::DecodeKnownType(std::span<const std::uint8_t> file, std::uint16_t version,
                                        int configType) {
    const EarlyTypeLayout& typeLayout = layout_.Types[static_cast<std::size_t>(configType)];
    ImportImage area(file, typeLayout.SizeWordsAt);
    const std::vector<std::string> names = FileAnnouncementNames(file, layout_.NameEntrySize);
    if (context_.DeviceAnnouncementNames != nullptr) {
        *context_.DeviceAnnouncementNames = names;
    }
    const BaseBlock base = RelocatedBaseBlock(file, layout_.BaseMoves);
    // The shared decoders get the version from DecoderVersion, while the moves and fix-ups use the
    // version passed in.
    DecodeContext decode = MakeDecodeContext(base, area, DecoderVersion(file), names);
    EarlyContext early{decode, layout_, file, version};

    DecodeHeader(early);
    DecodePathBlocks(early, typeLayout);
    DecodeNslTargets(early);
    DecodeEarlyTargetsAndBoards(early);
    // Once set, the flag stays set; a later file without attention does not clear it.
    announcementAttention_ = announcementAttention_ || early.AnnouncementAttention;
    // Asked only after all decoding, so damage noticed while records were being read counts too;
    // the image has been written to by then.
    return !area.Damaged();
}

// The same defaults apply to every configuration type, so the argument is ignored.
void EarlyFormatReader::SetDefaults(int /*configType*/) {
    SetLineDefaults(context_.Image, context_.Settings.SpecialMode);
    SetTargetAndMessageDefaults();
}
