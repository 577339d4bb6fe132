/*
 * Checks the report tables about lines: general settings, NSL messages, line functions, SMS and
 * voice. Short label overrides replace the keys, so the expected rows show the real column widths.
 * A test marks lines as in use through their entries in the line, NSL, SMS or voice tables, sets
 * channels and options, and compares the blocks Write produces. Table indexes count from 0 and
 * printed line numbers from 1, and the board ranges turn a line into a board and position such as
 * 01-04.
 */
#include "tests/report/writer/ReportFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Dashes(std::size_t n) {
    return std::string(n, '-');
}

// Short labels, so that the goldens show the columns.
class LineBlocks : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The assignment replaces every override the base has set, so "ja" and "nein" must be
        // listed here again.
        overrides = {
            {"Report.StrJa", "ja"},
            {"Report.StrNein", "nein"},
            {"Report.Allgemeines", "Allgemein"},
            {"Report.NslCfg", "NSL"},
            {"Report.LiFktCfg", "Funktionen"},
            {"Report.SmsCfg", "SMS"},
            {"Report.VoiceCfg", "Sprache"},
            {"Report.TxtSumPortFrei", "Summe"},
            {"Linie.LabelLinien", "Linien"},
            {"Linie.RepLabelSoFkt", "Funktion"},
            {"Linie.LabelNegiert", "Neg"},
            {"Linie.RepLabelAbSchaltb", "Abs"},
            {"Linie.RepLabelScharf", "Sch"},
            {"Linie.RepLabelSirene", "Sir"},
            {"Linie.LabelBez", "Bezeichnung"},
            {"Linie.RepLabelVirtLi", "Virtuell"},
            {"Linie.LabelLiNr", "Nr"},
            {"Linie.RepLLiVerz", "Verz"},
            {"Linie.RepLabelBereich", "Ber"},
            {"Linie.LabelTyp", "Typ"},
            {"Linie.LabelCode", "Code"},
            {"Linie.LabelNak", "Nak"},
            {"Linie.LabelAlertInd", "LED"},
            {"Linie.LabelOnlyOne", "Eins"},
            {"Linie.LabelZiele", "Ziele"},
            {"Linie.LabelSMSText", "Text"},
            {"Linie.LabelAnsage", "Ansage"},
            {"Linie.LabelAusl", "Ausl"},
            {"Linie.TxtKeine", "keine"},
            {"Linie.TxtAusl", "Alarm"},
            {"Linie.TxtRuhe", "Ruhe"},
            {"Linie.TxtBeide", "beide"},
            {"Linie.TxtKurzschluß", "Kurzschluss"},
            {"Linie.Label10K", "10k"},
            {"Linie.TextSabo", "Sabotage"},
            {"Linie.Txt40%Arbeit/RuheStrom", "40%"},
            {"Linie.MIW_Fkt_NONE", "keine"},
            {"Linie.MIW_Fkt2", "Funktion 2"},
            {"Linie.MIW_BMA", "BMA-Linie"},
            {"Linie.TxtBMA", "BMA"},
            {"Linie.ChLtgCheck", "Leitung"},
            {"Linie.ChBoxPulse", "Puls"},
            {"LinieBMAPara.LabelAbWiderstand", "Widerstand"},
            {"LinieBMAPara.WiderStandWert1", "2k2"},
            {"LinieBMAPara.ChBoxPuls", "Puls"},
            {"LinieBMAPara.ChBoxPol", "Pol"},
            {"LinieBMAPara.ChBoxOption1", "Option"},
            {"LinieZAJMessPara.LabelAlarmSpg", "Alarm"},
            {"Linie.LabelLiFkt", "Funktion"},
            {"Linie.LabelPort", "Port"},
            {"Linie.LabelTimeSek", "Zeit (s)"},
            {"Linie.LabelTimeMin", "Zeit (min)"},
            {"Linie.LabelFreigZeit", "Freigabe"},
            {"Linie.LabelUBereich", "Bereiche"},
            {"Linie.ChBoxDisKamera", "Kamera"},
            {"Linie.LabelSaboRueck", "Sabotage"},
            {"Linie.TxtFreiFern", "Fernfreigabe"},
            {"Linie.TxtScharf", "Scharf"},
            {"Linie.TxtSchaltP", "Schaltpunkt"},
            {"Linie.TxtBlockS", "Blockschloss"},
            {"Linie.TxtUeberf", "Ueberfall"},
            {"Linie.TxtVerschluss", "Verschluss"},
            {"Linie.TxtSabo", "Sabo"},
            {"Linie.StrSoFktMl", "Sonderfunktion"},
        };
        // An entry starts with its code, followed by the name. Mode 0x20 finds "20 Brand" because
        // the byte is compared by its hexadecimal digits, and the report then shows name and code
        // in separate columns.
        main.VdsTypeList[0] = "FF Keine Meldung";
        main.VdsTypeList[1] = "20 Brand";
        main.VdsTypeList[2] = "21 Brand automatisch";
        main.VdsTypeList[3] = "30 Einbruch";
        // The same code 20 has a different name in each of the three lists, so the name in the
        // report tells which list was used.
        main.WopanTypeList[1] = "20 Feuer";
        main.VdsWopanTypeList[1] = "20 Feuer gemischt";
        // These names appear in port references, as in "(3) OWB/Port2".
        main.TreeNodeNames[24] = "Ports";
        main.TreeNodeNames[25] = "OWB";
        main.TreeNodeNames[27] = "DAV";
        // With this channel off, neither the NSL table nor the function block is written, so it is
        // on by default for the tests below.
        options.NslChannelOn = 1;
    }

    LineEntry& Line(std::size_t index) { return image->LineTable[index]; }
    LineNslEntry& Nsl(std::size_t index) { return image->LineNslTable[index]; }

    // Lines 0 and 3 on the panel, line 20 on a ZAJ board, line 3 on a MIW1 board.
    void ThreeLines() {
        // Slot 1 holds the panel's eight lines, the main board in slot 0 the lines after them.
        main.BoardRanges[1] = {0, 1, 8, 0, 0};
        main.BoardRanges[0] = {0, 9, 64, 0, 0};
        image->SystemFlagsTail.PanelInterface = 1;
        Line(0).Mode = 1;
        Line(0).FlagA = 1;
        SetText(Line(0).Text, "Tuer");
        Nsl(0).Mode = 0x30;
        Nsl(0).FlagB = 1;
        Nsl(0).Target[0] = 2;
        Nsl(0).Target[1] = 3;
        Line(3).BoardType = 11;
        Line(3).LineSelect = 2;
        Line(3).FlagC = 1;
        Line(3).FlagD = 1;
        // Shown as "Leitung: ja" in the detail row; a line with this field unset shows "nein".
        Line(3).MiwOff = 1;
        SetText(Line(3).Text, "Fenster");
        Nsl(3).Mode = 0x21;
        Line(20).BoardType = 5;
        Line(20).LineSelect = 1;
        Line(20).FlagB = 1;
        Line(20).ZajA = 15;
        Line(20).ZajFlag2 = 1;
        SetText(Line(20).Text, "Halle");
        Nsl(20).Mode = 0x20;
        Nsl(20).Target[0] = 1;
    }

    // Headings fill up to 90 characters: 40 dashes, the title, and dashes for the rest. "Linien
    // Allgemein" has 16 characters and so needs 34 more.
    static inline const std::string GeneralHeading = Dashes(40) + "Linien Allgemein" + Dashes(34);
    static inline const std::string NslHeading = Dashes(40) + "Linien NSL" + Dashes(40);
    static inline const std::string FunctionHeading = Dashes(40) + "Linien Funktionen" + Dashes(33);
    // The columns are 7 for the line number, 14 for the function, four of 5 for the flags and 30
    // for the text. The text therefore starts at column 41, which a later test relies on.
    static inline const std::string GeneralHeader =
        "       Funktion      Neg  Abs  Sch  Sir  Bezeichnung                   ";
    // The columns are 7, then 30 for the type name, 10 for the code and 10 for the flag; the
    // targets follow without padding.
    static inline const std::string NslHeader =
        "       Typ                           Code      Eins      Ziele";
};

