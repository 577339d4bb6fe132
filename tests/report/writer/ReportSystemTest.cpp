/*
 * Checks the system block of the report and the special-function lines that can follow it. A test
 * sets words in the image, the options and the main-form state and has the whole report written;
 * SystemLines then cuts out the block by position, and AfterSystem takes what stands between it
 * and the next heading. Labels fill a field of 45 characters, or 25 when the block is deselected
 * or written in alarm-box mode. State persists over the Write() calls of a test, so loops have to
 * overwrite what the previous case left.
 */
#include "tests/report/writer/SystemReportFixture.h"

#include <climits>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Lines that stand ahead of the system block, or of the announcement list when there is one.
// SystemLines counts them off because a deselected block has no heading to search for, so a change
// in the length of the general block has to be followed here.
constexpr std::size_t GeneralBlockLines = 7;

class SystemBlock : public SystemReportFixture {
protected:
    // The system block: from the end of the general block (and announcement list) to its block end and the
    // empty line after it.
    static std::vector<std::string> SystemLines(const std::vector<std::string>& lines) {
        auto begin = lines.begin() + GeneralBlockLines;
        if (*begin == Heading("Report.CfgAnsagen")) {
            // The announcement list ends with BlockEnd and an empty line, hence the 2. Without
            // this step the next search would stop at the end of that list and return it as the
            // system block.
            begin = std::find(begin, lines.end(), BlockEnd) + 2;
        }
        const auto end = std::find(begin, lines.end(), BlockEnd);
        return {begin, end + 2};
    }
    // The lines between the system block and the next block.
    static std::vector<std::string> AfterSystem(const std::vector<std::string>& lines) {
        const auto system = SystemLines(lines);
        // The block is looked up again as a run of lines, since SystemLines returns a copy whose
        // iterators do not belong to this vector. Its size then leads to the first line after it.
        const auto begin = std::search(lines.begin(), lines.end(), system.begin(), system.end()) +
                           static_cast<std::ptrdiff_t>(system.size());
        // A line of dashes marks the next heading. The heading of the special-function lines is
        // passed over because those lines are the part looked for; if no other heading follows,
        // the rest of the report is returned.
        const auto end = std::find_if(begin, lines.end(), [](const std::string& line) {
            return line.starts_with(Dashes(40)) && line != Heading("FrameSystem.LabelSoFkt");
        });
        return {begin, end};
    }
    // Writes the report anew at each call, so changes made to the image or the options since the
    // last call show.
    std::vector<std::string> System() { return SystemLines(Write().Lines); }

    void Deselect() {
        main.GofDeviceType = true;
        selection = "Rep_FrameSystem=0\r\n";
    }
};

