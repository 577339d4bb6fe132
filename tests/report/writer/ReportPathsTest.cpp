/*
 * Runs the complete report and checks the sub-blocks it writes for the transmission paths: ISDN,
 * X.31, PSTN, GSM, UMTS, GPRS and IP. A test fills the path records in image, selects paths
 * through ConfigType and ConfigSubType, and cuts one sub-block out of the written lines by its
 * heading. The base class switches ISDN, X.31 and PSTN on beforehand, and a derived fixture adds a
 * filled WAN record. Settings stay in place between the Write() calls of one test, so later
 * expectations build on values left by earlier steps. The last test searches the whole report for
 * PINs and passwords.
 */
#include "tests/report/writer/SystemReportFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The headings are 90 characters long, and the trailing dash count is worked out by hand: 90 - 40
// - text length. "FrameWeg.WegCfgISDN-Weg" has 23 characters, which leaves 27. A changed key needs
// a new count.
const std::string IsdnHeading = Dashes(40) + "FrameWeg.WegCfgISDN-Weg" + Dashes(27);
const std::string X31Heading = Dashes(40) + "FrameWeg.WegCfgMainForm.QXTYP_X31" + Dashes(17);
const std::string PstnHeading = Dashes(40) + "FrameWeg.WegCfgMainForm.QXTYP_PSTN" + Dashes(16);
const std::string LineParameterHeading =
    Dashes(40) + "FormLtgPara.LtgParaName MainForm.QXTYP_PSTN" + Dashes(7);
const std::string GsmHeading = Dashes(40) + "FrameWeg.WegCfgGSM-Weg" + Dashes(28);
const std::string UmtsHeading = Dashes(40) + "FrameWeg.WegCfgMainForm.QXTYP_UMTS" + Dashes(16);
const std::string GprsHeading = Dashes(40) + "FrameWeg.WegCfgMainForm.QXTYP_GPRS" + Dashes(16);
const std::string WanHeading = Dashes(40) + "FrameWeg.WegCfgIP-Weg" + Dashes(29);

class PathBlocks : public SystemReportFixture {
protected:
    // The base SetUp has to run first because the lines after it write through image. With these
    // three switches on, a path missing from the report is missing because of the configuration
    // type or mode, not because it is off.
    void SetUp() override {
        SystemReportFixture::SetUp();
        image->IsdnPathBlock.Protokoll = 1;
        image->X31PathBlock.X31Activ = 1;
        image->PstnPathBlock.PstnActiv = 1;
    }
    // Keeps the headings in the order they were written, so comparing the result also checks the
    // order of the sub-blocks. The 40 leading dashes keep value rows with similar keys out.
    static std::vector<std::string> PathHeadings(const std::vector<std::string>& lines) {
        std::vector<std::string> headings;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(headings), [](const std::string& line) {
            return line.starts_with(Dashes(40) + "FrameWeg.WegCfg") ||
                   line.starts_with(Dashes(40) + "FormLtgPara.LtgParaName");
        });
        return headings;
    }
    // The lines of the sub-block with that heading, with its close.
    std::vector<std::string> SubBlock(const std::string& heading) { return BlockOf(Write().Lines, heading); }
};

