/*
 * Tests the rules for routine calls and for fault call windows through tables of cases. Each case
 * changes a cleared or zeroed record through a lambda, and the check returns the key of the first
 * rule that fails, or null if none does. CheckRoutineCall reads the whole image, since panel
 * settings and subtype influence its result, whereas CheckFaultCallWindows gets the record and the
 * subtype directly. Separate tests pin down how start times, intervals and minimum and maximum
 * pairs are encoded.
 */
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/RoutineCalls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// prefixed matters only when a key is expected. It defaults to true, so just the cases that expect
// a message without prefix have to name it.
struct RoutineCase {
    const char* name;
    RoutineChannel channel;
    std::function<void(ConfigImage&)> set;
    const char* key; // null: passes
    bool prefixed = true;
};

// Gives call 1 an interval of 60 minutes and a target. Without the target, a case meant to pass
// would stop at the missing-target rule.
void OneHourInterval(ConfigImage& image) {
    image.RoutineNslTable[1].IntervalHours = 1;
    image.RoutineNslTable[1].Targets[0] = 1;
}

// Meets the start time and target rules so that only the announcement decides. Stored hours are
// one higher than the clock: 9 stands for 08 o'clock, just as 1 stands for 00.
void VoiceStartTime(ConfigImage& image, const char* announcement) {
    RoutineVoiceCall& call = image.RoutineVoiceTable[1];
    call.StartHour = 9;
    call.StartMinute = 1;
    call.Targets[4] = 3;
    SetText(call.AnnouncementName, announcement);
}

