/*
 * Checks the report blocks for routine calls over NSL, SMS and voice and for fault calls, down to
 * the blanks and empty lines. The tests fill records in the configuration image, set option words,
 * write the whole report and cut out blocks by their heading. Static helpers build the expected
 * lines in columns of ten characters. Image, options and overrides keep their values between two
 * writes of one test, so later steps build on what earlier ones left behind.
 */
#include "tests/report/writer/TargetReportFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::size_t NslField = 35; // 25 + the extra width of 10 of the NSL call blocks
// Label width in the SMS and voice blocks. Their schedule header starts 3 further on, at 28, just
// as the NSL header starts at 38 for a width of 35.
constexpr std::size_t ChannelField = 25;

class RoutineCalls : public TargetReportFixture {
protected:
    void SetUp() override {
        // Has to run before the lines below: a reset of the options after them would switch the
        // channels off again.
        TargetReportFixture::SetUp();
        // Short texts keep the column headers within ten characters. A map insert leaves an entry
        // that is already there unchanged, so a text set by the base fixture would win over one
        // given here.
        overrides.insert({{"Routine.LabelTage", "Tage"},
                          {"Routine.LabelStd", "Std"},
                          {"Routine.LabelMin", "Min"},
                          {"Routine.Label2WayStd", "Std"},
                          {"Routine.Label2WayMin", "Min"},
                          {"Routine.Label2WaySek", "Sek"},
                          {"Routine.LabelInterv", "Intervall"},
                          {"Routine.LabelMinimum", "min"},
                          {"Routine.LabelMaximum", "max"},
                          {"Routine.LabelDauer", "Zeile"},
                          {"Routine.LabelVerz", "Verz"},
                          {"Routine.LabelRNSLNb", "LiNr"},
                          {"Routine.LabelStoe1Weg", "Stoerung %1"},
                          {"Routine.LabelStoe2Weg", "Stoerung %1/%2"},
                          {"MainForm.QXTYP_ISDN", "ISDN"},
                          {"MainForm.QXTYP_GSM", "GSM"},
                          {"MainForm.QXTYP_IP", "IP"}});
        options.NslChannelOn = 1;
        options.SmsChannelOn = 1;
        // Starts at 2; the tests that expect a voice block set it to 1 first.
        options.VoiceChannelOn = 2;
    }

    static std::string Time(const std::string& hour, const std::string& minute, const std::string& days) {
        // The ten leading blanks fill the column under "Tage", so that hour and minute stand under
        // "Std" and "Min". The weekday names follow without padding.
        return Spaces(10) + Pad(hour, 10) + Pad(minute, 10) + days;
    }
    static std::string Interval(const std::string& d, const std::string& h, const std::string& m) {
        return Pad(d, 10) + Pad(h, 10) + Pad(m, 10);
    }
    static std::string Window(const std::string& h, const std::string& m, const std::string& lo,
                              const std::string& hi) {
        // The minute takes 20 characters because the row has no value for the "Intervall" column
        // of FaultHeader; the two limits then land under "min" and "max".
        return Pad(h, 10) + Pad(m, 20) + Pad(lo, 10) + Pad(hi, 10);
    }
    static std::string ScheduleHeader(std::size_t indent) {
        return Spaces(indent) + Pad("Tage", 10) + Pad("Std", 10) + Pad("Min", 10);
    }
    static inline const std::string FaultHeader =
        Spaces(38) + Pad("Std", 10) + Pad("Min", 10) + Pad("Intervall", 10) + Pad("min", 10) + Pad("max", 10);
    static inline const std::string NslHeading = "Routine.LabelRoutine Report.NslCfg";
    static inline const std::string KwodHeading = "FrameStoerRufKWOD.LabelStoerRufKWOD";

    // The lines of a fault-call record with empty rows 2-4.
    static std::vector<std::string> FaultRecord(const std::string& firstRow, const std::string& delay,
                                                const std::string& oneTarget, const std::string& line,
                                                const std::string& targets) {
        // Ten lines, with the time rows at index 0 to 3. A test that needs another value in a
        // later row replaces that line by its index. Labels such as "Verz min - max" are put
        // together from several of the overridden texts.
        return {Row("Zeile1", NslField, firstRow),
                Row("Zeile2", NslField, Window("0", "0", "0", "0")),
                Row("Zeile3", NslField, Window("0", "0", "0", "0")),
                Row("Zeile4", NslField, Window("0", "0", "0", "0")),
                "",
                Row("Verz min - max", NslField, delay),
                Row("Routine.LabelAnEine", NslField, oneTarget),
                Row("LiNr", NslField, line),
                "",
                Row("Routine.LabelZieleRoutine", NslField, targets)};
    }
};