TEST_F(PathBlocks, SubBlocksByConfigurationTypeAndAlarmBoxMode) {
    struct Case {
        int type;
        std::vector<std::string> headings;
        std::vector<std::string> alarmBoxHeadings;
    };
    // The second column holds the headings of a normal device, the third those in alarm box mode,
    // where GSM and UMTS drop out but GPRS stays. Type 7 therefore looks the same in both, while
    // types 10 and 11 end up with none. PSTN is followed by its line parameters in each case.
    const std::vector<Case> cases{
        {0, {IsdnHeading, X31Heading}, {IsdnHeading, X31Heading}},
        {1, {IsdnHeading, GsmHeading}, {IsdnHeading}},
        {2, {IsdnHeading, WanHeading}, {IsdnHeading, WanHeading}},
        {3, {GsmHeading, WanHeading}, {WanHeading}},
        {4, {PstnHeading, LineParameterHeading, GsmHeading}, {PstnHeading, LineParameterHeading}},
        {5, {PstnHeading, LineParameterHeading, WanHeading}, {PstnHeading, LineParameterHeading, WanHeading}},
        {6, {PstnHeading, LineParameterHeading}, {PstnHeading, LineParameterHeading}},
        {7, {GprsHeading, WanHeading}, {GprsHeading, WanHeading}},
        {8, {IsdnHeading, GprsHeading}, {IsdnHeading, GprsHeading}},
        {9, {WanHeading}, {WanHeading}},
        {10, {GsmHeading}, {}},
        {11, {GsmHeading, UmtsHeading}, {}},
        {12, {}, {}},
    };
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        main.AlarmBoxMode = false;
        EXPECT_THAT(PathHeadings(Write().Lines), ElementsAreArray(c.headings)) << c.type;
        main.AlarmBoxMode = true;
        EXPECT_THAT(PathHeadings(Write().Lines), ElementsAreArray(c.alarmBoxHeadings)) << c.type;
        main.AlarmBoxMode = false;
        // Third round: on this device type the selection entry set to 0 removes the path
        // sub-blocks altogether, whatever the configuration type.
        main.GofDeviceType = true;
        selection = "Rep_FrameWeg=0\r\n";
        EXPECT_THAT(PathHeadings(Write().Lines), IsEmpty()) << c.type;
        // Both settings are undone so that the next type starts from a normal device again;
        // otherwise its first expectation would find no headings.
        main.GofDeviceType = false;
        selection.reset();
    }
    // The switches: ISDN protocol 0 and X.31 off leave their sub-blocks out; the IP type 4 has no WAN.
    image->IsdnPathBlock.Protokoll = 0;
    image->X31PathBlock.X31Activ = 0;
    image->SystemTypeWords.ConfigSubType = 4;
    // Type 1 keeps its GSM heading because neither switch nor the subtype touches GSM. This relies
    // on AlarmBoxMode being false after the loop above.
    for (const int type : {0, 1, 2, 9}) {
        image->SystemTypeWords.ConfigType = type;
        EXPECT_THAT(PathHeadings(Write().Lines),
                    ElementsAreArray(type == 1 ? std::vector{GsmHeading} : std::vector<std::string>{}))
            << type;
    }
}

TEST_F(PathBlocks, IsdnLinesWithTheServerNames) {
    SetSettings("Server", {{"ServTxt1", "Eins"}, {"ServTxt2", "Zwei"}});
    // This section also has a ServTxt1, with a different text. The ISDN rows below must show
    // "Eins" from "Server", so reading the wrong section would be noticed.
    SetSettings("ServerPstn", {{"ServTxt1", "Analog eins"}});
    image->SystemTypeWords.ConfigType = 0;
    options.SmsChannelOn = 1;
    IsdnPathBlock& isdn = image->IsdnPathBlock;
    isdn.Protokoll = 2;
    SetText(isdn.WegNr, "0301234");
    SetText(isdn.SmsServAbs, "0309999");
    SetText(isdn.Freischalt1, "111");
    // Freischalt2 stays unset on purpose of the expected rows: its line is still written, with an
    // empty value, unlike a centre without a number.
    SetText(isdn.Freischalt3, "333");
    // Index 1 yields the GSM name and 3 the first configured name, while 9 is outside the list and
    // yields "**". The second centre has no number and gets no row. The fifth has both a number
    // and an index but is not expected either, since the report stops after four.
    const std::vector<std::pair<std::string, int>> centres{
        {"0193010", 1}, {"", 2}, {"0171111", 3}, {"12345678901234567890", 9}, {"0160", 2}};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        SetText(isdn.SmsServer[i].SmsServZiel, centres[i].first);
        isdn.SmsServer[i].SmsServ = centres[i].second;
    }
    const std::vector<std::string> head{
        IsdnHeading,
        Row("FrameWeg.LabelProtok", 25, "FrameWeg.Proto_BUS"),
        Row("FrameWeg.LabelWegNr", 25, "0301234"),
        Row("FrameWeg.LabelFreischalt1", 25, "111"),
        Row("FrameWeg.LabelFreischalt2", 25, ""),
        Row("FrameWeg.LabelFreischalt3", 25, "333"),
    };
    std::vector<std::string> expected = head;
    // Centre numbers sit in a 20-character cell: "0193010" has 7 characters, so 13 spaces follow.
    // The last number fills the cell exactly.
    expected.insert(expected.end(), {Row("FrameWeg.LabelSMSServAbs", 25, "0309999"),
                                     Row("MainForm.QXTYP_GSM", 25, "0193010" + Spaces(13)),
                                     Row("Eins", 25, "0171111" + Spaces(13)),
                                     Row("**", 25, "12345678901234567890"), BlockEnd, ""});
    EXPECT_THAT(SubBlock(IsdnHeading), ElementsAreArray(expected));

    // Without the SMS channel the centres are left out; protocol 3 is outside the list.
    options.SmsChannelOn = 0;
    isdn.Protokoll = 3;
    // The head ends before the LabelSMSServAbs row, so that row has to vanish together with the
    // centres even though its number is still set.
    expected = head;
    expected[1] = Row("FrameWeg.LabelProtok", 25, "**");
    expected.insert(expected.end(), {BlockEnd, ""});
    EXPECT_THAT(SubBlock(IsdnHeading), ElementsAreArray(expected));
}

