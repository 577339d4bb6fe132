/*
 * Checks the remote access block of the report: which tables appear for a configuration type,
 * which rows and columns they have, and which blank lines remain when the block is not written.
 * RemoteAccess fills the line, PPP target and four remote tables once in SetUp. Each test then
 * changes type, mode or panel fields and writes a new report through Block() or AfterPasswords(),
 * comparing whole lines. Image, main, options and selection keep their values between the reports
 * of one test, so the order of the changes matters.
 */
#include "tests/report/writer/SystemReportFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string RemoteHeading = Heading("Fernzu.LabelFernzugang");
// Uses the writer's own cell formatting, so the expected rows follow its column rule instead of a
// second copy of it.
std::string Cell(std::string_view text, std::size_t width) {
    return ReportWriter::Cell(text, width);
}

class RemoteAccess : public SystemReportFixture {
protected:
    void SetUp() override {
        SystemReportFixture::SetUp();
        // Inserting keeps the entries already in overrides, where an assignment would drop them.
        // Fernzu.LabelFernzugang and the release labels are not listed, so they print as their
        // keys, which the heading constant and the prefix search further down depend on.
        overrides.insert({{"Fernzu.LabelRufNr", "Rufnummer"},
                          {"Fernzu.LabelRufQuitt", "Quittung"},
                          {"Fernzu.LabelNSL", "NSL"},
                          {"Fernzu.LabelRRuf", "RR"},
                          {"Fernzu.LabelFernzu", "Fernzu"},
                          {"Fernzu.LabelRemoteZiel", "Fernziel"},
                          {"Fernzu.LabelAdr", "Adresse"},
                          {"Fernzu.LabelABI", "ABI"},
                          {"Fernzu.LabelGMA", "GMA"},
                          {"Fernzu.LabelGMAHager", "Hager"},
                          {"Fernzu.LabelGMADaitem", "Daitem"},
                          {"Fernzu.LabelMSN", "MSN"},
                          {"Fernzu.LabelPTPDuwa", "Durchwahl"},
                          {"Fernzu.LabelPPP", "PPP"},
                          {"Fernzu.OhneQuitt", "ohne"},
                          {"Fernzu.TonQuitt", "Ton"},
                          {"Fernzu.LabelFreigImmer", "immer"},
                          {"MainForm.QXTYP_PSTN", "Analog"}});
        options.RemoteAccessMode = 1;
        main.PppFlag = true;
        // Selects "MSN" as the title of the first ISDN column; 1 selects "Durchwahl".
        image->IsdnPathBlock.Protokoll = 2;
        SetText(image->PppTargetTable[2].Name, "Dritter");
        // Table indexes count from 0 and printed line numbers from 1, so these three appear as
        // "3,7,12".
        for (const std::size_t line : {2, 6, 11}) {
            image->LineTable[line].Kind = 1;
        }
        image->LineTable[20].Kind = 2;

        PstnRemoteEntry& pstn = image->PstnRemoteTable[0];
        SetText(pstn.Number, "0301");
        pstn.Kind = 1;
        pstn.FlagC = 1;
        pstn.FlagD = 1;
        SetText(pstn.AccessText, "99");
        // Entries without a number but with a single flag set show that a flag alone can bring a
        // row, printed with a blank number cell.
        image->PstnRemoteTable[2].FlagE = 1;
        image->PstnRemoteTable[3].FlagB = 1;

        IsdnRemoteEntry& isdn = image->IsdnRemoteTable[0];
        SetText(isdn.Name, "11");
        SetText(isdn.Number, "0302");
        isdn.Kind = 2;
        SetText(isdn.Announcement, "Ansage1");
        isdn.FlagF = 1;
        isdn.FlagG = 1;
        // An index into the PPP target table, counted from 0, so 2 finds "Dritter". It is used
        // because FlagG is set.
        isdn.Value2 = 2;
        SetText(isdn.AccessText, "88");
        image->IsdnRemoteTable[1].FlagG = 1;
        // Beyond the eight PPP targets, so the column prints "**" instead of a name.
        image->IsdnRemoteTable[1].Value2 = 9;
        // FlagG stays 0 here, so the PPP column prints "----" while the remote access column says
        // "ja".
        image->IsdnRemoteTable[4].FlagA = 1;

        GsmRemoteEntry& gsm = image->GsmRemoteTable[0];
        SetText(gsm.Number, "0171");
        gsm.FlagA = 1;
        gsm.FlagC = 1;
        gsm.FlagD = 1;
        image->GsmRemoteTable[5].FlagE = 1;

        IpRemoteEntry& ip = image->IpRemoteTable[0];
        SetAddress(ip.Address, 10, 1, 2, 3);
        ip.FlagA = 1;
        SetText(ip.AccessText, "77");
        image->IpRemoteTable[3].FlagC = 1;
        image->IpRemoteTable[5].FlagA = 1;
    }
    // Writes a new report on each call, so a test can change the image or the options and simply
    // ask again.
    std::vector<std::string> Block() { return BlockOf(Write().Lines, RemoteHeading); }
    // The lines after the password block up to the next block.
    std::vector<std::string> AfterPasswords() {
        // The local copy keeps the iterators below valid until the returned vector has copied the
        // lines.
        const auto lines = Write().Lines;
        const auto passwords = std::find(lines.begin(), lines.end(), Heading("Report.Passwoerter"));
        // Steps over the end line of the password block and the blank line after it, so the report
        // must contain that block.
        const auto begin = std::find(passwords, lines.end(), BlockEnd) + 2;
        // In alarm-box mode the general line table follows without a heading of its own.
        const auto end = std::find_if(begin, lines.end(), [](const std::string& line) {
            // The remote heading does not end the range. If the remote block is written after all,
            // its lines land in the result and the comparison fails.
            return (line.starts_with(Dashes(40)) && line != RemoteHeading) ||
                   line.starts_with("       Linie.RepLabel");
        });
        return {begin, end};
    }
    static std::string Fz(const std::string& key, const std::string& value) {
        return Row("Fernzu." + key, 30, value);
    }
};

