/*
 * Tests the questions asked about transmission targets: which list still names one, how many
 * encrypted call numbers and trust centre numbers are configured, whether the KWOD targets exceed
 * their limit, and whether the lines sent to a target fit its identifiers. The tests start from
 * ClearedImage and set the few fields their question depends on. Target and line numbers count
 * from 1 while the tables are indexed from 0, so target 3 is entry 2. For the KWOD limit,
 * KwodRulesFor supplies path and maximum, CountKwodTargets counts on that path, and
 * BreaksKwodLimit compares the two.
 */
#include "model/FieldText.h"
#include "model/TargetChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Mode is set to 255 after Clear, which would overwrite it. The range test below uses the same
// value to take a line out of the check again, so a test has to give a line another mode before it
// counts there.
std::unique_ptr<ConfigImage> ClearedImage() {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    for (LineNslEntry& line : image->LineNslTable) {
        line.Mode = 255;
    }
    return image;
}

// line is the number of the line counted from 1, and 0 when the use is anything other than a line.
struct ReferenceCase {
    std::string name;
    std::function<void(ConfigImage&)> setUp;
    TargetChannel channel;
    int number;
    TargetUse use;
    int line;
};

class TargetReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(TargetReferenceTest, FirstListNamingTheTarget) {
    const ReferenceCase& c = GetParam();
    auto image = ClearedImage();
    c.setUp(*image);
    const TargetReference found = FindTargetReference(*image, c.channel, c.number);
    EXPECT_EQ(found.Use, c.use);
    EXPECT_EQ(found.Line, c.line);
}

const ReferenceCase ReferenceCases[] = {
    {"NothingNamesIt", [](ConfigImage&) {}, TargetChannel::Nsl, 6, TargetUse::None, 0},
    {"Line17SendsToTarget6", [](ConfigImage& i) { i.LineNslTable[16].Target[3] = 6; }, TargetChannel::Nsl, 6,
     TargetUse::Line, 17},
    {"LineBeforeSystemMessage",
     [](ConfigImage& i) {
         // Both lists name target 2. The line is expected although it lies far back in its table,
         // because lines are searched before system messages.
         i.SysMsgNslTable[0].TargetNo[0] = 2;
         i.LineNslTable[200].Target[0] = 2;
     },
     TargetChannel::Nsl, 2, TargetUse::Line, 201},
    {"SystemMessage", [](ConfigImage& i) { i.SysMsgNslTable[3].TargetNo[11] = 2; }, TargetChannel::Nsl, 2,
     TargetUse::SystemMessage, 0},
    {"RoutineCall", [](ConfigImage& i) { i.RoutineNslTable[2].Targets[1] = 8; }, TargetChannel::Nsl, 8,
     TargetUse::RoutineCall, 0},
    {"PathFaultCall", [](ConfigImage& i) { i.RoutineTwoWayRecord.Targets[11] = 1; }, TargetChannel::Nsl, 1,
     TargetUse::PathFaultCall, 0},
    {"KwodFaultCallDestination", [](ConfigImage& i) { i.FaultCallTable[3].Targets[0] = 4; }, TargetChannel::Nsl, 4,
     TargetUse::KwodFaultCall, 0},
    {"KwodFaultCallTarget", [](ConfigImage& i) { i.FaultCallTable[1].KwodTarget = 4; }, TargetChannel::Nsl, 4,
     TargetUse::KwodFaultCall, 0},
    {"UnusedFaultCallSlotsDoNotCount", [](ConfigImage& i) { i.FaultCallTable[4].KwodTarget = 4; },
     TargetChannel::Nsl, 4, TargetUse::None, 0},
    {"SingleDetector", [](ConfigImage& i) { i.SingleDetectorBlock.Destination[5] = 3; }, TargetChannel::Nsl, 3,
     TargetUse::SingleDetector, 0},
    {"SmsIgnoresNslLists",
     [](ConfigImage& i) {
         // Numbers are separate for each channel: target 3 in these NSL lists says nothing about
         // SMS target 3.
         i.LineNslTable[0].Target[0] = 3;
         i.SingleDetectorBlock.Destination[0] = 3;
         i.FaultCallTable[0].KwodTarget = 3;
     },
     TargetChannel::Sms, 3, TargetUse::None, 0},
    {"SmsLine", [](ConfigImage& i) { i.LineSmsTable[9].Target[2] = 3; }, TargetChannel::Sms, 3, TargetUse::Line, 10},
    {"SmsRoutineCall", [](ConfigImage& i) { i.RoutineSmsTable[0].Targets[0] = 5; }, TargetChannel::Sms, 5,
     TargetUse::RoutineCall, 0},
    {"VoiceTarget32OnALine", [](ConfigImage& i) { i.LineVoiceTable[255].Target[11] = 32; }, TargetChannel::Voice, 32,
     TargetUse::Line, 256},
    {"VoiceSystemMessage", [](ConfigImage& i) { i.SysMsgVoiceTable[1].TargetNo[0] = 20; }, TargetChannel::Voice, 20,
     TargetUse::SystemMessage, 0},
};