TEST_F(PathBlocks, X31TeiAndOptions) {
    image->SystemTypeWords.ConfigType = 0;
    X31PathBlock& x31 = image->X31PathBlock;
    struct Case {
        int tei;
        std::string shown;
    };
    // The stored value is shown plus one, except 63, which is shown as automatic. 62 gives "63",
    // and 0x7fffffff gives "2147483648", so the addition must not overflow a signed 32-bit
    // integer.
    for (const Case& c :
         std::vector<Case>{{63, "FrameWeg.Auto"}, {0, "1"}, {62, "63"}, {0x7fffffff, "2147483648"}}) {
        x31.X31Tei = c.tei;
        EXPECT_THAT(SubBlock(X31Heading),
                    ElementsAre(X31Heading, Row("FrameWeg.LabelX31Activ", 25, "FrameWeg.2WegEnabled"),
                                Row("FrameWeg.LabelX31Tei", 25, c.shown), "", BlockEnd, ""))
            << c.tei;
    }
    // This option adds the four rows after the empty line; without it the close follows directly.
    options.X31Options = 1;
    x31.X31Activ = 2;
    x31.ChanExt = 2;
    // The internal value has no automatic case: 63 is shown as "64", unlike the same value in
    // X31Tei.
    x31.X31TeiInt = 63;
    x31.PrtkInt = 1;
    x31.ChanInt = 1;
    // X31Tei still holds 0x7fffffff from the last case of the loop. X31Activ is 2, so the
    // sub-block is written, but its text lies outside the list and becomes "**".
    EXPECT_THAT(SubBlock(X31Heading),
                ElementsAre(X31Heading, Row("FrameWeg.LabelX31Activ", 25, "**"),
                            Row("FrameWeg.LabelX31Tei", 25, "2147483648"), "",
                            Row("FrameWeg.LabelChanExt", 25, "2"), Row("FrameWeg.LabelX31TeiInt", 25, "64"),
                            Row("FrameWeg.LabelPrtkInt", 25, "FrameWeg.X31_Prtk_Share"),
                            Row("FrameWeg.LabelChanInt", 25, "1"), BlockEnd, ""));
}

