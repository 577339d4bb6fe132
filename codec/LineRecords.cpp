/*
 * Packs lines and virtual lines of the configuration image into fixed-size records and rebuilds
 * the image from them. Encoding works from the leaves up: output, announcement, kind and channel
 * records are appended first, because each parent stores the offsets of its children and 0 stands
 * for no child. Decoding goes the other way, from a line record or the virtual-line list through
 * those offsets, and a record that comes back empty leaves its part of the image as it was. One
 * table of kind layouts drives both directions, so the two stay in step as long as that table is
 * the only place where output offsets are set. A line and the virtual line of the same index share
 * one row in each channel table.
 */
#include "codec/LineRecords.h"

#include "codec/AnnouncementNameTable.h"
#include "codec/ByteOrder.h"
#include "codec/RecordBits.h"
#include "model/FieldText.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t LineRecordSize = 44;
constexpr std::size_t ChannelRecordSize = 36;
constexpr std::size_t VirtualLineRecordSize = 36;
// Two bytes per virtual line, so there is room for 40 offsets; VirtualLineCount must not grow
// beyond that without a larger list.
constexpr std::size_t VirtualLineListSize = 80;
constexpr std::size_t OutputRecordSize = 8;
constexpr std::size_t AnnouncementReferenceSize = 20;
// Equals the longest Length in KindLayouts, that of kind 4. EncodeKindRecord cuts its record out
// of a buffer of this size, so a longer layout needs a larger capacity too.
constexpr std::size_t KindRecordCapacity = 36;
constexpr std::size_t TargetBytesAt = 8;
// NSL and SMS records carry the first eight targets; the voice record all twelve.
constexpr std::size_t ShortTargetCount = 8;
// Stored in place of reference 0. Other references are stored one lower, so 1 becomes 0 and 255
// becomes 254, the last value that doesn't collide with this marker.
constexpr std::uint8_t NoReference = 0xFF;
// An output group at offset 0 uses bytes 0, 1, 4 and 5, which leaves bytes 6 and 7 free for the
// link, both in a chained kind record and in an output record.
constexpr std::size_t ChainLinkAt = 6;
constexpr int ZajBoardType = 5;
constexpr int KindWithKey = 9;

// Fields of the line record.
constexpr std::size_t LineNumberAt = 0;
constexpr std::size_t LineReferenceAt = 1;
constexpr std::size_t LineValueAt = 2;
constexpr std::size_t LineTextAt = 4;
constexpr std::size_t LineModeAt = 6;
constexpr std::size_t LineFlagsAt = 7;
constexpr std::size_t LineKindAt = 9;
constexpr std::size_t LineKindRecordAt = 10;
constexpr std::size_t LineNslAt = 20;
constexpr std::size_t LineSmsAt = 22;
constexpr std::size_t LineVoiceAt = 24;

// Fields of the virtual-line record.
constexpr std::size_t VirtualTextAt = 0;
constexpr std::size_t VirtualModeAt = 2;
constexpr std::size_t VirtualNslAt = 12;
constexpr std::size_t VirtualSmsAt = 14;
constexpr std::size_t VirtualVoiceAt = 16;

// An output group in a kind record: byte 0 bit 3 on, bits 4-7 board slot; byte 1 port; u16 at 4 the
// time times the kind's scale.
void PutOutput(std::span<std::uint8_t> record, std::size_t at, const OutputGroup& group, int scale) {
    // The slot is masked to four bits so that it can't spill out of the byte: an output that is
    // on, in slot 2, gives 0x28.
    PutU8(record, at, FlagBit(group.On, 3) | static_cast<std::uint32_t>(group.Slot & 0x0F) << 4);
    PutU8(record, at + 1, static_cast<std::uint32_t>(group.Port));
    // With scale 10 a time of 25 is stored as 250; with scale 600 a time of 2 is stored as 1200.
    // The product has to fit 16 bits, so at scale 600 the largest time that does is 109 (65400).
    PutU16(record, at + 4, static_cast<std::uint32_t>(group.Time * scale));
}

void GetOutput(std::span<const std::uint8_t> record, std::size_t at, int scale, OutputGroup& group) {
    const std::uint8_t head = GetU8(record, at);
    group.On = BitOf(head, 3);
    group.Slot = head >> 4;
    group.Port = GetU8(record, at + 1);
    // Needs the scale the record was written with. The division is a whole-number one and drops a
    // remainder: 1250 at scale 600 gives 2.
    group.Time = GetU16(record, at + 4) / scale;
}

