/*
 * Renders the configuration report from an in-memory image and compares its NSL, SMS and voice
 * target tables line by line with expected fixed-width text. Three fixtures switch on their own
 * channel and supply short label texts. A test then edits the image or options, writes the report,
 * cuts one table out by its heading and checks the rows. Because the report is written afresh on
 * each call, one test can change a field and render again. The last test uses the shipped language
 * file instead and checks that the blocks appear and that no text key was missing.
 */
#include "tests/report/writer/TargetReportFixture.h"

#include "codec/Dynaspfktv430.h"
#include "model/ImageDefaults.h"
#include "model/NewConfiguration.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/V430File.h"
#include "tests/support/FixtureLanguage.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Sets up NSL target tests with the channel on and short texts for the columns. Tests reach the
// entries through Target(), render with Table() and build expected rows from the same column
// widths as Header().
class NslTargets : public TargetReportFixture {
protected:
    void SetUp() override {
        TargetReportFixture::SetUp();
        // A key without an entry here shows up in the report as the key itself. That is why
        // expected rows mix short texts such as "Weg" with raw keys such as "Ziele.LabelPollfre".
        overrides.insert({{"MainForm.QXTYP_ISDN", "ISDN"},
                          {"MainForm.QXTYP_X31", "X31"},
                          {"MainForm.QXTYP_GSM", "GSM"},
                          {"MainForm.QXTYP_IP", "IP"},
                          {"MainForm.QXTYP_PSTN", "PSTN"},
                          {"MainForm.QXTYP_GPRS", "GPRS"},
                          {"MainForm.QXTYP_UMTS", "UMTS"},
                          {"Ziele.LabelBez", "Name"},
                          {"Ziele.LabelWeg", "Weg"},
                          {"Ziele.LabelKwod", "KWOD"},
                          {"Ziele.LabelTyp", "Typ"},
                          {"Ziele.LShowVolt", "Sp"},
                          {"Ziele.LShowWeg", "We"},
                          {"Ziele.LabelID", "Kennung"},
                          {"Ziele.LabelRufNr", "RufNr/IP"},
                          {"Ziele.LabelSMSRufNr", "RufNr"},
                          {"Report.Typ_VDS_STD", "VdS"},
                          {"Report.Typ_WOPAN", "WOPAN"},
                          {"Report.Typ_ZUM", "ZUM"},
                          {"Report.Typ_QJW", "QJW"},
                          {"Report.Typ_AES", "AES"},
                          {"Ziele.Send_Evt_Nb_NONE", "keine"},
                          {"Ziele.Send_Evt_Nb_8Bit", "8 Bit"},
                          {"Ziele.Send_Evt_Nb_16Bit", "16 Bit"}});
        options.NslChannelOn = 1;
    }

    // Takes the 1-based number that the report prints before the name, so Target(2) is table index
    // 1 and appears as "2:...". Zero is not valid, since the unsigned subtraction would wrap.
    NslTargetEntry& Target(std::size_t number) { return image->NslTargetTable[number - 1]; }
    // Writes the whole report again on each call, so a returned table shows the image and options
    // as they were at that moment. Callers must fetch a new one after a change.
    std::vector<std::string> Table() { return Block(Write().Lines, TableHeading); }
    // A label-value row of the table: label field of 35, ":" and the value.
    static std::string Value(const std::string& label, const std::string& value) {
        return Pad(label, 35) + ":" + value;
    }
    // The first six columns add up to 58 characters (23+8+5+12+5+5), followed by 15 for the
    // identifier and 21 for the number. Continuation rows therefore start with Spaces(58), and
    // tests cut at 31 or 36 to compare up to the way or the KWOD column.
    static std::string Header(const std::string& numberCaption) {
        return Pad("Name", 23) + Pad("Weg", 8) + Pad("KWOD", 5) + Pad("Typ", 12) + Pad("Sp", 5) +
               Pad("We", 5) + Pad("Kennung", 15) + Pad(numberCaption, 21);
    }
    // Gives a key field of 25, a colon and the value without trailing blanks. Where the report
    // fills the cell to a fixed width, the caller adds Pad(..., 35).
    static std::string FlagCell(const std::string& key, const std::string& yesNo) {
        return Pad("Ziele." + key, 25) + ":" + yesNo;
    }

    static inline const std::string TableHeading = "Report.ZieleCfg Report.NslCfg";
};