// ISDN needs two tables, one for number and acknowledgement and one for remote access, whereas GSM
// has everything in one. The row counts differ because the tables go by different flags: the first
// ISDN table has two rows, the second three. No panel is set, so there is neither a panel column
// nor a panel release line.
TEST_F(RemoteAccess, EveryTableOfIsdnAndGsm) {
    image->SystemTypeWords.ConfigType = 1;
    EXPECT_THAT(Block(),
                ElementsAre(RemoteHeading, Fz("LabelFernzugang", "Fernzu.RemoteCfg"),
                            Fz("LabelFreigabeL", "3,7,12"), "", "ISDN-Weg",
                            Cell("MSN", 25) + Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   ",
                            Cell("11", 25) + Cell("0302", 25) + Cell("Ansage1", 21) + "nein ja   ",
                            Spaces(50) + Cell("ohne", 21) + "nein nein ", "",
                            Cell("Fernzu", 12) + Cell("PPP", 21) + Cell("Fernziel", 30),
                            Cell("nein", 12) + Cell("Dritter", 21) + Cell("88", 30),
                            Cell("nein", 12) + Cell("**", 21) + Spaces(30),
                            Cell("ja", 12) + Cell("----", 21) + Spaces(30), "", "GSM-Weg",
                            Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   Fernzu  ",
                            Cell("0171", 25) + Cell("ohne", 21) + "ja   nein ja      ",
                            Spaces(25) + Cell("ohne", 21) + "nein nein nein    ", "", BlockEnd, ""));
}