// An NSL record is listed when it has a target, under its table index plus one, so indexes 1 and 3
// appear as "2" and "4". The complete block is compared, which also fixes the order of the option
// lines and the empty lines between them.
TEST_F(RoutineCalls, NslRecordsInUseWithTimesWeekdaysAndTheirOptions) {
    image->SystemFlagsTail.PanelInterface = 1;
    options.SysMsgLineNumbers = 1;
    RoutineNslCall& unused = image->RoutineNslTable[0];
    // Start time and interval without a target do not make a record count as used, so no "1" may
    // appear in the block.
    unused.StartHour = 5;
    unused.IntervalDays = 3;
    RoutineNslCall& call = image->RoutineNslTable[1];
    // The start time is stored one higher than it is printed: 9 and 31 give 8 and 30. A stored 0
    // also prints as 0, as the record "4" shows, so the subtraction must not go below zero.
    call.StartHour = 9;
    call.StartMinute = 31;
    // Only the value 1 selects a day. The 2 in the sixth place must not print "Routine.CheckBox6",
    // which leaves days 1, 3 and 7.
    const std::int32_t weekdays[7] = {1, 0, 1, 0, 0, 2, 1};
    std::copy(std::begin(weekdays), std::end(weekdays), call.Weekdays);
    call.IntervalDays = 1;
    call.IntervalHours = 2;
    call.IntervalMinutes = 3;
    call.LeadTime = 15;
    call.PanelTrigger = 1;
    call.CallBack = 1;
    // Any value but 1 has to read as off here too: 2 is expected as "nein".
    call.Alternating = 2;
    call.LineNumber = 42;
    call.AllTargets = 1;
    call.Targets[0] = 3;
    // A single target in a later slot is enough to list the record. The list form drops empty
    // slots, so the line reads "8/" without placeholders.
    image->RoutineNslTable[3].Targets[7] = 8;
    EXPECT_THAT(Block(Write().Lines, NslHeading),
                ElementsAreArray(std::vector<std::string>{
                    Heading(NslHeading),
                    ScheduleHeader(38),
                    "",
                    "2",
                    Row("Routine.LabelAuslZeit1", NslField,
                        Time("8", "30", "Routine.CheckBox1 ; Routine.CheckBox3 ; Routine.CheckBox7 ; ")),
                    "",
                    Row("Routine.LabelInterv1", NslField, Interval("1", "2", "3")),
                    "",
                    Row("Routine.LabelVorl", NslField, "15"),
                    Row("Routine.ChBoxAbi", NslField, "ja"),
                    Row("Routine.ChBoxAbs", NslField, "nein"),
                    Row("Report.RRuf", NslField, "ja"),
                    Row("Routine.ChBoxAltern", NslField, "nein"),
                    Row("Report.LiNr", NslField, "42"),
                    Row("Routine.LabelAnEine", NslField, "ja"),
                    "",
                    Row("Routine.LabelZieleRoutine", NslField, "3/"),
                    "",
                    "4",
                    Row("Routine.LabelAuslZeit1", NslField, Time("0", "0", "")),
                    "",
                    Row("Routine.LabelInterv1", NslField, Interval("0", "0", "0")),
                    "",
                    Row("Routine.LabelVorl", NslField, "0"),
                    Row("Routine.ChBoxAbi", NslField, "nein"),
                    Row("Routine.ChBoxAbs", NslField, "nein"),
                    Row("Report.RRuf", NslField, "nein"),
                    Row("Routine.ChBoxAltern", NslField, "nein"),
                    Row("Report.LiNr", NslField, "0"),
                    Row("Routine.LabelAnEine", NslField, "nein"),
                    "",
                    Row("Routine.LabelZieleRoutine", NslField, "8/"),
                    "",
                    BlockEnd,
                    "",
                }));
}