bool HasKind9LineWithKey(const ConfigImage& image, std::int32_t key) {
    // Searches the whole line table, so the answer for one line depends on the kinds and keys of
    // the others, and those must be set before a kind 4 record is encoded.
    return std::any_of(std::begin(image.LineTable), std::end(image.LineTable), [key](const LineEntry& line) {
        return line.Kind == KindWithKey && line.GroupKey == key;
    });
}

void PutKind1(const ConfigImage&, const LineEntry& line, std::span<std::uint8_t> record) {
    PutU16(record, 8, static_cast<std::uint32_t>(line.Kind1Value));
}
void GetKind1(std::span<const std::uint8_t> record, LineEntry& line) {
    line.Kind1Value = GetU16(record, 8);
}
void PutKind2(const ConfigImage&, const LineEntry& line, std::span<std::uint8_t> record) {
    PutU16(record, 8, MaskBits(line.KindMask));
}
void GetKind2(std::span<const std::uint8_t> record, LineEntry& line) {
    SetMaskBits(line.KindMask, GetU16(record, 8));
}
void PutKind4(const ConfigImage& image, const LineEntry& line, std::span<std::uint8_t> record) {
    // The first output group of a kind 4 record starts at byte 4, which leaves the bytes before it
    // for the mask and the flags.
    PutU16(record, 0, MaskBits(line.KindMask));
    // Bit 0 is derived: it tells whether a kind 9 line has the same group key. GetKind4 reads only
    // bit 1, since bit 0 is worked out again from the line table at each encoding.
    PutU8(record, 2,
          FlagBit(HasKind9LineWithKey(image, line.GroupKey) ? 1 : 0, 0) | FlagBit(line.Kind4Flag, 1));
}
void GetKind4(std::span<const std::uint8_t> record, LineEntry& line) {
    SetMaskBits(line.KindMask, GetU16(record, 0));
    line.Kind4Flag = BitOf(GetU8(record, 2), 1);
}
void PutKind5(const ConfigImage&, const LineEntry& line, std::span<std::uint8_t> record) {
    PutU8(record, 8, FlagBit(line.Kind5Flag, 0));
}
void GetKind5(std::span<const std::uint8_t> record, LineEntry& line) {
    line.Kind5Flag = BitOf(GetU8(record, 8), 0);
}
void PutKind7(const ConfigImage&, const LineEntry& line, std::span<std::uint8_t> record) {
    PutU16(record, 0, static_cast<std::uint32_t>(line.Kind7Value));
}
void GetKind7(std::span<const std::uint8_t> record, LineEntry& line) {
    line.Kind7Value = GetU16(record, 0);
}

// An output group of a kind record and the line code a port it uses gets.
struct OutputPlace {
    // A pointer to member, so that the encoder and the decoder can reach the same group of
    // whichever line they are given through one table row.
    OutputGroup LineEntry::*Group;
    std::size_t Offset;
    // Used in decoding only: MarkPort copies it to the port entry that the output occupies.
    std::int32_t LineCode;
};

// The kind record of a security-function kind. Chained kinds keep Out2 and Out3 in 8-byte records of
// their own: the kind record links to the Out2 record, that one to the Out3 record.
struct KindLayout {
    // Also the size asked for when the record is read back, so changing it changes which records
    // can be decoded.
    std::size_t Length; // 0: the kind has no record
    int Scale;
    bool Chained;
    // Given to the ports of both Out2 and Out3; the code in Outputs covers only the groups held in
    // the kind record itself.
    std::int32_t ChainLineCode;
    std::array<OutputPlace, 3> Outputs; // a null group ends the list
    // Writes the fields that belong to this kind alone, in bytes that neither the output groups
    // nor the chain link use. Null when the kind has no such fields.
    void (*PutExtras)(const ConfigImage&, const LineEntry&, std::span<std::uint8_t>);
    void (*GetExtras)(std::span<const std::uint8_t>, LineEntry&);
};

constexpr OutputPlace NoOutput{nullptr, 0, 0};