TEST_F(NslTargets, RowsOfAnIsdnAndAnIpTargetInTheirColumns) {
    image->SystemTypeWords.ConfigType = 2;
    // Bit 0x40 brings in the event-number rows, which start with "keine", "8 Bit" or "16 Bit".
    // Without it the flag cells on those rows would be absent too.
    options.FeatureBits = 0x40;
    // Fills the third number slot of a target that has no name. This shows that number rows depend
    // on their own content and not on the name or on the first slot.
    SetText(Target(1).CallNumber[2], "0309999");

    NslTargetEntry& nord = Target(2);
    SetText(nord.Name, "Nord");
    nord.LinkOption = 1;
    SetText(nord.Identifier[0], "123456");
    SetText(nord.CallNumber[0], "0301111");
    SetText(nord.Identifier[1], "654321");
    SetText(nord.CallNumber[1], "0302222");
    // Code 2 prints "16 Bit", while target 3 keeps 0 and prints "keine".
    nord.TwoBitCode = 2;
    nord.FlagC = 1;
    nord.FlagD = 1;

    NslTargetEntry& sued = Target(3);
    // Longer than its column on purpose: number and name together are cut to 22 characters,
    // "3:Sued-Leitstelle-IP-Z", which leaves one blank before the way column.
    SetText(sued.Name, "Sued-Leitstelle-IP-Zentrale");
    sued.PathSelect = 1;
    sued.TargetKind = 3;
    SetText(sued.Identifier[0], "1234567890123");
    SetText(sued.CallNumber[0], "192.168.100.200:10001-extra");
    sued.TransferValue1 = 8;
    sued.TransferValue2 = 20;
    // Reported in whole units of 60, so 90 prints as "1" and the remainder is dropped.
    sued.IpTiming1 = 90;
    sued.IpTiming2 = 3;
    SetText(sued.TrustCentre[0].TcId, "0800123");
    sued.TrustCentre[0].TcValue1 = 10;
    sued.TrustCentre[0].TcValue2 = 15;
    // This slot has a value but no identifier, so it must give no rows. The expected list goes
    // straight from the rows of slot 0 to those of slot 2, and 99 never shows.
    sued.TrustCentre[1].TcValue1 = 99;
    SetText(sued.TrustCentre[2].TcId, "0800456");
    sued.TrustCentre[2].TcValue1 = 11;
    sued.TrustCentre[2].TcValue2 = 16;
    // The four timing fields are printed in another order than they are set here: TimingMinutes
    // 60, TimingByte1 3, TimingByte2 30 and last TimingValue 5. Distinct values make a mix-up
    // visible.
    sued.TimingMinutes = 60;
    sued.TimingValue = 5;
    sued.TimingByte1 = 3;
    sued.TimingByte2 = 30;

    // The full report is kept because two of the checked lines stand before the table heading,
    // where Block() would not return them.
    const std::vector<std::string> lines = Write().Lines;
    const auto heading = std::find(lines.begin(), lines.end(), Heading(TableHeading));
    ASSERT_NE(heading, lines.end());
    // Makes sure two lines exist before the heading, as the next checks step back from it.
    ASSERT_GE(heading - lines.begin(), 2);
    // Target 1 has no name: its number row and empty line come before the heading.
    EXPECT_EQ(*(heading - 2), Spaces(58) + Spaces(15) + Pad("0309999", 21));
    EXPECT_EQ(*(heading - 1), "");
    // After the last value row come six empty lines: one closes target 3 and one stands for each
    // of the unnamed targets 4 to 8. BlockEnd and a final empty line then finish the table.
    EXPECT_THAT(Block(lines, TableHeading),
                ElementsAre(Heading(TableHeading), Header("RufNr/IP"),
                            Pad("2:Nord", 23) + Pad("ISDN", 8) + Pad("ja", 5) + Pad("VdS", 12) + Spaces(10) +
                                Pad("123456", 15) + Pad("0301111", 21),
                            Spaces(58) + Pad("654321", 15) + Pad("0302222", 21),
                            Pad("16 Bit", 35) + Spaces(12) + FlagCell("ChBoxPortInv", "ja"),
                            Pad(FlagCell("ChBoxBlockSts", "nein"), 35) + Spaces(12) +
                                Pad(FlagCell("ChBoxWayChange", "ja"), 35),
                            "",
                            Pad("3:Sued-Leitstelle-IP-Z", 23) + Pad("IP", 8) + Pad("nein", 5) +
                                Pad("QJW", 12) + Spaces(10) + Pad("1234567890123", 15) +
                                "192.168.100.200:10001",
                            Pad("keine", 35) + Spaces(12) + FlagCell("ChBoxPortInv", "nein"),
                            Pad(FlagCell("ChBoxBlockSts", "nein"), 35) + Spaces(12) +
                                Pad(FlagCell("ChBoxWayChange", "nein"), 35),
                            Value("Ziele.LabelPollfre", "8"), Value("Ziele.LabelToleranz", "20"),
                            Value("Ziele.LabelRouteTime", "1"), Value("Ziele.LabelRouteInt", "3"),
                            Value("Ziele.LAutoSRufNr", "0800123"), Value("Ziele.LAutoSTryTime", "10"),
                            Value("Ziele.LAutoSTryDelay", "15"), Value("Ziele.LAutoSRufNr", "0800456"),
                            Value("Ziele.LAutoSTryTime", "11"), Value("Ziele.LAutoSTryDelay", "16"),
                            Value("Ziele.LabelIntervall", "60"), Value("Ziele.LabelCntStoer", "3"),
                            Value("Ziele.LabelDelay", "30"), Value("Ziele.LabelIntBeiStoe", "5"), "", "", "",
                            "", "", "", BlockEnd, ""));
}