// Covers which label the panel line gets, when the line number is left out, and how the target
// line changes with feature bit 0x01.
TEST_F(RoutineCalls, PanelLineLineNumberAndTargetListForm) {
    RoutineNslCall& call = image->RoutineNslTable[0];
    call.PanelTrigger = 1;
    call.Targets[0] = 3;
    struct Case {
        int panelInterface;
        int panelVariant;
        int gmaVariant;
        std::string key; // empty: no panel line
    };
    // PanelInterface wins over PanelVariant, as the first case sets both. Without it, variants 1
    // and 2 have labels of their own, and variant 0 with a set GmaVariant falls back to the
    // general one. Each case sets all three words, so nothing carries over from the case before.
    for (const Case& c : std::vector<Case>{{1, 1, 1, "ChBoxAbi"},
                                           {0, 1, 1, "ChBoxGMAHager"},
                                           {0, 2, 1, "ChBoxGMADaitem"},
                                           {0, 0, 2, "ChBoxGMA"},
                                           {0, 3, 0, ""}}) {
        image->SystemFlagsTail.PanelInterface = c.panelInterface;
        image->SystemTypeWords.PanelVariant = c.panelVariant;
        image->SystemTypeWords.GmaVariant = c.gmaVariant;
        const auto block = Block(Write().Lines, NslHeading);
        // Stops the test before the index below could run past a block that came out too short.
        ASSERT_GE(block.size(), 11U) << c.key;
        // Index 9 follows heading, header, empty line, number, start time, empty line, interval,
        // empty line and lead time. If the panel line is missing, the next option moves up into
        // its place, which is what the last case expects.
        EXPECT_EQ(block[9], c.key.empty() ? Row("Routine.ChBoxAbs", NslField, "nein")
                                          : Row("Routine." + c.key, NslField, "ja"))
            << c.key;
        // SysMsgLineNumbers is not set in this test, so the line number must be missing whichever
        // panel label is used.
        EXPECT_TRUE(LineStartingWith(block, "Report.LiNr").empty()) << c.key;
    }
    // With this bit the NSL target line becomes positional: six places, and a "-" for an empty
    // one.
    options.FeatureBits = 0x01;
    // Slot 6 lies behind the six places shown. The record still counts as used and is listed, but
    // its line holds six dashes.
    image->RoutineNslTable[2].Targets[6] = 4;
    const auto block = Block(Write().Lines, NslHeading);
    EXPECT_TRUE(Contains(block, Row("Routine.LabelZieleRoutine", NslField, "3/-/-/-/-/-/")));
    EXPECT_TRUE(Contains(block, Row("Routine.LabelZieleRoutine", NslField, "-/-/-/-/-/-/")));
}

// SMS and voice records use the narrower label column, have no line number row and keep the
// compact target list although bit 0x01 is set.
TEST_F(RoutineCalls, SmsAndVoiceRecordsInTheListForm) {
    options.FeatureBits = 0x01;
    options.VoiceChannelOn = 1;
    image->SystemTypeWords.PanelVariant = 2;
    image->RoutineNslTable[0].Targets[0] = 1; // the NSL block before them sets its own width
    RoutineSmsCall& sms = image->RoutineSmsTable[0];
    SetText(sms.SmsText, "Routine OK");
    // The smallest stored start, 1 and 1, prints as 0 and 0.
    sms.StartHour = 1;
    sms.StartMinute = 1;
    std::fill(std::begin(sms.Weekdays), std::end(sms.Weekdays), 1);
    sms.Targets[0] = 2;
    sms.Targets[1] = 1;
    RoutineVoiceCall& voice = image->RoutineVoiceTable[2];
    SetText(voice.AnnouncementName, "-----");
    // Interval and lead time are printed as stored, 59 and 999; only the start time is shifted by
    // one.
    voice.IntervalMinutes = 59;
    voice.LeadTime = 999;
    voice.SwitchOff = 1;
    // The compact list reaches up to slot 11, where the positional form of the NSL block ends
    // after six places.
    voice.Targets[11] = 32;
    const std::vector<std::string> lines = Write().Lines;
    // The separator also follows the last day, so the trailing blank belongs to the expected text.
    const std::string allDays =
        "Routine.CheckBox1 ; Routine.CheckBox2 ; Routine.CheckBox3 ; Routine.CheckBox4 ; "
        "Routine.CheckBox5 ; Routine.CheckBox6 ; Routine.CheckBox7 ; ";
    EXPECT_THAT(Block(lines, "Routine.LabelRoutine Report.SmsCfg"),
                ElementsAre(Heading("Routine.LabelRoutine Report.SmsCfg"), ScheduleHeader(28), "", "1",
                            Row("Routine.LabelAuslZeit1", ChannelField, Time("0", "0", allDays)),
                            Row("Routine.LabelInterv1", ChannelField, Interval("0", "0", "0")), "",
                            Row("Routine.LabelVorl", ChannelField, "0"),
                            Row("Routine.ChBoxGMADaitem", ChannelField, "nein"),
                            Row("Routine.ChBoxAbs", ChannelField, "nein"),
                            Row("Report.RRuf", ChannelField, "nein"),
                            Row("Routine.ChBoxAltern", ChannelField, "nein"),
                            Row("Report.SmsTxt", ChannelField, "Routine OK"),
                            Row("Routine.LabelAnEine", ChannelField, "nein"), "",
                            Row("Routine.LabelZieleRoutine", ChannelField, "2/1/"), BlockEnd, ""));
    EXPECT_THAT(
        Block(lines, "Routine.LabelRoutine Report.VoiceCfg"),
        ElementsAre(
            Heading("Routine.LabelRoutine Report.VoiceCfg"), ScheduleHeader(28), "", "3",
            Row("Routine.LabelAuslZeit1", ChannelField, Time("0", "0", "")),
            Row("Routine.LabelInterv1", ChannelField, Interval("0", "0", "59")), "",
            Row("Routine.LabelVorl", ChannelField, "999"),
            Row("Routine.ChBoxGMADaitem", ChannelField, "nein"), Row("Routine.ChBoxAbs", ChannelField, "ja"),
            Row("Report.RRuf", ChannelField, "nein"), Row("Routine.ChBoxAltern", ChannelField, "nein"),
            Row("Report.VoTxt", ChannelField, "-----"), Row("Routine.LabelAnEine", ChannelField, "nein"), "",
            Row("Routine.LabelZieleRoutine", ChannelField, "32/"), BlockEnd, ""));
}