TEST_F(PathBlocks, PstnAndItsLineParametersInASeventyCharacterField) {
    SetSettings("ServerPstn", {{"ServTxt2", "Analog zwei"}});
    image->SystemTypeWords.ConfigType = 5;
    options.SmsChannelOn = 1;
    PstnPathBlock& pstn = image->PstnPathBlock;
    SetText(pstn.WegNr, "030111");
    // In the PSTN sub-block SmsServAbs fills the LabelAmthol row and WegNr the LabelSMSServAbs
    // row. The two values differ so that the rows cannot be confused.
    SetText(pstn.SmsServAbs, "0");
    SetText(pstn.SmsServer[1].SmsServZiel, "0900");
    // Here index 2 picks the second configured name, whereas in the ISDN list the configured names
    // start at index 3. The centres left without a number produce no rows.
    pstn.SmsServer[1].SmsServ = 2;
    // Each word gets 100 plus its own index, so a printed value tells which word was read: 105 can
    // only come from word 5.
    for (std::size_t w = 0; w < PstnLineParamCount; ++w) {
        image->PstnLineParams.Word[w] = static_cast<std::int32_t>(100 + w);
    }
    // Word 3 is a yes/no setting shown as ChBoxHTon. It is printed in the PSTN sub-block, as is
    // word 4 with its 104, and neither appears among the line parameters.
    image->PstnLineParams.Word[3] = 1;
    const auto row = [](const std::string& label, const std::string& value) { return Row(label, 70, value); };
    const ReportResult result = Write();
    EXPECT_THAT(BlockOf(result.Lines, PstnHeading),
                ElementsAre(PstnHeading, row("FrameWeg.LabelProtok", "FrameWeg.2WegEnabled"),
                            row("FrameWeg.LabelAmthol", "0"), row("FrameWeg.LabelRingCnt", "104"),
                            row("FrameWeg.ChBoxHTon", "ja"), "", row("FrameWeg.LabelSMSServAbs", "030111"),
                            row("Analog zwei", "0900" + Spaces(16)), BlockEnd, ""));
    const auto p = [&row](const std::string& key, const std::string& value) {
        return row("FormLtgPara." + key, value);
    };
    // Rows with an empty value are section titles. The print order is not the word order: word 1
    // comes before word 0, and the busy rows with words 14 to 16 come before the ringing rows with
    // words 11 to 13.
    const std::vector<std::string> parameters{
        LineParameterHeading,
        "",
        p("LabelSpgMessung", ""),
        p("LabelRuheLow", "101"),
        p("LabelPegelOffen", "100"),
        p("LabelRuheHigh", "102"),
        "",
        p("LabelAllg", ""),
        p("LabelRingPulseCnt", "105"),
        p("LabelRingPulsePause", "106"),
        "",
        p("LabelDelay", ""),
        p("LabelTimeLtgBel", "107"),
        p("LabelTimeLtgBelHTon", "108"),
        p("LabelTimeDialedHTon", "109"),
        p("LabelAmtHPause", "110"),
        "",
        p("LabelBesetzt", ""),
        p("LabelHTonBusyTime", "114"),
        p("LabelHTonBusyToleranz", "115"),
        p("LabelHTonBusyCnt", "116"),
        "",
        p("LabelRufzeichen", ""),
        p("LabelHTonFreeTime", "111"),
        p("LabelHTonFreeToleranz", "112"),
        p("LabelHTonFreeBelCnt", "113"),
        BlockEnd,
        "",
    };
    EXPECT_THAT(BlockOf(result.Lines, LineParameterHeading), ElementsAreArray(parameters));

    // A switched-off path: one empty line and the close, then the full line parameters.
    pstn.PstnActiv = 0;
    const auto lines = Write().Lines;
    const auto at = std::find(lines.begin(), lines.end(), LineParameterHeading);
    ASSERT_NE(at, lines.end());
    // Stepping back three lines is only valid if that many exist. The two assertions end the test
    // before the iterator could leave the vector.
    ASSERT_GE(at - lines.begin(), 3);
    EXPECT_THAT(std::vector<std::string>(at - 3, at), ElementsAre("", BlockEnd, ""));
    EXPECT_EQ(Count(lines, PstnHeading), 0U);
    EXPECT_THAT(BlockOf(lines, LineParameterHeading), ElementsAreArray(parameters));
}

