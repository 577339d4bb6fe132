/*
 * Translates the message tables of a configuration image into records and back: system messages
 * and routine calls per channel, the routine call on a path fault, fault calls and single
 * detectors. Encoding works from the inside out, because a parent record stores the 16-bit offset
 * of its schedule, event or text. The offset of the outermost record goes into a slot of the base
 * block, and 0 there stands for no record. Decoding starts at the slot and follows the offsets
 * inward, filling the image tables. Encoder and decoder of a record share the same offset and
 * order tables, so a change there moves both directions together.
 */
#include "codec/MessageRecords.h"

#include "codec/ByteOrder.h"
#include "codec/ConfigFile.h"
#include "codec/RecordBits.h"
#include "codec/LineRecords.h"
#include "codec/TimeCoding.h"
#include "model/FieldText.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Stored in place of number 0, which has no number - 1 form in an unsigned byte.
constexpr std::uint8_t NoNumber = 0xFF;
// The same option lands on a different bit in each record kind: byte 40 bit 4 of an NSL event
// record, byte 1 bit 1 of an NSL routine schedule, byte 0 bit 5 of a fault schedule and byte 0 bit
// 4 of the single detector record.
constexpr std::int32_t FeatureBitRecordFlag = 0x01;
constexpr std::int32_t FeatureBitFaultCalls = 0x20;

// Record sizes in bytes. The event, routine schedule, fault schedule and single detector records
// end with their number list, and each leaves 28 bytes for it: 72 - 44, 40 - 12, 100 - 72 and 32 -
// 4. A target or detector array with more than 28 entries would run past the record.
constexpr std::size_t SysMsgEventSize = 72;
constexpr std::size_t SysMsgNslSize = 56;
constexpr std::size_t SysMsgTextsSize = 36;
constexpr std::size_t RoutineScheduleSize = 40;
constexpr std::size_t RoutineNslSize = 28;
constexpr std::size_t RoutineTextSize = 20;
constexpr std::size_t FaultScheduleSize = 100;
constexpr std::size_t FaultCallSize = 28;
constexpr std::size_t SingleDetectorSize = 32;

// Only adds to the byte and clears nothing, so several flags can share one byte. This relies on
// the record starting zero-filled, as the encoders here create it.
void SetBit(std::span<std::uint8_t> record, std::size_t offset, unsigned bit, std::int32_t flag) {
    record[offset] = static_cast<std::uint8_t>(record[offset] | Bit(flag, bit));
}

// Reduces the masked option to 0 or 1, so that a flag such as 0x20 arrives as 1 and not as 32.
std::int32_t FeatureBit(const OptionBlock& options, std::int32_t bit) {
    return (options.FeatureBits & bit) != 0 ? 1 : 0;
}

// Target and detector numbers are stored as number - 1, 0xFF for none.
template <typename Number> std::uint8_t NumberByte(Number number) {
    // Number 1 becomes byte 0 and 255 becomes 254. 256 would become 0xFF and read back as none, so
    // 255 is the highest number that survives the round trip.
    return number == 0 ? NoNumber : static_cast<std::uint8_t>(number - 1);
}

// Reverse of NumberByte: 0xFF gives 0, byte 0 gives 1, byte 254 gives 255.
std::int32_t ByteNumber(std::uint8_t byte) {
    return byte == NoNumber ? 0 : byte + 1;
}

// Decides whether a record is written at all: a message, call or detector block whose numbers are
// all 0 has no destination, and its encoder stops before appending anything.
template <typename Number, std::size_t N> bool AnyNumber(const Number (&numbers)[N]) {
    return std::any_of(std::begin(numbers), std::end(numbers), [](Number number) { return number != 0; });
}

template <typename Number, std::size_t N>
void PutNumbers(std::span<std::uint8_t> record, std::size_t offset, const Number (&numbers)[N]) {
    for (std::size_t k = 0; k < N; ++k) {
        PutU8(record, offset + k, NumberByte(numbers[k]));
    }
}

template <typename Number, std::size_t N>
void GetNumbers(std::span<const std::uint8_t> record, std::size_t offset, Number (&numbers)[N]) {
    for (std::size_t k = 0; k < N; ++k) {
        numbers[k] = static_cast<Number>(ByteNumber(GetU8(record, offset + k)));
    }
}

// --- System messages -------------------------------------------------------------------------------