// With no named target, the table has neither heading nor end line, but the targets still leave
// their empty lines. The expected report is built from the one written with the channel off, with
// these lines inserted where the table would stand, before the password block.
TEST_F(NslTargets, WithoutANamedTargetOnlyOneEmptyLinePerTarget) {
    SetText(Target(4).Identifier[3], "77");
    options.NslChannelOn = 0;
    const std::vector<std::string> off = Write().Lines;
    const auto passwords = std::find(off.begin(), off.end(), Heading("Report.Passwoerter"));
    ASSERT_NE(passwords, off.end());
    std::vector<std::string> expected(off.begin(), passwords);
    for (std::size_t n = 1; n <= NslTargetCount; ++n) {
        if (n == 4) {
            // Target 4 has only its fourth identifier set, so it adds a number row with a blank
            // number column, followed by its usual empty line.
            expected.push_back(Spaces(58) + Pad("77", 15) + Spaces(21));
        }
        expected.emplace_back();
    }
    expected.insert(expected.end(), passwords, off.end());
    // Channel word 3 switches the table on just as 1 does in the fixture.
    options.NslChannelOn = 3;
    EXPECT_THAT(Write().Lines, ElementsAreArray(expected));

    // Deselected on a GOF device: nothing at all.
    main.GofDeviceType = true;
    // The channel is still on here, so the result can equal the "off" report only because the
    // selection removes the block, including the empty lines.
    selection = "Rep_FrameZieleNsl=0\r\n";
    EXPECT_THAT(Write().Lines, ElementsAreArray(off));
}

// The KWOD column is the target's link option: "ja" for exactly 1.
TEST_F(NslTargets, KwodColumnShowsTheLinkOption) {
    image->SystemTypeWords.ConfigType = 2;
    SetText(Target(1).Name, "Nord");
    // The value 2 is the telling case: a plain non-zero test would show "ja" for it.
    const std::pair<std::int32_t, std::string> cases[] = {{0, "nein"}, {1, "ja"}, {2, "nein"}};
    for (const auto& [option, shown] : cases) {
        Target(1).LinkOption = option;
        const auto table = Table();
        // Stops before indexing row 2, which would be out of range if the named target had
        // produced no row.
        ASSERT_GE(table.size(), 3U) << option;
        EXPECT_EQ(table[2].substr(0, 36), Pad("1:Nord", 23) + Pad("ISDN", 8) + Pad(shown, 5)) << option;
    }
}

// A new configuration's targets take the link option of its device family: 1, and 0 for family 3.
TEST_F(NslTargets, KwodColumnOfANewConfigurationByFamily) {
    NewConfigurationChoice choice;
    choice.ConfigType = 2;
    choice.IpType = 1;
    choice.SystemName = "Neu";
    for (const std::int32_t family : {2, 3}) {
        ASSERT_TRUE(BuildNewConfiguration(*image, options, choice));
        // This choice builds a configuration of family 2, so the first pass tests the defaults
        // just as the builder left them.
        ASSERT_EQ(options.DeviceFamily, 2);
        if (family == 3) {
            options.DeviceFamily = family;
            // The builder has already filled the targets for family 2. Changing the family alone
            // would leave those link options in place, so the defaults are applied again after the
            // change.
            SetTargetDefaults(*image, options);
        }
        SetText(Target(1).Name, "Nord");
        // Fixes the way to ISDN for configuration type 2, so that the expected row does not depend
        // on the way chosen by the defaults.
        Target(1).PathSelect = 0;
        const auto table = Table();
        ASSERT_GE(table.size(), 3U) << family;
        EXPECT_EQ(table[2].substr(0, 36), Pad("1:Nord", 23) + Pad("ISDN", 8) + Pad(family == 3 ? "nein" : "ja", 5))
            << family;
    }
}

// An imported 4.30 file: the link option the Open command derives from the link mode and the family.
TEST_F(NslTargets, KwodColumnOfAnImported430File) {
    OldFormatFile file = File430(0x0430, 2);
    // Two named targets go into neighbouring 16-bit entries, one with link mode 1 and one with 0.
    // Nord then shows "ja" for family 1 and "nein" for family 3, while Sued shows "nein" for both.
    file.U16(708, NamedNslTarget(file, "Nord", 1));
    file.U16(708 + 2, NamedNslTarget(file, "Sued", 0));
    for (const std::int32_t family : {1, 3}) {
        // A fresh image and option block for each family keeps flags derived in the first pass
        // from reaching the second.
        CodecFixture f;
        ASSERT_EQ(DynaSpFktV430(f.Context).ReadBytes(file.File(), ConfigImporter::ModeDecode), 1);
        // The family has to be set after reading the file and before deriving the flags, because
        // the derivation takes it from these options.
        f.Options->DeviceFamily = family;
        DeriveNslTargetFlags(*f.Image, *f.Options);
        *image = *f.Image;
        options = *f.Options;
        // Copying the imported options has overwritten the fixture's setting, so the channel must
        // be switched on again or the table might be missing.
        options.NslChannelOn = 1;
        const auto table = Table();
        ASSERT_GE(table.size(), 5U) << family;
        EXPECT_EQ(table[2].substr(0, 36), Pad("1:Nord", 23) + Pad("ISDN", 8) + Pad(family == 3 ? "nein" : "ja", 5))
            << family;
        // Found by its prefix, since Nord's further rows stand between the two main rows. A
        // missing row gives an empty string, which fails the comparison without an out-of-range
        // substr.
        EXPECT_EQ(LineStartingWith(table, "2:Sued").substr(0, 36), Pad("2:Sued", 23) + Pad("ISDN", 8) + Pad("nein", 5))
            << family;
    }
}