TEST_F(PathBlocks, MobilePathsWithTheirRecordsAndOperatorCodes) {
    // The modem port is printed with the text of this key, which is why COM3 turns up in the GSM,
    // UMTS and GPRS rows. The insertion must come before Write().
    overrides.insert({{"FrameSystem.LabelErw2", "COM3"}});
    image->SystemTypeWords.ConfigType = 11;
    GsmPathBlock& gsm = image->GsmPathBlock;
    // A set PIN is printed as five asterisks whatever its length, so four digits also give
    // "*****". The UMTS PIN stays unset and its row is empty.
    SetText(gsm.Pin, "4711");
    SetText(gsm.AmtholGsm, "0");
    gsm.ModemType = 2;
    gsm.OpMode = 1;
    gsm.OpCode = 26201;
    GsmPathBlock& umts = image->UmtsPathBlock.Path;
    // A modem type outside the list; the UMTS row shows "**" while the rest of the record is
    // printed as usual.
    umts.ModemType = 5;
    umts.OpMode = 2;
    // With GofDeviceType set, the UMTS row prints this value as "-1". At the end of the test the
    // GSM row prints the same value as "4294967295" with GofDeviceType cleared.
    umts.OpCode = 0xFFFFFFFF;
    main.GofDeviceType = true;
    const ReportResult gof = Write();
    EXPECT_THAT(BlockOf(gof.Lines, GsmHeading),
                ElementsAre(GsmHeading, Row("FrameWeg.LabelGSMPin", 25, "*****"),
                            Row("FrameWeg.LabelAmthol", 25, "0"),
                            Row("FrameWeg.LabelModemTyp", 25, "FrameWeg.MTypMC55"),
                            Row("FrameWeg.LabelModemPort", 25, "COM3"),
                            Row("FrameWeg.LabelOpMode", 25, "FrameWeg.OpModeManu"),
                            Row("FrameWeg.LabelOpCode", 25, "26201"), BlockEnd, ""));
    EXPECT_THAT(BlockOf(gof.Lines, UmtsHeading),
                ElementsAre(UmtsHeading, Row("FrameWeg.LabelGSMPin", 25, ""),
                            Row("FrameWeg.LabelAmthol", 25, ""), Row("FrameWeg.LabelModemTyp", 25, "**"),
                            Row("FrameWeg.LabelModemPort", 25, "COM3"),
                            Row("FrameWeg.LabelOpMode", 25, "FrameWeg.OpModeManuAuto"),
                            Row("FrameWeg.LabelOpCode", 25, "-1"), BlockEnd, ""));

    // GPRS shows the GSM record under its own name, with the access point and every operator code.
    main.GofDeviceType = false;
    image->SystemTypeWords.ConfigType = 8;
    SetText(image->GprsText, "internet.apn");
    gsm.OpCode = 0;
    // GPRS has to appear in alarm box mode too. AmtholGsm still holds "0", yet the GPRS rows
    // contain no LabelAmthol.
    main.AlarmBoxMode = true;
    EXPECT_THAT(SubBlock(GprsHeading), ElementsAre(GprsHeading, Row("FrameWeg.LabelGSMPin", 25, "*****"),
                                                   Row("FrameWeg.LabelModemTyp", 25, "FrameWeg.MTypMC55"),
                                                   Row("FrameWeg.LabelModemPort", 25, "COM3"),
                                                   Row("FrameWeg.LabelTxtApn", 25, "internet.apn"),
                                                   Row("FrameWeg.LabelOpMode", 25, "FrameWeg.OpModeManu"),
                                                   Row("FrameWeg.LabelOpCode", 25, "0"), BlockEnd, ""));
    // GSM without an operator code has no code line; a large code is unsigned.
    main.AlarmBoxMode = false;
    image->SystemTypeWords.ConfigType = 10;
    // The seven lines include the heading, the close and the empty line after it, which leaves
    // four value rows. The GofDeviceType block above has six.
    EXPECT_EQ(SubBlock(GsmHeading).size(), 7U);
    gsm.OpCode = 0xFFFFFFFF;
    EXPECT_EQ(Count(SubBlock(GsmHeading), Row("FrameWeg.LabelOpCode", 25, "4294967295")), 1U);
}

// Adds a fully filled WAN record to the path fixture and uses type 9, which has the IP path alone.
class FirstWan : public PathBlocks {
protected:
    void SetUp() override {
        PathBlocks::SetUp();
        image->SystemTypeWords.ConfigType = 9;
        IpPathBlock& wan = image->IpPathBlock;
        SetAddress(wan.WanAddress1, 192, 168, 1, 10);
        SetAddress(wan.WanAddress2, 255, 255, 255, 0);
        SetAddress(wan.WanAddress3, 192, 168, 1, 1);
        // This address is in none of the expected rows, so a row that picks the wrong one of the
        // six shows 9.9.9.9.
        SetAddress(wan.WanAddress4, 9, 9, 9, 9);
        SetAddress(wan.WanAddress5, 8, 8, 8, 8);
        SetAddress(wan.WanAddress6, 1, 0, 0, 1);
        wan.NtpInterval = 1440;
        SetText(wan.NtpServer, "192.0.2.123");
        wan.SourcePort = 5000;
        wan.TcpRPort = 23;
        wan.TcpGmaRPort = 5002;
        wan.TcpSerialRPort = 5003;
        wan.TcpFctActive = 1;
        wan.TcpFct = 1;
        wan.LanModeWan = 4;
        wan.FireWall = 1;
        SetText(wan.DhcpName, "geraet-nord");
    }
    // Builds a row with a 40-character label field, the width of the WAN sub-block; the other
    // paths use 25 or 70.
    static std::string W(const std::string& key, const std::string& value) {
        return Row("FrameWeg." + key, 40, value);
    }
};