struct EventSwitch {
    std::size_t Offset;
    unsigned Bit;
    std::size_t Event; // index into EventEnabled
};

// Where each event's switch sits in the event record. Byte 0 is filled by eight events and event 2
// alone goes to byte 1. The bits don't follow the event order: event 6 has bit 7, while events 7
// and 8 have bits 5 and 6.
constexpr std::array<EventSwitch, SysEventCount> EventSwitches{{
    {0, 0, 0},
    {0, 1, 1},
    {1, 0, 2},
    {0, 2, 3},
    {0, 3, 4},
    {0, 4, 5},
    {0, 7, 6},
    {0, 5, 7},
    {0, 6, 8},
}};

// Record offset of each EventDelay time; the first two fall back to the type's defaults when 0.
constexpr std::array<std::size_t, 7> EventTimeOffsets{12, 14, 24, 16, 18, 20, 22};
// Bit 0 of this byte is set in each event record written, bit 1 carries AllTargets and bit 4 the
// feature option. Only bit 1 is read back into the message.
constexpr std::size_t EventFlagsOffset = 40;
constexpr std::size_t EventTargetsOffset = 44;

struct DefaultTimes {
    std::uint16_t First;
    std::uint16_t Second;
};

// Seconds stored for a first or second time of 0, by configuration type.
constexpr std::array<DefaultTimes, ConfigFile::ConfigTypeCount> EventDefaultTimes{{
    {0, 20},
    {0, 20},
    {0, 20},
    {20, 20},
    {20, 20},
    {20, 20},
    {20, 0},
    {20, 20},
    {0, 20},
    {20, 0},
    {20, 0},
    {20, 20},
}};

// Looks up the substitute for a delay of 0. For configuration type 6 the row is {20, 0}, so the
// first time gets 20 seconds and the second gets 0. A type outside the table, or a time after the
// second, gets 0; the check also keeps the type from indexing past the table.
std::uint16_t ZeroTime(int configType, std::size_t time) {
    if (configType < 0 || configType >= ConfigFile::ConfigTypeCount || time > 1) {
        return 0;
    }
    const DefaultTimes& defaults = EventDefaultTimes[static_cast<std::size_t>(configType)];
    return time == 0 ? defaults.First : defaults.Second;
}

// Shared by the NSL, SMS and voice messages, which is why the message type is a template
// parameter: it needs only EventEnabled, EventDelay, AllTargets and TargetNo. A result of 0 means
// no targets, and the callers then drop their own record too.
template <typename Message>
std::uint16_t EncodeSysMsgEvent(EncodeContext& context, const Message& message, std::int32_t featureBit) {
    if (!AnyNumber(message.TargetNo)) {
        return 0;
    }
    std::array<std::uint8_t, SysMsgEventSize> record{};
    for (const EventSwitch& event : EventSwitches) {
        SetBit(record, event.Offset, event.Bit, message.EventEnabled[event.Event]);
    }
    const int configType = context.Image.SystemTypeWords.ConfigType;
    for (std::size_t t = 0; t < EventTimeOffsets.size(); ++t) {
        // For t = 2 to 6 ZeroTime returns 0, so the type's defaults reach only the first two
        // delays. The offsets aren't ascending: the third delay is at byte 24, after the seventh
        // at byte 22.
        PutU16(record, EventTimeOffsets[t],
               EncodeEventMinutes(message.EventDelay[t], ZeroTime(configType, t)));
    }
    SetBit(record, EventFlagsOffset, 0, 1);
    SetBit(record, EventFlagsOffset, 1, message.AllTargets);
    SetBit(record, EventFlagsOffset, 4, featureBit);
    PutNumbers(record, EventTargetsOffset, message.TargetNo);
    return context.Records.AppendRecord(record);
}

// With no event record at the offset the message keeps the values it had. The feature bit is
// skipped here because the encoder takes it from the options and not from the message.
template <typename Message>
void DecodeSysMsgEvent(DecodeContext& context, std::uint16_t offset, Message& message) {
    const auto record = context.Records.Record(offset, SysMsgEventSize);
    if (record.empty()) {
        return;
    }
    for (const EventSwitch& event : EventSwitches) {
        message.EventEnabled[event.Event] = BitOf(record[event.Offset], event.Bit);
    }
    for (std::size_t t = 0; t < EventTimeOffsets.size(); ++t) {
        message.EventDelay[t] = DecodeEventMinutes(GetU16(record, EventTimeOffsets[t]));
    }
    message.AllTargets = BitOf(record[EventFlagsOffset], 1);
    GetNumbers(record, EventTargetsOffset, message.TargetNo);
}

