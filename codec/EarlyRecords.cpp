/*
 * Turns the early formats' own records into entries of the current ConfigImage: system messages,
 * routine calls, voice targets, and boards with their lines and ports. A decoder takes a 16-bit
 * offset from a slot or a parent record, asks Records for the bytes there and follows the offsets
 * inside them. Slots are read from Base by the positions of the current layout, while the board
 * table is read from File by the position in the early layout. When a record comes back empty, the
 * fields it would fill keep their values; an announcement reference gives an empty name instead.
 * The announcement names and the system settings have to be in place first, because names are
 * looked up and MeldgartLock steers the line decoding. The NSL helpers at the end each decode one
 * piece of a target, so that a format can combine those that fit its record.
 */
#include "codec/EarlyRecords.h"

#include "codec/ByteOrder.h"
#include "codec/MessageRecords.h"
#include "codec/RecordBits.h"
#include "codec/RecordView.h"
#include "codec/TimeCoding.h"
#include "model/FieldText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t SecondsPerMinute = 60;
constexpr std::uint32_t SecondsPerHour = 3600;
// Compared with the version word of the file, which holds the digits of the version in hex: 0x0326
// is 3.26.
constexpr std::uint16_t SwitchOffVersion = 0x0326;
constexpr std::int32_t FeatureBitLeadTime = 0x02;

bool Is291(const EarlyContext& context) {
    return context.Layout.Format == EarlyFormat::V291;
}

bool Is330(const EarlyContext& context) {
    return context.Layout.Format == EarlyFormat::V330;
}

// Slot tables are arrays of 16-bit offsets, so entry 3 lies 6 bytes after the first.
std::size_t Slot(std::size_t first, std::size_t i) {
    return first + 2 * i;
}

// One-byte numbers: 255 gives 0, else the value + 1.
template <typename Number, std::size_t N>
void GetEarlyNumbers(std::span<const std::uint8_t> record, std::size_t at, std::size_t count,
                     Number (&numbers)[N]) {
    // The smaller of both counts bounds the loop, so a record with more numbers than the target
    // array cannot write past it. Array elements beyond `count` keep their value.
    for (std::size_t k = 0; k < std::min(count, N); ++k) {
        numbers[k] = static_cast<Number>(TargetOf(GetU8(record, at + k)));
    }
}

// --- System messages -----------------------------------------------------------------------------------

// The event bits 0-6 of byte 0 and the events they switch.
constexpr std::array<std::size_t, 7> EventOfBit{0, 1, 3, 4, 5, 7, 8};
// The five times and the delays they fill.
constexpr std::array<std::size_t, 5> DelayOfTime{0, 1, 3, 4, 5};

// Size has to cover the last byte a layout names, because the decoder indexes the record directly
// once it is not empty. In Event291 the six targets at 30 end at 36, in Event330 the twelve at 44
// end at 56.
struct EventLayout {
    std::size_t Size;
    std::size_t TimesAt;
    std::size_t AllTargetsAt; // bit 1
    std::size_t TargetsAt;
    std::size_t TargetCount;
};

constexpr EventLayout Event291{36, 4, 28, 30, 6};
constexpr EventLayout Event330{56, 12, 40, 44, 12};

// Shared by NSL, SMS and voice messages, whose records all start with the offset of such an event
// record. Format 3.28 uses the 2.91 layout here; only 3.30 has the larger one.
template <typename Message> void DecodeEvent(EarlyContext& context, std::uint16_t offset, Message& message) {
    const EventLayout& layout = Is330(context) ? Event330 : Event291;
    const auto record = context.Decode.Records.Record(offset, layout.Size);
    if (record.empty()) {
        return;
    }
    // Bit 2 goes to EventEnabled[3] and bit 6 to EventEnabled[8]. Events 2 and 6 have no bit in
    // these formats and keep the value they had.
    for (std::size_t bit = 0; bit < EventOfBit.size(); ++bit) {
        message.EventEnabled[EventOfBit[bit]] = BitOf(record[0], static_cast<int>(bit));
    }
    // The file holds seconds and the image minutes, rounded down: 90 becomes 1. The third time (t
    // = 2) is read at TimesAt + 4 and fills EventDelay[3].
    for (std::size_t t = 0; t < DelayOfTime.size(); ++t) {
        message.EventDelay[DelayOfTime[t]] =
            static_cast<std::int32_t>(GetU16(record, layout.TimesAt + 2 * t) / SecondsPerMinute);
    }
    message.AllTargets = BitOf(record[layout.AllTargetsAt], 1);
    GetEarlyNumbers(record, layout.TargetsAt, layout.TargetCount, message.TargetNo);
}