// The way text follows from configuration type, subtype and the target's choice together: choice 1
// of type 3 is "IP2" with subtype 5 but "GSM" with subtype 0. Combinations outside the known range
// print "**".
TEST_F(NslTargets, WayTextAndIpPathByConfigurationTypeAndWayChoice) {
    struct Case {
        int type;
        int subType;
        int choice;
        std::string way;
        bool ipPath; // shown by the reroute rows of a target without substitute
    };
    // The text alone does not decide the reroute rows: type 9 prints "IP" without them, while
    // "X31" and "GPRS" have them. Both columns must therefore be kept in step when a case is
    // added.
    const std::vector<Case> cases{
        {0, 0, 0, "ISDN", false},  {0, 0, 1, "X31", true},   {1, 0, 1, "GSM", false},
        {2, 0, 2, "ISDN", false},  {2, 0, 1, "IP", true},    {3, 5, 0, "IP1", true},
        {3, 5, 1, "IP2", true},    {3, 5, 2, "GSM", false},  {3, 0, 2, "IP", true},
        {3, 0, 1, "GSM", false},   {4, 0, 1, "GSM", false},  {5, 0, 1, "IP", true},
        {5, 0, 0, "PSTN", false},  {6, 0, 1, "PSTN", false}, {7, 5, 1, "IP2", true},
        {7, 5, 2, "GPRS", true},   {7, 0, 0, "IP", true},    {8, 0, 1, "GPRS", true},
        {8, 5, 1, "ISDN", false},  {9, 0, 1, "IP", false},   {10, 0, 2, "GSM", false},
        {11, 0, 0, "UMTS", false}, {11, 0, 1, "GSM", false}, {2, 0, 3, "**", false},
        {2, 0, -1, "**", false},   {12, 0, 0, "**", false},  {-1, 0, 0, "**", false},
    };
    SetText(Target(1).Name, "Z");
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        image->SystemTypeWords.ConfigSubType = c.subType;
        Target(1).PathSelect = c.choice;
        const auto table = Table();
        // Labels a failure as type/subtype/choice, for example "3/5/1", because the cases share
        // one loop.
        const std::string name =
            std::to_string(c.type) + "/" + std::to_string(c.subType) + "/" + std::to_string(c.choice);
        ASSERT_GE(table.size(), 3U) << name;
        // The number caption depends on the configuration type and not on the way shown: type 3
        // keeps "RufNr" even when its way is "IP1".
        EXPECT_EQ(table[1], Header(c.type == 2 || c.type == 5 ? "RufNr/IP" : "RufNr")) << name;
        EXPECT_EQ(table[2].substr(0, 31), Pad("1:Z", 23) + Pad(c.way, 8)) << name;
        // The target's timing is zero, and the row is still printed with "0" when the way calls
        // for it, so its presence alone is what is tested.
        EXPECT_EQ(Contains(table, Value("Ziele.LabelRouteTime", "0")), c.ipPath) << name;
    }
}

// Kind 1 fills the two display columns and gets a 16-line row in place of the event-number and
// flag rows, even with the feature bit set. The second target has an unknown kind for contrast.
TEST_F(NslTargets, WopanTargetShowsItsDisplayFlagsAndSixteenLines) {
    options.FeatureBits = 0x40;
    NslTargetEntry& wopan = Target(1);
    SetText(wopan.Name, "W");
    wopan.TargetKind = 1;
    // The flag order is the reverse of the columns: index 1 goes to "Sp" and index 0 to "We", so
    // these values read "nein" and then "ja".
    wopan.KindOneFlags[0] = 1; // way display
    wopan.KindOneFlags[1] = 0; // voltage display
    wopan.KindOneFlags[2] = 1; // 16 lines
    SetText(wopan.Identifier[0], "111111");
    SetText(wopan.Identifier[1], "222222");
    NslTargetEntry& other = Target(2);
    SetText(other.Name, "X");
    // Kind 7 prints "**" as its type, and event code 3 prints "**" as well. Its KindOneFlags entry
    // is set to show that the display columns stay blank for a kind other than 1.
    other.TargetKind = 7;
    other.TwoBitCode = 3;
    other.KindOneFlags[0] = 1;
    EXPECT_THAT(Table(), ElementsAre(Heading(TableHeading), Header("RufNr"),
                                     Pad("1:W", 23) + Pad("ISDN", 8) + Pad("nein", 5) + Pad("WOPAN", 12) +
                                         Pad("nein", 5) + Pad("ja", 5) + Pad("111111", 15) + Spaces(21),
                                     Spaces(58) + Pad("222222", 15) + Spaces(21),
                                     Pad("Ziele.ChBoxWopan16Li", 25) + ":" + Pad("ja", 5), "",
                                     Pad("2:X", 23) + Pad("ISDN", 8) + Pad("nein", 5) + Pad("**", 12) +
                                         Spaces(10) + Spaces(15) + Spaces(21),
                                     Pad("**", 35) + Spaces(12) + FlagCell("ChBoxPortInv", "nein"),
                                     Pad(FlagCell("ChBoxBlockSts", "nein"), 35) + Spaces(12) +
                                         Pad(FlagCell("ChBoxWayChange", "nein"), 35),
                                     "", "", "", "", "", "", "", BlockEnd, ""));
    // Without the feature bit no target has event-number rows.
    options.FeatureBits = 0xBF;
    const auto table = Table();
    // The event-number row begins with "**", whereas the unknown type stands further right in its
    // row. The prefix search therefore finds the former alone.
    EXPECT_TRUE(LineStartingWith(table, Pad("**", 35)).empty());
    EXPECT_FALSE(LineStartingWith(table, Pad("Ziele.ChBoxWopan16Li", 25)).empty());
}