// PanelVariant 2 names the column "Daitem" in both the PSTN and the IP table, and
// PanelVariantOption 1 adds the release line with the same name. PSTN has no PPP column, unlike
// ISDN.
TEST_F(RemoteAccess, PstnAndIpTablesWithThePanelColumn) {
    image->SystemTypeWords.ConfigType = 5;
    image->SystemTypeWords.PanelVariant = 2;
    image->SystemTypeWords.PanelVariantOption = 1;
    EXPECT_THAT(Block(),
                ElementsAre(RemoteHeading, Fz("LabelFernzugang", "Fernzu.RemoteCfg"),
                            Fz("LabelFreigabeL", "3,7,12"), Fz("LabelFreigabeG", "Daitem"), "", "Analog",
                            Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   ",
                            Cell("0301", 25) + Cell("Ton", 21) + "ja   nein ",
                            Spaces(25) + Cell("ohne", 21) + "nein nein ",
                            Spaces(25) + Cell("ohne", 21) + "nein nein ",
                            Cell("Fernzu", 12) + Cell("Daitem", 10) + Cell("Fernziel", 30),
                            Cell("nein", 12) + Cell("ja", 10) + Cell("99", 30),
                            Cell("nein", 12) + Cell("nein", 10) + Spaces(30), "", "", "IP-Weg",
                            Cell("Adresse", 25) + Cell("Fernzu", 10) + Cell("Daitem", 10),
                            Cell("10.1.2.3", 25) + Cell("ja", 10) + Cell("nein", 10) + Cell("77", 30),
                            Cell("0.0.0.0", 25) + Cell("nein", 10) + Cell("nein", 10) + Spaces(30), BlockEnd,
                            ""));
}

TEST_F(RemoteAccess, SectionsOfEachConfigurationType) {
    struct Case {
        int type;
        std::vector<std::string> titles;
    };
    // The titles stand in print order: ISDN or analog first, then GSM, then IP. Type 12 has no
    // section at all.
    const std::vector<Case> cases{
        {0, {"ISDN-Weg"}},
        {1, {"ISDN-Weg", "GSM-Weg"}},
        {2, {"ISDN-Weg", "IP-Weg"}},
        {3, {"GSM-Weg", "IP-Weg"}},
        {4, {"Analog", "GSM-Weg"}},
        {5, {"Analog", "IP-Weg"}},
        {6, {"Analog"}},
        {7, {"IP-Weg"}},
        {8, {"ISDN-Weg"}},
        {9, {"IP-Weg"}},
        {10, {"GSM-Weg"}},
        {11, {"GSM-Weg"}},
        {12, {}},
    };
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        std::vector<std::string> titles;
        for (const std::string& line : Block()) {
            // Compares whole lines, so a column title or a cell that merely contains one of these
            // words is not counted.
            if (line == "Analog" || line == "ISDN-Weg" || line == "GSM-Weg" || line == "IP-Weg") {
                titles.push_back(line);
            }
        }
        EXPECT_THAT(titles, ElementsAreArray(c.titles)) << c.type;
    }
}

// Without remote access the release line, the second PSTN table and the GSM "Fernzu" column
// disappear, and the target text "99" with them. The main rows stay the same, including those that
// are there for a flag alone.
TEST_F(RemoteAccess, ModeZeroShowsOnlyTheMainTables) {
    options.RemoteAccessMode = 0;
    image->SystemTypeWords.ConfigType = 4;
    EXPECT_THAT(Block(), ElementsAre(RemoteHeading, Fz("LabelFernzugang", "Fernzu.RemoteNie"), "", "Analog",
                                     Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   ",
                                     Cell("0301", 25) + Cell("Ton", 21) + "ja   nein ",
                                     Spaces(25) + Cell("ohne", 21) + "nein nein ",
                                     Spaces(25) + Cell("ohne", 21) + "nein nein ", "", "GSM-Weg",
                                     Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   ",
                                     Cell("0171", 25) + Cell("ohne", 21) + "ja   nein ",
                                     Spaces(25) + Cell("ohne", 21) + "nein nein ", "", BlockEnd, ""));
    // No IP table without remote access; a mode outside the list prints "**" and counts as mode 0.
    image->SystemTypeWords.ConfigType = 9;
    options.RemoteAccessMode = 2;
    EXPECT_THAT(Block(), ElementsAre(RemoteHeading, Fz("LabelFernzugang", "**"), "", "", "", BlockEnd, ""));
}