TEST_F(SystemBlock, EveryPartOfASelectedBlock) {
    // Type 1, set below, makes ISDN the first and GSM the second path. The label of the second
    // path holds %2 twice and keeps the second one, which gives "Weg GSM (%2)".
    overrides.insert({{"MainForm.QXTYP_ISDN", "ISDN"},
                      {"MainForm.QXTYP_GSM", "GSM"},
                      {"FrameSystem.ChBoxWeg1", "Weg %1"},
                      {"FrameSystem.ChBoxWeg2", "Weg %2 (%2)"},
                      {"FrameSystem.ChBoxWeg1u2", "%1 und %2"},
                      {"FrameSystem.LabelPSumDelay", "Verz."},
                      {"FrameSystem.LabelBgAktiv", "aktiv"},
                      {"FrameSystem.LabelSU_ML", "SU/ML"},
                      {"FrameSystem.LabelS1Erw", "Platz"},
                      {"ZusatzBg.TYP_PYV4", "PYV4"},
                      {"ZusatzBg.TYP_RUJ", "RUJ"}});
    image->SystemTypeWords.ConfigType = 1;
    image->SystemTypeWords.ConfigSubType = 2;
    main.PppFlag = true;
    options.NslChannelOn = 1;
    // A word of 2 prints "nein" for the voice channel, and so does TrennenR_Voice below, yet the
    // rows from LabelZielWWCnt to LabelDtmfWaitIn are still written.
    options.VoiceChannelOn = 2;
    options.NakPort = 1;
    options.LineFunctionOption = 1;
    SystemWordsB& b = image->SystemWordsB;
    b.TrennenL_NSL = 1;
    b.TrennenS_SMS = 1;
    b.TrennenR_Voice = 2;
    b.RemoteTime = 30;
    b.TrennenPPP = 1;
    SystemSettings& s = image->SystemSettings;
    // The words of COM2, COM3 and COM4 feed the rows LabelErw1, LabelErw2 and LabelErw3. 9 has no
    // name and prints as "**".
    s.Com2Function = 3;
    s.Com3Function = 4;
    s.Com4Function = 9;
    image->BoardSlotTable[0].BoardType = 1;
    // As the expected rows show, the second value is the active flag, the third SU/ML and the last
    // the board code: {0, 1, 0, 4} gives "PYV4     aktiv:ja", and the third value of slot 2 adds
    // "SU/ML:ja". Slots 3 and 4, left untouched, print no row.
    image->BoardSlotTable[1] = {0, 1, 0, 4};
    image->BoardSlotTable[2] = {0, 0, 1, 2};
    image->BoardSlotTable[5] = {0, 0, 0, 13};
    s.SpgStoer = 1;
    s.Ubertragung = 1;
    image->SystemFlagsTail.VdsCode = 0x50;
    // The code is the first two characters of an entry. 0x50 matches entries 3 and 12 and the
    // later one wins, so the row reads "Sabotage"; "5A" does not match.
    main.VdsTypeList.fill("**");
    main.VdsTypeList[3] = "50 Einbruch";
    main.VdsTypeList[12] = "50 Sabotage";
    main.VdsTypeList[13] = "5A Anderes";
    s.PQuittSchaltz = 5;
    s.ZeitBisStoe = 120;
    s.SumWeg1 = 1;
    // A delay is printed even when its flag is not set: the GSM row reads "nein    Verz.:20".
    s.SumDelayWay1 = 10;
    s.SumDelayWay2 = 20;
    s.Key = 1;
    s.KeyValue = 3;
    image->NslTargetTable[0].TargetKind = 2;
    image->NslTargetTable[3].TargetKind = 3;
    s.ZielRNrTestValue = 7;
    s.SumTfr = 1;
    s.Sabo = 1;
    s.WLokal = 1;
    s.ZielWWCnt = 3;
    s.RetryCnt = 2;
    s.DelayStart = 5;
    s.DelayRetry = 150;
    s.DelayEinzel = 1234;
    s.DtmfEingabePause = 4;
    s.DtmfWaitOut = 6;
    s.DtmfWaitIn = 8;
    s.UseGsm = 1;
    const auto channel = [](const std::string& key, const std::string& value) {
        return ReportWriter::Cell("FrameSystem." + key, 45) + " : " + value;
    };
    const auto row = [](const std::string& label, const std::string& value) { return Row(label, 45, value); };
    const auto system = [&row](const std::string& key, const std::string& value) {
        return row("FrameSystem." + key, value);
    };
    // The values "ja      " and "nein    " of two sum rows keep their trailing blanks, because the
    // flag fills eight columns even when no delay follows. In the key with \xf6 the escape stands
    // for one byte and ends before the r, which is no hexadecimal digit.
    const std::vector<std::string> expected{
        Heading("FrameSystem.LabelSystem"),
        "FrameSystem.LabelMeldung",
        channel("CBoxMeldungNsl", "ja"),
        channel("CBoxMeldungSMS", "nein"),
        channel("CBoxMeldungVoice", "nein"),
        "",
        "FrameSystem.LabelTrennen",
        channel("CBoxTrennenL_NSL", "ja"),
        channel("CBoxTrennenL_SMS", "nein"),
        channel("CBoxTrennenL_Voice", "nein"),
        channel("CBoxTrennenS_NSL", "nein"),
        channel("CBoxTrennenS_SMS", "ja"),
        channel("CBoxTrennenS_Voice", "nein"),
        channel("CBoxTrennenR_NSL", "nein"),
        channel("CBoxTrennenR_SMS", "nein"),
        channel("CBoxTrennenR_Voice", "nein"),
        channel("CBoxTrennenPPP", "ja"),
        system("LabelRemoteTime", "30"),
        "",
        "FrameSystem.GroupBoxCom",
        system("LabelErw1", "FrameSystem.Com_Gsm"),
        system("LabelErw2", "FrameSystem.Com_Serial"),
        system("LabelErw3", "**"),
        "",
        system("LabelErw", "Erweiterung.EW_NONE"),
        row("Platz1", "PYV4     aktiv:ja"),
        row("Platz2", "RUJ      aktiv:nein      SU/ML:ja"),
        row("Platz5", "**       aktiv:nein"),
        "",
        system("LabelSpgStoer", "FrameSystem.SpgStoerStandard"),
        system("LabelUeberTragung", "FrameSystem.UeberTrgfortl"),
        system("LabelMeldgSabo", "Sabotage"),
        system("LabelQuittPortFkt", "FrameSystem.QuittPNegativ"),
        system("LabelSchaltzeit", "5"),
        system("LabelZeitBisStoe", "120"),
        "",
        system("GroupBoxPSumm", ""),
        row("Weg ISDN", "ja      Verz.:10"),
        row("Weg GSM (%2)", "nein    Verz.:20"),
        row("ISDN und GSM", "nein    Verz.:0"),
        system("ChBoxNetz", "nein    Verz.:0"),
        system("ChBoxBatt", "nein    Verz.:0"),
        system("ChBoxS1", "nein    Verz.:0"),
        system("ChBoxKey", "ja      Verz.:3"),
        system("CBoxZielRNrTest", "nein    Verz.:7"),
        system("ChBoxTfr", "ja"),
        system("ChBoxSumLiSt\xf6r", "ja      "),
        system("ChBoxSumRuhe", "nein    "),
        "",
        system("GroupBoxAutoFkt", ""),
        system("ChBoxWLokal", "ja"),
        system("ChBoxWRemote", "nein"),
        "",
        system("LabelZielWWCnt", "3"),
        system("LabelRetryCnt", "2"),
        system("LabelDelayStart", "00,5"),
        system("LabelDelayRetry", "15,0"),
        system("LabelDelayEinzel", "123,4"),
        system("LabelDtmfEingabePause", "4"),
        system("LabelDtmfWaitOut", "6"),
        system("LabelDtmfWaitIn", "8"),
        system("ChBoxUseGsm", "ja"),
        BlockEnd,
        "",
    };
    const ReportResult result = Write();
    EXPECT_THAT(SystemLines(result.Lines), ElementsAreArray(expected));
    EXPECT_THAT(AfterSystem(result.Lines), IsEmpty());
}