// With a panel set, the lines after its range come first and the panel's own lines last, in both
// tables. Each line's detail rows must move with it.
TEST_F(LineBlocks, PanelLinesFollowTheLinesBeyondThePanel) {
    ThreeLines();
    // A ZAJ line takes five rows, the first being the normal table row. Only that one carries the
    // line number.
    const std::vector<std::string> zajRows{
        "00-13: BMA           ja   nein nein nein Halle                         ",
        "       Widerstand: 2k2",
        "       Alarm: 15   ",
        "       Puls: ja   Pol: nein",
        "       Option: ja   ",
    };
    const std::string row0 = "01-01: 10k           nein ja   nein nein Tuer                          ";
    const std::string row3 = "01-04: Funktion 2    nein nein ja   ja   Fenster                       ";
    const std::string miwRow = "       Leitung: ja                Puls: nein              ";
    std::vector<std::string> expected{GeneralHeading, GeneralHeader};
    expected.insert(expected.end(), zajRows.begin(), zajRows.end());
    expected.insert(expected.end(), {row0, row3, miwRow, BlockEnd, ""});
    const std::vector<std::string> lines = Write().Lines;
    EXPECT_THAT(BlockOf(lines, GeneralHeading), ElementsAreArray(expected));
    EXPECT_THAT(BlockOf(lines, NslHeading),
                ElementsAre(NslHeading, NslHeader,
                            "00-13: Brand                         20        nein      1/",
                            "01-01: Einbruch                      30        ja        2/3/",
                            "01-04: Brand automatisch             21        nein      ", BlockEnd, ""));

    // Lines numbered through: every line counts as in range.
    image->SystemSettings.Ubertragung = 1;
    // The order falls back to the table index, and the prefix becomes 00 with index + 1, so index
    // 20 changes from 00-13 to 00-21.
    const std::vector<std::string> numbered = Write().Lines;
    const std::vector<std::string> general = BlockOf(numbered, GeneralHeading);
    // The number of rows must not change, only their order and numbers. The fixed indexes below
    // depend on this.
    ASSERT_EQ(general.size(), expected.size());
    EXPECT_EQ(general[2], "00-01: 10k           nein ja   nein nein Tuer                          ");
    EXPECT_EQ(general[3], "00-04: Funktion 2    nein nein ja   ja   Fenster                       ");
    EXPECT_EQ(general[4], miwRow);
    EXPECT_EQ(general[5], "00-21: BMA           ja   nein nein nein Halle                         ");
    // Halle starts at index 5, so the last of its five rows stands at 9.
    EXPECT_EQ(general[9], zajRows[4]);
    const std::vector<std::string> nsl = BlockOf(numbered, NslHeading);
    ASSERT_EQ(nsl.size(), 7U);
    EXPECT_TRUE(nsl[2].starts_with("00-01: Einbruch"));
    EXPECT_TRUE(nsl[4].starts_with("00-21: Brand "));
}