// SubstituteTarget counts through the named targets, leaving out the target itself, and the report
// prints the real number of the one reached. A positive value also replaces the reroute rows, even
// if it points past the last candidate.
TEST_F(NslTargets, SubstituteRowsCountTheOtherNamedTargets) {
    image->SystemTypeWords.ConfigType = 7;
    for (const std::size_t n : {1, 3, 5, 6}) {
        // Names follow the number: 1 is "A", 3 is "C", 5 is "E" and 6 is "F". The gaps at 2 and 4
        // make a position in the named list differ from a target number.
        SetText(Target(n).Name, std::string(1, static_cast<char>('A' + n - 1)));
    }
    Target(3).SubstituteTarget = 2; // the second other named target: 5
    // Shown as days and hours from minutes: 1530 is one day of 1440 plus 90 minutes, hence "1,1".
    // Leftover minutes are dropped, so 1439 gives "0,23", and 64800 is exactly 45 days, "45,0".
    Target(3).IpTiming3 = 1530;
    Target(3).IpTiming4 = 15;
    Target(5).SubstituteTarget = 4; // only three others are named
    Target(5).IpTiming3 = 1439;
    // Being non-zero, -1 still brings the substitute rows, with an empty number. Target 1 keeps 0
    // and gets the reroute rows alone.
    Target(6).SubstituteTarget = -1;
    Target(6).IpTiming3 = 64800;
    const auto table = Table();
    // Returns the given number of lines after a target's main row. If that row is missing the
    // result is empty, so the matcher reports a failure instead of reading from the end position.
    const auto rowsOf = [&table](const std::string& mainRow, std::size_t count) {
        const auto at = std::find_if(table.begin(), table.end(), [&mainRow](const std::string& line) {
            return line.starts_with(mainRow);
        });
        return at == table.end() ? std::vector<std::string>{}
                                 : std::vector<std::string>(at + 1, at + 1 + static_cast<long>(count));
    };
    // The umlaut is the single byte F6, as in Latin-1. Typed directly in a UTF-8 source it would
    // become two bytes and no longer match the report line.
    const std::string cdm = "Ziele.CDM_Verz\xf6gerung";
    EXPECT_THAT(rowsOf("3:C", 4), ElementsAre(Value("Report.LabelRedundanz", "5"), Value(cdm, "15"),
                                              Value("Ziele.CDM_VbTimer", "1,1"), ""));
    EXPECT_THAT(rowsOf("5:E", 4), ElementsAre(Value("Report.LabelRedundanz", ""), Value(cdm, "0"),
                                              Value("Ziele.CDM_VbTimer", "0,23"), ""));
    // A negative field is no substitute: the reroute rows follow.
    EXPECT_THAT(rowsOf("6:F", 6),
                ElementsAre(Value("Report.LabelRedundanz", ""), Value(cdm, "0"),
                            Value("Ziele.CDM_VbTimer", "45,0"), Value("Ziele.LabelRouteTime", "0"),
                            Value("Ziele.LabelRouteInt", "0"), ""));
    EXPECT_THAT(rowsOf("1:A", 3),
                ElementsAre(Value("Ziele.LabelRouteTime", "0"), Value("Ziele.LabelRouteInt", "0"), ""));
}

// For configuration type 2 with subtype 3, target 2 gets the substitute rows even without a name
// and with a substitute field of 0.
TEST_F(NslTargets, SecondTargetOfTheCdmTypeAlwaysHasSubstituteRows) {
    image->SystemTypeWords.ConfigType = 2;
    image->SystemTypeWords.ConfigSubType = 3;
    SetText(Target(1).Name, "A");
    Target(2).IpTiming3 = 61;
    const std::vector<std::string> rows{Value("Report.LabelRedundanz", ""),
                                        Value("Ziele.CDM_Verz\xf6gerung", "0"),
                                        Value("Ziele.CDM_VbTimer", "0,1")};
    // Target 2 has no name: its rows come right after target 1's empty line.
    auto table = Table();
    ASSERT_GE(table.size(), 7U);
    // Index 4 follows the heading, the column header, target 1's row and its empty line. Target 1
    // goes by ISDN and so adds no reroute rows that would shift this position.
    EXPECT_THAT(std::vector<std::string>(table.begin() + 4, table.begin() + 7), ElementsAreArray(rows));
    // Substitute field 1 on target 2 names target 1; another type keeps the rows to target 2.
    SetText(Target(2).Name, "B");
    Target(2).SubstituteTarget = 1;
    // Target 3 has a name and a substitute, which would give it rows in a type such as 7. Here it
    // must have none, so the count below stays at 1.
    Target(3).SubstituteTarget = 1;
    SetText(Target(3).Name, "C");
    table = Table();
    EXPECT_TRUE(Contains(table, Value("Report.LabelRedundanz", "1")));
    EXPECT_EQ(
        std::count_if(table.begin(), table.end(),
                      [](const std::string& line) { return line.starts_with("Report.LabelRedundanz"); }),
        1);
}