TEST_F(SystemBlock, LinesThatFollowTheConfigurationType) {
    // The label of the first path is given both placeholders, so a single row shows the names of
    // both paths, such as "I/G" for type 1.
    overrides.insert({{"FrameSystem.ChBoxWeg1", "%1/%2"},
                      {"MainForm.QXTYP_ISDN", "I"},
                      {"MainForm.QXTYP_X31", "X"},
                      {"MainForm.QXTYP_GSM", "G"},
                      {"MainForm.QXTYP_IP", "IP"},
                      {"MainForm.QXTYP_PSTN", "P"},
                      {"MainForm.QXTYP_GPRS", "GP"},
                      {"MainForm.QXTYP_UMTS", "U"}});
    struct Case {
        int type;
        std::size_t channelLines; // channel and disconnect lines
        bool pppLine;
        std::string com2; // COM2 use word 3
        bool busLine;     // the "LabelErw" line
        std::string paths;
        bool twoPathLines;
        std::string secondPathKey; // empty: no second-path line
    };
    // Twelve channel lines are three message lines and nine disconnect lines; types 3 and 9 keep
    // just the three. Types without a second path print "----" for it and lose the ChBoxWeg2 and
    // ChBoxWeg1u2 rows. COM2 word 3 reads as GPRS for types 7 and 8 and as UMTS for type 11, which
    // also has no bus line.
    const std::vector<Case> cases{
        {0, 12, true, "Com_Gsm", true, "I/X", true, ""},
        {1, 12, true, "Com_Gsm", true, "I/G", true, "ChBoxUseGsm"},
        {2, 12, true, "Com_Gsm", true, "I/IP", true, ""},
        {3, 3, true, "Com_Gsm", true, "IP/G", true, ""},
        {4, 12, true, "Com_Gsm", true, "P/G", true, "ChBoxUsePSTNGsm"},
        {5, 12, true, "Com_Gsm", true, "P/IP", true, ""},
        {6, 12, true, "Com_Gsm", true, "P/----", false, ""},
        {7, 12, false, "Com_GPRS", true, "IP/GP", true, ""},
        {8, 12, false, "Com_GPRS", true, "I/GP", true, ""},
        {9, 3, false, "Com_Gsm", true, "IP/----", false, ""},
        {10, 12, true, "Com_Gsm", true, "G/----", false, ""},
        {11, 12, true, "Com_UMTS", false, "U/G", true, ""},
    };
    main.PppFlag = true;
    image->SystemSettings.Com2Function = 3;
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        const auto lines = System();
        const auto has = [&lines](const std::string& line) { return Count(lines, line) == 1; };
        const auto startsWith = [&lines](const std::string& prefix) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&prefix](const std::string& line) { return line.starts_with(prefix); });
        };
        // The PPP line shares the CBoxTrennen prefix and would be counted as a disconnect line, so
        // it is taken off again: type 1 finds 13 lines and leaves 12.
        EXPECT_EQ(startsWith("FrameSystem.CBoxMeldung") + startsWith("FrameSystem.CBoxTrennen") -
                      (c.pppLine ? 1 : 0),
                  static_cast<std::ptrdiff_t>(c.channelLines))
            << c.type;
        EXPECT_EQ(startsWith("FrameSystem.CBoxTrennenPPP"), c.pppLine ? 1 : 0) << c.type;
        EXPECT_EQ(has("FrameSystem.LabelTrennen"), c.channelLines == 12) << c.type;
        EXPECT_TRUE(has(Row("FrameSystem.LabelErw1", 45, "FrameSystem." + c.com2))) << c.type;
        EXPECT_EQ(has(Row("FrameSystem.LabelErw", 45, "Erweiterung.EW_NONE")), c.busLine) << c.type;
        EXPECT_TRUE(has(Row(c.paths, 45, "nein    FrameSystem.LabelPSumDelay:0"))) << c.type;
        EXPECT_EQ(startsWith("FrameSystem.ChBoxWeg2"), c.twoPathLines ? 1 : 0) << c.type;
        EXPECT_EQ(startsWith("FrameSystem.ChBoxWeg1u2"), c.twoPathLines ? 1 : 0) << c.type;
        EXPECT_EQ(startsWith("FrameSystem.ChBoxUse"), c.secondPathKey.empty() ? 0 : 1) << c.type;
        if (!c.secondPathKey.empty()) {
            EXPECT_TRUE(has(Row("FrameSystem." + c.secondPathKey, 45, "nein"))) << c.type;
        }
    }
    // UMTS with an unused COM2 names the unused port.
    image->SystemSettings.Com2Function = 0;
    // ConfigType is still 11 from the last case of the loop; a case added behind it in the table
    // would change what is tested here.
    EXPECT_EQ(Count(System(), Row("FrameSystem.LabelErw1", 45, "FrameSystem.Com_Keine")), 1U);
}