// The fault block for the transmission paths depends on both the TwoWayRoutineOn switch and a
// target. Its heading names the paths that belong to ConfigType.
TEST_F(RoutineCalls, PathFaultCallWithItsTimeRowsDelayAndPathNames) {
    options.TwoWayRoutineOn = 1;
    image->SystemTypeWords.ConfigType = 1;
    FaultCallRecord& call = image->RoutineTwoWayRecord;
    call.Window[0] = {8, 30, 5, 10};
    // Fault rows print their stored values unchanged: 99 stays 99, and the 8 and 30 above are not
    // lowered by one as a routine start time is.
    call.Window[1] = {99, 99, 0, 0};
    call.DelayMin = 2;
    call.DelayMax = 5;
    call.DelayUnit = 1;
    call.AllTargets = 1;
    call.LineNumber = 7;
    call.Targets[0] = 1;
    call.Targets[1] = 2;
    std::vector<std::string> expected{Heading("Stoerung ISDN/GSM"), FaultHeader, ""};
    const auto record = FaultRecord(Window("8", "30", "5", "10"), "2 - 5 (Min)", "ja", "7", "1/2/");
    expected.insert(expected.end(), record.begin(), record.end());
    // Heading, header and empty line take index 0 to 2, so the second row of the record is at
    // index 4.
    expected[4] = Row("Zeile2", NslField, Window("99", "99", "0", "0"));
    expected.insert(expected.end(), {BlockEnd, ""});
    EXPECT_THAT(Block(Write().Lines, "Stoerung ISDN/GSM"), ElementsAreArray(expected));

    // One-path heading, seconds and the positional form.
    image->SystemTypeWords.ConfigType = 3;
    // The unit word picks the text in brackets: 1 gave "(Min)", 0 gives "(Sek)".
    call.DelayUnit = 0;
    options.FeatureBits = 0x01;
    const auto block = Block(Write().Lines, "Stoerung IP");
    EXPECT_TRUE(Contains(block, Row("Verz min - max", NslField, "2 - 5 (Sek)")));
    EXPECT_TRUE(Contains(block, Row("Routine.LabelZieleRoutine", NslField, "1/2/-/-/-/-/")));

    // Filled time rows alone do not bring up the block once the last target is gone.
    std::fill(std::begin(call.Targets), std::end(call.Targets), 0);
    EXPECT_THAT(Block(Write().Lines, "Stoerung IP"), IsEmpty());
    // A target is put back before the switch goes off; otherwise the next check would only repeat
    // the one before.
    call.Targets[11] = 1;
    options.TwoWayRoutineOn = 0;
    EXPECT_THAT(Block(Write().Lines, "Stoerung IP"), IsEmpty());
}