// Covers two conditions that do not follow from a target's own main row: trust centre rows for a
// target without a name, and poll and test rows brought in by the device type.
TEST_F(NslTargets, TrustCentreRowsWithoutANameAndIpRowsOnGofDevices) {
    image->SystemTypeWords.ConfigType = 9;
    SetText(Target(1).Name, "A");
    // Uses the fourth slot with the earlier ones empty, so the rows must come from checking each
    // slot rather than from stopping at the first empty one.
    SetText(Target(2).TrustCentre[3].TcId, "0190");
    Target(2).TargetKind = 4;
    Target(2).TrustCentre[3].TcValue1 = 7;
    Target(2).TrustCentre[3].TcValue2 = 8;
    EXPECT_THAT(Table(),
                ElementsAre(Heading(TableHeading), Header("RufNr"),
                            Pad("1:A", 23) + Pad("IP", 8) + Pad("nein", 5) + Pad("VdS", 12) + Spaces(46), "",
                            Value("Ziele.LAutoSRufNr", "0190"), Value("Ziele.LAutoSTryTime", "7"),
                            Value("Ziele.LAutoSTryDelay", "8"), "", "", "", "", "", "", "", BlockEnd, ""));
    // On a GOF device any named target over IP has the poll and test rows.
    image->SystemTypeWords.ConfigType = 5;
    Target(1).PathSelect = 1;
    Target(1).TransferValue1 = 9;
    Target(1).TimingValue = 4;
    // Target 1 is of kind 0, which on other devices gets just the reroute rows over IP. Here the
    // poll rows come before them and the interval rows after, with unset fields printed as "0".
    main.GofDeviceType = true;
    const auto table = Table();
    ASSERT_GE(table.size(), 12U);
    EXPECT_THAT(std::vector<std::string>(table.begin() + 3, table.begin() + 12),
                ElementsAre(Value("Ziele.LabelPollfre", "9"), Value("Ziele.LabelToleranz", "0"),
                            Value("Ziele.LabelRouteTime", "0"), Value("Ziele.LabelRouteInt", "0"),
                            Value("Ziele.LabelIntervall", "0"), Value("Ziele.LabelCntStoer", "0"),
                            Value("Ziele.LabelDelay", "0"), Value("Ziele.LabelIntBeiStoe", "4"), ""));
}

// Prepares SMS target tests. Server names come from a settings file written to the test directory,
// apart from the modem text, which is a language text.
class SmsTargets : public TargetReportFixture {
protected:
    void SetUp() override {
        TargetReportFixture::SetUp();
        overrides.insert({{"MainForm.QXTYP_GSM", "GSM-Modem"}});
        options.SmsChannelOn = 1;
        std::string settings;
        // Both sections hold the same keys, but the values start with "S-" or "P-". A server name
        // in the report thus shows which section it was read from.
        for (const auto& [section, prefix] : {std::pair{"Server", "S-"}, std::pair{"ServerPstn", "P-"}}) {
            settings += "[" + std::string(section) + "]\r\n";
            for (const char* key :
                 {"None", "ServTxt0", "ServTxt1", "ServTxt2", "ServTxt3", "ServTxt4", "ServTxt5"}) {
                settings += std::string(key) + "=" + prefix + key + "\r\n";
            }
        }
        TempDir::WriteFile(dir / "KorvelNG.ini", settings);
    }
    std::vector<std::string> Table() {
        return Block(Writer().Write().Lines, "Report.ZieleCfg Report.SmsCfg");
    }
    // The captions have no override, so the raw keys stand in columns of 25, 15 and 20.
    static inline const std::string Header =
        Pad("Ziele.LabelBez", 25) + Pad("Ziele.LabelServer", 15) + Pad("Ziele.LabelSMSRufNr", 20);
};

// The option is not the index in the key name: 2 reads ServTxt2, 3 reads ServTxt1, 4 reads
// ServTxt3 and 6 reads ServTxt5. Option 1 uses the language text, and values outside the range
// print "**".
TEST_F(SmsTargets, ServerColumnThroughTheServerNames) {
    const std::vector<std::pair<int, std::string>> servers{
        {0, "S-None"},     {1, "GSM-Modem"},  {2, "S-ServTxt2"}, {3, "S-ServTxt1"},
        {4, "S-ServTxt3"}, {6, "S-ServTxt5"}, {7, "**"},         {-1, "**"}};
    std::vector<std::string> expected{Heading("Report.ZieleCfg Report.SmsCfg"), Header};
    for (std::size_t i = 0; i < servers.size(); ++i) {
        SmsTargetEntry& target = image->SmsTargetTable[i];
        SetText(target.Name, "Ziel " + std::to_string(i));
        target.Option = servers[i].first;
        // Twenty digits fill the number column exactly, so the expected row needs no padding.
        SetText(target.Number, "01701234567890123456");
        expected.push_back(Pad(std::to_string(i + 1) + ":Ziel " + std::to_string(i), 25) +
                           Pad(servers[i].second, 15) + "01701234567890123456");
    }
    SetText(image->SystemWordsB.SmsDeviceText, "Anlage Nord");
    expected.insert(expected.end(), {Row("Ziele.LabelDeviceText", 25, "Anlage Nord"), BlockEnd, ""});
    EXPECT_THAT(Table(), ElementsAreArray(expected));

    // Configuration type 5 takes the names from the ServerPstn section, so the first target
    // changes from "S-None" to "P-None".
    image->SystemTypeWords.ConfigType = 5;
    const auto pstn = Table();
    ASSERT_GE(pstn.size(), 3U);
    EXPECT_EQ(pstn[2].substr(25, 15), Pad("P-None", 15));
}

