/*
 * Encodes configurations and compares the message, call, detector and maintenance records of the
 * resulting file with bytes worked out by hand. A test fills f.Image and f.Options, calls
 * EncodeFile, then uses ImageRecords to go from a 16-bit slot to a record; message and call
 * records start with a further reference to their event or schedule block. A slot of 0 means that
 * no record was written. Several tests then call Read and check f.Image again, so inputs must be
 * set before encoding, and anything to compare with later must be copied before reading.
 */
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/codec/ImageRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The type decides some expected bytes: for this one a first time of 0 is stored as 20, while a
// second time of 0 stays 0 (see DefaultTimesByConfigurationType).
constexpr int GsmType = 10;
// The system record (32 bytes at 4) and the maintenance minutes (24 bytes at 36) come first.
constexpr unsigned FirstMessageRecord = 60;

// A full configuration of the GSM type with every channel, the two-way routine call and the fault calls
// off and feature bit 0x01 set; each test switches on what its records need.
class MessageFixture : public CodecFixture {
public:
    explicit MessageFixture(int configType = GsmType) {
        SetAnnouncements(FullAnnouncementTable());
        FillFullConfiguration(*Image, *Options, configType);
        FillSmsFormatTexts(*Image);
        // The switches are cleared after the fill, so they are off whatever FillFullConfiguration
        // stored in them. The tests that look for their first block at FirstMessageRecord rely on
        // nothing else being written ahead of it.
        Options->NslChannelOn = 0;
        Options->SmsChannelOn = 0;
        Options->VoiceChannelOn = 0;
        Options->TwoWayRoutineOn = 0;
        Options->FeatureBits = 0x01;
    }
};

// Expected records start out as zeros and are compared whole, so each byte a test does not set is
// also checked to be 0.
std::vector<std::uint8_t> Zeros(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}

// Twelve target bytes: number - 1, 0xFF for none.
void PutTargets(std::vector<std::uint8_t>& record, std::size_t at, std::array<int, 12> targets) {
    for (std::size_t k = 0; k < targets.size(); ++k) {
        // Number 3 becomes byte 2 and number 8 becomes byte 7. Byte 0 therefore stands for number
        // 1, which is why "none" needs 0xFF. at() throws if the record is too short for the twelve
        // bytes.
        record.at(at + k) = targets[k] == 0 ? 0xFF : static_cast<std::uint8_t>(targets[k] - 1);
    }
}

// Region may be an array type: the reference keeps its length, so sizeof covers the whole table.
// Padding bytes are compared too, so equal fields give a match only if the padding agrees as well.
template <typename Region> bool SameBytes(const Region& a, const Region& b) {
    return std::memcmp(&a, &b, sizeof(Region)) == 0;
}