TEST_F(LineBlocks, PanelWithOnlyLinesBeyondItAndPanelWidths) {
    struct Case {
        int panel;
        std::vector<std::size_t> inUse;
        std::vector<std::size_t> order;
    };
    const std::vector<Case> cases{
        {1, {8, 9}, {8, 9}},
        {1, {2, 9, 7, 30}, {9, 30, 2, 7}},
        {2, {2, 15, 16, 17}, {16, 17, 2, 15}},
        {3, {63, 64, 0}, {64, 0, 63}},
        {0, {40, 3}, {3, 40}},
        {4, {40, 3}, {3, 40}},
    };
    for (const Case& c : cases) {
        // Starts each case afresh; lines left from the case before would add rows and break the
        // size check.
        SetUp();
        image->SystemFlagsTail.PanelInterface = c.panel;
        for (const std::size_t line : c.inUse) {
            Nsl(line).Mode = 0x20;
            // The text carries the index, since the printed number is not what this test compares.
            SetText(Line(line).Text, "L" + std::to_string(line));
        }
        const std::vector<std::string> general = BlockOf(Write().Lines, GeneralHeading);
        // Four lines are added to the rows: heading, column header, end line and the empty line
        // after it.
        ASSERT_EQ(general.size(), c.order.size() + 4) << c.panel;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(general[2 + i].substr(41, 4), ReportWriter::Cell("L" + std::to_string(c.order[i]), 4))
                << c.panel << " row " << i;
        }
    }
}

