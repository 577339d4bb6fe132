/*
 * Runs DataCheck over images built in memory and compares the text lines it returns and its error
 * and warning flags. The cases start from a base image that gives no finding and change a few
 * fields, so the expected lines follow from those changes alone. A finding is a pair of lines,
 * area first and message second, and the order of the pairs is part of what is checked. CheckRun
 * carries image, options and board flag from the set-up to the call. Texts are replaced by their
 * keys, so no language file is involved.
 */
#include "model/DataCheck.h"
#include "model/FieldText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Area texts are their keys, messages their keys; the reachability message carries both placeholders.
DataCheck::Texts TestTexts() {
    DataCheck::Texts texts;
    // Area i gets key i, so an area number used by the check shows up as its own key in the
    // expected lines.
    for (std::size_t i = 0; i < texts.Areas.size(); ++i) {
        texts.Areas[i] = DataCheck::AreaKeys[i];
    }
    // The check picks these by index, so their order matters. It is not the order of the report,
    // which puts Sprache before SMS.
    texts.Kinds = {"NSL", "SMS", "Sprache"};
    texts.PathNames = {"ISDN", "GSM", "IP", "X31", "PSTN", "GPRS", "UMTS"};
    // The key is turned into a string first because comparing the pointers would not compare the
    // characters. In the special text %1 stands for the first path and %2 for the second. The path
    // that is named fills its place and the other place becomes empty, as in "Weg ISDN/ fehlt".
    texts.Message = [](const char* key) {
        return std::string(key) == "MsgNoWayOnlyOneDest" ? std::string("Weg %1/%2 fehlt") : std::string(key);
    };
    return texts;
}

// ISDN/GSM with both paths on, nothing that sends.
std::unique_ptr<ConfigImage> BaseImage() {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    // Has to follow Clear, which leaves Mode at 0. With 255 a line stays out of the checks; the
    // cases bring a line in by setting Mode to 1.
    for (LineNslEntry& line : image->LineNslTable) {
        line.Mode = 255;
    }
    // ConfigType selects the pair of paths, here ISDN first and GSM second. Cases that set another
    // type also have to switch on the paths of that type, or the check ends with the no-path
    // finding.
    image->SystemTypeWords.ConfigType = 1;
    image->IsdnPathBlock.Protokoll = 1;
    image->GsmPathBlock.Activ = 1;
    // 255 means that no PPP target is chosen for the LAN. The cleared value 0 would choose the
    // first one.
    image->IpLanBlock.Mode1Value = 255;
    // With an automatic address no fixed one is asked for once a case switches the IP path on.
    image->IpPathBlock.DhcpIp = 1;
    // An empty PIN is a finding of its own, so both radio blocks get one and other cases stay free
    // of it.
    SetText(image->GsmPathBlock.Pin, "1234");
    SetText(image->UmtsPathBlock.Path.Pin, "1234");
    return image;
}

// Each object owns a fresh image, so a case cannot leave changes behind for the next one. The
// order is fill first, then call the object.
struct CheckRun {
    std::unique_ptr<ConfigImage> image = BaseImage();
    OptionBlock options{};
    bool dav = false;

    DataCheck::Result operator()() const {
        // The last flag says that the SMS format file is present; MissingSmsFormatFile passes
        // false to get that finding.
        return DataCheck::Run({*image, options, dav, false, true}, TestTexts());
    }
};

// The other cases depend on this one: if the base image gave a line of its own, it would appear in
// their results too.
TEST(DataCheckTest, CleanImageGivesNothing) {
    const DataCheck::Result result = CheckRun{}();
    EXPECT_EQ(result.Lines, Lines{});
    EXPECT_FALSE(result.ErrorFound);
    EXPECT_FALSE(result.WarningFound);
}

TEST(DataCheckTest, AllPathsOffGivesOnlyTheNoPathPair) {
    CheckRun run;
    // These are the two paths of ConfigType 1, so with both off there is no way left. The check
    // then stops after one finding and skips the later passes.
    run.image->IsdnPathBlock.Protokoll = 0;
    run.image->GsmPathBlock.Activ = 0;
    // A line without targets would give a reachability list if the pass ran.
    run.image->LineNslTable[0].Mode = 1;
    const DataCheck::Result result = run();
    EXPECT_EQ(result.Lines, (Lines{"Wege", "MsgNoWayActiv"}));
    EXPECT_TRUE(result.ErrorFound);
    EXPECT_FALSE(result.WarningFound);
}

// The name becomes part of the test name, so it must be unique in its suite and consist of
// letters, digits and underscores.
struct ReachCase {
    std::string name;
    std::function<void(ConfigImage&)> setUp;
    Lines expected;
};

class ReachabilityTest : public testing::TestWithParam<ReachCase> {};