// The lambdas change entry 1 of the table that belongs to their channel, because the test checks
// index 1.
const RoutineCase RoutineCases[] = {
    {"UnusedPasses", RoutineChannel::Nsl, [](ConfigImage&) {}, nullptr},
    {"LeadTimeEqualToInterval", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         // The lead time must be shorter than the interval: 60 against 60 minutes is refused,
         // while 59 in the next case passes.
         OneHourInterval(i);
         i.RoutineNslTable[1].LeadTime = 60;
     },
     "MsgRoutineVorl"},
    {"LeadTimeBelowInterval", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         OneHourInterval(i);
         i.RoutineNslTable[1].LeadTime = 59;
     },
     nullptr},
    {"LeadTimeWithoutInterval", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         // The same 60 minutes pass here. With a start time and no interval there is nothing to
         // compare the lead time with.
         i.RoutineNslTable[1].LeadTime = 60;
         i.RoutineNslTable[1].StartHour = 1;
         i.RoutineNslTable[1].StartMinute = 1;
         i.RoutineNslTable[1].Targets[0] = 1;
     },
     nullptr},
    {"DaysCountInTheInterval", RoutineChannel::Sms,
     [](ConfigImage& i) {
         // One day counts as 1440 minutes, so this lead time equals the interval and is refused.
         // If days were left out, the interval would be 0.
         i.RoutineSmsTable[1].IntervalDays = 1;
         i.RoutineSmsTable[1].LeadTime = 1440;
         i.RoutineSmsTable[1].Targets[0] = 2;
     },
     "MsgRoutineVorl"},
    {"NslStartTimeWithoutTarget", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         i.RoutineNslTable[1].StartHour = 1;
         i.RoutineNslTable[1].StartMinute = 1;
     },
     "MsgDestError"},
    {"SmsStartTimeWithoutTargetHasNoPrefix", RoutineChannel::Sms,
     [](ConfigImage& i) {
         // The missing-target message comes without prefix for SMS, but other SMS errors, such as
         // the lead time above, keep it.
         i.RoutineSmsTable[1].StartHour = 1;
         i.RoutineSmsTable[1].StartMinute = 1;
     },
     "MsgDestError", false},
    {"CallBackWithoutTarget", RoutineChannel::Voice, [](ConfigImage& i) { i.RoutineVoiceTable[1].CallBack = 1; },
     "MsgDestError"},
    {"PanelTriggerWithoutPanelIsUnused", RoutineChannel::Nsl,
     [](ConfigImage& i) { i.RoutineNslTable[1].PanelTrigger = 1; }, nullptr},
    {"PanelTriggerWithPanelInterface3", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         // With a panel present the trigger puts the call in use, so the missing target now
         // counts. Interface value 4 in the next case is no panel, and the call stays unused.
         i.RoutineNslTable[1].PanelTrigger = 1;
         i.SystemFlagsTail.PanelInterface = 3;
     },
     "MsgDestError"},
    {"PanelTriggerWithPanelInterface4IsNoPanel", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         i.RoutineNslTable[1].PanelTrigger = 1;
         i.SystemFlagsTail.PanelInterface = 4;
     },
     nullptr},
    {"PanelTriggerWithGmaPanel", RoutineChannel::Sms,
     [](ConfigImage& i) {
         // GmaVariant alone is enough for a panel, since PanelInterface keeps its cleared value
         // here.
         i.RoutineSmsTable[1].PanelTrigger = 1;
         i.SystemTypeWords.GmaVariant = 1;
     },
     "MsgDestError", false},
    {"VoiceWithoutAnnouncement", RoutineChannel::Voice, [](ConfigImage& i) { VoiceStartTime(i, "-----"); },
     "MsgNoVoiceSelect"},
    {"VoiceWithEmptyAnnouncement", RoutineChannel::Voice, [](ConfigImage& i) { VoiceStartTime(i, ""); },
     "MsgNoVoiceSelect"},
    {"VoiceWithAnnouncement", RoutineChannel::Voice, [](ConfigImage& i) { VoiceStartTime(i, "Hallo"); }, nullptr},
    {"SubType3SubstituteAlone", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         // Under subtype 3 a target value of 2 needs a value of 1 beside it in the same call.
         // Other subtypes accept 2 alone.
         i.SystemTypeWords.ConfigSubType = 3;
         i.RoutineNslTable[1].Targets[0] = 2;
     },
     "MsgCDMZielError"},
    {"SubType3WithPrimary", RoutineChannel::Nsl,
     [](ConfigImage& i) {
         // The 1 stands in a later slot than the 2, so the rule must look at all the slots and not
         // just at the first.
         i.SystemTypeWords.ConfigSubType = 3;
         i.RoutineNslTable[1].Targets[0] = 2;
         i.RoutineNslTable[1].Targets[1] = 1;
     },
     nullptr},
    {"OtherSubTypeSubstituteAlone", RoutineChannel::Nsl, [](ConfigImage& i) { i.RoutineNslTable[1].Targets[0] = 2; },
     nullptr},
    {"AlternatingWithOneTarget", RoutineChannel::Sms,
     [](ConfigImage& i) {
         // Alternating needs at least two targets; one is refused, two pass.
         i.RoutineSmsTable[1].Alternating = 1;
         i.RoutineSmsTable[1].Targets[0] = 1;
     },
     "MsgAnzDestAltRoutine"},
    {"AlternatingWithTwoTargets", RoutineChannel::Sms,
     [](ConfigImage& i) {
         i.RoutineSmsTable[1].Alternating = 1;
         i.RoutineSmsTable[1].Targets[0] = 1;
         i.RoutineSmsTable[1].Targets[1] = 3;
     },
     nullptr},
};

class RoutineCallCheck : public testing::TestWithParam<RoutineCase> {};