// With the block deselected or in alarm-box mode the lines marked always stay, in a 25-character field.
TEST_F(SystemBlock, LinesMarkedAlwaysStayWhenDeselectedOrInAlarmBoxMode) {
    image->SystemTypeWords.PanelVariant = 2;
    image->SystemTypeWords.GmaVariant = 1;
    image->BoardSlotTable[1].BoardType = 4;
    image->SystemFlagsTail.VdsCode = 0x3C;
    options.VoiceChannelOn = 1;
    // In a selected block these two settings go with the LabelSchaltzeit and CBoxTrennenPPP rows.
    // The expected lines for alarm-box mode hold neither, so that mode has to suppress them in
    // spite of the settings.
    options.NakPort = 1;
    main.PppFlag = true;
    options.DeviceFamily = 2;
    const auto row = [](const std::string& key, const std::string& value) {
        return Row("FrameSystem." + key, 25, value);
    };
    const std::vector<std::string> variants{row("LabelGMA", "DaitemErweiterung.Daitem1"),
                                            row("LabelGMA", "VdS2465Erweiterung.VdS2465_1"), ""};
    const std::vector<std::string> voice{row("LabelZielWWCnt", "0"),      row("LabelRetryCnt", "0"),
                                         row("LabelDelayStart", "00,0"),  row("LabelDelayRetry", "00,0"),
                                         row("LabelDelayEinzel", "00,0"), row("LabelDtmfEingabePause", "0"),
                                         row("LabelDtmfWaitOut", "0"),    row("LabelDtmfWaitIn", "0")};
    for (int type = 0; type < 12; ++type) {
        image->SystemTypeWords.ConfigType = type;
        const std::string weg1 = row("ChBoxWeg1", "nein    FrameSystem.LabelPSumDelay:0");
        const std::string lan2 = row("ChBoxLan2", "nein    FrameSystem.LabelPSumDelay:0");
        // The type decides here because the device family is 2 and subtype 4 is not set; with
        // subtype 4 the row also appears for type 10.
        const bool lan2Line = type != 10 && type != 11;
        const std::string second = type == 1   ? row("ChBoxUseGsm", "nein")
                                   : type == 4 ? row("ChBoxUsePSTNGsm", "nein")
                                               : std::string();

        // Alarm-box mode, selected or not: the always lines and nothing else.
        std::vector<std::string> expected = variants;
        expected.push_back(row("LabelMeldgSabo", "3C"));
        expected.push_back("");
        expected.push_back(weg1);
        if (lan2Line) {
            expected.push_back(lan2);
        }
        expected.insert(expected.end(), voice.begin(), voice.end());
        if (!second.empty()) {
            expected.push_back(second);
        }
        expected.push_back(BlockEnd);
        expected.push_back("");
        main.AlarmBoxMode = true;
        for (const bool deselected : {false, true}) {
            // Both rounds expect the same lines, because alarm-box mode already leaves out
            // whatever deselecting the block would remove.
            main.GofDeviceType = deselected;
            selection = deselected ? std::optional<std::string>("Rep_FrameSystem=0\r\n") : std::nullopt;
            EXPECT_THAT(System(), ElementsAreArray(expected)) << type << " " << deselected;
        }

        // Deselected without alarm-box mode: the lines that depend on the alarm-box mode alone come back.
        main.AlarmBoxMode = false;
        Deselect();
        const auto lines = System();
        EXPECT_EQ(Count(lines, Heading("FrameSystem.LabelSystem")), 0U) << type;
        EXPECT_EQ(Count(lines, "FrameSystem.GroupBoxCom"), 0U) << type;
        EXPECT_EQ(Count(lines, row("LabelSchaltzeit", "0")), 1U) << type;
        EXPECT_EQ(Count(lines, row("ChBoxWLokal", "nein")), 1U) << type;
        EXPECT_EQ(lines.front(), variants.front()) << type;
        // With no heading and no channel part ahead, the two variant rows and their empty line
        // come first, and the LabelSpgStoer row follows at index 3.
        EXPECT_EQ(lines[variants.size()], row("LabelSpgStoer", "FrameSystem.SpgStoerGesperrt")) << type;
    }
}