TEST_F(FirstWan, EveryLineOfTheInterface) {
    image->SystemTypeWords.ConfigSubType = 5;
    // These three settings, together with subtype 5, bring the LabelRemotePAbi, LabelRemotePGMA
    // and LabelRemotePSerial rows, which the DHCP test does not have. The first two both print
    // TcpGmaRPort.
    image->SystemFlagsTail.PanelInterface = 1;
    image->SystemSettings.Com3Function = 7;
    image->SystemSettings.Com4Function = 4;
    // With subtype 5 the heading carries the number 1. The text is one character longer than in
    // WanHeading, so 28 dashes follow instead of 29.
    const std::string heading = Dashes(40) + "FrameWeg.WegCfgIP-Weg1" + Dashes(28);
    EXPECT_THAT(SubBlock(heading),
                ElementsAre(heading, W("LabelTCPActiv", "FrameWeg.FctPPPoE    FrameWeg.LanMode100FD"),
                            W("ChBoxDhcpIP", "nein"), W("LabelTCPAdr", "192.168.1.10"),
                            W("LabelSubNetMask", "255.255.255.0"), W("LabelGateway1", "192.168.1.1"),
                            W("ChBoxDhcpDNS", "nein"), W("LabelDns1", "8.8.8.8"), W("LabelDns2", "1.0.0.1"),
                            W("LabelSourcePort", "5000"), W("LabelRemotePort", "23"),
                            W("LabelRemotePAbi", "5002"), W("LabelRemotePGMA", "5002"),
                            W("LabelRemotePSerial", "5003"), W("ChBoxFireWall", "ja"), W("ChBoxPing", "nein"),
                            W("ChBoxDhcpNTP", "nein"), W("LabelNtpServ", "192.0.2.123"),
                            W("LabelNtpInterv", "1440"), BlockEnd, ""));
}

TEST_F(FirstWan, DhcpAndSwitchedOffInterface) {
    IpPathBlock& wan = image->IpPathBlock;
    wan.TcpFctActive = 0;
    // The value 2 is printed as "nein" because only 1 means yes, but it still replaces the address
    // rows with the DHCP name.
    wan.DhcpIp = 2;
    wan.DhcpDns = 1;
    // DHCP for DNS and NTP removes the server rows they would supply, while the NTP interval
    // stays. A switched-off interface changes only the text of the first row.
    wan.DhcpNtp = 1;
    for (const int subType : {0, 1, 2, 3}) {
        image->SystemTypeWords.ConfigSubType = subType;
        EXPECT_THAT(SubBlock(WanHeading),
                    ElementsAre(WanHeading, W("LabelTCPActiv", "FrameWegIpIntern.WegDisabled"),
                                W("ChBoxDhcpIP", "nein"), W("LabelDHCPName", "geraet-nord"),
                                W("ChBoxDhcpDNS", "ja"), W("LabelSourcePort", "5000"),
                                W("LabelRemotePort", "23"), W("ChBoxFireWall", "ja"), W("ChBoxPing", "nein"),
                                W("ChBoxDhcpNTP", "ja"), W("LabelNtpInterv", "1440"), BlockEnd, ""))
            << subType;
    }
    // Values outside the lists.
    wan.TcpFctActive = 1;
    // The interface must be active for this check, because a switched-off one prints WegDisabled
    // and no function or mode. Both values are outside their lists, so each half becomes "**".
    wan.TcpFct = 2;
    wan.LanModeWan = 5;
    const auto block = SubBlock(WanHeading);
    // Reading block[1] needs a heading and at least one row; an empty block ends the test here.
    ASSERT_GE(block.size(), 2U);
    EXPECT_EQ(block[1], W("LabelTCPActiv", "**    **"));
}

TEST_F(PathBlocks, SimPinsAndPppPasswordsNeverReachTheReport) {
    image->SystemTypeWords.ConfigType = 11;
    SetText(image->GsmPathBlock.Pin, "GsmPin1234");
    SetText(image->UmtsPathBlock.Path.Pin, "UmtsPin5678");
    // The entry prints user name and password in one cell, so "nutzer / *****" shows that the name
    // stays readable while the password is replaced.
    PppTargetEntry& ppp = image->PppTargetTable[1];
    SetText(ppp.Name, "Mobil");
    ppp.Mode = 3;
    SetText(ppp.Text1, "nutzer");
    SetText(ppp.Text2, "PppKennwort");
    const ReportResult result = Write();
    EXPECT_EQ(Count(result.Lines, Row("FrameWeg.LabelGSMPin", 25, "*****")), 2U);
    EXPECT_EQ(std::count_if(
                  result.Lines.begin(), result.Lines.end(),
                  [](const std::string& line) { return line.find("nutzer / *****") != std::string::npos; }),
              1);
    for (const std::string& line : result.Lines) {
        // The fragments also catch a value that is printed only in part, such as the last four
        // digits of a PIN. They are searched in the whole report, so other test data must not
        // contain "1234", "5678" or "Kennwort".
        for (const char* secret : {"GsmPin1234", "UmtsPin5678", "PppKennwort", "1234", "5678", "Kennwort"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

} // namespace