// Bytes 4-10 of the NSL record hold the first seven line numbers of the current record.
constexpr std::array<std::size_t, 7> NslLineNoOrder{0, 1, 3, 4, 5, 7, 8};
// Four bytes before the line numbers plus seven one-byte numbers.
constexpr std::size_t SysMsgNslSize = 11;
// Words 2-14 of the SMS and voice records hold the first seven texts of the current record.
constexpr std::array<std::size_t, 7> SmsTextOrder{0, 1, 2, 3, 4, 6, 7};
// Skips 2 and 6 just as EventOfBit does, whereas the SMS order skips 5. The two tables are
// therefore not interchangeable.
constexpr std::array<std::size_t, 7> VoiceTextOrder{0, 1, 3, 4, 5, 7, 8};
// The offset of the event record and seven text offsets, 2 + 7 * 2 bytes.
constexpr std::size_t SysMsgTextsSize = 16;

void DecodeSysMsgNsl(EarlyContext& context, SysMsgNsl& message, std::uint16_t slot) {
    const auto record = context.Decode.Records.Record(slot, SysMsgNslSize);
    if (record.empty()) {
        return;
    }
    DecodeEvent(context, GetU16(record, 0), message);
    for (std::size_t k = 0; k < NslLineNoOrder.size(); ++k) {
        // Line numbers are copied as stored, without the 255 rule and the + 1 that GetEarlyNumbers
        // applies to targets.
        message.LineNo[NslLineNoOrder[k]] = record[4 + k];
    }
}

// The event record and the seven text offsets of an SMS or voice record.
template <typename Message, typename ReadText>
void DecodeSysMsgTexts(EarlyContext& context, Message& message, std::uint16_t slot,
                       const std::array<std::size_t, 7>& order, ReadText read) {
    const auto record = context.Decode.Records.Record(slot, SysMsgTextsSize);
    if (record.empty()) {
        return;
    }
    DecodeEvent(context, GetU16(record, 0), message);
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The callback gets the index in the current record, not the position in the file. Only
        // the reading of the offset differs between the callers: SMS takes it as a string, voice
        // as an announcement reference.
        read(order[k], GetU16(record, 2 + 2 * k));
    }
}

// The three slot tables run in parallel: index i selects the NSL, SMS and voice record of the same
// message.
void DecodeSystemMessages(EarlyContext& context) {
    ConfigImage& image = context.Decode.Image;
    const BaseBlock& base = context.Decode.Base;
    for (std::size_t i = 0; i < SysMsgCount; ++i) {
        DecodeSysMsgNsl(context, image.SysMsgNslTable[i], base.U16(Slot(SysMsgNslSlot, i)));
        SysMsgSms& sms = image.SysMsgSmsTable[i];
        DecodeSysMsgTexts(context, sms, base.U16(Slot(SysMsgSmsSlot, i)), SmsTextOrder,
                          [&](std::size_t text, std::uint16_t offset) {
                              SetText(sms.EventText[text], context.Decode.Records.String2(offset));
                          });
        SysMsgVoice& voice = image.SysMsgVoiceTable[i];
        DecodeSysMsgTexts(context, voice, base.U16(Slot(SysMsgVoiceSlot, i)), VoiceTextOrder,
                          [&](std::size_t text, std::uint16_t offset) {
                              SetText(voice.Announcement[text], DecodeEarlyAnnouncement(context, offset));
                          });
    }
}

// --- Routine calls -------------------------------------------------------------------------------------

struct ScheduleLayout {
    // Has to reach the end of the last field, which is not the same field in each format: the
    // targets in 2.91 and 3.30, the lead time in 3.28.
    std::size_t Size;
    std::size_t StartAt; // hour, then minute
    std::size_t IntervalAt;
    std::size_t TargetsAt;
    std::size_t TargetCount;
    // 0 is free to mean none because byte 0 of a schedule record holds the flags.
    std::size_t LeadTimeAt; // 0: none
};

constexpr ScheduleLayout Schedule291{14, 2, 4, 8, 6, 0};
constexpr ScheduleLayout Schedule328{16, 2, 4, 8, 6, 14};
constexpr ScheduleLayout Schedule330{24, 6, 8, 12, 12, 4};

// Schedules are the one record here with three layouts; for events, lines and channels 3.28 shares
// that of 2.91.
const ScheduleLayout& ScheduleOf(const EarlyContext& context) {
    if (Is291(context)) {
        return Schedule291;
    }
    return Is330(context) ? Schedule330 : Schedule328;
}