TEST_F(RemoteAccess, ReleaseLinesUpToSix) {
    image->SystemTypeWords.ConfigType = 9;
    struct Case {
        std::vector<std::size_t> lines;
        std::string value;
    };
    // Five lines print in full. From the sixth on the list ends in "....", even when there are
    // exactly six, and a seventh adds nothing: index 29 gives "30....", and index 255 is then left
    // out. With no released line the text is "immer".
    const std::vector<Case> cases{
        {{}, "immer"},
        {{2, 6, 11, 19, 20}, "3,7,12,20,21"},
        {{2, 6, 11, 19, 20, 29}, "3,7,12,20,21,30...."},
        {{2, 6, 11, 19, 20, 29, 255}, "3,7,12,20,21,30...."},
        {{255}, "256"},
    };
    for (const Case& c : cases) {
        // Clears the lines released in SetUp too, otherwise 3, 7 and 12 would be part of every
        // case.
        for (LineEntry& line : image->LineTable) {
            line.Kind = 0;
        }
        for (const std::size_t line : c.lines) {
            image->LineTable[line].Kind = 1;
        }
        const auto block = Block();
        ASSERT_GE(block.size(), 3U);
        // Index 2 is the release row, after the heading and the mode row.
        EXPECT_EQ(block[2], Fz("LabelFreigabeL", c.value)) << c.value;
    }
}

TEST_F(RemoteAccess, PanelReleaseAndColumnLabels) {
    image->SystemTypeWords.ConfigType = 1;
    struct Case {
        int panelInterface;
        int abiRelease;
        int panelVariant;
        int gma;
        int panelRelease;
        std::string release; // empty: no release line
        std::string column;  // empty: no panel column
    };
    // GmaVariant names the column ahead of both the panel interface and PanelVariant: the last
    // case has variant 2, yet prints "GMA". A release option has no effect without its panel, as
    // in the first case, and the ABI option does nothing in the "Hager" case, where the interface
    // is 0.
    const std::vector<Case> cases{
        {0, 0, 0, 0, 1, "", ""},
        {1, 1, 0, 0, 0, "Fernzu.FernZuAbi", "ABI"},
        {1, 0, 0, 1, 1, "Fernzu.FernZuGma", "GMA"},
        {0, 1, 1, 0, 1, "Hager", "Hager"},
        {0, 0, 2, 0, 1, "Daitem", "Daitem"},
        {0, 0, 2, 1, 0, "", "GMA"},
    };
    for (const Case& c : cases) {
        image->SystemFlagsTail.PanelInterface = c.panelInterface;
        image->SystemFlagsTail.PanelOption = c.abiRelease;
        image->SystemTypeWords.PanelVariant = c.panelVariant;
        image->SystemTypeWords.GmaVariant = c.gma;
        image->SystemTypeWords.PanelVariantOption = c.panelRelease;
        const auto block = Block();
        // Four digits identify the failing case, such as "0021" for the last one.
        const std::string name = std::to_string(c.panelInterface) + std::to_string(c.abiRelease) +
                                 std::to_string(c.panelVariant) + std::to_string(c.gma);
        EXPECT_EQ(Count(block, Fz("LabelFreigabeG", c.release)), c.release.empty() ? 0U : 1U) << name;
        // Counts by label whatever the value, so a release line with a wrong text, or a second
        // one, fails as well.
        EXPECT_EQ(
            std::count_if(block.begin(), block.end(),
                          [](const std::string& line) { return line.starts_with("Fernzu.LabelFreigabeG"); }),
            c.release.empty() ? 0 : 1)
            << name;
        // The panel column sits between "Fernzu" and "PPP" and vanishes completely when it has no
        // name, instead of leaving a blank cell.
        const std::string isdnHeader = Cell("Fernzu", 12) + (c.column.empty() ? "" : Cell(c.column, 10)) +
                                       Cell("PPP", 21) + Cell("Fernziel", 30);
        EXPECT_EQ(Count(block, isdnHeader), 1U) << name;
    }
    // The protocol point-to-point names the MSN column.
    image->IsdnPathBlock.Protokoll = 1;
    EXPECT_EQ(
        Count(Block(), Cell("Durchwahl", 25) + Cell("Rufnummer", 25) + Cell("Quittung", 21) + "NSL  RR   "),
        1U);
}