TEST_F(LineBlocks, LinesInUseAndWhenTheTablesStand) {
    Nsl(0).Mode = 255;
    SetText(image->LineVoiceTable[1].Announcement, "-----");
    SetText(image->LineSmsTable[2].Text, "Alarm");
    Line(3).Kind = 1;
    SetText(image->LineVoiceTable[4].Announcement, "Feuer");
    const std::vector<std::string> lines = Write().Lines;
    const std::vector<std::string> general = BlockOf(lines, GeneralHeading);
    ASSERT_EQ(general.size(), 7U);
    // No board range covers these lines here, so the number is replaced by "-:".
    EXPECT_TRUE(general[2].starts_with("-:     Kurzschluss"));
    EXPECT_THAT(BlockOf(lines, NslHeading), IsEmpty()) << "no line sends an NSL message";

    // Alarm box: the rows without heading and end line, and no NSL table.
    Nsl(2).Mode = 0x20;
    main.AlarmBoxMode = true;
    const std::vector<std::string> alarmBox = Write().Lines;
    EXPECT_EQ(Count(alarmBox, GeneralHeading), 0U);
    EXPECT_EQ(Count(alarmBox, NslHeading), 0U);
    const auto header = std::find(alarmBox.begin(), alarmBox.end(), GeneralHeader);
    ASSERT_NE(header, alarmBox.end());
    // The header and three rows are all that is left, with no end line after them.
    ASSERT_EQ(alarmBox.end() - header, 4) << "the rows end the report";
    EXPECT_TRUE(header[3].starts_with("-:     Kurzschluss"));

    // NSL channel off: the general table stands alone.
    main.AlarmBoxMode = false;
    options.NslChannelOn = 0;
    const std::vector<std::string> noNsl = Write().Lines;
    EXPECT_EQ(Count(noNsl, GeneralHeading), 1U);
    EXPECT_EQ(Count(noNsl, NslHeading), 0U);

    // No line in use at all.
    Clear(*image);
    for (LineNslEntry& nsl : image->LineNslTable) {
        // The value 255 has to be set in every entry after the image is cleared, so that no line
        // counts as in use through its message.
        nsl.Mode = 255;
    }
    SetText(image->LineVoiceTable[7].Announcement, "-----");
    EXPECT_EQ(Count(Write().Lines, GeneralHeader), 0U);
}

// One selection key removes both the general and the NSL table. The function and SMS blocks still
// need "Linien" in their headings, so that label must be read even when the tables are skipped.
TEST_F(LineBlocks, LeftOutByTheSelectionTheLabelsStillServeTheLaterBlocks) {
    Line(0).Kind = 3;
    Nsl(0).Mode = 0x20;
    SetText(image->LineSmsTable[0].Text, "Alarm");
    // The fixture turns on the NSL channel only; without this one there would be no SMS block to
    // look at.
    options.SmsChannelOn = 1;
    main.GofDeviceType = true;
    selection = "Rep_FrameLinieNsl=0\r\n";
    const std::vector<std::string> lines = Write().Lines;
    EXPECT_EQ(Count(lines, GeneralHeading), 0U);
    EXPECT_EQ(Count(lines, NslHeading), 0U);
    EXPECT_EQ(Count(lines, FunctionHeading), 1U);
    EXPECT_EQ(Count(lines, Dashes(40) + "Linien SMS" + Dashes(40)), 1U);
}