// Several words decide together in these cases: a panel variant removes the bus and board rows,
// while a panel interface alone removes just the board row. The S1 row changes its key as well:
// ChBoxABIS1 with an interface, ChBoxGMAS1 with a GMA word, ChBoxS1 with neither.
TEST_F(SystemBlock, PanelInterfaceAndVariantWords) {
    struct Case {
        int panelInterface;
        int panelVariant;
        int gma;
        std::vector<std::string> panelLines; // from the variant lines to the board lines
        std::string s1Key;
    };
    const auto row = [](const std::string& key, const std::string& value) {
        return Row("FrameSystem." + key, 45, value);
    };
    const std::string bus = row("LabelErw", "Erweiterung.EW_1_15");
    const std::string board = row("LabelS1Erw1", "ZusatzBg.FrameSystem.LabelBgAktiv:nein");
    // Interface 2 prints ABI_Prot1 and 3 prints ABI_Prot2, one less than the word, and 4 has no
    // name and prints "**". GMA word 2 adds a second LabelGMA row after that of the panel variant,
    // while variant 3 with GMA word 3 gives a single "**" row.
    const std::vector<Case> cases{
        {0, 0, 0, {bus, board}, "ChBoxS1"},
        {1, 0, 0, {row("LabelABI", "ABIErweiterung.ABI_Prot"), row("ChBoxAbiStoe", "ja"), bus}, "ChBoxABIS1"},
        {3,
         0,
         0,
         {row("LabelABI", "ABIErweiterung.ABI_Prot2"), row("ChBoxAbiStoe", "ja"), bus},
         "ChBoxABIS1"},
        {4, 0, 0, {row("LabelABI", "**"), row("ChBoxAbiStoe", "ja"), bus}, "ChBoxABIS1"},
        {0, 1, 0, {row("LabelGMA", "HagerErweiterung.Hager1")}, "ChBoxS1"},
        {0,
         1,
         2,
         {row("LabelGMA", "HagerErweiterung.Hager1"), row("LabelGMA", "VdS2465Erweiterung.VdS2465_2")},
         "ChBoxGMAS1"},
        {0, 3, 3, {row("LabelGMA", "**")}, "ChBoxGMAS1"},
        {2,
         2,
         0,
         {row("LabelGMA", "DaitemErweiterung.Daitem1"), row("LabelABI", "ABIErweiterung.ABI_Prot1"),
          row("ChBoxAbiStoe", "ja")},
         "ChBoxABIS1"},
    };
    image->SystemSettings.Com2Function = 2;
    image->BoardSlotTable[1].BoardType = 4;
    for (const Case& c : cases) {
        image->SystemFlagsTail.PanelInterface = c.panelInterface;
        image->SystemTypeWords.PanelVariant = c.panelVariant;
        image->SystemTypeWords.GmaVariant = c.gma;
        const auto lines = System();
        // Five lines are skipped: the group heading, three COM rows and the empty line after them.
        // The part compared ends at the next empty line.
        const auto from = std::find(lines.begin(), lines.end(), "FrameSystem.GroupBoxCom") + 5;
        const auto to = std::find(from, lines.end(), "");
        EXPECT_THAT(std::vector<std::string>(from, to), ElementsAreArray(c.panelLines))
            << c.panelInterface << c.panelVariant << c.gma;
        EXPECT_EQ(Count(lines, row(c.s1Key, "nein    FrameSystem.LabelPSumDelay:0")), 1U)
            << c.panelInterface << c.panelVariant << c.gma;
    }
    // A set ABI fault word turns the fault line off.
    image->SystemFlagsTail.PanelInterface = 1;
    // The words of the last case are still in the image, so interface, panel variant and GMA word
    // are set again before the fault word is tried.
    image->SystemTypeWords.PanelVariant = 0;
    image->SystemTypeWords.GmaVariant = 0;
    image->SystemFlagsTail.AbiStoeOff = 1;
    EXPECT_EQ(Count(System(), row("ChBoxAbiStoe", "nein")), 1U);
}