// Bytes 4-12 hold these LineNo entries, bytes 20-29 these MessageCode entries (their low bytes).
constexpr std::size_t NslLineNoOffset = 4;
// A permutation of 0 to 8, so decoding reaches each LineNo entry once. Entry 2 comes last: k = 8
// puts LineNo[2] in byte 4 + 8 = 12, and LineNo[3] moves up to byte 6.
constexpr std::array<std::size_t, SysEventCount> NslLineNoOrder{0, 1, 3, 4, 5, 7, 8, 6, 2};
constexpr std::size_t NslMessageCodeOffset = 20;
// Entry 2 is last here as well, in byte 20 + 9 = 29, but entry 6 keeps its place between 5 and 7,
// unlike in NslLineNoOrder. The two tables can't be merged.
constexpr std::array<std::size_t, 10> NslMessageCodeOrder{0, 1, 3, 4, 5, 6, 7, 8, 9, 2};

// Appends the event record first, since its offset fills bytes 0 and 1 of this one. With the
// channel off or no targets nothing is appended and the 0 returned ends up in the slot.
std::uint16_t EncodeSysMsgNsl(EncodeContext& context, std::size_t i) {
    if (context.Options.NslChannelOn == 0) {
        return 0;
    }
    const SysMsgNsl& message = context.Image.SysMsgNslTable[i];
    const std::uint16_t event =
        EncodeSysMsgEvent(context, message, FeatureBit(context.Options, FeatureBitRecordFlag));
    if (event == 0) {
        return 0;
    }
    std::array<std::uint8_t, SysMsgNslSize> record{};
    PutU16(record, 0, event);
    SetBit(record, 2, 0, message.ResetKind);
    SetBit(record, 2, 1, message.BlockStatus);
    for (std::size_t k = 0; k < NslLineNoOrder.size(); ++k) {
        PutU8(record, NslLineNoOffset + k, Word(message.LineNo[NslLineNoOrder[k]]));
    }
    for (std::size_t k = 0; k < NslMessageCodeOrder.size(); ++k) {
        PutU8(record, NslMessageCodeOffset + k, Word(message.MessageCode[NslMessageCodeOrder[k]]));
    }
    return context.Records.AppendRecord(record);
}

// Doesn't look at the channel option: whether a record is found at the slot's offset decides
// alone. Without one the table entry stays unchanged.
void DecodeSysMsgNsl(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, SysMsgNslSize);
    if (record.empty()) {
        return;
    }
    SysMsgNsl& message = context.Image.SysMsgNslTable[i];
    DecodeSysMsgEvent(context, GetU16(record, 0), message);
    message.ResetKind = BitOf(record[2], 0);
    message.BlockStatus = BitOf(record[2], 1);
    for (std::size_t k = 0; k < NslLineNoOrder.size(); ++k) {
        message.LineNo[NslLineNoOrder[k]] = GetU8(record, NslLineNoOffset + k);
    }
    for (std::size_t k = 0; k < NslMessageCodeOrder.size(); ++k) {
        message.MessageCode[NslMessageCodeOrder[k]] = GetU8(record, NslMessageCodeOffset + k);
    }
}

// Bytes 2, 4, .. 18 of the SMS and voice records hold the texts in these orders.
constexpr std::size_t SysMsgTextsOffset = 2;
// Not interchangeable with the voice order. At k = 7, byte 2 + 14 = 16, the SMS record holds text
// 5 and the voice record text 6; the voice record keeps text 2 for byte 18, where SMS has text 8.
constexpr std::array<std::size_t, SysEventCount> SmsTextOrder{0, 1, 2, 3, 4, 6, 7, 5, 8};
constexpr std::array<std::size_t, SysEventCount> VoiceTextOrder{0, 1, 3, 4, 5, 7, 8, 6, 2};