// Bit 6 and the lead time exist in format 3.30 and in files of version 3.26 and later.
bool TakesSwitchOff(const EarlyContext& context) {
    // A 3.28 layout alone is not enough: its record has room for the lead time, but a file version
    // below 3.26 does not make use of it.
    return Is330(context) || (!Is291(context) && context.FileVersion >= SwitchOffVersion);
}

// Fills the part that NSL, SMS and voice calls have in common; the caller then adds the line
// number, text or announcement from its own record.
template <typename Call> void DecodeSchedule(EarlyContext& context, std::uint16_t offset, Call& call) {
    const ScheduleLayout& layout = ScheduleOf(context);
    const auto record = context.Decode.Records.Record(offset, layout.Size);
    if (record.empty()) {
        return;
    }
    call.AllTargets = BitOf(record[0], 1);
    call.PanelTrigger = BitOf(record[0], 2);
    call.CallBack = BitOf(record[0], 3);
    // Hour and minute follow the rule of the one-byte numbers: 255 gives 0 and 13 gives 14, so 0
    // in the image stands apart from a stored hour 0, which becomes 1.
    call.StartHour = TargetOf(record[layout.StartAt]);
    call.StartMinute = TargetOf(record[layout.StartAt + 1]);
    // The interval is one count of minutes that is split into three fields: 3135 gives 2 days
    // (2880), 4 hours (240) and 15 minutes.
    const std::uint32_t minutes = GetU32(record, layout.IntervalAt);
    call.IntervalDays = static_cast<std::int32_t>(minutes / 1440);
    call.IntervalHours = static_cast<std::int32_t>(minutes % 1440 / 60);
    call.IntervalMinutes = static_cast<std::int32_t>(minutes % 60);
    GetEarlyNumbers(record, layout.TargetsAt, layout.TargetCount, call.Targets);
    // Format 2.91 ends here, before GetU16 would take the flag bytes at offset 0 for a lead time.
    if (layout.LeadTimeAt == 0) {
        return;
    }
    const std::uint16_t leadTime = GetU16(record, layout.LeadTimeAt);
    // Sets the feature bit for the whole configuration as soon as one schedule has a lead time. It
    // depends on the stored word alone, not on whether the call takes the value below.
    if (leadTime != 0) {
        context.Decode.Options.FeatureBits |= FeatureBitLeadTime;
    }
    // Otherwise SwitchOff and LeadTime keep the values they had before.
    if (TakesSwitchOff(context)) {
        call.SwitchOff = BitOf(record[0], 6);
        call.LeadTime = leadTime;
    }
}

// Offset of the schedule, the word for Kwz and the line number at byte 4. SMS and voice records
// have the offset of their text or announcement in place of the last two.
constexpr std::size_t RoutineNslSize = 5;
constexpr std::size_t RoutineTextSize = 4;

void DecodeRoutineCalls(EarlyContext& context) {
    ConfigImage& image = context.Decode.Image;
    RecordView& records = context.Decode.Records;
    const BaseBlock& base = context.Decode.Base;
    // The three kinds of call are independent: a slot without an NSL record does not stop the SMS
    // and voice calls of the same index from being read.
    for (std::size_t i = 0; i < RoutineCallCount; ++i) {
        if (const auto record = records.Record(base.U16(Slot(RoutineNslSlot, i)), RoutineNslSize);
            !record.empty()) {
            RoutineNslCall& call = image.RoutineNslTable[i];
            DecodeSchedule(context, GetU16(record, 0), call);
            // The word is present in the 2.91 record too but is not taken over, so Kwz stays as it
            // was.
            if (!Is291(context)) {
                call.Kwz = GetU16(record, 2);
            }
            call.LineNumber = record[4];
        }
        if (const auto record = records.Record(base.U16(Slot(RoutineSmsSlot, i)), RoutineTextSize);
            !record.empty()) {
            RoutineSmsCall& call = image.RoutineSmsTable[i];
            DecodeSchedule(context, GetU16(record, 0), call);
            SetText(call.SmsText, records.String2(GetU16(record, 2)));
        }
        if (const auto record = records.Record(base.U16(Slot(RoutineVoiceSlot, i)), RoutineTextSize);
            !record.empty()) {
            RoutineVoiceCall& call = image.RoutineVoiceTable[i];
            DecodeSchedule(context, GetU16(record, 0), call);
            SetText(call.AnnouncementName, DecodeEarlyAnnouncement(context, GetU16(record, 2)));
        }
    }
}