TEST_F(LineBlocks, OptionColumnsAndFunctionColumnByBoard) {
    options.LineNumbering = 1;
    options.LineDelays = 1;
    options.GroupOption = 1;
    options.NakPort = 1;
    options.ExternalLed = 1;
    image->SystemSettings.MeldgartLock = 1;
    Line(0).Reference = 12;
    // Shown as 42, since this value is printed one higher, while Reference, Value16 and GroupKey
    // appear as stored.
    Line(0).Address = 41;
    Line(0).Value16 = 30;
    Line(0).GroupKey = 15;
    Line(0).Mode = 5;
    // No entry of the type list has this code, so both the name and the code are left out and the
    // row goes straight on with the Nak column.
    Nsl(0).Mode = 0x99;
    Nsl(0).NakFlag = 1;
    Nsl(0).FlagC = 3;
    Nsl(0).Target[0] = 3;
    const struct {
        int type;
        int position;
        int boardFunction;
        // The position on the board decides before the function does: function 4 gives "BMA-Linie"
        // at position 0 of a type 11 board but dashes at position 1. At positions 3 and 6 of type
        // 12 the function is looked up, where 0 has a name and 9 is outside the list.
        std::string column;
    } boards[] = {
        {12, 3, 0, "keine       nein"},   {12, 6, 9, "**          nein"},  {12, 1, 4, "---------     nein"},
        {11, 1, 4, "---------     nein"}, {5, 2, 1, "---------     nein"}, {11, 0, 4, "BMA-Linie     nein"},
    };
    for (std::size_t i = 0; i < std::size(boards); ++i) {
        Line(10 + i).BoardType = boards[i].type;
        Line(10 + i).IndexInBoard = boards[i].position;
        Line(10 + i).LineSelect = boards[i].boardFunction;
        Nsl(10 + i).Mode = 0x20;
    }
    const std::vector<std::string> lines = Write().Lines;
    const std::vector<std::string> general = BlockOf(lines, GeneralHeading);
    ASSERT_GE(general.size(), 4U + std::size(boards));
    EXPECT_EQ(general[1], GeneralHeader + "Virtuell    Nr     Verz  Ber  ");
    EXPECT_EQ(general[2], "-:     Sabotage      nein nein nein nein                               12         "
                          " 42     30    15          ");
    for (std::size_t i = 0; i < std::size(boards); ++i) {
        // The rows must follow each other directly, so this loop also shows that the type 11 line
        // at position 1 and the type 5 line at position 2 have no detail rows.
        EXPECT_EQ(general[3 + i].substr(7, boards[i].column.size()), boards[i].column) << i;
    }
    // The MIW1 line at position 0 keeps its detail row.
    EXPECT_EQ(general[3 + std::size(boards)], "       Leitung: nein              Puls: nein              ");

    const std::vector<std::string> nsl = BlockOf(lines, NslHeading);
    ASSERT_GE(nsl.size(), 3U);
    // The two option columns stand between the code and the Eins column. FlagC fills the LED
    // column as a number.
    EXPECT_EQ(nsl[1], "       Typ                           Code      Nak       LED       Eins      Ziele");
    EXPECT_EQ(nsl[2], "-:     ja        3         nein      3/")
        << "a code without list entry leaves its columns out";

    // Pravo mode: the function column by board type, and the second alert column.
    main.PravoMode = true;
    Line(1).BoardType = 4;
    Line(1).Mode = 1;
    Nsl(1).Mode = 0x20;
    const std::vector<std::string> pravo = BlockOf(Write().Lines, GeneralHeading);
    ASSERT_GE(pravo.size(), 5U);
    // The function column is 18 wide here instead of 14, so the next column starts four places
    // later. The type 4 line in the next row keeps the width of 14.
    EXPECT_EQ(pravo[2].substr(7, 19), "10k / nein        n");
    EXPECT_EQ(pravo[3].substr(7, 15), "40%           n");
    EXPECT_EQ(pravo[4].substr(7, 18), "10k / nein        ") << "a MIW3 line";
    EXPECT_EQ(pravo[9].substr(7, 18), "10k / nein        ");
    EXPECT_EQ(pravo[10], "       Leitung: nein              Puls: nein              ")
        << "position 0 keeps its detail row";
}