// The event record, then the texts (through `store`), then the record itself.
template <typename Message, typename StoreText>
std::uint16_t EncodeSysMsgTexts(EncodeContext& context, const Message& message,
                                const std::array<std::size_t, SysEventCount>& order, StoreText store) {
    // SMS and voice events pass 0 for the feature bit; only the NSL message passes the option. The
    // call also comes before any text is stored, so a message without targets leaves no texts
    // behind in the file.
    const std::uint16_t event = EncodeSysMsgEvent(context, message, 0);
    if (event == 0) {
        return 0;
    }
    std::array<std::uint8_t, SysMsgTextsSize> record{};
    PutU16(record, 0, event);
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The index given to `store` is the text's place in the message, while k is its place in
        // the record. All texts must be stored before the record is appended, as it holds their
        // offsets.
        PutU16(record, SysMsgTextsOffset + 2 * k, store(order[k]));
    }
    return context.Records.AppendRecord(record);
}

// Hands `read` the message's text index and the stored offset, also when that offset is 0. If
// there is no record, `read` isn't called and the texts stay as they were.
template <typename Message, typename ReadText>
void DecodeSysMsgTexts(DecodeContext& context, std::uint16_t slot, Message& message,
                       const std::array<std::size_t, SysEventCount>& order, ReadText read) {
    const auto record = context.Records.Record(slot, SysMsgTextsSize);
    if (record.empty()) {
        return;
    }
    DecodeSysMsgEvent(context, GetU16(record, 0), message);
    for (std::size_t k = 0; k < order.size(); ++k) {
        read(order[k], GetU16(record, SysMsgTextsOffset + 2 * k));
    }
}

std::uint16_t EncodeSysMsgSms(EncodeContext& context, std::size_t i) {
    if (context.Options.SmsChannelOn == 0) {
        return 0;
    }
    const SysMsgSms& message = context.Image.SysMsgSmsTable[i];
    return EncodeSysMsgTexts(context, message, SmsTextOrder, [&](std::size_t text) {
        return context.Records.AddString2(TextOf(message.EventText[text]));
    });
}

void DecodeSysMsgSms(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    SysMsgSms& message = context.Image.SysMsgSmsTable[i];
    DecodeSysMsgTexts(context, slot, message, SmsTextOrder, [&](std::size_t text, std::uint16_t offset) {
        SetText(message.EventText[text], context.Records.String2(offset));
    });
}

std::uint16_t EncodeSysMsgVoice(EncodeContext& context, std::size_t i) {
    if (context.Options.VoiceChannelOn == 0) {
        return 0;
    }
    const SysMsgVoice& message = context.Image.SysMsgVoiceTable[i];
    return EncodeSysMsgTexts(context, message, VoiceTextOrder, [&](std::size_t text) {
        // An announcement with an empty name yields offset 0, but the record is still written:
        // targets decide that, not texts.
        return EncodeVoiceText(context, TextOf(message.Announcement[text]));
    });
}

void DecodeSysMsgVoice(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    SysMsgVoice& message = context.Image.SysMsgVoiceTable[i];
    DecodeSysMsgTexts(context, slot, message, VoiceTextOrder, [&](std::size_t text, std::uint16_t offset) {
        SetText(message.Announcement[text], DecodeVoiceText(context, offset));
    });
}

// --- Routine calls ---------------------------------------------------------------------------------

template <typename Call> struct ScheduleOption {
    unsigned Bit; // of byte 0
    // A pointer to member, so that one table names the field for both the encoder's read and the
    // decoder's write.
    std::int32_t Call::*Field;
};

// A variable template, giving each of the three call types its own table of the same bits. Bits 0
// and 5 are absent: the encoder sets bit 0 itself and leaves bit 5 at 0.
template <typename Call>
constexpr std::array<ScheduleOption<Call>, 6> ScheduleOptions{{
    {1, &Call::AllTargets},
    {2, &Call::PanelTrigger},
    {3, &Call::CallBack},
    {4, &Call::LoA},
    {6, &Call::SwitchOff},
    {7, &Call::Alternating},
}};

constexpr std::size_t ScheduleFeatureOffset = 1; // bit 1
constexpr std::size_t ScheduleAreaOffset = 2;
constexpr std::size_t ScheduleWeekdaysOffset = 3;
constexpr std::size_t ScheduleLeadTimeOffset = 4;
constexpr std::size_t ScheduleStartHourOffset = 6;
constexpr std::size_t ScheduleStartMinuteOffset = 7;
constexpr std::size_t ScheduleIntervalOffset = 8;
constexpr std::size_t ScheduleTargetsOffset = 12;