// The routine call on a path fault: the slot points to a record whose word 0 is the offset of the data
// record; formats after 2.91 also keep the number and the line in that record.
constexpr std::size_t TwoWayDirectorySize = 5;
// Only the offset of the data record.
constexpr std::size_t TwoWayDirectorySize291 = 2;
constexpr std::size_t TwoWayWindowsAt = 4;
constexpr std::size_t TwoWayWindowSize = 16;

// Works in two steps, directory and then data record. Kwz and the line number come from the
// directory, so they are set even when the data record turns out empty.
void DecodeRoutineTwoWay(EarlyContext& context) {
    RecordView& records = context.Decode.Records;
    FaultCallRecord& call = context.Decode.Image.RoutineTwoWayRecord;
    const auto directory = records.Record(context.Decode.Base.U16(RoutineTwoWaySlot),
                                          Is291(context) ? TwoWayDirectorySize291 : TwoWayDirectorySize);
    if (directory.empty()) {
        return;
    }
    if (!Is291(context)) {
        call.Kwz = GetU16(directory, 2);
        call.LineNumber = GetU8(directory, 4);
    }
    // The targets are the last field, so their end is also the size to ask for: 68 + 6 = 74 bytes,
    // or 84 + 12 = 96 in format 3.30.
    const std::size_t targetsAt = Is330(context) ? 84 : 68;
    const std::size_t targetCount = Is330(context) ? 12 : 6;
    const auto record = records.Record(GetU16(directory, 0), targetsAt + targetCount);
    if (record.empty()) {
        return;
    }
    // The flag for all targets is bit 0 here, unlike bit 1 in schedules and events.
    call.AllTargets = BitOf(record[0], 0);
    if (!Is291(context)) {
        call.DecodedFlag = BitOf(record[0], 1);
    }
    call.DelayMin = GetU16(record, 2);
    call.DelayMax = 0;
    for (std::size_t w = 0; w < CallWindowCount; ++w) {
        CallWindow& window = call.Window[w];
        // Window 2 starts at 4 + 2 * 16 = 36, with its duration at 36 and its interval at 40. The
        // other eight bytes of a window are not read.
        const std::size_t at = TwoWayWindowsAt + TwoWayWindowSize * w;
        const std::uint32_t seconds = GetU32(record, at);
        // The marker has to be tested before the division, which would turn it into ordinary hours
        // and minutes. Format 2.91 has no such marker, so there the value is always split.
        if (!Is291(context) && seconds == UnusedWindowStart) {
            window.DurationHours = UnusedWindowTime;
            window.DurationMinutes = UnusedWindowTime;
        } else {
            // 5430 seconds give 1 hour and 30 minutes; the remaining 30 seconds are dropped.
            window.DurationHours = static_cast<std::int32_t>(seconds / SecondsPerHour);
            window.DurationMinutes = static_cast<std::int32_t>(seconds % SecondsPerHour / SecondsPerMinute);
        }
        window.IntervalMin = static_cast<std::int32_t>(GetU32(record, at + 4) / SecondsPerMinute);
        window.IntervalMax = 0;
    }
    GetEarlyNumbers(record, targetsAt, targetCount, call.Targets);
}

// --- Targets -------------------------------------------------------------------------------------------

constexpr std::size_t VoiceTargetSize291 = 5;
constexpr std::size_t VoiceTargetCount291 = 8;

void DecodeVoiceTargets291(EarlyContext& context) {
    // Entries of VoiceTargetTable whose slot has no record are passed over, so the position in the
    // table always equals the slot number.
    for (std::size_t i = 0; i < VoiceTargetCount291; ++i) {
        const auto record = context.Decode.Records.Record(context.Decode.Base.U16(Slot(VoiceTargetSlot, i)),
                                                          VoiceTargetSize291);
        if (record.empty()) {
            continue;
        }
        VoiceTargetEntry& target = context.Decode.Image.VoiceTargetTable[i];
        SetText(target.Name, context.Decode.Records.String2(GetU16(record, 0)));
        SetText(target.Number1, context.Decode.Records.String1(GetU16(record, 2)));
        target.ViaGsm = BitOf(record[4], 0);
    }
}

// --- Boards, lines and ports -----------------------------------------------------------------------------

struct BoardCounts {
    // Matches the high four bits of the type byte in the board table.
    int Type;
    int Lines;
    int Ports;
};

// Type, lines, ports. Both counts are needed to read a board record, since they give its size and
// the place where the port offsets begin. A type not listed, such as 6, gets no lines or ports.
constexpr std::array<BoardCounts, 6> BoardCounts291{
    {{1, 8, 2}, {2, 15, 8}, {3, 2, 3}, {4, 8, 2}, {5, 255, 128}, {7, 16, 0}}};