// Each step changes the state left by the one before, so the checks cannot be reordered freely.
// PppFlag off removes the PPP column from the ISDN table, while the ABI column stays there.
TEST_F(RemoteAccess, SpecialModeAndPppColumns) {
    image->SystemTypeWords.ConfigType = 1;
    main.PravoMode = true;
    main.PppFlag = false;
    image->SystemFlagsTail.PanelInterface = 1;
    const auto block = Block();
    // The GSM table drops acknowledgement and call-back; the ABI column needs plain mode.
    EXPECT_EQ(Count(block, Cell("Rufnummer", 25) + "NSL  Fernzu  "), 1U);
    EXPECT_EQ(Count(block, Cell("0171", 25) + "ja   ja      "), 1U);
    EXPECT_EQ(Count(block, Cell("Fernzu", 12) + Cell("ABI", 10) + Cell("Fernziel", 30)), 1U);
    EXPECT_EQ(Count(block, Cell("nein", 12) + Cell("nein", 10) + Cell("88", 30)), 1U);
    // A panel variant brings the GSM panel column back.
    image->SystemTypeWords.PanelVariant = 1;
    EXPECT_EQ(Count(Block(), Cell("Rufnummer", 25) + "NSL  Fernzu  Hager"), 1U);
    // Without a PPP block the PPP column stays blank for entries with the PPP flag.
    main.PravoMode = false;
    main.PppFlag = true;
    main.GofDeviceType = true;
    // Entry 0 still points to "Dritter", but a deselected PPP block leaves the target names empty,
    // so 21 blanks stand between the panel column and "88".
    selection = "Rep_FramePPP=0\r\n";
    EXPECT_EQ(Count(Block(), Cell("nein", 12) + Cell("nein", 10) + Spaces(21) + Cell("88", 30)), 1U);
}

TEST_F(RemoteAccess, BlankLinesOfADeselectedBlock) {
    struct Case {
        int type;
        std::size_t deselected;
    };
    main.GofDeviceType = true;
    selection = "Rep_FrameFernzugang=0\r\n";
    // With the block deselected, types 1 and 0, which have an ISDN section, leave four blank lines
    // and the other three types leave three.
    for (const Case& c : std::vector<Case>{{1, 4}, {0, 4}, {4, 3}, {9, 3}, {11, 3}}) {
        image->SystemTypeWords.ConfigType = c.type;
        // The previous pass ended in alarm-box mode, so it has to be switched off again before the
        // first check.
        main.AlarmBoxMode = false;
        // Count and value in parentheses: for type 1 this builds four empty strings.
        EXPECT_THAT(AfterPasswords(), ElementsAreArray(std::vector<std::string>(c.deselected, ""))) << c.type;
        main.AlarmBoxMode = true;
        EXPECT_THAT(AfterPasswords(), ElementsAre("")) << c.type;
    }
    // Selected in alarm-box mode: one blank line too.
    selection.reset();
    main.GofDeviceType = false;
    image->SystemTypeWords.ConfigType = 1;
    // AlarmBoxMode is still true from the last pass of the loop. The single blank line means that
    // the remote block is not written in this mode even when it is selected.
    EXPECT_THAT(AfterPasswords(), ElementsAre(""));
}

} // namespace