// The common part of the NSL, SMS and voice routine calls. As with the event record, 0 means there
// are no targets and makes the caller skip its own record.
template <typename Call>
std::uint16_t EncodeRoutineSchedule(EncodeContext& context, const Call& call, std::int32_t featureBit) {
    if (!AnyNumber(call.Targets)) {
        return 0;
    }
    std::array<std::uint8_t, RoutineScheduleSize> record{};
    SetBit(record, 0, 0, 1);
    for (const ScheduleOption<Call>& option : ScheduleOptions<Call>) {
        SetBit(record, 0, option.Bit, call.*option.Field);
    }
    SetBit(record, ScheduleFeatureOffset, 1, featureBit);
    PutU8(record, ScheduleAreaOffset, Word(call.AreaNumber));
    PutU8(record, ScheduleWeekdaysOffset, EncodeWeekdayMask(call.Weekdays));
    PutU16(record, ScheduleLeadTimeOffset, Word(call.LeadTime));
    // Hour and minute use the number - 1 form as well: a StartHour of 8 is stored as 7, and 0 as
    // 0xFF. Writing them directly would shift the times on decoding.
    PutU8(record, ScheduleStartHourOffset, NumberByte(call.StartHour));
    PutU8(record, ScheduleStartMinuteOffset, NumberByte(call.StartMinute));
    PutU32(record, ScheduleIntervalOffset,
           EncodeScheduleMinutes({call.IntervalDays, call.IntervalHours, call.IntervalMinutes}));
    PutNumbers(record, ScheduleTargetsOffset, call.Targets);
    return context.Records.AppendRecord(record);
}

// The schedule record read, empty when there is none.
template <typename Call>
std::span<const std::uint8_t> DecodeRoutineSchedule(DecodeContext& context, std::uint16_t offset,
                                                    Call& call) {
    const auto record = context.Records.Record(offset, RoutineScheduleSize);
    if (record.empty()) {
        return record;
    }
    for (const ScheduleOption<Call>& option : ScheduleOptions<Call>) {
        call.*option.Field = BitOf(record[0], option.Bit);
    }
    call.AreaNumber = record[ScheduleAreaOffset];
    DecodeWeekdayMask(record[ScheduleWeekdaysOffset], call.Weekdays);
    call.LeadTime = GetU16(record, ScheduleLeadTimeOffset);
    call.StartHour = ByteNumber(record[ScheduleStartHourOffset]);
    call.StartMinute = ByteNumber(record[ScheduleStartMinuteOffset]);
    const ScheduleInterval interval = DecodeScheduleMinutes(GetU32(record, ScheduleIntervalOffset));
    call.IntervalDays = interval.Days;
    call.IntervalHours = interval.Hours;
    call.IntervalMinutes = interval.Minutes;
    GetNumbers(record, ScheduleTargetsOffset, call.Targets);
    // Returned for the NSL decoder, which still needs the feature bit in byte 1; the text decoder
    // ignores the result.
    return record;
}

std::uint16_t EncodeRoutineNsl(EncodeContext& context, std::size_t i) {
    if (context.Options.NslChannelOn == 0) {
        return 0;
    }
    const RoutineNslCall& call = context.Image.RoutineNslTable[i];
    const std::uint16_t schedule =
        EncodeRoutineSchedule(context, call, FeatureBit(context.Options, FeatureBitRecordFlag));
    if (schedule == 0) {
        return 0;
    }
    std::array<std::uint8_t, RoutineNslSize> record{};
    PutU16(record, 0, schedule);
    PutU16(record, 2, Word(call.Kwz));
    PutU8(record, 4, Word(call.LineNumber));
    PutU8(record, 13, Word(call.TimeToPathFault));
    return context.Records.AppendRecord(record);
}

void DecodeRoutineNsl(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, RoutineNslSize);
    if (record.empty()) {
        return;
    }
    RoutineNslCall& call = context.Image.RoutineNslTable[i];
    const auto schedule = DecodeRoutineSchedule(context, GetU16(record, 0), call);
    // An empty span must not be indexed. The other fields below come from the NSL record itself
    // and are read even when the schedule is absent.
    if (!schedule.empty()) {
        call.Feature0 = BitOf(schedule[ScheduleFeatureOffset], 1);
    }
    call.Kwz = GetU16(record, 2);
    call.LineNumber = GetU8(record, 4);
    call.TimeToPathFault = GetU8(record, 13);
}