// One line more than in 2.91 moves the ports as well: their offsets start at byte 32 of the board
// record instead of 30, and the record grows from 46 to 48 bytes.
constexpr int LinesOfType2Later = 16;
constexpr std::uint8_t NoRecordBit = 0x80;

std::optional<BoardCounts> CountsOf(const EarlyContext& context, int type) {
    // The loop variable is a copy on purpose: Lines is adjusted below for the later formats, and
    // the table itself is constant.
    for (BoardCounts counts : BoardCounts291) {
        if (counts.Type == type) {
            if (type == 2 && !Is291(context)) {
                counts.Lines = LinesOfType2Later;
            }
            return counts;
        }
    }
    return std::nullopt;
}

struct LineLayout {
    // Ends right after the three sub-record offsets: 16 + 6 = 22 and 20 + 6 = 26.
    std::size_t Size;
    std::size_t ChannelsAt; // NSL, SMS, voice sub-record offsets
};

constexpr LineLayout Line291{22, 16};
constexpr LineLayout Line330{26, 20};

// Channel sub-records: the flags, the targets and the text word.
struct ChannelLayout {
    // One size serves the NSL, SMS and voice sub-records of a format. In 3.30 the text word lies
    // before the targets, in the older formats after them.
    std::size_t Size;
    std::size_t TargetsAt;
    std::size_t TargetCount;
    std::size_t TextAt;
};

constexpr ChannelLayout Channel291{12, 4, 6, 10};
constexpr ChannelLayout Channel330{20, 8, 12, 4};

// Mode bits 0-1 of an SMS or voice sub-record; in the formats before 3.30 none leaves the mode as it is.
void TakeMode(const EarlyContext& context, std::uint8_t byte, std::int32_t& mode) {
    // With byte 0x04 the mode bits are 0: format 3.30 sets the mode to 0, the older ones keep the
    // present mode. Byte 0x06 gives mode 2 in all of them.
    if (Is330(context) || (byte & 0x03) != 0) {
        mode = byte & 0x03;
    }
}

// `line` is the line record that holds the three offsets; `index` is the entry to fill in the NSL,
// SMS and voice tables. They are separate because DecodeLine may pass the index of a virtual line.
void DecodeChannels(EarlyContext& context, std::span<const std::uint8_t> line, std::size_t index) {
    ConfigImage& image = context.Decode.Image;
    RecordView& records = context.Decode.Records;
    const LineLayout& lineLayout = Is330(context) ? Line330 : Line291;
    const ChannelLayout& layout = Is330(context) ? Channel330 : Channel291;
    const bool later = !Is291(context);
    if (const auto record = records.Record(GetU16(line, lineLayout.ChannelsAt), layout.Size);
        !record.empty()) {
        LineNslEntry& nsl = image.LineNslTable[index];
        nsl.Mode = record[0];
        // In format 2.91 FlagB is cleared, while NakFlag, FlagC and Value are left untouched.
        nsl.FlagB = later ? BitOf(record[1], 3) : 0;
        if (later) {
            nsl.NakFlag = BitOf(record[1], 4);
            nsl.FlagC = BitOf(record[1], 6);
            nsl.Value = GetU16(record, Is330(context) ? 4 : 2);
        }
        GetEarlyNumbers(record, layout.TargetsAt, layout.TargetCount, nsl.Target);
    }
    if (const auto record = records.Record(GetU16(line, lineLayout.ChannelsAt + 2), layout.Size);
        !record.empty()) {
        LineSmsEntry& sms = image.LineSmsTable[index];
        TakeMode(context, record[0], sms.Mode);
        sms.FlagA = BitOf(record[0], 2);
        if (later) {
            sms.FlagB = BitOf(record[0], 3);
        }
        const std::uint16_t text = GetU16(record, layout.TextAt);
        // The offset leads to a different kind of string in 3.30, so the reader has to be chosen
        // by format along with the layout.
        SetText(sms.Text, Is330(context) ? records.String2(text) : records.String1(text));
        GetEarlyNumbers(record, layout.TargetsAt, layout.TargetCount, sms.Target);
    }
    if (const auto record = records.Record(GetU16(line, lineLayout.ChannelsAt + 4), layout.Size);
        !record.empty()) {
        LineVoiceEntry& voice = image.LineVoiceTable[index];
        TakeMode(context, record[0], voice.Mode);
        voice.FlagA = BitOf(record[0], 2);
        voice.FlagB = BitOf(record[0], 3);
        if (later) {
            voice.FlagC = BitOf(record[0], 4);
        }
        SetText(voice.Announcement, DecodeEarlyAnnouncement(context, GetU16(record, layout.TextAt)));
        GetEarlyNumbers(record, layout.TargetsAt, layout.TargetCount, voice.Target);
    }
}