// Key may be null, and a std::string must not be built from a null pointer. Both sides are
// therefore mapped to "pass", which also gives a readable message on a mismatch.
TEST_P(RoutineCallCheck, FirstFailingRule) {
    const RoutineCase& c = GetParam();
    ConfigImage image{};
    Clear(image);
    c.set(image);
    const RoutineCheckResult result = CheckRoutineCall(image, c.channel, 1);
    EXPECT_EQ(std::string(result.Key ? result.Key : "pass"), std::string(c.key ? c.key : "pass"));
    if (c.key) {
        EXPECT_EQ(result.Prefixed, c.prefixed);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RoutineCallCheck, testing::ValuesIn(RoutineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A start time needs both fields, as hour 1 with minute 0 still counts as none. The longest
// interval tried here is 64800 + 1380 + 59 = 66239 minutes, more than 16 bits can hold.
TEST(RoutineSchedule, StartTimeAndIntervalEncoding) {
    RoutineNslCall call{};
    call.StartHour = 1; // 00 o'clock
    EXPECT_FALSE(HasStartTime(call));
    call.StartMinute = 1;
    EXPECT_TRUE(HasStartTime(call));
    EXPECT_FALSE(HasInterval(call));
    call.IntervalDays = 45;
    call.IntervalHours = 23;
    call.IntervalMinutes = 59;
    EXPECT_TRUE(HasInterval(call));
    EXPECT_EQ(IntervalLengthMinutes(call), 45 * 1440 + 23 * 60 + 59);
}

// A null key means that the windows pass. subType goes straight to the check, as there is no image
// here to read it from.
struct WindowCase {
    const char* name;
    std::function<void(FaultCallRecord&)> set;
    int subType;
    const char* key;
};

// Minutes up to 59 pass, while 60 and 98 are refused, also in a later window. A maximum in the
// fourth window is enough to put the record in use and so to require a target, which may stand in
// any slot up to the twelfth.
const WindowCase WindowCases[] = {
    {"Empty", [](FaultCallRecord&) {}, 0, nullptr},
    {"Minutes59", [](FaultCallRecord& r) { r.Window[0].DurationMinutes = 59; r.Targets[0] = 1; }, 0, nullptr},
    {"Minutes60", [](FaultCallRecord& r) { r.Window[0].DurationMinutes = 60; r.Targets[0] = 1; }, 0, "MsgRoutMin"},
    {"Minutes98InWindow3", [](FaultCallRecord& r) { r.Window[2].DurationMinutes = 98; r.Targets[0] = 1; }, 0,
     "MsgRoutMin"},
    {"NoTimeLimit", [](FaultCallRecord& r) {
         // 99 hours with 99 minutes means no limit, so these minutes are exempt from the bound of
         // 59.
         r.Window[0].DurationHours = 99;
         r.Window[0].DurationMinutes = 99;
         r.Targets[0] = 1;
     }, 0, nullptr},
    {"DurationWithoutTarget", [](FaultCallRecord& r) { r.Window[0].DurationHours = 2; }, 0, "MsgDestError"},
    {"MaximumOnlyInWindow4WithoutTarget", [](FaultCallRecord& r) { r.Window[3].IntervalMax = 5; }, 0,
     "MsgDestError"},
    {"TargetInByte12", [](FaultCallRecord& r) { r.Window[0].DurationHours = 2; r.Targets[11] = 1; }, 0, nullptr},
    {"SubType3SubstituteAlone", [](FaultCallRecord& r) { r.Targets[3] = 2; }, 3, "MsgCDMZielError"},
    {"SubType3WithPrimary", [](FaultCallRecord& r) { r.Targets[3] = 2; r.Targets[9] = 1; }, 3, nullptr},
};

class FaultCallWindowCheck : public testing::TestWithParam<WindowCase> {};

TEST_P(FaultCallWindowCheck, FirstFailingRule) {
    const WindowCase& c = GetParam();
    FaultCallRecord record{};
    c.set(record);
    const char* key = CheckFaultCallWindows(record, c.subType);
    EXPECT_EQ(std::string(key ? key : "pass"), std::string(c.key ? c.key : "pass"));
}

INSTANTIATE_TEST_SUITE_P(Rules, FaultCallWindowCheck, testing::ValuesIn(WindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments are minimum and maximum. A maximum of 0 means none is given, so 10 with 0 is
// accepted although 0 is smaller. Otherwise the maximum must be greater, and equal values are
// refused.
TEST(FaultCallBounds, MaximumMustExceedMinimumWhenGiven) {
    EXPECT_TRUE(RangeRefused(10, 10));
    EXPECT_TRUE(RangeRefused(11, 10));
    EXPECT_FALSE(RangeRefused(10, 11));
    EXPECT_FALSE(RangeRefused(10, 0));
    EXPECT_FALSE(RangeRefused(0, 7));
}

} // namespace