TEST(MessageRecords, NslSystemMessageBytes) {
    MessageFixture f;
    f.Options->NslChannelOn = 1;
    SysMsgNsl& message = f.Image->SysMsgNslTable[0];
    const std::array<std::int32_t, 9> events{1, 0, 1, 1, 0, 0, 1, 0, 1};
    // 540 and 541 sit on either side of the point where the stored form changes; the zeros show
    // which places get a default.
    const std::array<std::int32_t, 7> delays{0, 540, 541, 1, 2, 3, 0};
    std::copy(events.begin(), events.end(), message.EventEnabled);
    std::copy(delays.begin(), delays.end(), message.EventDelay);
    message.AllTargets = 1;
    message.ResetKind = 1;
    message.TargetNo[0] = 3;
    message.TargetNo[11] = 8;
    for (int k = 0; k < 9; ++k) {
        // Consecutive, distinct values make a field stored in the wrong place show up in the
        // comparison.
        message.LineNo[k] = 10 + k; // W34-W42
    }
    for (int k = 0; k < 10; ++k) {
        message.MessageCode[k] = 20 + k; // W43-W52
    }
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image(file, GsmType);

    std::vector<std::uint8_t> event = Zeros(72);
    // The bits follow the same event order as the line bytes below: 0, 1, 3, 4, 5, 7, 8, 6, then 2
    // in the next byte. Events 0, 3, 8 and 6 thus set bits 0, 2, 6 and 7: 1 + 4 + 64 + 128 = 0xC5.
    event[0] = 0xC5;      // W0, W3, W8 and W6
    event[1] = 0x01;      // W2
    Put16(event, 12, 20); // 0 gives default A of the GSM type
    // A delay of 540 is stored multiplied by 60: 540 * 60 = 32400.
    Put16(event, 14, 32400);
    // A delay of 541 is stored without the factor and with the top bit set: 0x8000 + 0x21D. It is
    // delay 2, yet it lies behind delays 3 to 5, which take offsets 16 to 20.
    Put16(event, 24, 0x821D);
    Put16(event, 16, 60);
    Put16(event, 18, 120);
    Put16(event, 20, 180);
    event[40] = 0x13; // always 1, all targets, feature bit 0x01
    PutTargets(event, 44, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8});
    EXPECT_EQ(image.Record(FirstMessageRecord, 72), event);

    std::vector<std::uint8_t> record = Zeros(56);
    Put16(record, 0, FirstMessageRecord);
    record[2] = 0x01;
    // LineNo[2] moves to the end and LineNo[6] goes behind LineNo[8]. The message codes below move
    // only their entry 2.
    const std::array<std::uint8_t, 9> lines{10, 11, 13, 14, 15, 17, 18, 16, 12};
    const std::array<std::uint8_t, 10> codes{20, 21, 23, 24, 25, 26, 27, 28, 29, 22};
    std::copy(lines.begin(), lines.end(), record.begin() + 4);
    std::copy(codes.begin(), codes.end(), record.begin() + 20);
    // The event block takes 72 bytes from 60, so the record that refers to it starts at 132.
    EXPECT_EQ(image.Slot(1116), FirstMessageRecord + 72);
    EXPECT_EQ(image.Record(image.Slot(1116), 56), record);
}

TEST(MessageRecords, SmsAndVoiceSystemMessagesReferToTheirTexts) {
    MessageFixture f;
    f.Options->SmsChannelOn = 1;
    f.Options->VoiceChannelOn = 1;
    SysMsgSms& sms = f.Image->SysMsgSmsTable[1];
    sms.TargetNo[0] = 2;
    sms.AllTargets = 1;
    for (std::size_t k = 0; k < 9; ++k) {
        SetText(sms.EventText[k], "T" + std::to_string(k));
    }
    SysMsgVoice& voice = f.Image->SysMsgVoiceTable[2];
    voice.TargetNo[4] = 32;
    SetText(voice.Announcement[0], "Ansage A");  // third in the table
    SetText(voice.Announcement[2], "Ansage B");  // fourth
    SetText(voice.Announcement[5], "unbekannt"); // not listed
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image(file, GsmType);

    const std::vector<std::uint8_t> smsRecord = image.Record(image.Slot(1124 + 2), 36);
    ASSERT_FALSE(smsRecord.empty());
    // The text order differs from that of the NSL and voice records: text 2 keeps its place and
    // text 5 goes behind text 7.
    const std::array<const char*, 9> smsTexts{"T0", "T1", "T2", "T3", "T4", "T6", "T7", "T5", "T8"};
    for (std::size_t k = 0; k < smsTexts.size(); ++k) {
        EXPECT_EQ(image.String2(Get16(smsRecord, 2 + 2 * k)), smsTexts[k]) << k;
    }
    const std::vector<std::uint8_t> smsEvent = image.Record(Get16(smsRecord, 0), 72);
    ASSERT_FALSE(smsEvent.empty());
    EXPECT_EQ(smsEvent[40], 0x03); // no feature bit outside the NSL channel
    EXPECT_EQ(smsEvent[44], 1);

    const std::vector<std::uint8_t> voiceRecord = image.Record(image.Slot(1132 + 4), 36);
    // A failed ASSERT leaves the test here, before Get16 reads from an empty vector.
    ASSERT_FALSE(voiceRecord.empty());
    // Offsets 2..18 hold T0, T1, T3, T4, T5, T7, T8, T6, T2.
    const std::array<int, 9> indexes{3, -1, -1, -1, 0, -1, -1, -1, 4};
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const unsigned reference = Get16(voiceRecord, 2 + 2 * k);
        // Two cases must stay apart: an empty announcement has no reference at all, while a text
        // missing from the table has a reference to a block whose first byte is 0. Here
        // "unbekannt" is text 5, found at position 4.
        if (indexes[k] < 0) {
            EXPECT_EQ(reference, 0u) << k;
        } else {
            const std::vector<std::uint8_t> bytes = image.Record(reference, 20);
            ASSERT_FALSE(bytes.empty()) << k;
            EXPECT_EQ(bytes[0], indexes[k]) << k;
        }
    }
    // This is the slot of SysMsgNslTable[1]; with the NSL channel off it stays empty although the
    // SMS message of the same index is written.
    EXPECT_EQ(image.Slot(1116 + 2), 0u);

    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(TextOf(f.Image->SysMsgVoiceTable[2].Announcement[0]), "Ansage A");
    EXPECT_EQ(TextOf(f.Image->SysMsgVoiceTable[2].Announcement[2]), "Ansage B");
    // The number 0 leads back to no table entry, so the unlisted text is lost on reading and comes
    // back empty.
    EXPECT_EQ(TextOf(f.Image->SysMsgVoiceTable[2].Announcement[5]), "");
}