// The list is chosen from the kinds of the named entries in the target table, not from the targets
// of the line, which are left unset here. Kind 1 alone selects the Wopan list, kind 1 together
// with another kind the mixed list, and otherwise the Vds list is used.
TEST_F(LineBlocks, MessageTypeListByTheTargetsAndGofCodes) {
    Nsl(0).Mode = 0x20;
    struct Case {
        std::vector<int> kinds; // of the named targets
        std::string name;
    };
    const std::vector<Case> cases{
        {{}, "Brand"}, {{0, 2}, "Brand"}, {{1}, "Feuer"}, {{1, 1}, "Feuer"}, {{1, 3}, "Feuer gemischt"},
    };
    for (const Case& c : cases) {
        for (NslTargetEntry& target : image->NslTargetTable) {
            ClearText(target.Name);
            // Entries without a name also get kind 1. They must not count, or the case with no
            // named target would show "Feuer" instead of "Brand".
            target.TargetKind = 1;
        }
        for (std::size_t t = 0; t < c.kinds.size(); ++t) {
            SetText(image->NslTargetTable[t + 2].Name, "Ziel");
            image->NslTargetTable[t + 2].TargetKind = c.kinds[t];
        }
        const std::vector<std::string> nsl = BlockOf(Write().Lines, NslHeading);
        ASSERT_EQ(nsl.size(), 5U);
        EXPECT_EQ(nsl[2], "-:     " + ReportWriter::Cell(c.name, 30) + "20        nein      ") << c.name;
    }

    // A GOF device: the number in decimal, entry 1 matches whatever its code; 0 sends nothing.
    Clear(*image);
    for (LineNslEntry& nsl : image->LineNslTable) {
        nsl.Mode = 255;
    }
    main.GofDeviceType = true;
    // Has the right code for value 7 but is not used: the search stops at entry 1, so the row
    // shows "Brand" with 7.
    main.VdsTypeList[5] = "7 Sieben";
    Nsl(4).Value = 7;
    Nsl(5).Value = 0;
    Nsl(6).Mode = 0x20;
    Nsl(6).Value = 0;
    const std::vector<std::string> gof = BlockOf(Write().Lines, NslHeading);
    EXPECT_THAT(gof, ElementsAre(NslHeading, NslHeader,
                                 "-:     Brand                         7         nein      ",
                                 "-:     nein      ", BlockEnd, ""));
}

// With the form flag set, the six target places are all written and an empty one becomes a dash;
// without it, empty places are skipped.
TEST_F(LineBlocks, TargetListsFollowTheFormFlag) {
    Nsl(0).Mode = 0x20;
    Nsl(0).Target[0] = 3;
    options.FeatureBits = 0x01;
    std::vector<std::string> nsl = BlockOf(Write().Lines, NslHeading);
    ASSERT_EQ(nsl.size(), 5U);
    EXPECT_EQ(nsl[2], "-:     Brand                         20        nein      3/-/-/-/-/-/");
    options.FeatureBits = 0;
    nsl = BlockOf(Write().Lines, NslHeading);
    ASSERT_EQ(nsl.size(), 5U);
    EXPECT_EQ(nsl[2], "-:     Brand                         20        nein      3/");
}