constexpr const char* VirtualLineName = "Virt. Linie";

// The line record at `offset` into the LineTable entry its byte 4 names; that entry, or none.
std::optional<std::size_t> DecodeLine(EarlyContext& context, std::uint16_t offset) {
    ConfigImage& image = context.Decode.Image;
    const auto record = context.Decode.Records.Record(offset, Is330(context) ? Line330.Size : Line291.Size);
    if (record.empty()) {
        return std::nullopt;
    }
    // The record names its own table entry, so the order of lines on a board need not be the order
    // in LineTable.
    const std::size_t index = record[4];
    LineEntry& line = image.LineTable[index];
    SetText(line.Text, context.Decode.Records.String1(GetU16(record, 0)));
    line.FlagA = BitOf(record[2], 0);
    if (Is291(context)) {
        line.Mode = BitOf(record[2], 1);
    } else {
        // For byte 0xA7, FlagA is 1, Mode is 3 (bits 1-3) and GroupKey is 10 (bits 4-7). Format
        // 2.91 has one mode bit and leaves GroupKey alone.
        line.Mode = record[2] >> 1 & 0x07;
        line.GroupKey = record[2] >> 4;
    }
    line.Reference = TargetOf(record[5]);
    line.Value16 = GetU16(record, 6);
    // The system settings must already be decoded at this point; the value decides which table
    // entries receive the channels.
    if (image.SystemSettings.MeldgartLock == 0) {
        DecodeChannels(context, record, index);
        return index;
    }
    // The virtual-line option: the line's channels belong to the virtual line its reference names.
    const std::int32_t v = line.Reference;
    // The reference counts from 1, and a stored 255 has become 0, which means no virtual line.
    // Outside the range the channels are not read at all. If two lines name the same virtual line,
    // the one decoded later overwrites the fields it sets.
    if (v >= 1 && v <= static_cast<std::int32_t>(VirtualLineCount)) {
        VirtualLineEntry& virtualLine = image.VirtualLineTable[v - 1];
        virtualLine.InUse = 1;
        SetText(virtualLine.Text, VirtualLineName + std::to_string(v));
        DecodeChannels(context, record, static_cast<std::size_t>(v - 1));
    }
    // The index of the real line, also with the virtual-line option, because the caller enters the
    // board data in LineTable.
    return index;
}

constexpr std::size_t PortSize291 = 8;
constexpr std::size_t PortSize330 = 12;

// The port record at `offset` into the PortTable entry its number byte names; that entry, or none when
// the number lies outside the table.
std::optional<std::size_t> DecodePort(EarlyContext& context, std::uint16_t offset) {
    const auto record = context.Decode.Records.Record(offset, Is330(context) ? PortSize330 : PortSize291);
    if (record.empty()) {
        return std::nullopt;
    }
    // Format 3.30 has the port number at byte 8 and the time at 10, the others at 4 and 6.
    const std::size_t number = record[Is330(context) ? 8 : 4];
    if (number >= PortCount) {
        return std::nullopt;
    }
    PortEntry& port = context.Decode.Image.PortTable[number];
    port.PortNumber = static_cast<std::int32_t>(number);
    SetText(port.Text, context.Decode.Records.String1(GetU16(record, 0)));
    port.Opt1 = BitOf(record[2], 0);
    port.Opt2 = BitOf(record[2], 1);
    port.Opt3 = BitOf(record[2], 2);
    const std::int32_t time = GetU16(record, Is330(context) ? 10 : 6);
    // Format 3.28 stores the time in the unit of the image, 2.91 and 3.30 in units ten times as
    // large: a stored 15 gives 150 there and 15 in 3.28.
    port.Time = context.Layout.Format == EarlyFormat::V328 ? time : time * 10;
    return number;
}