// Here the first time row decides whether a record is listed, not its targets. Numbers stay those
// of the table, so the list starts at 2 when the first record is skipped.
TEST_F(RoutineCalls, KwodRecordsWithoutAFirstRowAreSkipped) {
    // Bit 0x20 brings up the block. Bit 0x01 is set as well to show that the target list stays
    // compact here.
    options.FeatureBits = 0x21;
    FaultCallRecord* calls = image->FaultCallTable;
    // The fourth value alone does not count, so this record is skipped in spite of its target.
    calls[0].Window[0] = {0, 0, 0, 9};
    calls[0].Targets[0] = 1;
    // The first value is enough, even with no target; the target line then stays empty.
    calls[1].Window[0] = {99, 0, 0, 0};
    calls[1].KwodTarget = 4;
    // The third value is enough too. Its targets in slots 0 and 2 print as "5/6/", with no mark
    // for the gap.
    calls[2].Window[0] = {0, 0, 1, 0};
    calls[2].Targets[0] = 5;
    calls[2].Targets[2] = 6;
    calls[2].LineNumber = 12;
    calls[4].Window[0] = {1, 1, 1, 1}; // room nothing writes
    std::vector<std::string> expected{Heading(KwodHeading), FaultHeader, "",
                                      Row("2: FrameStoerRufKWOD.LabelKWOD", NslField, "4")};
    const auto second = FaultRecord(Window("99", "0", "0", "0"), "0 - 0 (Sek)", "nein", "0", "");
    expected.insert(expected.end(), second.begin(), second.end());
    // The empty line comes before a record and not after it, so none stands between the last
    // target line and the end of the block.
    expected.insert(expected.end(), {"", Row("3: FrameStoerRufKWOD.LabelKWOD", NslField, "0")});
    const auto third = FaultRecord(Window("0", "0", "1", "0"), "0 - 0 (Sek)", "nein", "12", "5/6/");
    expected.insert(expected.end(), third.begin(), third.end());
    expected.insert(expected.end(), {BlockEnd, ""});
    EXPECT_THAT(Block(Write().Lines, KwodHeading), ElementsAreArray(expected));

    // With no record left, heading and header still appear, unlike in the NSL block, which needs a
    // used record. The empty line after the header goes away with the records.
    calls[1].Window[0] = {};
    calls[2].Window[0] = {};
    EXPECT_THAT(Block(Write().Lines, KwodHeading),
                ElementsAre(Heading(KwodHeading), FaultHeader, BlockEnd, ""));
    options.FeatureBits = 0x01;
    EXPECT_THAT(Block(Write().Lines, KwodHeading), IsEmpty());
}

// Shows which switch hides which of the five blocks. All records are filled once at the start, so
// a missing block comes from a switch and not from missing data.
TEST_F(RoutineCalls, ChannelWordsSelectionAndAlarmBoxMode) {
    options.TwoWayRoutineOn = 1;
    options.FeatureBits = 0x20;
    options.VoiceChannelOn = 1;
    image->RoutineNslTable[0].Targets[0] = 1;
    image->RoutineTwoWayRecord.Targets[0] = 1;
    image->RoutineSmsTable[3].Targets[0] = 1;
    image->RoutineVoiceTable[1].Targets[0] = 1;
    const std::array<std::string, 5> headings{NslHeading, "Stoerung ISDN/ISDN", KwodHeading,
                                              "Routine.LabelRoutine Report.SmsCfg",
                                              "Routine.LabelRoutine Report.VoiceCfg"};
    // ConfigType is still 0 here, for which "Stoerung ISDN/ISDN" is expected. Without this entry
    // QXTYP_X31 would carry its own key as text.
    overrides["MainForm.QXTYP_X31"] = "ISDN";
    // Captures by reference, so each call writes a new report from the current options and
    // selection. The results stand in the order of the headings.
    const auto shown = [&] {
        const std::vector<std::string> lines = Write().Lines;
        std::array<bool, 5> result{};
        for (std::size_t k = 0; k < headings.size(); ++k) {
            result[k] = !Block(lines, headings[k]).empty();
        }
        return result;
    };
    EXPECT_THAT(shown(), ElementsAre(true, true, true, true, true));
    // The two channel words hide only their own block; both fault blocks stay although the NSL
    // channel is off.
    options.NslChannelOn = 0;
    options.VoiceChannelOn = 0;
    EXPECT_THAT(shown(), ElementsAre(false, true, true, true, false));
    options.NslChannelOn = 1;
    options.VoiceChannelOn = 1;
    main.GofDeviceType = true;
    // The NSL entry hides the two fault blocks along with the NSL block. Voice has no entry and
    // stays visible, so a missing key means shown.
    selection = "Rep_FrameRoutineNsl=0\r\nRep_FrameRoutineSms=1\r\n";
    EXPECT_THAT(shown(), ElementsAre(false, false, false, true, true));
    selection = "Rep_FrameRoutineSms=0\r\n";
    EXPECT_THAT(shown(), ElementsAre(true, true, true, false, true));
    // The selection file of the last write stays in the directory. It has no effect because
    // GofDeviceType is switched off as well.
    selection.reset();
    main.GofDeviceType = false;
    // Overrides everything else: channels, feature bit and records are still set, and none of the
    // blocks may appear.
    main.AlarmBoxMode = true;
    EXPECT_THAT(shown(), ElementsAre(false, false, false, false, false));
}

} // namespace