INSTANTIATE_TEST_SUITE_P(Lists, TargetReferenceTest, testing::ValuesIn(ReferenceCases),
                         [](const auto& info) { return info.param.name; });

// The fault call and detector entries stay set throughout. The first result shows that they are
// passed over, the second that the path fault call still belongs to the direct uses.
TEST(TargetChecksTest, DirectUseStopsBeforeTheFaultCallsAndDetectors) {
    auto image = ClearedImage();
    image->FaultCallTable[0].Targets[0] = 2;
    image->SingleDetectorBlock.Destination[0] = 2;
    EXPECT_EQ(FindDirectNslUse(*image, 2).Use, TargetUse::None);
    image->RoutineTwoWayRecord.Targets[0] = 2;
    EXPECT_EQ(FindDirectNslUse(*image, 2).Use, TargetUse::PathFaultCall);
}

// Writes the first count slots and leaves the others as they are. The last digit makes the numbers
// of a target differ.
void FillCallNumbers(NslTargetEntry& target, int count) {
    for (int k = 0; k < count; ++k) {
        SetText(target.CallNumber[k], "0301234" + std::to_string(k));
    }
}

// Five targets have four numbers each. Under subtype 0 the first four count, giving 16, and the
// VdS target does not. Under subtype 1 only two targets' worth remains, which is 8.
TEST(TargetChecksTest, EncryptedCallNumbersCountByKindAndSubType) {
    auto image = ClearedImage();
    image->NslTargetTable[0].TargetKind = NslKindAes;
    image->NslTargetTable[1].TargetKind = NslKindZum;
    image->NslTargetTable[2].TargetKind = NslKindQjw;
    image->NslTargetTable[3].TargetKind = NslKindAes;
    image->NslTargetTable[4].TargetKind = NslKindVds;
    for (int t = 0; t < 5; ++t) {
        FillCallNumbers(image->NslTargetTable[t], 4);
    }
    EXPECT_EQ(CountEncryptedCallNumbers(*image, 0), 16);
    EXPECT_EQ(CountEncryptedCallNumbers(*image, 1), 8);
    image->NslTargetTable[4].TargetKind = NslKindAes;
    // The fifth target is now AES but keeps one number, so the total is 16 + 1 = 17. Filled slots
    // are counted, not whole targets.
    SetText(image->NslTargetTable[4].CallNumber[1], "");
    SetText(image->NslTargetTable[4].CallNumber[2], "");
    SetText(image->NslTargetTable[4].CallNumber[3], "");
    EXPECT_EQ(CountEncryptedCallNumbers(*image, 0), 17);
}

// Four targets with four numbers give 16. The seventeenth is put in the last slot of the eighth
// target, so the count must reach every target and slot.
TEST(TargetChecksTest, TrustCentreNumbersCountOverAllTargets) {
    auto image = ClearedImage();
    for (int t = 0; t < 8; ++t) {
        for (int k = 0; k < (t < 4 ? 4 : 0); ++k) {
            SetText(image->NslTargetTable[t].TrustCentre[k].TcId, "0800");
        }
    }
    EXPECT_EQ(CountTrustCentreNumbers(*image), 16);
    SetText(image->NslTargetTable[7].TrustCentre[3].TcId, "1");
    EXPECT_EQ(CountTrustCentreNumbers(*image), 17);
}

// The two target counts are added to fill the table from its start, KWOD targets first.
struct KwodCase {
    std::string name;
    int type;
    int subType;
    int kwodTargets;  // named, on the counted path, KWOD set
    int otherTargets; // named, on the counted path, KWOD clear
    bool broken;
};

class KwodLimitTest : public testing::TestWithParam<KwodCase> {};

// Only the first rule of a type is tried here; KwodRulesByType looks at a type with two. The rules
// must not be empty, since rules[0] is read right after.
TEST_P(KwodLimitTest, FirstRuleOfTheType) {
    const KwodCase& c = GetParam();
    auto image = ClearedImage();
    std::array<KwodRule, 2> storage{};
    const auto rules = KwodRulesFor(c.type, c.subType, storage);
    ASSERT_FALSE(rules.empty());
    const int path = rules[0].PathKind; // entries 0 and 1 have kinds 0 and 1
    for (int t = 0; t < c.kwodTargets + c.otherTargets; ++t) {
        // The name is needed because unnamed targets are not counted.
        SetText(image->NslTargetTable[t].Name, "Z" + std::to_string(t));
        image->NslTargetTable[t].PathSelect = path;
        image->NslTargetTable[t].LinkOption = t < c.kwodTargets ? 1 : 0;
    }
    // PathSelect is an index into kinds, which gives the path kind. Entries 0 and 2 share kind 0.
    const int kinds[] = {0, 1, 0};
    EXPECT_EQ(BreaksKwodLimit(CountKwodTargets(*image, kinds, path), rules[0].Maximum), c.broken);
}