// The schedule record, then the text (through `store`), then the record itself.
template <typename Call, typename StoreText>
std::uint16_t EncodeRoutineText(EncodeContext& context, const Call& call, StoreText store) {
    // Runs before `store`, so a call without targets adds no text to the file.
    const std::uint16_t schedule = EncodeRoutineSchedule(context, call, 0);
    if (schedule == 0) {
        return 0;
    }
    std::array<std::uint8_t, RoutineTextSize> record{};
    PutU16(record, 0, schedule);
    PutU16(record, 2, store());
    return context.Records.AppendRecord(record);
}

// The text offset of the record, 0 when there is none.
template <typename Call>
std::uint16_t DecodeRoutineText(DecodeContext& context, std::uint16_t slot, Call& call) {
    const auto record = context.Records.Record(slot, RoutineTextSize);
    if (record.empty()) {
        return 0;
    }
    DecodeRoutineSchedule(context, GetU16(record, 0), call);
    return GetU16(record, 2);
}

std::uint16_t EncodeRoutineSms(EncodeContext& context, std::size_t i) {
    if (context.Options.SmsChannelOn == 0) {
        return 0;
    }
    const RoutineSmsCall& call = context.Image.RoutineSmsTable[i];
    return EncodeRoutineText(context, call, [&] { return context.Records.AddString2(TextOf(call.SmsText)); });
}

void DecodeRoutineSms(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    RoutineSmsCall& call = context.Image.RoutineSmsTable[i];
    // The text is set even when the record is absent: DecodeRoutineText then returns 0, and
    // whatever String2 gives for offset 0 replaces the old text. The other fields of the call stay
    // unchanged in that case.
    SetText(call.SmsText, context.Records.String2(DecodeRoutineText(context, slot, call)));
}

std::uint16_t EncodeRoutineVoice(EncodeContext& context, std::size_t i) {
    if (context.Options.VoiceChannelOn == 0) {
        return 0;
    }
    const RoutineVoiceCall& call = context.Image.RoutineVoiceTable[i];
    return EncodeRoutineText(context, call,
                             [&] { return EncodeVoiceText(context, TextOf(call.AnnouncementName)); });
}

void DecodeRoutineVoice(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    RoutineVoiceCall& call = context.Image.RoutineVoiceTable[i];
    SetText(call.AnnouncementName, DecodeVoiceText(context, DecodeRoutineText(context, slot, call)));
}

// --- Routine call on a path fault and fault calls --------------------------------------------------

constexpr std::size_t FaultValueOffset = 3; // the 8-bit value - 1 of a fault call
// Window w starts at 8 + 12 * w, so window 1 is at byte 20. Five windows end at byte 68; a sixth
// would overlap the targets at 72, so CallWindowCount can't grow beyond five in this layout.
constexpr std::size_t FaultWindowsOffset = 8;
constexpr std::size_t FaultWindowSize = 12;
constexpr std::size_t FaultTargetsOffset = 72;
constexpr std::uint32_t SecondsPerMinute = 60;

// Serves both the fault calls and the routine call on a path fault. `faultCall` changes only byte
// 3, which holds KwodTarget for a fault call and 0 otherwise.
std::uint16_t EncodeFaultSchedule(EncodeContext& context, const FaultCallRecord& call, bool faultCall) {
    if (!AnyNumber(call.Targets)) {
        return 0;
    }
    std::array<std::uint8_t, FaultScheduleSize> record{};
    SetBit(record, 0, 0, call.AllTargets);
    SetBit(record, 0, 4, call.DelayUnit);
    SetBit(record, 0, 5, FeatureBit(context.Options, FeatureBitRecordFlag));
    SetBit(record, 0, 6, call.DeviceFlag6);
    PutU8(record, FaultValueOffset, faultCall ? Word(call.KwodTarget - 1) : 0);
    PutU16(record, 4, Word(call.DelayMin));
    PutU16(record, 6, Word(call.DelayMax));
    for (std::size_t w = 0; w < CallWindowCount; ++w) {
        const CallWindow& window = call.Window[w];
        const std::size_t at = FaultWindowsOffset + FaultWindowSize * w;
        // Despite their names, DurationHours and DurationMinutes go through WindowStart and hold
        // the hour and minute at which the window starts.
        PutU32(record, at, EncodeWindowStart({window.DurationHours, window.DurationMinutes}));
        // The interval limits are minutes in the image and seconds in the record: 15 is stored as
        // 900.
        PutU32(record, at + 4, Word(window.IntervalMin) * SecondsPerMinute);
        PutU32(record, at + 8, Word(window.IntervalMax) * SecondsPerMinute);
    }
    PutNumbers(record, FaultTargetsOffset, call.Targets);
    return context.Records.AppendRecord(record);
}