TEST_F(SystemBlock, BoardNamesByCode) {
    const std::vector<std::string> names{"RUJ", "DAV", "PYV4", "ZAJ", "BYD", "PYV4EM", "MIW1", "MIW3"};
    for (const std::string& name : names) {
        overrides["ZusatzBg.TYP_" + name] = name;
    }
    // Code c names the board of code c; codes without a board name print "**".
    const std::vector<std::string> expected{"**", "RUJ", "DAV",  "PYV4", "ZAJ", "BYD", "**", "PYV4EM",
                                            "**", "**",  "MIW1", "MIW3", "**",  "**",  "**"};
    // One code for each slot from 1 on, so the list needs at least BoardSlotCount - 1 entries.
    // Besides named codes it holds gaps such as 7, 9 and 10, the code 13 behind the last name, a
    // negative code and the largest 32-bit int; none of these may be used as an index into the
    // names.
    const std::vector<int> codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, 0x7fffffff};
    for (std::size_t k = 1; k < BoardSlotCount; ++k) {
        image->BoardSlotTable[k].BoardType = codes[k - 1];
    }
    const auto lines = System();
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("FrameSystem.LabelS1Erw1 ");
    });
    ASSERT_NE(first, lines.end());
    for (std::size_t k = 1; k < BoardSlotCount; ++k) {
        const std::string label = "FrameSystem.LabelS1Erw" + std::to_string(k);
        // A slot whose code has no name still prints a row, so the rows stand in slot order
        // without gaps and slot k is k - 1 lines after slot 1.
        EXPECT_EQ(first[static_cast<std::ptrdiff_t>(k - 1)],
                  Row(label, 45, ReportWriter::Cell(expected[k - 1], 9) + "FrameSystem.LabelBgAktiv:nein"))
            << codes[k - 1];
    }
}