// The row number is the kind, so rows can't be reordered or left out; kinds 1 to 5 and 7 have a
// record. Kinds 3 and 5 are chained. Each group takes up six bytes from its offset, and the extras
// must keep clear of them: kind 2 has groups at 0 and 12 and puts its mask at 8, while kind 4 has
// groups at 4, 12 and 20 and puts its mask at 0.
constexpr std::array<KindLayout, 12> KindLayouts{{
    {},
    {20, 10, false, 0, {{{&LineEntry::Out1, 0, 3}, NoOutput, NoOutput}}, PutKind1, GetKind1},
    {20, 10, false, 0, {{{&LineEntry::Out1, 0, 7}, {&LineEntry::Out3, 12, 8}, NoOutput}}, PutKind2, GetKind2},
    {16, 10, true, 4, {{{&LineEntry::Out1, 0, 4}, NoOutput, NoOutput}}, nullptr, nullptr},
    {36,
     10,
     false,
     0,
     {{{&LineEntry::Out2, 4, 2}, {&LineEntry::Out1, 12, 1}, {&LineEntry::Out3, 20, 8}}},
     PutKind4,
     GetKind4},
    {16, 600, true, 5, {{{&LineEntry::Out1, 0, 5}, NoOutput, NoOutput}}, PutKind5, GetKind5},
    {},
    {8, 10, false, 0, {{NoOutput, NoOutput, NoOutput}}, PutKind7, GetKind7},
    {},
    {},
    {},
    {},
}};

// Kinds without a record whose lines are written all the same.
bool IsMarkedKind(std::int32_t kind) {
    // These kinds have an empty row in KindLayouts, so their record offset stays 0, yet the kind
    // number alone is reason enough for LineHasRecord to keep the line. Kind 0 is in neither group
    // and depends on the line's other data.
    return kind == 6 || (kind >= 8 && kind <= 11);
}

const KindLayout* LayoutOf(std::int32_t kind) {
    // The range test has to come first because the kind may come straight from a record byte,
    // which can hold up to 255, while the table has 12 rows.
    if (kind < 0 || kind >= static_cast<std::int32_t>(KindLayouts.size()) ||
        KindLayouts[static_cast<std::size_t>(kind)].Length == 0) {
        return nullptr;
    }
    return &KindLayouts[static_cast<std::size_t>(kind)];
}