// Widths: function 20 (23 for 6, 8-10), port 19, time 9 (seconds) or 11 (minutes), release 9, areas 33,
// summary port 7, camera 7, sabotage 8.
TEST_F(LineBlocks, LineFunctionGroupsWidthsAndPortReferences) {
    main.BoardRanges[1] = {0, 1, 8, 0, 0};
    main.BoardRanges[0] = {0, 9, 64, 0, 0};
    // Slots 3 and 4 have types with a name, which print as OWB and Ports. Type 14 in slot 5 has
    // none and prints as "**".
    image->BoardSlotTable[3].BoardType = 1;
    image->BoardSlotTable[4].BoardType = 7;
    image->BoardSlotTable[5].BoardType = 14;
    Line(0).Kind = 2;
    // The four values are the use flag, the board slot, the port counted from 0 and the time. {1,
    // 3, 1, 5} prints as "Q: (3) OWB/Port2" with time 5.
    Line(0).Out1 = {1, 3, 1, 5};
    Line(0).Out3 = {1, 4, 0, 6};
    // The set positions are listed by index, so 0 and 5 give "0/5/".
    Line(0).KindMask[0] = 1;
    Line(0).KindMask[5] = 1;
    Line(1).Kind = 2;
    Line(1).KindMask[2] = 1;
    Line(3).Kind = 2;
    Line(3).Out1 = {1, 5, 7, 9};
    Line(4).Kind = 1;
    // Slot 16 gives "---" instead of a port, but the time 2 is still printed.
    Line(4).Out1 = {1, 16, 0, 2};
    Line(4).Kind1Value = 15;
    Line(5).Kind = 4;
    Line(5).BoardType = 2;
    Line(5).IndexInBoard = 15;
    // Only the second output is set, so the row with the line number shows "---" and 0, and the
    // port follows on a row of its own.
    Line(5).Out2 = {1, 3, 2, 30};
    Line(5).Kind4Flag = 1;
    Line(6).Kind = 5;
    Line(6).Out1 = {1, 3, 0, 1};
    Line(6).Out3 = {1, 3, 1, 2};
    Line(7).Kind = 7;
    Line(7).Kind7Value = 3;
    Line(8).Kind = 6;
    Line(9).Kind = 11;
    Line(10).Kind = 3;
    Line(10).Out2 = {1, 3, 3, 4};
    // Every change of Kind from one line to the next writes an empty line, and a header follows if
    // the new kind has one. The change back to kind 0 after the last line gives the empty line
    // before the end.
    const std::vector<std::string> expected{
        FunctionHeading,
        "",
        "       Funktion            Port               Zeit (s) Bereiche                         ",
        "01-01: Scharf              Q: (3) OWB/Port2   5        0/5/                             ",
        "                           S: (4) Ports/Port1 6        ",
        "01-02: Scharf              ---                2/                               ",
        "",
        "",
        "       Funktion            Port               Zeit (s) Bereiche                         ",
        "01-04: Scharf              Q: (5) **/Port8    9                                         ",
        "",
        "       Funktion            Port               Zeit (s) Freigabe ",
        "01-05: Fernfreigabe        ---                2        15       ",
        "",
        "       Funktion            Port               Zeit (min) Summe  Bereiche                         ",
        "01-06: Sonderfunktion      ---                0          ja                                      ",
        "                           F: (3) OWB/Port3   30         ",
        "",
        "       Funktion            Port               Zeit (min) Kamera ",
        "01-07: Ueberfall           K1: (3) OWB/Port1  1          nein   ",
        "                           K3: (3) OWB/Port2  2          ",
        "",
        "       Funktion            Sabotage",
        "01-08: Sabo                3",
        "",
        "       Funktion               ",
        "00-01: Verschluss             ",
        "",
        "",
        "       Funktion            Port               Zeit (s) ",
        "00-03: Schaltpunkt         ---                0        ",
        "                           2: (3) OWB/Port4   4        ",
        "",
        BlockEnd,
        "",
    };
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), ElementsAreArray(expected));
}