// Although the SMS channel is on, families 2 and 3 print the NSL message row alone and go straight
// on to the remote time, with no SMS or voice row, no disconnect group and no empty line between.
TEST_F(SystemBlock, DeviceFamilyShowsTheNslChannelAlone) {
    options.SmsChannelOn = 1;
    for (const int family : {2, 3}) {
        options.DeviceFamily = family;
        const auto lines = System();
        ASSERT_GE(lines.size(), 4U);
        EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
                    ElementsAre(Heading("FrameSystem.LabelSystem"), "FrameSystem.LabelMeldung",
                                ReportWriter::Cell("FrameSystem.CBoxMeldungNsl", 45) + " : nein",
                                Row("FrameSystem.LabelRemoteTime", 45, "0")))
            << family;
        EXPECT_EQ(Count(lines, Row("FrameSystem.ChBoxLan2", 45, "nein    FrameSystem.LabelPSumDelay:0")),
                  family == 2 ? 1U : 0U);
    }
    // The IP type 4 shows the LAN 2 line on every family.
    options.DeviceFamily = 0;
    // Type 10 hides the LAN 2 row on family 2 when subtype 4 is not set, so finding the row here
    // shows that the subtype outweighs both the type and the family.
    image->SystemTypeWords.ConfigSubType = 4;
    image->SystemTypeWords.ConfigType = 10;
    EXPECT_EQ(Count(System(), Row("FrameSystem.ChBoxLan2", 45, "nein    FrameSystem.LabelPSumDelay:0")), 1U);
}

// The lines need Pravo mode or a non-zero ExternalLed, and alarm-box mode suppresses them even
// when Pravo mode and ExternalLed are both set.
TEST_F(SystemBlock, SpecialFunctionLines) {
    struct Case {
        bool pravo;
        int externalLed;
        bool alarmBox;
        bool written;
    };
    const std::vector<Case> cases{{false, 0, false, false},
                                  {true, 0, false, true},
                                  {false, 2, false, true},
                                  {true, 1, true, false},
                                  {false, 0, true, false}};
    image->SystemSettings.AlertIndTime = 20;
    for (const Case& c : cases) {
        main.PravoMode = c.pravo;
        options.ExternalLed = c.externalLed;
        main.AlarmBoxMode = c.alarmBox;
        for (const int led : {0, 3, 4}) {
            image->SystemSettings.ExtLed = led;
            const std::string ledText = led == 0   ? "FrameSystem.ExtLedOff"
                                        : led == 3 ? "FrameSystem.ExtLedAuto"
                                                   : "**";
            const auto after = AfterSystem(Write().Lines);
            if (c.written) {
                EXPECT_THAT(after, ElementsAre(Heading("FrameSystem.LabelSoFkt"),
                                               Row("FrameSystem.LabelExtLedFkt", 35, ledText),
                                               Row("FrameSystem.LabelAlertIndTime", 35, "20"), ""));
            } else {
                EXPECT_THAT(after, IsEmpty()) << c.pravo << c.externalLed << c.alarmBox;
            }
        }
    }
    // Missing labels of these lines are a blank.
    main.PravoMode = true;
    // The last case ran in alarm-box mode, which would suppress the lines, so the flag is cleared.
    // ExtLed is still 4 from the loop, hence the "**" in the expected row.
    main.AlarmBoxMode = false;
    leftOut = {"FrameSystem.LabelExtLedFkt", "FrameSystem.LabelAlertIndTime"};
    EXPECT_THAT(AfterSystem(Write().Lines),
                ElementsAre(Heading("FrameSystem.LabelSoFkt"), Row(" ", 35, "**"), Row(" ", 35, "20"), ""));
}