// Unlike the NSL table, the SMS table keeps its heading and end line when no target is named. A
// number without a name gives no row.
TEST_F(SmsTargets, HeadingAndEndWithoutTargetsAndNothingWhenOff) {
    SetText(image->SmsTargetTable[2].Number, "0170");
    EXPECT_THAT(Table(), ElementsAre(Heading("Report.ZieleCfg Report.SmsCfg"), BlockEnd, ""));
    options.SmsChannelOn = 0;
    // A named target is present before the check, so the empty result can come only from the
    // channel switch.
    SetText(image->SmsTargetTable[0].Name, "A");
    EXPECT_THAT(Table(), IsEmpty());
    options.SmsChannelOn = 1;
    main.GofDeviceType = true;
    TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\nRep_FrameZieleSms=0\r\n");
    const IniFile blockSelection(dir / "Korv_Cfg.ini");
    ReportWriter writer = Writer();
    // Set after the writer was made and before Write(), so the writer must still see this change
    // to the input. The selection is held by pointer and has to live until the report is written.
    input.BlockSelection = &blockSelection;
    EXPECT_THAT(Block(writer.Write().Lines, "Report.ZieleCfg Report.SmsCfg"), IsEmpty());
}

// Fills the first and the last of 32 voice targets, so the tests also show that the whole table is
// walked and that numbering goes up to 32. The values are chosen to hit column limits.
class VoiceTargets : public TargetReportFixture {
protected:
    void SetUp() override {
        TargetReportFixture::SetUp();
        overrides.insert({{"MainForm.QXTYP_ISDN", "ISDN"},
                          {"MainForm.QXTYP_ISDNGPRS", "ISDN+GPRS"},
                          {"MainForm.QXTYP_IPGPRS", "IP+GPRS"},
                          {"Ziele.LabelBez", "Name"},
                          {"Ziele.LabelWeg", "Weg"},
                          {"Ziele.LabelSMSRufNr", "Rufnummer"},
                          {"Ziele.LabelDtmf", "DTMF-Ziffern"},
                          {"Ziele.LabelQuitt", "Quittung"},
                          {"Ziele.LabelVersuch", "Versuche"},
                          {"Ziele.LabelPause", "Pausen"},
                          {"Ziele.LabelRufzeit", "Rufzeit"}});
        options.VoiceChannelOn = 1;
        image->SystemTypeWords.ConfigType = 8;
        VoiceTargetEntry& first = image->VoiceTargetTable[0];
        SetText(first.Name, "Wachdienst");
        SetText(first.Number1, "0301234");
        SetText(first.Number2, "1234567890");
        first.Byte9 = 3;
        first.Value10 = 10;
        first.Repeat = 30;
        first.NakOption = 1;
        VoiceTargetEntry& last = image->VoiceTargetTable[31];
        SetText(last.Name, "Letztes Ziel");
        last.ViaGsm = 2;
        SetText(last.Number1, "0170");
        // Six digits in a column of five: the report cuts it to "12345", and the next column
        // follows without a blank.
        last.Byte9 = 123456;
        last.Repeat = -5;
    }
    std::vector<std::string> Table() { return Block(Write().Lines, "Report.ZieleCfg Report.VoiceCfg"); }
};

TEST_F(VoiceTargets, RowsWithAndWithoutTheAcknowledgeColumn) {
    // Each announcement that has text gets its own row under its own label. Index 1 stays empty
    // here, so no opening row appears between the other two.
    SetText(image->AnnouncementNames[0], "Ziel-Ansage");
    SetText(image->AnnouncementNames[2], "Ende");
    options.NakPort = 1;
    const std::vector<std::string> expected{
        Heading("Report.ZieleCfg Report.VoiceCfg"),
        Pad("Name", 25) + Pad("Weg", 15) + Pad("Rufnummer", 20) + "DTMF-Ziffe" + "Quittu" + "Vers " +
            "Pause " + "Rufz   ",
        Pad("1:Wachdienst", 25) + Pad("ISDN", 15) + Pad("0301234", 20) + "1234567890" + Pad("ja", 6) +
            "3    " + "10    " + "30     ",
        Pad("32:Letztes Ziel", 25) + Pad("ISDN+GPRS", 15) + Pad("0170", 20) + Spaces(10) + Pad("nein", 6) +
            "12345" + "0     " + "-5     ",
        Row("Ziele.LabelVoice", 25, "Ziel-Ansage"),
        Row("Ziele.LabelVoiceClose", 25, "Ende"),
        BlockEnd,
        "",
    };
    EXPECT_THAT(Table(), ElementsAreArray(expected));

    // Without the port, the acknowledge column disappears from header and rows, and the columns
    // after it move six characters to the left.
    options.NakPort = 0;
    const auto table = Table();
    ASSERT_GE(table.size(), 4U);
    EXPECT_EQ(table[1], Pad("Name", 25) + Pad("Weg", 15) + Pad("Rufnummer", 20) + "DTMF-Ziffe" + "Vers " +
                            "Pause " + "Rufz   ");
    EXPECT_EQ(table[3], Pad("32:Letztes Ziel", 25) + Pad("ISDN+GPRS", 15) + Pad("0170", 20) + Spaces(10) +
                            "12345" + "0     " + "-5     ");
}