TEST(MessageRecords, RoutineCallBytes) {
    MessageFixture f;
    f.Options->NslChannelOn = 1;
    f.Options->SmsChannelOn = 1;
    RoutineNslCall& call = f.Image->RoutineNslTable[0];
    call.LineNumber = 9;
    call.Kwz = 4660;
    call.SwitchOff = 1;
    call.AllTargets = 1;
    call.LoA = 1;
    call.CallBack = 1;
    call.AreaNumber = 0xFF;
    call.IntervalDays = 2;
    call.StartHour = 0;
    call.IntervalHours = 5;
    call.StartMinute = 31;
    call.IntervalMinutes = 7;
    call.Weekdays[0] = call.Weekdays[3] = call.Weekdays[6] = 1;
    call.LeadTime = 300;
    call.TimeToPathFault = 44;
    call.Targets[0] = 1;
    RoutineSmsCall& sms = f.Image->RoutineSmsTable[3];
    SetText(sms.SmsText, "Routinetext");
    sms.Targets[2] = 4;
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image(file, GsmType);

    std::vector<std::uint8_t> schedule = Zeros(40);
    schedule[0] = 0x5B; // always 1, W5, W12, W8, W4
    schedule[1] = 0x02; // feature bit 0x01 in place of W6
    schedule[2] = 0xFF;
    schedule[3] = 0x49; // weekdays 0, 3 and 6
    Put16(schedule, 4, 300);
    // Start hour and start minute are stored less one: hour 0 wraps to 0xFF and minute 31 becomes
    // 30.
    schedule[6] = 0xFF;
    schedule[7] = 30;
    // The interval is one count of minutes: 2 days, 5 hours and 7 minutes give 2880 + 300 + 7 =
    // 3187. Reading splits it again, as the last checks of this test show.
    Put32(schedule, 8, 2 * 1440 + 5 * 60 + 7);
    PutTargets(schedule, 12, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(image.Record(FirstMessageRecord, 40), schedule);

    std::vector<std::uint8_t> record = Zeros(28);
    Put16(record, 0, FirstMessageRecord);
    Put16(record, 2, 4660);
    record[4] = 9;
    record[13] = 44;
    EXPECT_EQ(image.Slot(1196), FirstMessageRecord + 40);
    EXPECT_EQ(image.Record(image.Slot(1196), 28), record);

    // Slots are two bytes wide, so index 3 of the table lies 6 bytes behind its first slot.
    const std::vector<std::uint8_t> smsRecord = image.Record(image.Slot(1204 + 6), 20);
    ASSERT_FALSE(smsRecord.empty());
    EXPECT_EQ(image.String2(Get16(smsRecord, 2)), "Routinetext");
    const std::vector<std::uint8_t> smsSchedule = image.Record(Get16(smsRecord, 0), 40);
    ASSERT_FALSE(smsSchedule.empty());
    EXPECT_EQ(smsSchedule[0], 0x01);
    EXPECT_EQ(smsSchedule[1], 0x00); // no feature bit outside the NSL channel
    EXPECT_EQ(smsSchedule[3], 0x00); // no weekday selected
    EXPECT_EQ(smsSchedule[14], 3);

    ASSERT_EQ(f.Read(file), 1);
    const RoutineSmsCall& back = f.Image->RoutineSmsTable[3];
    for (int d = 0; d < 7; ++d) {
        // A weekday byte of 0 is read as every day selected, so this input does not come back as
        // it was set.
        EXPECT_EQ(back.Weekdays[d], 1) << d;
    }
    EXPECT_EQ(f.Image->RoutineNslTable[0].IntervalDays, 2);
    EXPECT_EQ(f.Image->RoutineNslTable[0].IntervalHours, 5);
    EXPECT_EQ(f.Image->RoutineNslTable[0].IntervalMinutes, 7);
}

// The schedule of the fault-call fixture below; `value` is byte 3.
std::vector<std::uint8_t> ExpectedFaultSchedule(std::uint8_t value) {
    std::vector<std::uint8_t> schedule = Zeros(100);
    schedule[0] = 0x31; // option A, option C, feature bit 0x01
    // The byte holds KwodTarget less one for a fault call, so 5 gives 4; the two-way call stores 0
    // there despite the same input.
    schedule[3] = value;
    Put16(schedule, 4, 100);
    Put16(schedule, 6, 200);
    // Each window takes 12 bytes, its three values in seconds: 8 h 30 min is 30600, then 15 and 45
    // minutes are 900 and 2700.
    Put32(schedule, 8, 8 * 3600 + 30 * 60);
    Put32(schedule, 12, 15 * 60);
    Put32(schedule, 16, 45 * 60);
    // 99 hours with 99 minutes is a special pair stored as all ones, not as 99 * 3600 + 99 * 60.
    Put32(schedule, 20, 0xFFFFFFFF);
    Put32(schedule, 24, 60);
    Put32(schedule, 28, 120);
    // 99 hours with any other minute value, here 30, is an ordinary duration: 356400 + 1800 =
    // 358200.
    Put32(schedule, 32, 99 * 3600 + 30 * 60);
    PutTargets(schedule, 72, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return schedule;
}

void FillFaultCall(FaultCallRecord& call) {
    call.LineNumber = 12;
    call.AllTargets = 1;
    call.DelayMin = 100;
    call.DelayUnit = 1;
    call.DelayMax = 200;
    call.Kwz = 777;
    call.KwodTarget = 5;
    call.Window[0] = {8, 30, 15, 45};
    call.Window[1] = {99, 99, 1, 2};
    call.Window[2] = {99, 30, 0, 0};
    call.Targets[0] = 2;
}

TEST(MessageRecords, TwoWayAndFaultCallBytes) {
    MessageFixture f;
    f.Options->NslChannelOn = 1;
    f.Options->TwoWayRoutineOn = 1;
    // Bit 0x20 lets the fault calls be written; bit 0x01 appears as a flag in both schedules.
    f.Options->FeatureBits = 0x21;
    FillFaultCall(f.Image->RoutineTwoWayRecord);
    FillFaultCall(f.Image->FaultCallTable[2]);
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image(file, GsmType);

    std::vector<std::uint8_t> record = Zeros(28);
    Put16(record, 0, FirstMessageRecord);
    Put16(record, 2, 777);
    record[4] = 12;
    EXPECT_EQ(image.Record(FirstMessageRecord, 100), ExpectedFaultSchedule(0));
    EXPECT_EQ(image.Slot(1276), FirstMessageRecord + 100);
    EXPECT_EQ(image.Record(image.Slot(1276), 28), record);

    const std::vector<std::uint8_t> fault = image.Record(image.Slot(1280 + 4), 28);
    ASSERT_FALSE(fault.empty());
    EXPECT_EQ(image.Record(Get16(fault, 0), 100), ExpectedFaultSchedule(4));
    // The fault record equals the two-way record except for the schedule it refers to, so only
    // that reference is replaced.
    Put16(record, 0, Get16(fault, 0));
    EXPECT_EQ(fault, record);
    EXPECT_EQ(image.Slot(1280), 0u);

    ASSERT_EQ(f.Read(file), 1);
    const FaultCallRecord& back = f.Image->FaultCallTable[2];
    EXPECT_EQ(back.KwodTarget, 5);
    EXPECT_EQ(back.Window[1].DurationHours, 99);
    EXPECT_EQ(back.Window[1].DurationMinutes, 99);
    EXPECT_EQ(back.Window[2].DurationHours, 99);
    EXPECT_EQ(back.Window[2].DurationMinutes, 30);
    EXPECT_EQ(f.Image->RoutineTwoWayRecord.KwodTarget, 0); // the two-way call has no 8-bit value
}

TEST(MessageRecords, SingleDetectorAndMaintenanceBytes) {
    MessageFixture f;
    SingleDetectorBlock& detectors = f.Image->SingleDetectorBlock;
    detectors.Option1 = 1;
    detectors.Destination[0] = 5;
    detectors.Destination[11] = 1;
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image(file, GsmType);

    std::vector<std::uint8_t> maintenance = Zeros(24);
    Put16(maintenance, 0, 100);
    Put16(maintenance, 2, 200);
    // 65000 exceeds the signed 16-bit range, so this value also checks that the field is read back
    // as unsigned.
    Put16(maintenance, 4, 65000);
    Put16(maintenance, 8, 5);
    EXPECT_EQ(image.Slot(238), 36u);
    EXPECT_EQ(image.Record(36, 24), maintenance);

    std::vector<std::uint8_t> record = Zeros(32);
    // No channel is on in this test, so the detector record depends on its destinations alone.
    record[0] = 0x1D; // always 1, option 1 in bit 2, always 1 in bit 3, feature bit 0x01
    for (std::size_t k = 4; k < 16; ++k) {
        record[k] = 0xFF;
    }
    record[4] = 4;
    record[15] = 0;
    EXPECT_EQ(image.Record(image.Slot(1278), 32), record);

    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(f.Image->SingleDetectorBlock.Option1, 1);
    EXPECT_EQ(f.Image->SingleDetectorBlock.Option2, 0);
    EXPECT_EQ(f.Image->SingleDetectorBlock.Option3, 1);
    EXPECT_EQ(f.Image->SingleDetectorBlock.Destination[11], 1);
    EXPECT_EQ(f.Image->SystemFlagsTail.MaintExtendMinutes, 65000);
}

// Each record is written only when its channel or option is on and it has a target; the slots of the
// others stay 0.
TEST(MessageRecords, RecordsWithoutTargetOrSwitchAreNotWritten) {
    struct Case {
        const char* Name;
        void (*Prepare)(ConfigImage&, OptionBlock&);
        std::size_t Slot;
    };
    // Every case leaves out just one condition for its record. AllTargets, enabled events or
    // Option1 do not count as a target, and the two-way call needs both its own option and the NSL
    // channel.
    const std::array<Case, 8> cases{{
        {"system message without target",
         [](ConfigImage& image, OptionBlock& options) {
             options.NslChannelOn = 1;
             std::fill(std::begin(image.SysMsgNslTable[0].EventEnabled),
                       std::end(image.SysMsgNslTable[0].EventEnabled), 1);
         },
         1116},
        {"system message with the channel off",
         [](ConfigImage& image, OptionBlock&) { image.SysMsgNslTable[1].TargetNo[0] = 1; }, 1118},
        {"routine call with the channel off",
         [](ConfigImage& image, OptionBlock&) { image.RoutineVoiceTable[0].Targets[0] = 1; }, 1212},
        {"two-way call with the option off",
         [](ConfigImage& image, OptionBlock& options) {
             options.NslChannelOn = 1;
             image.RoutineTwoWayRecord.Targets[0] = 1;
         },
         1276},
        {"two-way call with the NSL channel off",
         [](ConfigImage& image, OptionBlock& options) {
             options.TwoWayRoutineOn = 1;
             image.RoutineTwoWayRecord.Targets[0] = 1;
         },
         1276},
        {"fault call without feature bit 0x20",
         [](ConfigImage& image, OptionBlock& options) {
             options.NslChannelOn = 1;
             image.FaultCallTable[0].Targets[0] = 1;
         },
         1280},
        {"fault call without target",
         [](ConfigImage& image, OptionBlock& options) {
             options.FeatureBits = 0x20;
             image.FaultCallTable[3].AllTargets = 1;
         },
         1286},
        {"single detectors without value",
         [](ConfigImage& image, OptionBlock&) { image.SingleDetectorBlock.Option1 = 1; }, 1278},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each case keeps the switches of one case from reaching the next.
        MessageFixture f;
        c.Prepare(*f.Image, *f.Options);
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(ImageRecords(file, GsmType).Slot(c.Slot), 0u);
    }
}

// Times of 0 in the first two places are stored as defaults of the configuration type.
TEST(MessageRecords, DefaultTimesByConfigurationType) {
    // Indexed by configuration type; the pair gives the values expected at offsets 12 and 14 of
    // the event block when both delays are 0.
    const std::array<std::array<unsigned, 2>, 12> defaults{{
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
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        MessageFixture f(type);
        f.Options->NslChannelOn = 1;
        f.Image->SysMsgNslTable[0].TargetNo[0] = 1;
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        const std::vector<std::uint8_t> event = ImageRecords(file, type).Record(FirstMessageRecord, 72);
        ASSERT_FALSE(event.empty());
        EXPECT_EQ(Get16(event, 12), defaults[static_cast<std::size_t>(type)][0]);
        EXPECT_EQ(Get16(event, 14), defaults[static_cast<std::size_t>(type)][1]);
        ASSERT_EQ(f.Read(file), 1);
        // Reading turns the stored default back into 0, so the substitution does not show in the
        // configuration.
        EXPECT_EQ(f.Image->SysMsgNslTable[0].EventDelay[0], 0);
        EXPECT_EQ(f.Image->SysMsgNslTable[0].EventDelay[1], 0);
    }
}

// Every message and call region comes back field for field, and a second encoding is byte-identical.
TEST(MessageRecords, RoundTripPerConfigurationType) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        CodecFixture f;
        f.SetAnnouncements(FullAnnouncementTable());
        FillFullConfiguration(*f.Image, *f.Options, type);
        FillSmsFormatTexts(*f.Image);
        FillMessagesAndCalls(*f.Image);
        // Read fills f.Image anew, so the copy to compare with has to be taken before it.
        const auto expected = std::make_unique<ConfigImage>(*f.Image);
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(f.Read(file), 1);

        const ConfigImage& back = *f.Image;
        // The routine tables are indexed with the same count as the system messages, so all six
        // tables must have at least SysMsgCount entries.
        for (std::size_t i = 0; i < SysMsgCount; ++i) {
            EXPECT_TRUE(SameBytes(back.SysMsgNslTable[i], expected->SysMsgNslTable[i])) << i;
            EXPECT_TRUE(SameBytes(back.SysMsgSmsTable[i], expected->SysMsgSmsTable[i])) << i;
            EXPECT_TRUE(SameBytes(back.SysMsgVoiceTable[i], expected->SysMsgVoiceTable[i])) << i;
            EXPECT_TRUE(SameBytes(back.RoutineNslTable[i], expected->RoutineNslTable[i])) << i;
            EXPECT_TRUE(SameBytes(back.RoutineSmsTable[i], expected->RoutineSmsTable[i])) << i;
            EXPECT_TRUE(SameBytes(back.RoutineVoiceTable[i], expected->RoutineVoiceTable[i])) << i;
        }
        EXPECT_TRUE(SameBytes(back.RoutineTwoWayRecord, expected->RoutineTwoWayRecord));
        EXPECT_TRUE(SameBytes(back.FaultCallTable, expected->FaultCallTable));
        EXPECT_TRUE(SameBytes(back.SingleDetectorBlock, expected->SingleDetectorBlock));
        EXPECT_EQ(back.SystemFlagsTail.MaintMaxMinutes, expected->SystemFlagsTail.MaintMaxMinutes);
        EXPECT_EQ(back.SystemFlagsTail.MaintLeadMinutes, expected->SystemFlagsTail.MaintLeadMinutes);
        EXPECT_EQ(back.SystemFlagsTail.MaintExtendMinutes, expected->SystemFlagsTail.MaintExtendMinutes);

        // Encodes what was just read, which also catches a difference outside the regions compared
        // above.
        EXPECT_EQ(f.EncodeFile(), file);
    }
}

} // namespace