// Reads one 20-byte entry of the board table: address, type byte, then the offset of the board
// record. Lines and ports found through that record are linked back to the slot.
void DecodeBoardSlot(EarlyContext& context, int slot) {
    const std::size_t at = context.Layout.BoardSlotsAt + 20 * static_cast<std::size_t>(slot);
    const std::uint16_t offset = GetU16(context.File, at + 2);
    // An offset of 0 marks an empty slot, whose table entry is left as it is.
    if (offset == 0) {
        return;
    }
    ConfigImage& image = context.Decode.Image;
    const std::uint8_t typeByte = GetU8(context.File, at + 1);
    // Type byte 0x21 is board type 2 with the option bit set. Bit 7 belongs to the shifted value
    // too, so with NoRecordBit the stored type is 8 or more.
    const int type = typeByte >> 4;
    BoardSlotEntry& entry = image.BoardSlotTable[slot];
    entry.Address = GetU8(context.File, at);
    entry.OptionBit = typeByte & 1;
    entry.BoardType = type;
    const std::optional<BoardCounts> counts = CountsOf(context, type);
    // Address, option bit and type are already stored, so such a board stays in the table without
    // lines and ports.
    if ((typeByte & NoRecordBit) != 0 || !counts) {
        return;
    }
    // The board record is a plain list of word offsets, first those of the lines, then those of
    // the ports.
    const auto record =
        context.Decode.Records.Record(offset, 2 * static_cast<std::size_t>(counts->Lines + counts->Ports));
    if (record.empty()) {
        return;
    }
    for (int i = 0; i < counts->Lines; ++i) {
        // A zero offset is an unused position. It still counts, so IndexInBoard remains the
        // position on the board and not the number of lines found.
        const std::uint16_t lineAt = GetU16(record, 2 * static_cast<std::size_t>(i));
        if (const auto line = lineAt != 0 ? DecodeLine(context, lineAt) : std::nullopt) {
            LineEntry& lineEntry = image.LineTable[*line];
            lineEntry.BoardSlot = slot;
            lineEntry.BoardType = type;
            lineEntry.IndexInBoard = i;
        }
    }
    for (int i = 0; i < counts->Ports; ++i) {
        const std::uint16_t portAt = GetU16(record, 2 * static_cast<std::size_t>(counts->Lines + i));
        // DecodePort also gives none for a number outside PortTable, and then no board data is
        // written.
        if (const auto port = portAt != 0 ? DecodePort(context, portAt) : std::nullopt) {
            PortEntry& portEntry = image.PortTable[*port];
            portEntry.BoardSlot = slot;
            portEntry.BoardType = type;
            portEntry.IndexInBoard = i;
        }
    }
}

} // namespace

void DecodeEarlyMessages(EarlyContext& context) {
    DecodeSystemMessages(context);
    DecodeRoutineCalls(context);
    DecodeRoutineTwoWay(context);
}

// SMS targets have the current layout in all early formats, voice targets only after 2.91, so the
// current decoders are used for them. The boards follow, with their lines, ports and channels.
void DecodeEarlyTargetsAndBoards(EarlyContext& context) {
    DecodeSmsTargets(context.Decode);
    if (Is291(context)) {
        DecodeVoiceTargets291(context);
    } else {
        DecodeVoiceTargets(context.Decode);
    }
    for (int slot = 0; slot < static_cast<int>(BoardSlotCount); ++slot) {
        DecodeBoardSlot(context, slot);
    }
}

constexpr std::size_t AnnouncementReferenceSize291 = 10;

// Turns a reference record into the announcement's name. The reference holds a number from 1 into
// the file's name table; 0 or a number beyond the table gives an empty string, so
// FileAnnouncementNames must be filled before any message, call or line is decoded.
std::string DecodeEarlyAnnouncement(EarlyContext& context, std::uint16_t offset) {
    const auto record =
        context.Decode.Records.Record(offset, Is291(context) ? AnnouncementReferenceSize291 : 1);
    if (record.empty()) {
        return {};
    }
    if (Is291(context)) {
        // In 2.91 the retry count is kept in each reference but the image has a single one, so the
        // reference decoded last decides. A stored 4 gives 3.
        context.Decode.Image.SystemSettings.RetryCnt = GetU8(record, 6) - 1;
        // Once set, the flag stays set for the rest of the decoding, whatever later references
        // contain.
        context.AnnouncementAttention = context.AnnouncementAttention || GetU16(record, 8) != 0;
    }
    const std::size_t index = record[0];
    const auto& names = context.Decode.FileAnnouncementNames;
    return index > 0 && index <= names.size() ? names[index - 1] : std::string();
}

// Word 0 leads to the name and the words from byte 4 on to the call numbers, so CallNumber[2] is
// found through byte 8. The caller supplies a record long enough for CallNumberCount words there.
void DecodeNslNameAndNumbers(EarlyContext& context, std::span<const std::uint8_t> record,
                             NslTargetEntry& target) {
    SetText(target.Name, context.Decode.Records.String2(GetU16(record, 0)));
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        SetText(target.CallNumber[n], context.Decode.Records.String1(GetU16(record, 4 + 2 * n)));
    }
}