std::uint16_t AppendOutputRecord(EncodeContext& context, const OutputGroup& group, std::uint16_t next,
                                 int scale) {
    std::array<std::uint8_t, OutputRecordSize> record{};
    PutOutput(record, 0, group, scale);
    // PutOutput leaves bytes 6 and 7 alone, so the link can be added after it. A next of 0 marks
    // the end of the chain.
    PutU16(record, ChainLinkAt, next);
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodeKindRecord(EncodeContext& context, const LineEntry& line) {
    const KindLayout* layout = LayoutOf(line.Kind);
    if (layout == nullptr) {
        return 0;
    }
    std::array<std::uint8_t, KindRecordCapacity> buffer{};
    // The record is a view of the zeroed buffer, so bytes that no group or extra writes go out as
    // 0.
    const std::span<std::uint8_t> record = std::span(buffer).first(layout->Length);
    if (layout->Chained) {
        // The chain is built from its tail: Out3 goes first because the Out2 record has to hold
        // its offset, and Out2 goes before the kind record for the same reason.
        const std::uint16_t out3 =
            line.Out3.On != 0 ? AppendOutputRecord(context, line.Out3, 0, layout->Scale) : 0;
        const std::uint16_t out2 =
            line.Out2.On != 0 ? AppendOutputRecord(context, line.Out2, out3, layout->Scale) : 0;
        PutU16(record, ChainLinkAt, out2);
    }
    for (const OutputPlace& place : layout->Outputs) {
        // Unused places have a null group and must be skipped before the member pointer is
        // applied. Kind 7 has three of them, so its record holds nothing but its extras.
        if (place.Group != nullptr) {
            PutOutput(record, place.Offset, line.*place.Group, layout->Scale);
        }
    }
    if (layout->PutExtras != nullptr) {
        layout->PutExtras(context.Image, line, record);
    }
    return context.Records.AppendRecord(record);
}

bool AnyTarget(const std::int32_t (&targets)[TargetSlotCount]) {
    return std::any_of(std::begin(targets), std::end(targets), [](std::int32_t t) { return t != 0; });
}

void PutTargets(std::span<std::uint8_t> record, const std::int32_t (&targets)[TargetSlotCount],
                std::size_t carried) {
    // Writes a byte for every slot, even those past the carried count, because GetTargets reads
    // them all whichever channel the record belongs to. With a carried count of 8, the slots from
    // index 8 on get NoTargetByte.
    for (std::size_t i = 0; i < TargetSlotCount; ++i) {
        PutU8(record, TargetBytesAt + i, i < carried ? TargetByte(targets[i]) : NoTargetByte);
    }
}

void GetTargets(std::span<const std::uint8_t> record, std::int32_t (&targets)[TargetSlotCount]) {
    for (std::size_t i = 0; i < TargetSlotCount; ++i) {
        targets[i] = TargetOf(GetU8(record, TargetBytesAt + i));
    }
}

struct ChannelOffsets {
    std::uint16_t Nsl = 0;
    std::uint16_t Sms = 0;
    std::uint16_t Voice = 0;

    // True when at least one channel record was written; EncodeVirtualLine uses it to decide
    // whether the virtual line gets a record at all.
    bool Any() const { return Nsl != 0 || Sms != 0 || Voice != 0; }
};

std::uint16_t EncodeNslRecord(EncodeContext& context, int index) {
    const LineNslEntry& nsl = context.Image.LineNslTable[index];
    const OptionBlock& options = context.Options;
    std::array<std::uint8_t, ChannelRecordSize> record{};
    // Bits 0 to 2 and bit 5 are constants. Bit 4 follows the line's own flag only when the NakPort
    // option is set and is otherwise written as 1; bit 7 comes from the options and not from the
    // line, so the decoder doesn't store it in the entry.
    PutU8(record, 0, static_cast<std::uint32_t>(nsl.Mode));
    PutU8(record, 1,
          0x07 | FlagBit(nsl.FlagB, 3) | FlagBit(options.NakPort != 0 ? nsl.NakFlag : 1, 4) | FlagBit(1, 5) |
              FlagBit(nsl.FlagC, 6) | FlagBit(options.FeatureBits, 7));
    PutU16(record, 4, static_cast<std::uint32_t>(nsl.Value));
    // The address belongs to the line entry but travels in the NSL record. A line without an NSL
    // record therefore doesn't carry its address.
    PutU8(record, 6, static_cast<std::uint32_t>(context.Image.LineTable[index].Address));
    PutTargets(record, nsl.Target, ShortTargetCount);
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodeSmsRecord(EncodeContext& context, int index) {
    const LineSmsEntry& sms = context.Image.LineSmsTable[index];
    std::array<std::uint8_t, ChannelRecordSize> record{};
    // The mode takes the low two bits and the flags start at bit 2, so a mode above 3 loses its
    // upper bits. Bits 2 and 4 are constants.
    PutU8(record, 0,
          static_cast<std::uint32_t>(sms.Mode & 0x03) | FlagBit(1, 2) | FlagBit(sms.FlagB, 3) |
              FlagBit(1, 4));
    PutU16(record, 4, context.Records.AddString2(TextOf(sms.Text)));
    PutTargets(record, sms.Target, ShortTargetCount);
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodeVoiceRecord(EncodeContext& context, int index) {
    const LineVoiceEntry& voice = context.Image.LineVoiceTable[index];
    std::array<std::uint8_t, ChannelRecordSize> record{};
    PutU8(record, 0,
          static_cast<std::uint32_t>(voice.Mode & 0x03) | FlagBit(1, 2) | FlagBit(voice.FlagB, 3) |
              FlagBit(voice.FlagC, 4) | FlagBit(1, 5));
    // This call may append the announcement reference record, which therefore lands before the
    // voice record that points to it.
    PutU16(record, 4, EncodeVoiceText(context, TextOf(voice.Announcement)));
    PutTargets(record, voice.Target, TargetSlotCount);
    return context.Records.AppendRecord(record);
}

bool HasNslRecord(const ConfigImage& image, const OptionBlock& options, int index) {
    // EncodeChannels and LineHasRecord both ask this function and its SMS and voice counterparts.
    // That shared test keeps the decision to keep a line in agreement with the channel records
    // really written.
    return options.NslChannelOn != 0 && AnyTarget(image.LineNslTable[index].Target);
}

bool HasSmsRecord(const ConfigImage& image, const OptionBlock& options, int index) {
    return options.SmsChannelOn != 0 && AnyTarget(image.LineSmsTable[index].Target);
}

bool HasVoiceRecord(const ConfigImage& image, const OptionBlock& options, int index) {
    return options.VoiceChannelOn != 0 && AnyTarget(image.LineVoiceTable[index].Target);
}

bool HasChannelRecord(const ConfigImage& image, const OptionBlock& options, int index) {
    return HasNslRecord(image, options, index) || HasSmsRecord(image, options, index) ||
           HasVoiceRecord(image, options, index);
}

// The channel records of line (or virtual line) `index`: each when its channel is on and the line has a
// target in it.
ChannelOffsets EncodeChannels(EncodeContext& context, int index) {
    const ConfigImage& image = context.Image;
    const OptionBlock& options = context.Options;
    // All offsets start at 0, so a channel that is skipped is stored as having no record.
    ChannelOffsets offsets;
    if (HasNslRecord(image, options, index)) {
        offsets.Nsl = EncodeNslRecord(context, index);
    }
    if (HasSmsRecord(image, options, index)) {
        offsets.Sms = EncodeSmsRecord(context, index);
    }
    if (HasVoiceRecord(image, options, index)) {
        offsets.Voice = EncodeVoiceRecord(context, index);
    }
    return offsets;
}

// A line on a board of type 5 that sends to an NSL target of kind 1.
bool SendsToKindOneTarget(const ConfigImage& image, int index) {
    if (image.LineTable[index].BoardType != ZajBoardType) {
        return false;
    }
    return std::any_of(std::begin(image.LineNslTable[index].Target),
                       std::end(image.LineNslTable[index].Target), [&image](std::int32_t target) {
                           // Targets are 1-based indexes and 0 means none, so target 3 reads
                           // NslTargetTable[2]. The range test keeps 0 and numbers past the table
                           // from being used as an index.
                           return target >= 1 && target <= static_cast<std::int32_t>(NslTargetCount) &&
                                  image.NslTargetTable[target - 1].TargetKind == 1;
                       });
}

std::uint16_t EncodeVirtualLine(EncodeContext& context, int index) {
    // Channels come first because they decide whether there is a record. Returning here, before
    // the text is added, keeps the string of a dropped virtual line out of the output.
    const ChannelOffsets channels = EncodeChannels(context, index);
    if (!channels.Any()) {
        return 0;
    }
    const VirtualLineEntry& entry = context.Image.VirtualLineTable[index];
    std::array<std::uint8_t, VirtualLineRecordSize> record{};
    PutU16(record, VirtualTextAt, context.Records.AddString2(TextOf(entry.Text)));
    PutU8(record, VirtualModeAt,
          context.Options.GroupOption != 0 ? static_cast<std::uint32_t>(entry.Mode & 0x0F) : 0);
    PutU16(record, VirtualNslAt, channels.Nsl);
    PutU16(record, VirtualSmsAt, channels.Sms);
    PutU16(record, VirtualVoiceAt, channels.Voice);
    return context.Records.AppendRecord(record);
}

void DecodeChannels(DecodeContext& context, int index, std::uint16_t nslAt, std::uint16_t smsAt,
                    std::uint16_t voiceAt) {
    ConfigImage& image = context.Image;
    // Each of the three blocks stands alone: when its record is empty, the table row keeps the
    // values it had, and the other channels are still read.
    if (const auto record = context.Records.Record(nslAt, ChannelRecordSize); !record.empty()) {
        LineNslEntry& nsl = image.LineNslTable[index];
        const std::uint8_t flags = record[1];
        nsl.Mode = record[0];
        nsl.FlagB = BitOf(flags, 3);
        nsl.NakFlag = BitOf(flags, 4);
        nsl.FlagA = BitOf(flags, 5);
        nsl.FlagC = BitOf(flags, 6);
        nsl.Value = GetU16(record, 4);
        // For a virtual line this also sets the address of the real line with the same index, as
        // both use one row.
        image.LineTable[index].Address = record[6];
        GetTargets(record, nsl.Target);
    }
    if (const auto record = context.Records.Record(smsAt, ChannelRecordSize); !record.empty()) {
        LineSmsEntry& sms = image.LineSmsTable[index];
        sms.Mode = record[0] & 0x03;
        sms.FlagA = BitOf(record[0], 2);
        sms.FlagB = BitOf(record[0], 3);
        SetText(sms.Text, context.Records.String2(GetU16(record, 4)));
        GetTargets(record, sms.Target);
    }
    if (const auto record = context.Records.Record(voiceAt, ChannelRecordSize); !record.empty()) {
        LineVoiceEntry& voice = image.LineVoiceTable[index];
        voice.Mode = record[0] & 0x03;
        voice.FlagA = BitOf(record[0], 2);
        voice.FlagB = BitOf(record[0], 3);
        voice.FlagC = BitOf(record[0], 4);
        SetText(voice.Announcement, DecodeVoiceText(context, GetU16(record, 4)));
        GetTargets(record, voice.Target);
    }
}

void MarkPort(DecodeContext& context, const OutputGroup& group, std::int32_t kind, std::int32_t lineCode,
              const FirstPortTable& firstPorts) {
    // The slot is used as an index into firstPorts, so it is checked first. Four bits can name 16
    // slots, whatever BoardSlotCount is.
    if (group.On == 0 || group.Slot < 0 || group.Slot >= static_cast<std::int32_t>(BoardSlotCount)) {
        return;
    }
    // Turns a port on a board into a port of the whole system: if the board in the slot starts at
    // port 16, its port 3 is entry 19. If two outputs name the same port, the one decoded last
    // sets its kind and code.
    const int port = firstPorts[static_cast<std::size_t>(group.Slot)] + group.Port;
    if (port < 0 || port >= static_cast<int>(PortCount)) {
        return;
    }
    PortEntry& entry = context.Image.PortTable[port];
    entry.Assigned = 1;
    entry.LineKind = kind;
    entry.LineCode = lineCode;
}

void DecodeChain(DecodeContext& context, const KindLayout& layout, std::span<const std::uint8_t> record,
                 LineEntry& line) {
    const auto out2 = context.Records.Record(GetU16(record, ChainLinkAt), OutputRecordSize);
    // Without an Out2 record there is nothing left to follow, because the link to Out3 is stored
    // inside it.
    if (out2.empty()) {
        return;
    }
    GetOutput(out2, 0, layout.Scale, line.Out2);
    const auto out3 = context.Records.Record(GetU16(out2, ChainLinkAt), OutputRecordSize);
    if (!out3.empty()) {
        GetOutput(out3, 0, layout.Scale, line.Out3);
    }
}

void DecodeKindRecord(DecodeContext& context, std::uint16_t offset, LineEntry& line,
                      const FirstPortTable& firstPorts) {
    // Chooses the layout by line.Kind, so the caller must have stored the kind from the line
    // record already.
    const KindLayout* layout = LayoutOf(line.Kind);
    if (layout == nullptr) {
        return;
    }
    const auto record = context.Records.Record(offset, layout->Length);
    if (record.empty()) {
        return;
    }
    for (const OutputPlace& place : layout->Outputs) {
        if (place.Group != nullptr) {
            GetOutput(record, place.Offset, layout->Scale, line.*place.Group);
            MarkPort(context, line.*place.Group, line.Kind, place.LineCode, firstPorts);
        }
    }
    // The chain has to be read before the two ports are marked, since MarkPort goes by the On,
    // Slot and Port values that DecodeChain fills in. A group that is off marks nothing.
    if (layout->Chained) {
        DecodeChain(context, *layout, record, line);
        MarkPort(context, line.Out2, line.Kind, layout->ChainLineCode, firstPorts);
        MarkPort(context, line.Out3, line.Kind, layout->ChainLineCode, firstPorts);
    }
    if (layout->GetExtras != nullptr) {
        layout->GetExtras(record, line);
    }
}

void DecodeVirtualLine(DecodeContext& context, std::uint16_t offset, int index) {
    const auto record = context.Records.Record(offset, VirtualLineRecordSize);
    if (record.empty()) {
        return;
    }
    VirtualLineEntry& entry = context.Image.VirtualLineTable[index];
    // Being listed with a readable record is what puts a virtual line in use; the record has no
    // flag for it.
    entry.InUse = 1;
    entry.Mode = record[VirtualModeAt] & 0x0F;
    SetText(entry.Text, context.Records.String2(GetU16(record, VirtualTextAt)));
    DecodeChannels(context, index, GetU16(record, VirtualNslAt), GetU16(record, VirtualSmsAt),
                   GetU16(record, VirtualVoiceAt));
}

} // namespace

bool LineHasRecord(const ConfigImage& image, const OptionBlock& options, int index, int mode) {
    if (index < 0 || index >= static_cast<int>(LineCount)) {
        return false;
    }
    const LineEntry& line = image.LineTable[index];
    // The kind outweighs the mode: a line with a kind record or a marked kind is kept in both
    // formats, even with no channel target and no board.
    if (LayoutOf(line.Kind) != nullptr || IsMarkedKind(line.Kind)) {
        return true;
    }
    // Without channel records the line is judged by its reference and board data instead; a target
    // in a channel table doesn't count here.
    if (mode == LineWithoutChannels) {
        return line.Reference != 0 || line.BoardSlot != 0 || line.BoardType != 0;
    }
    return HasChannelRecord(image, options, index);
}

bool LineRecordKept(const ConfigImage& image, const OptionBlock& options, int index) {
    if (index < 0 || index >= static_cast<int>(LineCount)) {
        return false;
    }
    const LineEntry& line = image.LineTable[index];
    const bool onBoard = line.BoardSlot != 0 || line.BoardType != 0;
    // In the compact format a line on a board always passes, since a slot or type other than 0
    // already satisfies LineHasRecord. In the other format it also needs a kind that is kept or a
    // channel record.
    return onBoard && LineHasRecord(image, options, index, BoardLineMode(image));
}

bool VirtualLineRecordKept(const ConfigImage& image, const OptionBlock& options, int index) {
    // Combines the two tests made on the way out: EncodeVirtualLines skips entries not in use, and
    // EncodeVirtualLine returns 0 when no channel record was written.
    return index >= 0 && index < static_cast<int>(VirtualLineCount) &&
           image.VirtualLineTable[index].InUse != 0 && HasChannelRecord(image, options, index);
}

int BoardLineMode(const ConfigImage& image) {
    // The same mode must be used to encode and to decode a board's lines, because it decides
    // whether the channel offsets in the record are filled and read.
    return image.SystemSettings.CompactLineFormat != 0 ? LineWithoutChannels : LineWithChannels;
}

std::uint16_t EncodeLine(EncodeContext& context, int index, int mode) {
    if (index < 0 || index >= static_cast<int>(LineCount)) {
        return 0;
    }
    // Virtual lines have a table and a record layout of their own, so they branch off before the
    // line table is read. The index is checked again because the two tables have separate counts.
    if (mode == VirtualLineMode) {
        return index < static_cast<int>(VirtualLineCount) ? EncodeVirtualLine(context, index) : 0;
    }
    const ConfigImage& image = context.Image;
    const LineEntry& line = image.LineTable[index];
    std::array<std::uint8_t, LineRecordSize> record{};
    PutU8(record, LineNumberAt, static_cast<std::uint32_t>(index));
    PutU8(record, LineReferenceAt,
          line.Reference == 0 ? NoReference : static_cast<std::uint32_t>(line.Reference - 1));
    PutU16(record, LineValueAt, static_cast<std::uint32_t>(line.Value16));
    // The group key goes in the high half of the mode byte: mode 3 with key 2 gives 0x23. With the
    // group option off the key is written as 0, whatever the line holds.
    const std::uint32_t groupKey =
        context.Options.GroupOption != 0 ? static_cast<std::uint32_t>(line.GroupKey & 0x0F) : 0;
    PutU8(record, LineModeAt, static_cast<std::uint32_t>(line.Mode & 0x0F) | groupKey << 4);
    // Flags B and C are swapped against their letters: C is bit 1 and B is bit 2, and
    // DecodeLineRecord reads them in that order. Bit 4 is worked out from the board type and the
    // NSL targets, so it isn't read back.
    PutU8(record, LineFlagsAt,
          FlagBit(line.FlagA, 0) | FlagBit(line.FlagC, 1) | FlagBit(line.FlagB, 2) | FlagBit(line.FlagD, 3) |
              FlagBit(SendsToKindOneTarget(image, index) ? 1 : 0, 4));
    PutU8(record, LineKindAt, static_cast<std::uint32_t>(line.Kind));
    const std::uint16_t kindRecord = EncodeKindRecord(context, line);
    PutU16(record, LineKindRecordAt, kindRecord);

    if (mode != LineWithoutChannels) {
        const ChannelOffsets channels = EncodeChannels(context, index);
        PutU16(record, LineNslAt, channels.Nsl);
        PutU16(record, LineSmsAt, channels.Sms);
        PutU16(record, LineVoiceAt, channels.Voice);
    }
    // A line refused here has left nothing behind: it has no kind layout, and in the mode with
    // channels the same tests have kept every channel record from being written. The text is added
    // only after this point, so that no unused string remains.
    if (!LineHasRecord(image, context.Options, index, mode)) {
        return 0;
    }
    PutU16(record, LineTextAt, context.Records.AddString2(TextOf(line.Text)));
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodeVoiceText(EncodeContext& context, std::string_view name) {
    // No reference record is written for an empty name or with the voice channel off; the 0
    // returned then makes DecodeVoiceText yield an empty name.
    if (name.empty() || context.Options.VoiceChannelOn == 0) {
        return 0;
    }
    std::array<std::uint8_t, AnnouncementReferenceSize> record{};
    PutU8(record, 0, static_cast<std::uint32_t>(FindAnnouncementIndex(context.AnnouncementNames, name)));
    return context.Records.AppendRecord(record);
}

void EncodeVirtualLines(EncodeContext& context) {
    std::array<std::uint8_t, VirtualLineListSize> list{};
    for (std::size_t v = 0; v < VirtualLineCount; ++v) {
        if (context.Image.VirtualLineTable[v].InUse != 0) {
            PutU16(list, 2 * v, EncodeLine(context, static_cast<int>(v), VirtualLineMode));
        }
    }
    // The list can be appended only now, when all its offsets are known, and its own offset then
    // goes into the base block where decoding starts.
    context.Base.PutU16(VirtualLineListSlot, context.Records.AppendRecord(list));
}

void DecodeLineRecord(DecodeContext& context, std::uint16_t offset, int mode, int index,
                      const FirstPortTable& firstPorts) {
    if (index < 0 || index >= static_cast<int>(LineCount)) {
        return;
    }
    if (mode == VirtualLineMode) {
        if (index < static_cast<int>(VirtualLineCount)) {
            DecodeVirtualLine(context, offset, index);
        }
        return;
    }
    const auto record = context.Records.Record(offset, LineRecordSize);
    if (record.empty()) {
        return;
    }
    // Byte 0 is the line's own number: the address keeps the reader's default unless the NSL record
    // (of the line or of the virtual line of that number) carries one.
    LineEntry& line = context.Image.LineTable[index];
    // Undoes the shift made in encoding: a stored 4 becomes reference 5, and the marker becomes 0.
    line.Reference = record[LineReferenceAt] == NoReference ? 0 : record[LineReferenceAt] + 1;
    line.Value16 = GetU16(record, LineValueAt);
    SetText(line.Text, context.Records.String2(GetU16(record, LineTextAt)));
    line.Mode = record[LineModeAt] & 0x0F;
    line.GroupKey = record[LineModeAt] >> 4;
    const std::uint8_t flags = record[LineFlagsAt];
    line.FlagA = BitOf(flags, 0);
    line.FlagC = BitOf(flags, 1);
    line.FlagB = BitOf(flags, 2);
    line.FlagD = BitOf(flags, 3);
    // Must be set before DecodeKindRecord runs, which picks the layout by this value; with an old
    // kind it would read the record with the wrong offsets.
    line.Kind = record[LineKindAt];
    DecodeKindRecord(context, GetU16(record, LineKindRecordAt), line, firstPorts);
    // In the mode without channels EncodeLine leaves these offsets at 0, so the channel tables are
    // left untouched.
    if (mode == LineWithChannels) {
        DecodeChannels(context, index, GetU16(record, LineNslAt), GetU16(record, LineSmsAt),
                       GetU16(record, LineVoiceAt));
    }
}

std::string DecodeVoiceText(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, AnnouncementReferenceSize);
    if (record.empty()) {
        return {};
    }
    // The stored index is 1-based, so 1 is the first name of the file's list. An index of 0 or
    // past the end of the list gives an empty name instead of reading outside it.
    const std::size_t index = record[0];
    return index > 0 && index <= context.FileAnnouncementNames.size()
               ? context.FileAnnouncementNames[index - 1]
               : std::string();
}

void DecodeVirtualLines(DecodeContext& context) {
    const auto list = context.Records.Record(context.Base.U16(VirtualLineListSlot), VirtualLineListSize);
    if (list.empty()) {
        return;
    }
    for (std::size_t v = 0; v < VirtualLineCount; ++v) {
        const std::uint16_t offset = GetU16(list, 2 * v);
        if (offset != 0) {
            // Calls the virtual-line decoder directly, as virtual lines have no kind record and so
            // need no first-port table.
            DecodeVirtualLine(context, offset, static_cast<int>(v));
        }
    }
}