void DecodeFaultSchedule(DecodeContext& context, std::uint16_t offset, FaultCallRecord& call,
                         bool faultCall) {
    const auto record = context.Records.Record(offset, FaultScheduleSize);
    if (record.empty()) {
        return;
    }
    call.AllTargets = BitOf(record[0], 0);
    call.DecodedFlag = BitOf(record[0], 1);
    call.LoA = BitOf(record[0], 2);
    call.DelayUnit = BitOf(record[0], 4);
    call.DeviceFlag6 = BitOf(record[0], 6);
    if (faultCall) {
        // Plain byte + 1, without the 0xFF marker of the target numbers: bytes 0 to 255 give 1 to
        // 256. For the path fault call the field is left alone, since its byte carries no value.
        call.KwodTarget = record[FaultValueOffset] + 1;
    }
    call.DelayMin = GetU16(record, 4);
    call.DelayMax = GetU16(record, 6);
    for (std::size_t w = 0; w < CallWindowCount; ++w) {
        CallWindow& window = call.Window[w];
        const std::size_t at = FaultWindowsOffset + FaultWindowSize * w;
        const WindowStart start = DecodeWindowStart(GetU32(record, at));
        window.DurationHours = start.Hour;
        window.DurationMinutes = start.Minute;
        // Whole minutes only: the division drops leftover seconds, so 930 reads as 15.
        window.IntervalMin = static_cast<std::int32_t>(GetU32(record, at + 4) / SecondsPerMinute);
        window.IntervalMax = static_cast<std::int32_t>(GetU32(record, at + 8) / SecondsPerMinute);
    }
    GetNumbers(record, FaultTargetsOffset, call.Targets);
}

// Wraps the fault schedule in a record with the call's Kwz and line number. Without targets there
// is no schedule, and this record is dropped with it.
std::uint16_t EncodeFaultRecord(EncodeContext& context, const FaultCallRecord& call, bool faultCall) {
    const std::uint16_t schedule = EncodeFaultSchedule(context, call, faultCall);
    if (schedule == 0) {
        return 0;
    }
    std::array<std::uint8_t, FaultCallSize> record{};
    PutU16(record, 0, schedule);
    PutU16(record, 2, Word(call.Kwz));
    PutU8(record, 4, Word(call.LineNumber));
    return context.Records.AppendRecord(record);
}

void DecodeFaultRecord(DecodeContext& context, std::uint16_t slot, FaultCallRecord& call, bool faultCall) {
    const auto record = context.Records.Record(slot, FaultCallSize);
    if (record.empty()) {
        return;
    }
    DecodeFaultSchedule(context, GetU16(record, 0), call, faultCall);
    call.Kwz = GetU16(record, 2);
    call.LineNumber = GetU8(record, 4);
}

std::uint16_t EncodeFaultCall(EncodeContext& context, std::size_t i) {
    // Fault calls depend on their own feature bit, not on a channel option. When it is missing, 0
    // is returned for each call and clears its slot.
    if (FeatureBit(context.Options, FeatureBitFaultCalls) == 0) {
        return 0;
    }
    return EncodeFaultRecord(context, context.Image.FaultCallTable[i], true);
}

// Slots are 16-bit offsets placed side by side, hence two bytes per index: entry 3 lies at first +
// 6.
std::size_t Slot(std::size_t first, std::size_t i) {
    return first + 2 * i;
}

} // namespace

// Each message owns one slot per channel, and all three are written on each pass, with 0 where the
// encoder produced nothing. The three groups of slots are separate runs in the base block, indexed
// by the same i.
void EncodeSystemMessages(EncodeContext& context) {
    for (std::size_t i = 0; i < SysMsgCount; ++i) {
        context.Base.PutU16(Slot(SysMsgNslSlot, i), EncodeSysMsgNsl(context, i));
        context.Base.PutU16(Slot(SysMsgSmsSlot, i), EncodeSysMsgSms(context, i));
        context.Base.PutU16(Slot(SysMsgVoiceSlot, i), EncodeSysMsgVoice(context, i));
    }
}