// The maximum may be reached only if no other target shares the path: four KWOD targets pass, four
// plus one other fail, but three plus four others pass. Subtype 3 lowers the maximum to one for
// types 2, 3 and 9, though not for type 11, where four still pass.
const KwodCase KwodCases[] = {
    {"FourKwodAlonePass", 2, 0, 4, 0, false},
    {"FourKwodAndOneMoreFail", 2, 0, 4, 1, true},
    {"ThreeKwodAndFourMorePass", 2, 0, 3, 4, false},
    {"FiveKwodFail", 5, 0, 5, 0, true},
    {"SubTypeThreeOneKwodPasses", 2, 3, 1, 0, false},
    {"SubTypeThreeTwoKwodFail", 3, 3, 2, 0, true},
    {"SubTypeThreeOneKwodAndOneMoreFail", 9, 3, 1, 1, true},
    {"X31OneKwodAndOneMoreFail", 0, 0, 1, 1, true},
    {"UmtsFourKwodPassEvenWithSubTypeThree", 11, 3, 4, 0, false},
    {"GprsTypeEightFiveFail", 8, 3, 5, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Types, KwodLimitTest, testing::ValuesIn(KwodCases),
                         [](const auto& info) { return info.param.name; });

// Types 1, 4, 6 and 10 have no rule at all. Type 7 has two, one for each path kind, and the size
// is asserted before they are indexed.
TEST(TargetChecksTest, KwodRulesByType) {
    std::array<KwodRule, 2> storage{};
    for (int type : {1, 4, 6, 10}) {
        EXPECT_TRUE(KwodRulesFor(type, 0, storage).empty()) << type;
    }
    const auto seven = KwodRulesFor(7, 3, storage);
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[0].PathKind, 0);
    EXPECT_EQ(seven[0].Path, KwodPath::Ip);
    EXPECT_EQ(seven[1].PathKind, 1);
    EXPECT_EQ(seven[1].Path, KwodPath::Gprs);
    EXPECT_EQ(seven[1].Maximum, 1);
}

// Target A selects entry 1 and so kind 1; target B selects entry 2, which is kind 0. The unnamed
// third target would also fall on kind 0, so counting it would make the first result 2 targets and
// 1 KWOD.
TEST(TargetChecksTest, GprsTargetsCountOnlyOnTheirPathKind) {
    auto image = ClearedImage();
    const int kinds[] = {0, 1, 0};
    SetText(image->NslTargetTable[0].Name, "A");
    image->NslTargetTable[0].PathSelect = 1;
    image->NslTargetTable[0].LinkOption = 1;
    SetText(image->NslTargetTable[1].Name, "B");
    image->NslTargetTable[1].PathSelect = 2;
    SetText(image->NslTargetTable[2].Name, ""); // unnamed targets never count
    image->NslTargetTable[2].LinkOption = 1;
    const KwodCount first = CountKwodTargets(*image, kinds, 0);
    const KwodCount second = CountKwodTargets(*image, kinds, 1);
    EXPECT_EQ(first.Targets, 1);
    EXPECT_EQ(first.Kwod, 0);
    EXPECT_EQ(second.Targets, 1);
    EXPECT_EQ(second.Kwod, 1);
}

TEST(TargetChecksTest, WopanLinesMustLieInTheRangesOfItsIds) {
    auto image = ClearedImage();
    OptionBlock options{};
    Clear(options);
    NslTargetEntry& target = image->NslTargetTable[2];
    target.TargetKind = NslKindWopan;
    SetText(target.Identifier[0], "123456");
    image->LineNslTable[7].Mode = 0x40;
    image->LineNslTable[7].Target[0] = 3;
    EXPECT_FALSE(CheckTargetLineRanges(*image, options, 2)); // line 8 lies in 1-8
    image->LineNslTable[8].Mode = 0x40;
    image->LineNslTable[8].Target[5] = 3;
    EXPECT_TRUE(CheckTargetLineRanges(*image, options, 2)); // line 9 needs the second ID
    target.KindOneFlags[KindOneWopan16Lines] = 1;
    EXPECT_FALSE(CheckTargetLineRanges(*image, options, 2)); // with 16 lines the first ID serves 1-16
    image->LineNslTable[8].Mode = 255;
    image->LineNslTable[20].Mode = 0x40;
    image->LineNslTable[20].Target[0] = 3;
    EXPECT_TRUE(CheckTargetLineRanges(*image, options, 2));
    target.TargetKind = NslKindVds;
    EXPECT_FALSE(CheckTargetLineRanges(*image, options, 2));
}

} // namespace