// Reachability findings are warnings: a case that expects lines expects WarningFound, and
// ErrorFound stays false throughout.
TEST_P(ReachabilityTest, Lines) {
    CheckRun run;
    GetParam().setUp(*run.image);
    const DataCheck::Result result = run();
    EXPECT_EQ(result.Lines, GetParam().expected);
    EXPECT_EQ(result.WarningFound, !GetParam().expected.empty());
    EXPECT_FALSE(result.ErrorFound);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachabilityTest,
                         testing::Values(ReachCase{"FirstPathOffListsLinesWithTrailingComma",
                                                   [](ConfigImage& image) {
                                                       // Rows count from 0 and the report from 1, so rows 2
                                                       // and 16 appear as "3,17,". Each number is followed
                                                       // by a comma, the last one too.
                                                       image.IsdnPathBlock.Protokoll = 0;
                                                       image.LineNslTable[2].Mode = 1;
                                                       image.LineNslTable[16].Mode = 1;
                                                   },
                                                   {"Linie NSL", "Weg ISDN/ fehlt Linie: 3,17,"}},
                                         ReachCase{"SecondPathOffRemovesFirstPlaceholder",
                                                   [](ConfigImage& image) {
                                                       // Now the second path is missing, so its name goes
                                                       // to %2 and %1 is emptied. Row 4 is reported as 5.
                                                       image.GsmPathBlock.Activ = 0;
                                                       image.LineNslTable[4].Mode = 1;
                                                   },
                                                   {"Linie NSL", "Weg /GSM fehlt Linie: 5,"}},
                                         ReachCase{"BothPathsOnReportNoLineWithoutTargets",
                                                   [](ConfigImage& image) { image.LineNslTable[0].Mode = 1; },
                                                   {}},
                                         ReachCase{"TargetOnTheOnPathIsFine",
                                                   [](ConfigImage& image) {
                                                       // Target entries count from 1, with 0 for none: the
                                                       // 2 in Target[3] means row 1 of the target table.
                                                       // PathSelect 1 puts that target on the second path,
                                                       // GSM, which is still on, so the line is reachable
                                                       // although ISDN is off.
                                                       image.IsdnPathBlock.Protokoll = 0;
                                                       SetText(image.NslTargetTable[1].Name, "Leitstelle");
                                                       image.NslTargetTable[1].PathSelect = 1;
                                                       image.LineNslTable[0].Mode = 1;
                                                       image.LineNslTable[0].Target[3] = 2;
                                                   },
                                                   {}},
                                         ReachCase{
                                             "SetsAndRoutinesWithoutTargetsAreNotConsidered",
                                             [](ConfigImage& image) { image.IsdnPathBlock.Protokoll = 0; },
                                             {}},
                                         ReachCase{"SinglePathTypeCountsMissingSecondAsOn",
                                                   [](ConfigImage& image) {
                                                       // This type has no second path. If the missing one
                                                       // counted as off, the line without targets would be
                                                       // reported; counted as on, it is passed over just as
                                                       // with two working paths.
                                                       image.SystemTypeWords.ConfigType = 6;
                                                       image.PstnPathBlock.PstnActiv = 1;
                                                       image.LineNslTable[0].Mode = 1;
                                                   },
                                                   {}},
                                         ReachCase{"SubType5ComparesTheSecondWanInterface",
                                                   [](ConfigImage& image) {
                                                       image.SystemTypeWords.ConfigType = 3;
                                                       image.SystemTypeWords.ConfigSubType = 5;
                                                       image.IpPathBlock.TcpFctActive = 1;
                                                       image.IpLanBlock.TcpActiv = 0;
                                                       SetText(image.NslTargetTable[0].Name, "WAN2");
                                                       image.NslTargetTable[0].PathSelect = 1;
                                                       image.LineNslTable[7].Mode = 1;
                                                       image.LineNslTable[7].Target[0] = 1;
                                                   },
                                                   {"Linie NSL", "Weg IP/ fehlt Linie: 8,"}},
                                         ReachCase{"VoiceLineNeedsAnAnnouncement",
                                                   [](ConfigImage& image) {
                                                       // Text of dashes stands for no announcement, so row
                                                       // 0 does not count as a voice line. Row 1 has a text
                                                       // but no target and is reported as 2.
                                                       image.IsdnPathBlock.Protokoll = 0;
                                                       SetText(image.LineVoiceTable[0].Announcement, "-----");
                                                       SetText(image.LineVoiceTable[1].Announcement, "Feuer");
                                                   },
                                                   {"Linie Sprache", "Weg ISDN/ fehlt Linie: 2,"}},
                                         ReachCase{"SmsTargetOnGsmModemUsesTheSecondPath",
                                                   [](ConfigImage& image) {
                                                       // Option 1 sends the SMS target over GSM. GSM is
                                                       // off, so the line is unreachable although it has a
                                                       // target and ISDN is on.
                                                       image.GsmPathBlock.Activ = 0;
                                                       SetText(image.SmsTargetTable[0].Name, "Handy");
                                                       image.SmsTargetTable[0].Option = 1;
                                                       SetText(image.LineSmsTable[0].Text, "Alarm");
                                                       image.LineSmsTable[0].Target[0] = 1;
                                                   },
                                                   {"Linie SMS", "Weg /GSM fehlt Linie: 1,"}}),
                         [](const testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

// Fills all nine combinations of record and kind, so the full order of the report shows in one
// result.
TEST(DataCheckTest, NineReachabilityResultsInOrder) {
    CheckRun run;
    ConfigImage& image = *run.image;
    // The targets below keep PathSelect or Option at 0 and so lie on this first path, which makes
    // them unreachable.
    image.IsdnPathBlock.Protokoll = 0;
    SetText(image.NslTargetTable[0].Name, "N");
    SetText(image.VoiceTargetTable[0].Name, "V");
    SetText(image.SmsTargetTable[0].Name, "S");
    image.LineNslTable[0].Mode = 1;
    image.LineNslTable[0].Target[0] = 1;
    SetText(image.LineVoiceTable[0].Announcement, "Ansage");
    image.LineVoiceTable[0].Target[0] = 1;
    SetText(image.LineSmsTable[0].Text, "Text");
    image.LineSmsTable[0].Target[0] = 1;
    // Row 1 gives "2," in the system lists, which tells them from the line lists with row 0 and
    // the routine lists with row 2.
    image.SysMsgNslTable[1].TargetNo[0] = 1;
    image.SysMsgVoiceTable[1].TargetNo[0] = 1;
    image.SysMsgSmsTable[1].TargetNo[0] = 1;
    // The target sits in entry 11, not in the first, so the search has to go through the later
    // entries as well.
    image.RoutineNslTable[2].Targets[11] = 1;
    image.RoutineVoiceTable[2].Targets[11] = 1;
    image.RoutineSmsTable[2].Targets[11] = 1;
    const DataCheck::Result result = run();
    Lines expected;
    // The outer order is the kind; within a kind come lines, system messages and then routines.
    for (const char* kind : {"NSL", "Sprache", "SMS"}) {
        expected.push_back(std::string("Linie ") + kind);
        expected.push_back("Weg ISDN/ fehlt Linie: 1,");
        expected.push_back(std::string("System ") + kind);
        expected.push_back("Weg ISDN/ fehlt System: 2,");
        expected.push_back(std::string("Routine ") + kind);
        expected.push_back("Weg ISDN/ fehlt Routine: 3,");
    }
    EXPECT_EQ(result.Lines, expected);
}

// Calls the output step directly, without an image. Of the three lists only the first filled one
// is printed: with "1," and "2," present, the 2 is not mentioned. The first and third list name
// the first path, the second list names the second.
TEST(DataCheckTest, ReachabilityResultShowsOnlyTheFirstFilledList) {
    const DataCheck::Texts texts = TestTexts();
    struct Case {
        DataCheck::ReachabilityLists lists;
        Lines expected;
    };
    const Case cases[] = {
        {{"1,", "2,", ""}, {"Linie NSL", "Weg ISDN/ fehlt Linie: 1,"}},
        {{"", "2,", "5,"}, {"Linie NSL", "Weg /GSM fehlt Linie: 2,"}},
        {{"", "", "4,9,"}, {"Linie NSL", "Weg ISDN/ fehlt Linie: 4,9,"}},
        {{"", "", ""}, {}},
    };
    for (const Case& c : cases) {
        // A fresh result for each case, since the function adds to the one it is given.
        DataCheck::Result result;
        DataCheck::AddReachabilityResult(result, c.lists, DataCheck::Linie, DataCheck::KindNsl, 1, texts);
        EXPECT_EQ(result.Lines, c.expected);
        EXPECT_EQ(result.WarningFound, !c.expected.empty());
    }
}

// With the DAV board up to four lines may share number 7. The fifth brings two messages under one
// heading. Without the board, the second line on the number is already an error.
TEST(DataCheckTest, LineNumberSevenWithDavBoard) {
    struct Case {
        bool dav;
        int linesOnSeven;
        Lines expected;
    };
    const Case cases[] = {
        {true, 4, {}},
        {true, 5, {"Linie", "MsgMehrfachLiNr", "MsgLi7MehrfachMitDav"}},
        {false, 2, {"Linie", "MsgMehrfachLiNr"}},
    };
    for (const Case& c : cases) {
        CheckRun run;
        run.dav = c.dav;
        // Without this option line numbers are not compared: the reachability cases have several
        // lines at address 0 and get no duplicate finding.
        run.options.LineNumbering = 1;
        for (int i = 0; i < c.linesOnSeven; ++i) {
            run.image->LineNslTable[i].Mode = 1;
            // Address counts from 0, so 6 is line number 7.
            run.image->LineTable[i].Address = 6;
        }
        const DataCheck::Result result = run();
        EXPECT_EQ(result.Lines, c.expected) << c.linesOnSeven;
        EXPECT_EQ(result.ErrorFound, !c.expected.empty());
    }
}

// A line may use a target of this kind up to number 32. Row 31 has address 31, number 32, and
// passes; row 32 has number 33 and is reported.
TEST(DataCheckTest, WopanTargetBeyondLine32IsReportedPerEntry) {
    CheckRun run;
    run.options.LineNumbering = 1;
    SetText(run.image->NslTargetTable[2].Name, "W");
    run.image->NslTargetTable[2].TargetKind = NslKindWopan;
    run.image->LineNslTable[31].Mode = 1;
    run.image->LineNslTable[31].Target[0] = 3;
    // The two lines get different addresses, or a duplicate number would be reported as well.
    run.image->LineTable[31].Address = 31;
    run.image->LineNslTable[32].Mode = 1;
    // Target 3 is row 2. The same target stands in entries 0 and 5, and each entry gives its own
    // pair of lines.
    run.image->LineNslTable[32].Target[0] = 3;
    run.image->LineNslTable[32].Target[5] = 3;
    run.image->LineTable[32].Address = 32;
    const DataCheck::Result result = run();
    EXPECT_EQ(result.Lines, (Lines{"Linie", "MsgWopanZiel3233", "Linie", "MsgWopanZiel3233"}));
    EXPECT_TRUE(result.ErrorFound);
}

// The different record kinds claim line numbers in turn: lines, system messages, fault calls, then
// routines and the two-way record. A finding goes to the later record that meets a number already
// taken.
TEST(DataCheckTest, LineNumbersOfOtherRecordKinds) {
    struct Case {
        std::string name;
        std::function<void(ConfigImage&)> setUp;
        Lines expected;
    };
    const Case cases[] = {
        {"SystemMessageOnLineNumber",
         [](ConfigImage& image) { image.SysMsgNslTable[1].LineNo[8] = 5; },
         {"System", "MsgMehrfachLiNr"}},
        {"SystemRowOutsideThePairsIsIgnored",
         [](ConfigImage& image) { image.SysMsgNslTable[0].LineNo[6] = 5; },
         {}},
        {"RoutineOnSystemNumber",
         [](ConfigImage& image) {
             // The line has number 5, so 9 is free until the system message takes it; the routine
             // then collides with that.
             image.SysMsgNslTable[0].LineNo[0] = 9;
             image.RoutineNslTable[3].LineNumber = 9;
         },
         {"Routine", "MsgMehrfachLiNr"}},
        {"RoutinesMayShareANumber",
         [](ConfigImage& image) {
             // Routines are compared with the other records but not with each other, so two of
             // them may use 9.
             image.RoutineNslTable[0].LineNumber = 9;
             image.RoutineNslTable[1].LineNumber = 9;
         },
         {}},
        {"FaultCallThenPathFaultCallBothReported",
         [](ConfigImage& image) {
             // Number 5 already belongs to the line, so both records collide with it, the fault
             // call first.
             image.FaultCallTable[0].LineNumber = 5;
             image.RoutineTwoWayRecord.LineNumber = 5;
         },
         {"StoerRuf", "MsgMehrfachLiNr", "Routine", "MsgMehrfachLiNr"}},
        {"PathFaultCallOnFaultCallNumber",
         [](ConfigImage& image) {
             // Nothing uses 12 before the fault call takes it, so only the two-way record is
             // reported.
             image.FaultCallTable[0].LineNumber = 12;
             image.RoutineTwoWayRecord.LineNumber = 12;
         },
         {"Routine", "MsgMehrfachLiNr"}},
    };
    for (const Case& c : cases) {
        CheckRun run;
        run.options.LineNumbering = 1;
        // Brings the numbers of the system messages in; LineNumbering alone stands for those of
        // the lines.
        run.options.SysMsgLineNumbers = 1;
        run.image->LineNslTable[0].Mode = 1;
        // Address 4 is number 5. LineNo and LineNumber in the cases hold the number itself,
        // without this offset of one.
        run.image->LineTable[0].Address = 4;
        c.setUp(*run.image);
        const DataCheck::Result result = run();
        EXPECT_EQ(result.Lines, c.expected) << c.name;
        EXPECT_EQ(result.ErrorFound, !c.expected.empty()) << c.name;
    }
}

// A missing PIN is only a warning. A missing provider, SMS sender, SMS server number or X31
// destination is an error.
TEST(DataCheckTest, PathBlockFindings) {
    struct Case {
        std::string name;
        std::function<void(ConfigImage&, OptionBlock&)> setUp;
        Lines expected;
        bool error;
    };
    const Case cases[] = {
        {"GsmPin",
         [](ConfigImage& image, OptionBlock&) { SetText(image.GsmPathBlock.Pin, ""); },
         {"Wege (GSM)", "MsgGSMPin"},
         false},
        {"GprsPin",
         [](ConfigImage& image, OptionBlock&) {
             // Type 7 pairs IP with GPRS. The PIN still comes from the GSM block, but the heading
             // names GPRS.
             image.SystemTypeWords.ConfigType = 7;
             image.IpPathBlock.TcpFctActive = 1;
             SetText(image.GsmPathBlock.Pin, "");
         },
         {"Wege (GPRS)", "MsgGSMPin"},
         false},
        {"UmtsPin",
         [](ConfigImage& image, OptionBlock&) {
             // Type 11 reads the PIN from the UMTS block, so the one left in the GSM block does
             // not help.
             image.SystemTypeWords.ConfigType = 11;
             image.UmtsPathBlock.Path.Activ = 1;
             SetText(image.UmtsPathBlock.Path.Pin, "");
         },
         {"Wege (UMTS)", "MsgGSMPin"},
         false},
        {"PinNotCheckedForIsdnIp",
         [](ConfigImage& image, OptionBlock&) {
             // ISDN/IP has no radio path, so the empty PIN is of no interest.
             image.SystemTypeWords.ConfigType = 2;
             image.IpPathBlock.TcpFctActive = 1;
             SetText(image.GsmPathBlock.Pin, "");
         },
         {},
         false},
        {"GsmProvider",
         [](ConfigImage& image, OptionBlock&) { image.GsmPathBlock.OpMode = 2; },
         {"Wege (GSM)", "MsgNoGsmProvider"},
         true},
        {"UmtsProvider",
         [](ConfigImage& image, OptionBlock&) {
             // A non-zero OpMode asks for a chosen provider, and OpCode is still 0 from the
             // cleared image.
             image.SystemTypeWords.ConfigType = 11;
             image.UmtsPathBlock.Path.Activ = 1;
             image.UmtsPathBlock.Path.OpMode = 1;
         },
         {"Wege (UMTS)", "MsgNoGsmProvider"},
         true},
        {"ProviderSelected",
         [](ConfigImage& image, OptionBlock&) {
             // Same mode with an OpCode set: any non-zero code is enough here to silence the
             // finding.
             image.GsmPathBlock.OpMode = 1;
             image.GsmPathBlock.OpCode = 26202;
         },
         {},
         false},
        {"IsdnSmsSenderMissing",
         [](ConfigImage&, OptionBlock& options) { options.SmsChannelOn = 1; },
         {"Wege", "MsgSmsServError"},
         true},
        {"IsdnSmsServerWithoutNumber",
         [](ConfigImage& image, OptionBlock& options) {
             // The sender is filled in, so the error comes from server row 0, which has SmsServ
             // set but no number. The case after it adds the number and passes; server rows with
             // SmsServ 0 need none.
             options.SmsChannelOn = 1;
             SetText(image.IsdnPathBlock.SmsServAbs, "0301234");
             image.IsdnPathBlock.SmsServer[0].SmsServ = 2;
         },
         {"Wege", "MsgSmsServError"},
         true},
        {"IsdnSmsServerComplete",
         [](ConfigImage& image, OptionBlock& options) {
             options.SmsChannelOn = 1;
             SetText(image.IsdnPathBlock.SmsServAbs, "0301234");
             image.IsdnPathBlock.SmsServer[0].SmsServ = 2;
             SetText(image.IsdnPathBlock.SmsServer[0].SmsServZiel, "0193010");
         },
         {},
         false},
        {"AnalogSmsSenderMissing",
         [](ConfigImage& image, OptionBlock& options) {
             // Type 4 works over the analog line, so the error arises although the ISDN path is
             // not the one in question.
             options.SmsChannelOn = 1;
             image.SystemTypeWords.ConfigType = 4;
             image.PstnPathBlock.PstnActiv = 1;
         },
         {"Wege", "MsgSmsServError"},
         true},
        {"X31WithoutDestination",
         [](ConfigImage& image, OptionBlock&) { image.X31PathBlock.X31Activ = 1; },
         {"Ziele", "MsgNoX31Dest"},
         true},
        {"X31DestinationNeedsNoName",
         [](ConfigImage& image, OptionBlock&) {
             // The last target row alone is enough, and unlike in other checks it needs no name,
             // only PathSelect 1.
             image.X31PathBlock.X31Activ = 1;
             image.NslTargetTable[7].PathSelect = 1;
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        CheckRun run;
        c.setUp(*run.image, run.options);
        const DataCheck::Result result = run();
        EXPECT_EQ(result.Lines, c.expected) << c.name;
        EXPECT_EQ(result.ErrorFound, c.error) << c.name;
        // A case expects one severity: either an error, or a warning when there are lines without
        // an error.
        EXPECT_EQ(result.WarningFound, !c.expected.empty() && !c.error) << c.name;
    }
}

TEST(DataCheckTest, DeviceAndPasswordFindings) {
    struct Case {
        std::string name;
        std::function<void(CheckRun&)> setUp;
        Lines expected;
        bool error;
    };
    const Case cases[] = {
        {"ReadRightReportedOnce",
         [](CheckRun& run) {
             // Right 7 without right 8 is an error. Two users have this combination, but it is
             // reported once. In the expected heading, \xDF ends before the w because w is no hex
             // digit.
             run.image->PasswordTable[1].Right[7] = 1;
             run.image->PasswordTable[4].Right[7] = 1;
         },
         {"Pa\xDFw", "MsgNoCfgLesen"},
         true},
        {"ReadRightWithRight8",
         [](CheckRun& run) {
             run.image->PasswordTable[1].Right[7] = 1;
             run.image->PasswordTable[1].Right[8] = 1;
         },
         {},
         false},
        {"PppoeWithoutPppTarget",
         [](CheckRun& run) {
             // TcpFct 1 is PPPoE, which needs a PPP target as soon as a named NSL target uses the
             // IP path. PathSelect is 0 and IP is the first path of this type, so the target does.
             run.image->SystemTypeWords.ConfigType = 3;
             run.image->IpPathBlock.TcpFctActive = 1;
             run.image->IpPathBlock.TcpFct = 1;
             SetText(run.image->NslTargetTable[0].Name, "Leitstelle");
         },
         {"PPP", "MsgNoPPPZiel"},
         true},
        {"PppoeTargetsOnlyOnSecondPath",
         [](CheckRun& run) {
             run.image->SystemTypeWords.ConfigType = 7;
             run.image->IpPathBlock.TcpFctActive = 1;
             run.image->IpPathBlock.TcpFct = 1;
             SetText(run.image->NslTargetTable[0].Name, "Leitstelle");
             // The only target lies on the second path, so the PPPoE connection is not used and no
             // PPP target is missed.
             run.image->NslTargetTable[0].PathSelect = 1;
         },
         {},
         false},
        {"PppoeWithSecondPppTargetForGprs",
         [](CheckRun& run) {
             // The same image with the NSL target on the first path is accepted once the second
             // PPP row has a name.
             run.image->SystemTypeWords.ConfigType = 7;
             run.image->IpPathBlock.TcpFctActive = 1;
             run.image->IpPathBlock.TcpFct = 1;
             SetText(run.image->NslTargetTable[0].Name, "Leitstelle");
             SetText(run.image->PppTargetTable[1].Name, "Provider");
         },
         {},
         false},
        {"MaintenanceWithoutRevision",
         [](CheckRun& run) { run.options.MaintenanceFunctions = 1; },
         {"System", "MsgNoSysMeldByWart"},
         false},
        {"MaintenanceWithRevision",
         [](CheckRun& run) {
             // One system message row with event 8 switched on is enough, whichever row it is.
             run.options.MaintenanceFunctions = 1;
             run.image->SysMsgNslTable[3].EventEnabled[8] = 1;
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        CheckRun run;
        c.setUp(run);
        const DataCheck::Result result = run();
        EXPECT_EQ(result.Lines, c.expected) << c.name;
        EXPECT_EQ(result.ErrorFound, c.error) << c.name;
    }
}

// Calls Run itself because CheckRun always reports the format file as present. The sender is set
// so that the missing file stays the only finding.
TEST(DataCheckTest, MissingSmsFormatFile) {
    const auto image = BaseImage();
    OptionBlock options{};
    SetText(image->IsdnPathBlock.SmsServAbs, "0301234");
    options.SmsChannelOn = 1;
    const DataCheck::Result result = DataCheck::Run({*image, options, false, false, false}, TestTexts());
    EXPECT_EQ(result.Lines, (Lines{"Device", "MsgNoSmsFmtDatei"}));
    EXPECT_TRUE(result.ErrorFound);
}

} // namespace

namespace {

// ISDN/IP with the IP path on, a fixed address and no gateway.
void IpOnIsdnIp(CheckRun& run) {
    ConfigImage& image = *run.image;
    image.SystemTypeWords.ConfigType = 2;
    image.IpPathBlock.TcpFctActive = 1;
    // Switches off the automatic address of the base image; only then are own address, mask and
    // gateway looked at.
    image.IpPathBlock.DhcpIp = 0;
    const std::uint8_t own[4] = {192, 168, 1, 10};
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    // WanAddress1 is the own address and WanAddress2 the mask. WanAddress3, the gateway, stays
    // zero. With this mask a target is in the same network when its first three bytes match.
    std::copy(std::begin(own), std::end(own), image.IpPathBlock.WanAddress1);
    std::copy(std::begin(mask), std::end(mask), image.IpPathBlock.WanAddress2);
}

// Fills target row t and writes the numbers to its call number entries from 0 on. There is no
// bounds check, so the list must not be longer than the row has entries. pathWord 0 is the first
// path of the type, 1 the second.
void IpTarget(ConfigImage& image, std::size_t t, int pathWord, std::initializer_list<const char*> numbers) {
    SetText(image.NslTargetTable[t].Name, "Ziel");
    image.NslTargetTable[t].PathSelect = pathWord;
    std::size_t k = 0;
    for (const char* number : numbers) {
        SetText(image.NslTargetTable[t].CallNumber[k++], number);
    }
}

// The set-up gets the whole CheckRun, so a case can change options as well as the image.
struct RuleCase {
    std::string name;
    std::function<void(CheckRun&)> setUp;
    Lines expected;
    bool error;
};

class RuleTest : public testing::TestWithParam<RuleCase> {};

// Shared by the suites below. Case names need to be unique only within one suite, since the
// suite's prefix is part of the full test name.
TEST_P(RuleTest, Findings) {
    CheckRun run;
    GetParam().setUp(run);
    const DataCheck::Result result = run();
    EXPECT_EQ(result.Lines, GetParam().expected);
    EXPECT_EQ(result.ErrorFound, GetParam().error);
    EXPECT_EQ(result.WarningFound, !GetParam().expected.empty() && !GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    CallBackAndVirtualLines, RuleTest,
    testing::Values(RuleCase{"CallBackWithoutRoutineCallPerPosition",
                             [](CheckRun& run) {
                                 // Three flags are set, but only at two positions: row 0, and row
                                 // 3 in both the GSM and the PSTN table. The tables are checked
                                 // together row by row, so there are two findings.
                                 run.image->IsdnRemoteTable[0].FlagF = 1;
                                 run.image->GsmRemoteTable[3].FlagF = 1;
                                 run.image->PstnRemoteTable[3].FlagF = 1;
                             },
                             {"Remote", "MsgRemoteRoutine", "Remote", "MsgRemoteRoutine"},
                             false},
                    RuleCase{"CallBackWithVoiceRoutineCallBack",
                             [](CheckRun& run) {
                                 // The routine that calls back may be in any row; it need not
                                 // match the row of the flag.
                                 run.image->GsmRemoteTable[2].FlagF = 1;
                                 run.image->RoutineVoiceTable[3].CallBack = 1;
                             },
                             {},
                             false},
                    RuleCase{"OtherGsmFlagIsNoCallBack",
                             [](CheckRun& run) { run.image->GsmRemoteTable[0].FlagC = 1; },
                             {},
                             false},
                    RuleCase{"VirtualLineInTwoAreas",
                             [](CheckRun& run) {
                                 run.image->SystemSettings.MeldgartLock = 1;
                                 run.options.GroupOption = 1;
                                 for (const int i : {2, 6}) {
                                     SetText(run.image->LineSmsTable[i].Text, "Alarm");
                                     run.image->LineTable[i].Reference = 4;
                                     run.image->LineTable[i].GroupKey = i;
                                 }
                             },
                             {"Linie",
                              "MsgVirtBereich \nMsgVirtBereich13  MsgVirtBereich24  MsgVirtBereich32 \n"
                              "MsgVirtBereich17  MsgVirtBereich24  MsgVirtBereich36"},
                             true}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    IpPath, RuleTest,
    testing::Values(RuleCase{"FixedAddressNeeded",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // Must follow IpOnIsdnIp, which fills the address.
                                 std::fill(std::begin(run.image->IpPathBlock.WanAddress1),
                                           std::end(run.image->IpPathBlock.WanAddress1), 0);
                                 // The ports are equal on purpose: once the address is missing,
                                 // the port comparison no longer runs and adds no second finding.
                                 run.image->IpPathBlock.TcpRPort = 23;
                                 run.image->IpPathBlock.TcpGmaRPort = 23;
                             },
                             {"Wege", "MsgIpNichtAbschaltbar"},
                             true},
                    RuleCase{"PppoeNeedsNoAddress",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 std::fill(std::begin(run.image->IpPathBlock.WanAddress1),
                                           std::end(run.image->IpPathBlock.WanAddress1), 0);
                                 // PPPoE gets its address from the other side, so a zero address
                                 // is accepted. The equal ports are not compared either, and
                                 // without an NSL target on the path no PPP target is asked for.
                                 run.image->IpPathBlock.TcpFct = 1;
                                 run.image->IpPathBlock.TcpRPort = 23;
                                 run.image->IpPathBlock.TcpGmaRPort = 23;
                             },
                             {},
                             false},
                    RuleCase{"IpPathOffIsNotChecked",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // With the path off neither the address nor the equal ports
                                 // matter.
                                 run.image->IpPathBlock.TcpFctActive = 0;
                                 run.image->IpPathBlock.TcpRPort = 23;
                                 run.image->IpPathBlock.TcpGmaRPort = 23;
                             },
                             {},
                             false},
                    RuleCase{"PanelAccessWithoutPortThenSharedPort",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // The flag allows panel access, which needs TcpGmaRPort, still 0
                                 // here. Unlike a missing address this does not end the pass, so
                                 // the port shared by the other two is reported next.
                                 run.image->IpRemoteTable[5].FlagB = 1;
                                 run.image->IpPathBlock.TcpRPort = 23;
                                 run.image->IpPathBlock.TcpSerialRPort = 23;
                             },
                             {"Wege", "MsgRemPortError", "Wege", "MsgPortError"},
                             true},
                    RuleCase{"SerialAndPanelShareAPort",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // Any two of the three ports may collide, not just those that
                                 // involve TcpRPort.
                                 run.image->IpPathBlock.TcpSerialRPort = 5000;
                                 run.image->IpPathBlock.TcpGmaRPort = 5000;
                             },
                             {"Wege", "MsgPortError"},
                             true},
                    RuleCase{"UnusedPortsMayBeEqual",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // A port of 0 is unused. All three are 0 here, and that does not
                                 // count as sharing.
                                 run.image->IpPathBlock.TcpGmaRPort = 0;
                             },
                             {},
                             false},
                    RuleCase{
                        "TargetOutsideNetworkOncePerTarget",
                        [](CheckRun& run) {
                            IpOnIsdnIp(run);
                            // The first number is inside the network and the other two are
                            // outside, yet the target gives only one finding.
                            IpTarget(*run.image, 0, 1, {"192.168.1.20:80", "10.0.0.1:80", "10.0.0.2:80"});
                            // A host name cannot be compared with the network and is skipped; the
                            // search goes on to the next number, which lies outside.
                            IpTarget(*run.image, 3, 1, {"host:80", "172.16.0.1:9000"});
                        },
                        {"Ziele", "MsgZieleIpGateError", "Ziele", "MsgZieleIpGateError"},
                        true},
                    RuleCase{"TargetWithoutPortIsNotCompared",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // The number lies outside the network but has no port part, so it
                                 // is left alone.
                                 IpTarget(*run.image, 0, 1, {"10.0.0.1"});
                             },
                             {},
                             false},
                    RuleCase{"TargetOnTheOtherPathIsNotCompared",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // On ISDN/IP the path word 0 means ISDN, so the number is never
                                 // treated as an IP destination.
                                 IpTarget(*run.image, 0, 0, {"10.0.0.1:80"});
                             },
                             {},
                             false},
                    RuleCase{"GatewayReachesEveryNetwork",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // One non-zero byte is enough for a gateway to count as present.
                                 run.image->IpPathBlock.WanAddress3[0] = 192;
                                 IpTarget(*run.image, 0, 1, {"10.0.0.1:80"});
                             },
                             {},
                             false},
                    RuleCase{"IpFirstPathUsesPathWordZero",
                             [](CheckRun& run) {
                                 IpOnIsdnIp(run);
                                 // Type 9 has IP as its first path, so the same path word 0 now
                                 // makes the target an IP target and its number is compared.
                                 run.image->SystemTypeWords.ConfigType = 9;
                                 IpTarget(*run.image, 0, 0, {"10.0.0.1:80"});
                             },
                             {"Ziele", "MsgZieleIpGateError"},
                             true}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    LinesPortsAndSwitching, RuleTest,
    testing::Values(RuleCase{"PortThenDuplicateKeyThenMissingPartner",
                             [](CheckRun& run) {
                                 // Row 4 is port 5, the number at the end of the first message.
                                 run.image->PortTable[4].Function = 3;
                                 run.image->LineTable[1].Kind = 2;
                                 run.image->LineTable[1].GroupKey = 3;
                                 run.image->LineTable[8].Kind = 4;
                                 run.image->LineTable[8].GroupKey = 3;
                                 run.image->LineTable[9].Kind = 9;
                                 run.image->LineTable[9].GroupKey = 5;
                             },
                             {"Port", "MsgPortBereichError5", "Linie", "3MsgBereichError2/9", "Linie",
                              "MsgMentalLockError10"},
                             true},
                    RuleCase{"NslSwitchingNeedsANamedFirstTarget",
                             [](CheckRun& run) { run.image->GsmRemoteTable[1].FlagA = 1; },
                             {"Ziele", "MsgNslSchalten"},
                             true},
                    RuleCase{"NslSwitchingToWopanTarget",
                             [](CheckRun& run) {
                                 // NSL switching works through target row 0, which must have a
                                 // name and must not be of the WOPAN kind. The flag that allows it
                                 // is FlagC in the PSTN and ISDN tables and FlagA in the GSM
                                 // table.
                                 run.image->PstnRemoteTable[0].FlagC = 1;
                                 SetText(run.image->NslTargetTable[0].Name, "W");
                                 run.image->NslTargetTable[0].TargetKind = NslKindWopan;
                             },
                             {"Ziele", "MsgNslSchalten"},
                             true},
                    RuleCase{"NslSwitchingToVdsTarget",
                             [](CheckRun& run) {
                                 run.image->IsdnRemoteTable[7].FlagC = 1;
                                 // With a name and the kind left at the cleared 0 the first target
                                 // is accepted.
                                 SetText(run.image->NslTargetTable[0].Name, "V");
                             },
                             {},
                             false},
                    RuleCase{"DtmfPortWithoutSwitchingOrRight",
                             [](CheckRun& run) { run.image->PortTable[151].Opt2 = 1; },
                             {"Remote", "MsgDtmfSchaltError", "Pa\xDFw", "MsgDtmfPa\xDFwError"},
                             false},
                    RuleCase{"DtmfPortWithGsmSwitchingAndRight",
                             [](CheckRun& run) {
                                 // A port with Opt2 needs two things: a remote entry that may
                                 // switch, here FlagB in the GSM table, and a user with right 4.
                                 // Without them there is one warning for each. Neither row has to
                                 // match the port's.
                                 run.image->PortTable[0].Opt2 = 1;
                                 run.image->GsmRemoteTable[5].FlagB = 1;
                                 run.image->PasswordTable[9].Right[4] = 1;
                             },
                             {},
                             false},
                    RuleCase{"HelpdeskPortNeedsRemoteAccessMode",
                             [](CheckRun& run) { run.image->PortTable[0].Opt3 = 1; },
                             {},
                             false},
                    RuleCase{"HelpdeskPortWithoutRemoteAccessOrRight",
                             [](CheckRun& run) {
                                 // Opt3 is looked at only in this mode; the case before sets it
                                 // without the mode and gets no finding.
                                 run.options.RemoteAccessMode = 1;
                                 run.image->PortTable[0].Opt3 = 1;
                                 run.image->GsmRemoteTable[0].FlagA = 1; // NSL switching is no remote access
                                 // Switching is allowed by the flag above, so the first target
                                 // needs a name or its error would be added.
                                 SetText(run.image->NslTargetTable[0].Name, "V");
                             },
                             {"Remote", "MsgHelpdeskSchaltError", "Pa\xDFw", "MsgHlpDskPa\xDFwError"},
                             false},
                    RuleCase{"HelpdeskPortWithIpRemoteAccess",
                             [](CheckRun& run) {
                                 run.options.RemoteAccessMode = 1;
                                 run.image->PortTable[0].Opt3 = 1;
                                 // FlagA in the IP table does count as remote access, unlike FlagA
                                 // in the GSM table.
                                 run.image->IpRemoteTable[0].FlagA = 1;
                                 run.image->PasswordTable[0].Right[7] = 1;
                                 // Right 7 is the one the helpdesk port needs. Right 8 has to go
                                 // with it, or the missing read right would be reported.
                                 run.image->PasswordTable[0].Right[8] = 1;
                             },
                             {},
                             false}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(PppTargets, RuleTest,
                         testing::Values(RuleCase{"LanPppTargetWithoutLimits",
                                                  [](CheckRun& run) { run.image->IpLanBlock.Mode1Value = 2; },
                                                  {"PPP", "MsgPPPVerbindungError3"},
                                                  false},
                                         RuleCase{"LanPppTargetPermanent",
                                                  [](CheckRun& run) {
                                                      // Mode1Value is the row of the PPP target, from 0,
                                                      // so 2 is row 2 and is called 3 in the message.
                                                      // LowNibble 1 makes the connection permanent, which
                                                      // needs no limit.
                                                      run.image->IpLanBlock.Mode1Value = 2;
                                                      run.image->PppTargetTable[2].LowNibble = 1;
                                                  },
                                                  {},
                                                  false},
                                         RuleCase{"LanPppTargetWithIdleTime",
                                                  [](CheckRun& run) {
                                                      run.image->IpLanBlock.Mode1Value = 0;
                                                      // An idle time is the other way to satisfy the
                                                      // check; here it is set in row 0, which Mode1Value 0
                                                      // selects.
                                                      run.image->PppTargetTable[0].Value2 = 30;
                                                  },
                                                  {},
                                                  false},
                                         RuleCase{"VideoLanWithoutPppTarget",
                                                  [](CheckRun& run) {
                                                      // This subtype with the LAN in mode 2 needs a PPP
                                                      // target, and Mode1Value is still 255 from the base
                                                      // image, meaning none.
                                                      run.image->SystemTypeWords.ConfigSubType = 4;
                                                      run.image->IpLanBlock.TcpActiv = 2;
                                                  },
                                                  {"Wege", "MsgNoPPPZielVideo"},
                                                  false},
                                         RuleCase{"LanOffNeedsNoPppTarget",
                                                  [](CheckRun& run) {
                                                      // TcpActiv is 0 after Clear, so the LAN is off and
                                                      // the missing PPP target does not matter.
                                                      run.image->SystemTypeWords.ConfigSubType = 4;
                                                  },
                                                  {},
                                                  false}),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

} // namespace