void DecodeSystemMessages(DecodeContext& context) {
    for (std::size_t i = 0; i < SysMsgCount; ++i) {
        DecodeSysMsgNsl(context, i, context.Base.U16(Slot(SysMsgNslSlot, i)));
        DecodeSysMsgSms(context, i, context.Base.U16(Slot(SysMsgSmsSlot, i)));
        DecodeSysMsgVoice(context, i, context.Base.U16(Slot(SysMsgVoiceSlot, i)));
    }
}

void EncodeRoutineCalls(EncodeContext& context) {
    for (std::size_t i = 0; i < RoutineCallCount; ++i) {
        context.Base.PutU16(Slot(RoutineNslSlot, i), EncodeRoutineNsl(context, i));
        context.Base.PutU16(Slot(RoutineSmsSlot, i), EncodeRoutineSms(context, i));
        context.Base.PutU16(Slot(RoutineVoiceSlot, i), EncodeRoutineVoice(context, i));
    }
}

void DecodeRoutineCalls(DecodeContext& context) {
    for (std::size_t i = 0; i < RoutineCallCount; ++i) {
        DecodeRoutineNsl(context, i, context.Base.U16(Slot(RoutineNslSlot, i)));
        DecodeRoutineSms(context, i, context.Base.U16(Slot(RoutineSmsSlot, i)));
        DecodeRoutineVoice(context, i, context.Base.U16(Slot(RoutineVoiceSlot, i)));
    }
}

void EncodeRoutineTwoWay(EncodeContext& context) {
    // Needs both the two-way routine option and the NSL channel. Otherwise the slot isn't written
    // at all and keeps the base block's value, whereas the fault call slots get an explicit 0.
    if (context.Options.TwoWayRoutineOn == 0 || context.Options.NslChannelOn == 0) {
        return;
    }
    context.Base.PutU16(RoutineTwoWaySlot,
                        EncodeFaultRecord(context, context.Image.RoutineTwoWayRecord, false));
}

void DecodeRoutineTwoWay(DecodeContext& context) {
    DecodeFaultRecord(context, context.Base.U16(RoutineTwoWaySlot), context.Image.RoutineTwoWayRecord, false);
}

void EncodeFaultCalls(EncodeContext& context) {
    for (std::size_t i = 0; i < FaultCallCount; ++i) {
        context.Base.PutU16(Slot(FaultCallSlot, i), EncodeFaultCall(context, i));
    }
}

void DecodeFaultCalls(DecodeContext& context) {
    for (std::size_t i = 0; i < FaultCallCount; ++i) {
        DecodeFaultRecord(context, context.Base.U16(Slot(FaultCallSlot, i)), context.Image.FaultCallTable[i],
                          true);
    }
}

void EncodeSingleDetectors(EncodeContext& context) {
    const SingleDetectorBlock& block = context.Image.SingleDetectorBlock;
    // Without a destination the slot is left as it is. Unlike the calls above, this block has no
    // separate schedule: flags and destinations share a single record.
    if (!AnyNumber(block.Destination)) {
        return;
    }
    std::array<std::uint8_t, SingleDetectorSize> record{};
    SetBit(record, 0, 0, 1);
    // The options are crossed: Option2 has bit 1 and Option1 bit 2. Bits 0 and 3 are set in each
    // record written.
    SetBit(record, 0, 1, block.Option2);
    SetBit(record, 0, 2, block.Option1);
    SetBit(record, 0, 3, 1);
    SetBit(record, 0, 4, FeatureBit(context.Options, FeatureBitRecordFlag));
    PutNumbers(record, 4, block.Destination);
    context.Base.PutU16(SingleDetectorSlot, context.Records.AppendRecord(record));
}

void DecodeSingleDetectors(DecodeContext& context) {
    const auto record = context.Records.Record(context.Base.U16(SingleDetectorSlot), SingleDetectorSize);
    // Nothing is reset when the record is absent; the block keeps its current options and
    // destinations.
    if (record.empty()) {
        return;
    }
    SingleDetectorBlock& block = context.Image.SingleDetectorBlock;
    block.Option1 = BitOf(record[0], 2);
    block.Option2 = BitOf(record[0], 1);
    block.Option3 = BitOf(record[0], 3);
    GetNumbers(record, 4, block.Destination);
}