TEST_F(VoiceTargets, WayTextsAnnouncementsAndChannelWord) {
    SetText(image->AnnouncementNames[1], "Hallo");
    image->SystemTypeWords.ConfigType = 7;
    auto table = Table();
    ASSERT_EQ(table.size(), 7U);
    // Configuration type 7 shows "IP+GPRS" for both targets although their ViaGsm values are 0 and
    // 2. In type 8 the same two values give different texts.
    EXPECT_EQ(table[2].substr(25, 15), Pad("IP+GPRS", 15));
    EXPECT_EQ(table[3].substr(25, 15), Pad("IP+GPRS", 15));
    EXPECT_EQ(table[4], Row("Ziele.LabelVoiceOpen", 25, "Hallo"));

    image->SystemTypeWords.ConfigType = 13;
    // Channel word 2 keeps the targets but leaves out the announcement row, hence six lines
    // instead of seven. Type 13 is not the cause: the row is back below when the word is 1 again.
    options.VoiceChannelOn = 2;
    table = Table();
    ASSERT_EQ(table.size(), 6U);
    EXPECT_EQ(table[2].substr(25, 15), Pad("**", 15));

    options.VoiceChannelOn = 0;
    EXPECT_THAT(Table(), IsEmpty());
    // With no named target left, the column header goes too, while the heading, the announcement
    // row and the end line remain.
    for (VoiceTargetEntry& target : image->VoiceTargetTable) {
        SetText(target.Name, "");
    }
    options.VoiceChannelOn = 1;
    EXPECT_THAT(Table(), ElementsAre(Heading("Report.ZieleCfg Report.VoiceCfg"),
                                     Row("Ziele.LabelVoiceOpen", 25, "Hallo"), BlockEnd, ""));
}

} // namespace

namespace {

// Every key the target, system message and call blocks read is in the shipped language file.
TEST(ShippedTexts, HoldTheKeysOfTheTargetMessageAndCallBlocks) {
    const LanguageTexts texts(ShippedLanguageFile());
    ReportMainItems main;
    for (const int type : {0, 1, 3, 5, 7, 9, 11}) {
        auto image = std::make_unique<ConfigImage>();
        OptionBlock options{};
        Clear(*image);
        Clear(options);
        // Runs before the settings below, which adjust the filled image so that further branches
        // are reached. In the reverse order the filling could overwrite them.
        FillFullConfiguration(*image, options, type);
        options.NslChannelOn = 1;
        options.SmsChannelOn = 1;
        options.VoiceChannelOn = 1;
        options.TwoWayRoutineOn = 1;
        options.SysMsgLineNumbers = 1;
        // Includes bit 0x40, so the texts of the event-number rows are looked up as well.
        options.FeatureBits = 0x60;
        image->SystemFlagsTail.PanelInterface = type == 1 ? 1 : 0;
        // Subtype 5 gives types 3 and 7 their "IP1" and "IP2" ways, while type 3 is run with
        // subtype 3 here.
        image->SystemTypeWords.ConfigSubType = type == 3 ? 3 : 5;
        image->SystemTypeWords.GmaVariant = type == 5 ? 0 : 1;
        image->SystemTypeWords.PanelVariant = type == 5 ? 0 : 2;
        // Kind 1 brings in the WOPAN texts, and kind 4 with a trust centre identifier brings in
        // the trust centre rows.
        image->NslTargetTable[1].TargetKind = 1;
        image->NslTargetTable[2].TargetKind = 4;
        SetText(image->NslTargetTable[2].Name, "AES");
        SetText(image->NslTargetTable[2].TrustCentre[0].TcId, "0800");
        SetText(image->SmsTargetTable[0].Name, "SMS");
        SetText(image->VoiceTargetTable[0].Name, "Sprache");
        SetText(image->AnnouncementNames[0], "Ansage");
        SetText(image->AnnouncementNames[1], "Hallo");
        SetText(image->AnnouncementNames[2], "Tschuess");
        image->SysMsgNslTable[0].TargetNo[0] = 1;
        image->SysMsgNslTable[0].EventEnabled[0] = 1;
        image->SysMsgNslTable[0].MessageCode[0] = 0x3A;
        image->SysMsgSmsTable[0].TargetNo[0] = 1;
        image->SysMsgVoiceTable[0].TargetNo[0] = 1;
        image->RoutineNslTable[0].Targets[0] = 1;
        image->RoutineSmsTable[0].Targets[0] = 1;
        image->RoutineVoiceTable[0].Targets[0] = 1;
        image->RoutineTwoWayRecord.Targets[0] = 1;
        image->FaultCallTable[0].Window[0].DurationHours = 99;
        ReportInput input;
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        input.Texts = &texts;
        // The list of missing keys is static and outlives a writer. Clearing it before each writer
        // is made ties the keys found to the current type, which the failure message names.
        LanguageTexts::ClearMissingKeys();
        ReportWriter writer(input);
        const ReportResult result = writer.Write();
        ASSERT_TRUE(result.Complete);
        // An empty list of missing keys would prove little if a block had been skipped, so each
        // heading is looked for first. The texts are those of the shipped file, with the umlaut
        // again as one byte.
        for (const std::string heading : {"Ziele NSL", "Ziele SMS", "Ziele Sprache", "Systemmeldungen NSL",
                                          "Systemmeldungen SMS", "Systemmeldungen Sprache", "Routineruf NSL",
                                          "St\xf6rungsrufe KWOD", "Routineruf SMS", "Routineruf Sprache"}) {
            EXPECT_TRUE(std::any_of(result.Lines.begin(), result.Lines.end(),
                                    [&heading](const std::string& line) {
                                        return line.starts_with(std::string(40, '-') + heading + "-");
                                    }))
                << type << " " << heading;
        }
        EXPECT_THAT(LanguageTexts::MissingKeys(), IsEmpty()) << type;
    }
}

} // namespace