// The code is written as at least two upper-case hexadecimal digits and looked up in VdsTypeList.
// The row shows the text behind a matching code, or the digits themselves when no entry matches.
TEST_F(SystemBlock, SabotageMessageName) {
    struct Case {
        int code;
        std::vector<std::pair<std::size_t, std::string>> entries;
        std::string name;
    };
    // The last match wins, even in slot 99. Case matters, so "0a klein" alone leaves "0A". An "FF"
    // without text does match and gives an empty name, which is not the same as no match. 0x1FF
    // has three digits and is not shortened to fit the entry "1F".
    const std::vector<Case> cases{
        {0x50, {{0, "50 Sabotage"}}, "Sabotage"},
        {0x50, {{0, "50 Erste"}, {99, "50 Letzte"}}, "Letzte"},
        {0x0A, {{1, "0a klein"}, {2, "0A gross"}}, "gross"},
        {0x0A, {{1, "0a klein"}}, "0A"},
        {0xFF, {{5, "FF"}}, ""},
        {0x12, {}, "12"},
        {0x1FF, {{4, "1F zu lang"}}, "1FF"},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so that an entry of an earlier one, such as "50 Letzte" in slot
        // 99, cannot match again.
        main.VdsTypeList.fill("**");
        for (const auto& [slot, text] : c.entries) {
            main.VdsTypeList[slot] = text;
        }
        image->SystemFlagsTail.VdsCode = c.code;
        EXPECT_EQ(Count(System(), Row("FrameSystem.LabelMeldgSabo", 45, c.name)), 1U)
            << c.code << " " << c.name;
    }
    // "**" entries are no codes; a missing label is a blank.
    main.VdsTypeList.fill("**");
    image->SystemFlagsTail.VdsCode = 0x2A;
    leftOut = {"FrameSystem.LabelMeldgSabo"};
    EXPECT_EQ(Count(System(), Row(" ", 45, "2A")), 1U);
}

TEST_F(SystemBlock, TenthsOfASecond) {
    struct Case {
        std::int32_t value;
        std::string text;
    };
    // At least two digits stand before the comma, so 5 becomes "00,5". For -5 the whole part is 0
    // and carries no sign, so the minus has to be added separately. INT_MIN has no positive
    // counterpart in 32 bits, so its digits cannot be formed by negating it as an int.
    const std::vector<Case> cases{{0, "00,0"},     {5, "00,5"},   {25, "02,5"},    {150, "15,0"},
                                  {1234, "123,4"}, {-5, "-00,5"}, {-150, "-15,0"}, {INT_MIN, "-214748364,8"}};
    // The delay row is one of those that go with the voice channel, and 3 brings it just as 1 and
    // 2 do in the other tests.
    options.VoiceChannelOn = 3;
    for (const Case& c : cases) {
        image->SystemSettings.DelayRetry = c.value;
        EXPECT_EQ(Count(System(), Row("FrameSystem.LabelDelayRetry", 45, c.text)), 1U) << c.value;
    }
}

} // namespace