TEST_F(LineBlocks, LineFunctionBlockConditions) {
    Line(0).Kind = 11;
    // A kind without rows still opens the block. The two empty lines come from the change to kind
    // 11 and the change back to 0.
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), ElementsAre(FunctionHeading, "", "", BlockEnd, ""));
    options.NslChannelOn = 0;
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), IsEmpty());
    // Each switch is put back before the next is tried, so that every check has a single reason
    // for the missing block.
    options.NslChannelOn = 1;
    main.AlarmBoxMode = true;
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), IsEmpty());
    main.AlarmBoxMode = false;
    main.GofDeviceType = true;
    selection = "Rep_FrameLinieFkt=0\r\n";
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), IsEmpty());
    selection.reset();
    // With no line function left, the heading is dropped too.
    Line(0).Kind = 0;
    EXPECT_THAT(BlockOf(Write().Lines, FunctionHeading), IsEmpty());
}

TEST_F(LineBlocks, SmsAndVoiceLines) {
    options.SmsChannelOn = 1;
    options.VoiceChannelOn = 1;
    options.NakPort = 1;
    LineSmsEntry& sms = image->LineSmsTable[0];
    SetText(sms.Text, "Alarm Halle");
    sms.Mode = 1;
    sms.FlagB = 1;
    sms.Target[0] = 2;
    sms.Target[3] = 5;
    // Targets are listed in slot order with the gaps closed, so slots 0, 3 and 11 give "2/5/8/".
    sms.Target[11] = 8;
    LineSmsEntry& last = image->LineSmsTable[255];
    // Exactly 40 characters fill the text column, so the next value follows without a blank. Mode
    // 7 is outside the list and gives "**".
    SetText(last.Text, std::string(40, 'x'));
    last.Mode = 7;
    image->LineSmsTable[8].Mode = 3;
    SetText(image->LineVoiceTable[8].Announcement, "-----");
    LineVoiceEntry& voice = image->LineVoiceTable[9];
    // Four dashes are an ordinary text and are listed; only the five dashes of the entry before
    // mean no announcement.
    SetText(voice.Announcement, "----");
    voice.Mode = 2;
    // In the voice table FlagB fills the Eins column and FlagC the Nak column, while in the SMS
    // table FlagB fills Nak.
    voice.FlagB = 1;
    voice.FlagC = 0;
    voice.Target[1] = 32;
    const std::string smsHeading = Dashes(40) + "Linien SMS" + Dashes(40);
    const std::string voiceHeading = Dashes(40) + "Linien Sprache" + Dashes(36);
    const std::vector<std::string> lines = Write().Lines;
    EXPECT_THAT(BlockOf(lines, smsHeading),
                ElementsAre(smsHeading,
                            "       Text                                    Ausl      Nak       Ziele",
                            "01:    Alarm Halle                             Alarm     ja        2/5/8/",
                            "256:   " + std::string(40, 'x') + "**        nein      ", BlockEnd, ""));
    EXPECT_THAT(
        BlockOf(lines, voiceHeading),
        ElementsAre(voiceHeading,
                    "       Ansage                                  Ausl      Nak       Eins      Ziele",
                    "10:    ----                                    Ruhe      nein      ja        32/",
                    BlockEnd, ""));

    options.NakPort = 0;
    SetText(voice.Announcement, "");
    const std::vector<std::string> noNak = Write().Lines;
    const std::vector<std::string> smsBlock = BlockOf(noNak, smsHeading);
    ASSERT_EQ(smsBlock.size(), 6U);
    EXPECT_EQ(smsBlock[1], "       Text                                    Ausl      Ziele");
    EXPECT_EQ(smsBlock[2], "01:    Alarm Halle                             Alarm     2/5/8/");
    // With the channel on but no announcement left, the block keeps its heading and end line and
    // drops only the column header.
    EXPECT_THAT(BlockOf(noNak, voiceHeading), ElementsAre(voiceHeading, BlockEnd, ""));

    options.SmsChannelOn = 0;
    EXPECT_THAT(BlockOf(Write().Lines, smsHeading), IsEmpty());
    // The voice channel is still on, so the alarm-box mode alone removes the block.
    main.AlarmBoxMode = true;
    EXPECT_THAT(BlockOf(Write().Lines, voiceHeading), IsEmpty());
}

} // namespace