// Splits the path byte: bit 0 path, the bits from 1 on link mode as far as the mask allows, bits
// 5-7 variant. With mask 0x07, byte 0x4B gives path 1, mode 5 and variant 2. The path bit is also
// returned, for a caller that needs it further.
std::int32_t DecodeNslPathAndKind(std::span<const std::uint8_t> record, std::size_t pathAt,
                                  std::uint8_t linkModeMask, NslTargetEntry& target) {
    const std::uint8_t path = GetU8(record, pathAt);
    const std::int32_t pathBit = BitOf(path, 0);
    target.PathSelect = pathBit;
    target.LinkMode = path >> 1 & linkModeMask;
    target.LinkVariant = path >> 5;
    target.TargetKind = GetU8(record, pathAt + 1) & 0x0F;
    return pathBit;
}

// The counterpart for records with the path byte fixed at 20. The link mode is a single bit, and
// LinkVariant is not touched.
std::int32_t DecodeOlderNslPathAndKind(std::span<const std::uint8_t> record, NslTargetEntry& target) {
    const std::int32_t pathBit = BitOf(GetU8(record, 20), 0);
    target.PathSelect = pathBit;
    target.LinkMode = BitOf(GetU8(record, 20), 1);
    target.TargetKind = GetU8(record, 21) & 0x0F;
    const std::uint8_t override = GetU8(record, 22);
    // Has to follow the assignment from byte 21, since it replaces that kind: 1 and 2 force kind
    // 3, and 3 forces kind 0. Any other value leaves the kind from byte 21 in force.
    if (override == 1 || override == 2) {
        target.TargetKind = 3;
    } else if (override == 3) {
        target.TargetKind = 0;
    }
    return pathBit;
}

constexpr std::size_t NslIpRecordSize = 8;

// The caller says what the last four bytes mean. `longForm` takes precedence over `shortTimings`;
// with neither, only the two transfer values are read and the timings keep their values.
void DecodeNslIpRecord(EarlyContext& context, std::uint16_t offset, NslTargetEntry& target, bool longForm,
                       bool shortTimings) {
    const auto record = context.Decode.Records.Record(offset, NslIpRecordSize);
    if (record.empty()) {
        return;
    }
    target.TransferValue1 = GetU16(record, 0);
    target.TransferValue2 = GetU16(record, 2);
    if (longForm) {
        target.IpTiming1 = GetU16(record, 4);
        target.IpTiming2 = GetU16(record, 6);
    } else if (shortTimings) {
        target.IpTiming3 = GetU16(record, 4);
        target.IpTiming4 = GetU8(record, 6);
    }
}

constexpr std::size_t TrustCentreSize = 12;
// Reaches just to byte 12, the number of the trust centre slot.
constexpr std::size_t TrustCentreReferenceSize = 13;

void DecodeNslTrustCentre(EarlyContext& context, std::size_t slot, TrustCentreEntry& entry) {
    // The slot number comes from a byte of the file and is checked against the table before it is
    // used to index the base block.
    if (context.Layout.TrustCentreSlotsAt == 0 || slot >= TrustCentreCount) {
        return;
    }
    const auto centre =
        context.Decode.Records.Record(context.Decode.Base.U16(Slot(TrustCentreSlot, slot)), TrustCentreSize);
    if (centre.empty()) {
        return;
    }
    SetText(entry.TcId, context.Decode.Records.String1(GetU16(centre, 2)));
    entry.TcValue1 = GetU16(centre, 8);
    entry.TcValue2 = GetU16(centre, 10);
}

// Goes from the word for call number n to a reference record, and by its byte 12 to the trust
// centre record. Each call number gets an entry of its own, so two references to the same slot
// fill two entries.
void DecodeNslTrustCentreReferences(EarlyContext& context, std::span<const std::uint8_t> record,
                                    std::size_t referencesAt, NslTargetEntry& target) {
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        const auto reference =
            context.Decode.Records.Record(GetU16(record, referencesAt + 2 * n), TrustCentreReferenceSize);
        if (!reference.empty()) {
            DecodeNslTrustCentre(context, reference[12], target.TrustCentre[n]);
        }
    }
}

constexpr std::size_t NslTimingSize = 6;

void DecodeNslTiming(EarlyContext& context, std::uint16_t offset, NslTargetEntry& target) {
    const auto timing = context.Decode.Records.Record(offset, NslTimingSize);
    if (timing.empty()) {
        return;
    }
    // Only the first word is in seconds and is converted, 300 to 5 minutes; the other values are
    // taken as stored.
    target.TimingMinutes = static_cast<std::int32_t>(GetU16(timing, 0) / SecondsPerMinute);
    target.TimingValue = GetU16(timing, 2);
    target.TimingByte1 = GetU8(timing, 4);
    target.TimingByte2 = GetU8(timing, 5);
}
