/*
 * Checks the port table of the full report, comparing whole lines including their column padding.
 * The fixture sets readable language texts, two board ranges and a configuration type with an IP
 * and a GSM way. Each test then fills entries of the image's port table through Port() and reads
 * the result with Block(), which writes a new report every time. Entries and options last until
 * the end of a test, so some tests change a few of them and compare again.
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

class PortBlock : public ReportFixture {
protected:
    // The base SetUp runs first, since this assigns a whole new set of overrides and writes
    // through image. The expected rows depend on the length of these texts, so changing one shifts
    // the padding.
    void SetUp() override {
        ReportFixture::SetUp();
        overrides = {
            {"Report.StrJa", "ja"},
            {"Report.StrNein", "nein"},
            {"Ports.LabelPorts", "Ports"},
            {"Ports.LabelFkt", "Funktion"},
            {"Ports.LabelBez", "Bezeichnung"},
            {"Ports.LabelInvers", "Invers"},
            {"Ports.LabelNsl", "NSL"},
            {"Ports.LabelHlpdsk", "Service"},
            {"Ports.LabelTime", "Zeit"},
            {"Ports.LabelBereich", "Bereiche"},
            {"Ports.GroupBoxPSumm", "Summe"},
            {"Ports.MIWTxtNegQuitt", "Neg. Quittung"},
            {"Ports.StrPortFktDefault", "Standard"},
            {"Ports.StrPortFktScharf", "Scharf"},
            {"Ports.StrPortFktScharfbereit", "Scharfbereit"},
            {"Ports.StrPortFktSum", "Summenstoerung"},
            {"Ports.StrPortFktQuitt", "Quittung"},
            {"Ports.StrPortFktGsmPowerD", "GSM aus"},
            {"Ports.StrPortFktSirene", "Sirene"},
            {"Ports.DefautTxtStörung", "Stoerung"},
            {"Ports.DefautTxtQuittung", "Quittung"},
            {"Ports.DefautTxtFernschalten", "Fernschalten"},
            {"Ports.StrVerzoegerung", "Verzoegerung"},
            {"FrameSystem.LabelPSumDelay", "Verz."},
            {"FrameSystem.ChBoxWeg1", "Weg %1"},
            {"FrameSystem.ChBoxWeg2", "Weg %2"},
            {"FrameSystem.ChBoxKey", "Schluessel"},
            {"FrameSystem.ChBoxLan2", "LAN 2"},
            {"FrameSystem.ChBoxTfr", "Tfr"},
            {"FrameSystem.ChBoxSumLiStör", "Linie"},
            {"MainForm.QXTYP_IP", "IP"},
            {"MainForm.QXTYP_GSM", "GSM"},
        };
        // The main board's ports 1-8, a DAV board's three in slot 3.
        main.BoardRanges[0] = {0, 0, 0, 1, 8};
        // The last two columns are the range of port numbers on the board. Port(8) is number 9,
        // the first one in slot 3, and is printed as "03-01"; Port(10) becomes "03-03".
        main.BoardRanges[3] = {0, 0, 0, 9, 11};
        // Type 3 supplies the names IP and GSM, which replace %1 and %2 in the ChBoxWeg texts.
        image->SystemTypeWords.ConfigType = 3;
    }

    PortEntry& Port(std::size_t index) { return image->PortTable[index]; }
    std::vector<std::string> Block() { return BlockOf(Write().Lines, Heading); }

    static inline const std::string Heading = Dashes(40) + "Ports" + Dashes(45);
    // Seven characters for the address, 24 for the function and 20 for the description make 51.
    // The "Invers" cell adds 13, so the columns that differ between functions start at 64.
    static inline const std::string Common = "       Funktion                Bezeichnung         ";
    static inline const std::string DefaultHeader = Common + "Invers       NSL  Service  Zeit              ";
    static inline const std::string AreaHeader = Common + "Invers       Bereiche  ";
};

// A header is written whenever the function changes, even if the new header has the same text, as
// between functions 3 and 4. Ports 6 and 7 have functions without a layout: they print nothing and
// do not end the group, so ports 5 and 8 share one header.
TEST_F(PortBlock, GroupsByFunctionAndFunctionsWithoutLayoutCountForNothing) {
    SetText(Port(0).Text, "Tor");
    Port(0).FlagA = 1;
    Port(0).Opt1 = 1;
    Port(0).Time = 12;
    Port(1).Function = 3;
    Port(1).Mask[0] = 1;
    Port(1).Mask[3] = 1;
    // The areas are printed with their zero-based index, so bits 0, 3 and 15 give "0/3/15/" in a
    // cell 40 characters wide. A port without areas gets 40 spaces.
    Port(1).Mask[15] = 1;
    Port(2).Function = 3;
    Port(3).Function = 4;
    Port(4).Function = 3;
    Port(5).Function = 9;
    SetText(Port(5).Text, "neun");
    Port(6).Function = 13;
    Port(6).Opt1 = 1;
    Port(7).Function = 3;
    Port(7).FlagA = 1;
    const std::string areaRow =
        "00-03: Scharf                                      nein         " + std::string(40, ' ');
    EXPECT_THAT(
        Block(),
        ElementsAre(
            Heading, DefaultHeader,
            "00-01: Standard                Tor                 ja           ja   nein     12             ",
            "", AreaHeader,
            "00-02: Scharf                                      nein         0/3/15/                         "
            "        ",
            areaRow, "", AreaHeader,
            "00-04: Scharfbereit                                nein         " + std::string(40, ' '), "",
            AreaHeader,
            "00-05: Scharf                                      nein         " + std::string(40, ' '),
            "00-08: Scharf                                      ja           " + std::string(40, ' '),
            BlockEnd, ""));

    // A first group of another function is set off from the heading by an empty line.
    Port(0) = PortEntry{};
    // The cleared first entry is no longer listed, so the report starts with port 2 and its
    // function 3.
    const std::vector<std::string> block = Block();
    ASSERT_GE(block.size(), 3U);
    EXPECT_EQ(block[1], "");
    EXPECT_EQ(block[2], AreaHeader);
}

// A port in its default state is not listed, and if no port is listed the heading is left out as
// well. Opt2 alone is enough to list a port, although no column of the default row shows it.
TEST_F(PortBlock, ShownPortsAndTheSelection) {
    EXPECT_THAT(Block(), IsEmpty()) << "no port shown";
    Port(3).Function = 13;
    Port(4).Function = 9;
    Port(4).Opt3 = 1;
    EXPECT_THAT(Block(), IsEmpty()) << "functions without a layout";
    Port(5).Opt2 = 1;
    EXPECT_THAT(
        Block(),
        ElementsAre(
            Heading, DefaultHeader,
            "00-06: Standard                                    nein         nein nein     0              ",
            BlockEnd, ""))
        << "only the DTMF flag set";
    main.GofDeviceType = true;
    selection = "Rep_FramePorts=0\r\n";
    EXPECT_THAT(Block(), IsEmpty());
}

TEST_F(PortBlock, BoardCellsOfDavAndMiwPorts) {
    struct Case {
        int board;
        std::string description;
        int relay;
        std::string cells; // NSL 5, help desk 9, time 8 or 15
    };
    // On board type 3 the two standard texts blank all three cells unless the relay option is 1.
    // Types 11 and 12 keep the NSL cell and blank the service cell for those texts, with either
    // relay value. Another description such as "Tor" brings the service back but not the time.
    // Type 4 shows everything, including the time 7.
    const std::vector<Case> cases{
        {3, "Quittung", 0, "--   --       --      "},  {3, "Stoerung", 0, "--   --       --      "},
        {3, "Quittung", 1, "ja   nein     --      "},  {3, "Fernschalten", 0, "ja   nein     --      "},
        {11, "Quittung", 0, "ja   --       --      "}, {12, "Stoerung", 1, "ja   --       --      "},
        {12, "Tor", 0, "ja   nein     --      "},      {4, "Quittung", 0, "ja   nein     7              "},
    };
    Port(8).Opt1 = 1;
    Port(8).Time = 7;
    for (const Case& c : cases) {
        Port(8).BoardType = c.board;
        SetText(Port(8).Text, c.description);
        options.DavRelayFunction = c.relay;
        const std::vector<std::string> block = Block();
        // Five lines are the heading, header, one port row, close and empty line. The assertion
        // protects the access to block[2].
        ASSERT_EQ(block.size(), 5U) << c.board << c.description;
        EXPECT_EQ(block[2], "03-01: " + ReportWriter::Cell("Standard", 24) +
                                ReportWriter::Cell(c.description, 20) + "nein         " + c.cells)
            << c.board << c.description << c.relay;
    }
}

TEST_F(PortBlock, SummaryFaultLinesAreOneHundredCharactersWide) {
    Port(0).Function = 6;
    SetText(Port(0).Text, "Sammelstoerung 1234X");
    Port(0).Fn6Bits[1] = 1;
    // Source bits and delays are numbered differently: bit 11 takes its delay from value 8 and bit
    // 10 from value 7, while bits 0 and 1 use the value of the same index.
    Port(0).Fn6Bits[11] = 1;
    Port(0).Fn6Values[1] = 30;
    Port(0).Fn6Values[8] = 5;
    // A summary port without a source bit gets no row, even though it has a description.
    Port(1).Function = 6;
    SetText(Port(1).Text, "ohne Quelle");
    const std::string header = Common + "Invers       Summe                  Verz.";
    const std::string first =
        "00-01: Summenstoerung          Sammelstoerung 1234Xnein         Weg GSM                 30";
    // Only the first source shares the line with the port. Further ones are indented by 64
    // characters to stand under it.
    const std::string second = std::string(64, ' ') + "Schluessel              5";
    const std::vector<std::string> block = Block();
    EXPECT_THAT(block, ElementsAre(Heading, "", header, first + std::string(100 - first.size(), ' '),
                                   second + std::string(100 - second.size(), ' '), BlockEnd, ""));
    ASSERT_EQ(block.size(), 7U);
    EXPECT_EQ(block[3].size(), 100U);
    EXPECT_EQ(block[4].size(), 100U);

    // Path 1 and LAN 2 on a device with two WAN interfaces; the sources without delay.
    Port(0) = PortEntry{};
    Port(0).Function = 6;
    Port(0).Fn6Bits[0] = 1;
    Port(0).Fn6Bits[10] = 1;
    Port(0).Fn6Bits[6] = 1;
    Port(0).Fn6Bits[9] = 1;
    Port(0).Fn6Values[0] = 1;
    Port(0).Fn6Values[7] = 2;
    const auto labels = [this] {
        std::vector<std::string> texts;
        const std::vector<std::string> lines = Block();
        // The first three lines are the heading, an empty line and the header, and the last two
        // the close and an empty line. The rows between them are at least 64 characters long, as
        // substr would otherwise throw.
        for (std::size_t i = 3; i + 2 < lines.size(); ++i) {
            texts.push_back(lines[i].substr(64));
        }
        return texts;
    };
    // 36 is what remains of 100 characters after the first 64. A longer text would make the
    // unsigned subtraction wrap.
    const auto padded = [](std::string text) { return text + std::string(36 - text.size(), ' '); };
    // With subtype 5 the two interfaces are named "IP1" and "IP2", with subtype 4 "IP" and "LAN
    // 2". The row of bit 10 comes before those of bits 6 and 9, so the order is not that of the
    // bits.
    image->SystemTypeWords.ConfigSubType = 5;
    EXPECT_THAT(labels(),
                ElementsAre(padded("Weg IP1                 1"), padded("Weg IP2                 2"),
                            padded("Tfr                    "), padded("Linie                  ")));
    image->SystemTypeWords.ConfigSubType = 4;
    EXPECT_THAT(labels(),
                ElementsAre(padded("Weg IP                  1"), padded("LAN 2                   2"),
                            padded("Tfr                    "), padded("Linie                  ")));
}

TEST_F(PortBlock, AcknowledgementDelayAreaAndAlarmSimulationLines) {
    Port(0).Function = 7;
    Port(0).Fn7Mode = 1;
    Port(0).Fn7Value = 240;
    Port(0).Time = 2;
    Port(1).Function = 7;
    // Only mode 1 prints the value and time; mode 2 gives "nein" and "--" in both cells.
    Port(1).Fn7Mode = 2;
    Port(2).Function = 8;
    Port(2).Opt3 = 1;
    Port(2).Time = 3;
    // Function 8 prints this delay on a line of its own below the port row.
    Port(2).Fn8Value = 45;
    Port(3).Function = 11;
    Port(3).Mask[2] = 1;
    Port(10).BoardType = 3;
    SetText(Port(10).Text, "Fernschalten");
    Port(10).FeatureBit = 1;
    // With these two options the area line of function 11 and the "Summe" line of port 03-03 are
    // written. The end of the test clears both options while the port entries stay as they are,
    // and both lines must disappear.
    options.FeatureBits = 0x08;
    options.GroupOption = 1;
    // Functions 8 and 11 use the same header text, but it is printed twice because each function
    // starts its own group.
    const std::string helpDeskHeader = Common + "Invers       Service  Zeit              ";
    EXPECT_THAT(
        Block(),
        ElementsAre(
            Heading, "", Common + "Summe        Neg. Quittung  Zeit        ",
            "00-01: Quittung                                    ja           240            2           ",
            "00-02: Quittung                                    nein         --      --      ", "",
            helpDeskHeader,
            "00-03: GSM aus                                     nein         ja       3              ",
            "       Verzoegerung: 45             ", "", helpDeskHeader,
            "00-04: Sirene                                      nein         nein     0              ",
            std::string(51, ' ') + "Bereiche  2/", "", DefaultHeader,
            "03-03: Standard                Fernschalten        nein         nein nein     --      ",
            "       Summe: ja        ", BlockEnd, ""));

    options.GroupOption = 0;
    options.FeatureBits = 0;
    const std::vector<std::string> block = Block();
    EXPECT_EQ(Count(block, std::string(51, ' ') + "Bereiche  2/"), 0U);
    EXPECT_EQ(Count(block, "       Summe: ja        "), 0U);
}

} // namespace
