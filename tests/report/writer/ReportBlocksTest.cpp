/*
 * Checks the report writer block by block on configurations that are set up field by field in
 * memory. A test fills the fixture's image, options, announcements, main form state and selection
 * text, calls Write() and cuts the block it wants out of the resulting lines. Language keys stand
 * in the report as their own texts unless a test overrides them; a key that is left out or unknown
 * appears as "**". The expected widths therefore follow from the lengths of the keys.
 */
#include "tests/report/writer/ReportFixture.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Dashes(std::size_t n) { return std::string(n, '-'); }
// A value line: label, the spaces that fill its field, " : ", value.
std::string Row(const std::string& label, std::size_t spaces, const std::string& value) {
    // The caller gives the number of spaces, so each expected row states its field width: label
    // and spaces add up to 25 in the general, announcement and customer blocks, 35 in the password
    // block and 45 in the extensions block. "Report.KndName" has 14 characters and so takes 11
    // spaces.
    return label + std::string(spaces, ' ') + " : " + value;
}

// A heading is 90 characters wide: 40 dashes, the text, and dashes for the rest. With the 16
// characters of this key, 34 remain.
const std::string CustomerHeading = Dashes(40) + "Kunde.LabelKunde" + Dashes(34);
const std::string ExtensionsHeading = Dashes(40) + "FormErwCfg.FormName" + Dashes(31);
const std::string PasswordHeading = Dashes(40) + "Report.Passwoerter" + Dashes(32);
// This title has 30 dashes on each side of a text of 30 characters, so a search for 40 leading
// dashes doesn't find it.
const std::string DetectorTitle = Dashes(30) + "EinzelMelder.LabelEinzelMelder" + Dashes(30);

using ReportBlocks = ReportFixture;

TEST_F(ReportBlocks, TitleLineAndGeneralBlockOpenTheReport) {
    SetText(image->SystemName, "Anlage Nord");
    SetText(image->TransferUserText, "Bediener");
    image->SystemTypeWords.ConfigType = 3;
    image->SystemTypeWords.ConfigSubType = 2;
    const ReportResult result = Write();
    ASSERT_TRUE(result.Complete);
    ASSERT_GE(result.Lines.size(), 7U);
    EXPECT_THAT(std::vector<std::string>(result.Lines.begin(), result.Lines.begin() + 7),
                ElementsAre("Report.CfgAnsicht : 05.03.2024 / 07:08:09 CET",
                            Dashes(40) + "Report.Allgemeines" + Dashes(32), Row("Report.KndName", 11, "Anlage Nord"),
                            Row("Report.UserName", 10, "Bediener"), Row("Report.QxTyp", 13, "IPGSM  Secure"),
                            BlockEnd, ""));
    // An empty configuration holds the blocks that have no condition of their own, in report order: here
    // the system block, the GSM and IP WAN path blocks of type 3, its LAN block and the remote-access
    // block (their keys are not in this fixture).
    std::vector<std::string> headings;
    // The closing line of a block also begins with 40 dashes and has to be excluded.
    std::copy_if(result.Lines.begin(), result.Lines.end(), std::back_inserter(headings),
                 [](const std::string& line) { return line.starts_with(Dashes(40)) && line != BlockEnd; });
    // Headings whose keys are unknown all look alike, so for those blocks the list below checks
    // number and place only.
    const std::string missingHeading = Dashes(40) + "**" + Dashes(48);
    EXPECT_THAT(headings, ElementsAre(Dashes(40) + "Report.Allgemeines" + Dashes(32), missingHeading,
                                      ExtensionsHeading, missingHeading, missingHeading, missingHeading,
                                      PasswordHeading, missingHeading));
}

TEST_F(ReportBlocks, DeviceTypeTextsOutsideTheirTablesPrintStars) {
    struct Case {
        int type;
        int subType;
        std::string text;
    };
    // Type 11 and subtype 5 still have texts, while 12 and 6 do not; -1 and the largest int check
    // both far sides. Type and subtype are looked up separately, so one can print stars while the
    // other keeps its text.
    const std::vector<Case> cases{
        {11, 5, "UMTSGSM  DIP"}, {12, 0, "**  Kein"}, {-1, 6, "**  **"}, {0, -1, "ISDN  **"}, {0x7fffffff, 0, "**  Kein"},
    };
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        image->SystemTypeWords.ConfigSubType = c.subType;
        const ReportResult result = Write();
        ASSERT_GE(result.Lines.size(), 5U);
        // The type row is at index 4, after the title, the heading, the name row and the user row;
        // the last two are written even when empty.
        EXPECT_EQ(result.Lines[4], Row("Report.QxTyp", 13, c.text)) << c.type << "/" << c.subType;
    }
}

TEST_F(ReportBlocks, AnnouncementListFollowsTheVoiceChannelWord) {
    const std::string heading = Dashes(40) + "Report.CfgAnsagen" + Dashes(33);
    announcements[0] = "Begruessung";
    announcements[1] = "Feuer Halle 2";
    // Entry 2 is left empty, so the list ends after two rows and this text must not appear.
    announcements[3] = "hinter der Luecke";
    options.VoiceChannelOn = 1;
    EXPECT_THAT(BlockOf(Write().Lines, heading),
                ElementsAre(heading, Row("1", 24, "Begruessung"), Row("2", 24, "Feuer Halle 2"), BlockEnd, ""));

    // Only 1 turns the block on; 2 counts as off, although it isn't zero.
    options.VoiceChannelOn = 2;
    EXPECT_THAT(BlockOf(Write().Lines, heading), IsEmpty());

    options.VoiceChannelOn = 1;
    // With the channel on and no announcement the block is still written, with its heading and
    // closing line.
    announcements.assign(1024, "");
    EXPECT_THAT(BlockOf(Write().Lines, heading), ElementsAre(heading, BlockEnd, ""));

    announcements.assign(1024, "A");
    const auto full = BlockOf(Write().Lines, heading);
    // 1024 rows plus the heading, the closing line and the empty line. The heading takes index 0,
    // so the row of announcement n is at index n.
    ASSERT_EQ(full.size(), 1024U + 3U);
    EXPECT_EQ(full[1024], Row("1024", 21, "A"));
}

TEST_F(ReportBlocks, CustomerRowsInPageOrder) {
    CustomerRecord& c = options.CustomerRecord;
    struct Case {
        std::vector<std::pair<char*, std::string>> texts;
        std::vector<std::string> expected;
    };
    // The first case has no text and expects no block at all. In the last one the fields are set
    // in another order than the rows are expected in, which shows that the writer's order counts.
    // The second remote access number uses the label of the first and appears with or without it.
    const std::vector<Case> cases{
        {{}, {}},
        {{{c.City, "Berlin"}}, {CustomerHeading, Row("Kunde.LabelOrt", 11, "Berlin"), BlockEnd, ""}},
        {{{c.RemoteAccessNumber2, "0301234"}},
         {CustomerHeading, Row("Kunde.LabelFernzu", 8, "0301234"), BlockEnd, ""}},
        {{{c.Memo, "Memo"},
          {c.CustomerNumber, "K-17"},
          {c.RemoteAccessNumber, "111"},
          {c.RemoteAccessNumber2, "222"},
          {c.CustomerName, "Muster GmbH"},
          {c.Fax, "fax"}},
         {CustomerHeading, Row("Kunde.LabelKndName", 7, "Muster GmbH"), Row("Kunde.LabelFernzu", 8, "111"),
          Row("Kunde.LabelFernzu", 8, "222"), Row("Kunde.LabelAnlNr", 9, "K-17"), Row("**", 23, "fax"),
          Row("Kunde.LabelMemo", 10, "Memo"), BlockEnd, ""}},
    };
    leftOut = {"Kunde.LabelFax"};
    for (const Case& test : cases) {
        // The cases hold pointers into this record. Clearing it in place keeps them valid and
        // removes the texts of the case before.
        Clear(options);
        for (const auto& [field, text] : test.texts) {
            std::strcpy(field, text.c_str());
        }
        EXPECT_THAT(BlockOf(Write().Lines, CustomerHeading), ElementsAreArray(test.expected));
    }
}

TEST_F(ReportBlocks, CustomerBlockShowsTheVisibleGofTypeLabel) {
    SetText(options.CustomerRecord.Street, "Hauptstr. 1");
    main.LabelGofTypVisible = true;
    main.LabelGofTypCaption = "GOF-Typ 2 mit einer sehr langen Beschriftung";
    // The caption stands alone, without separator and value, and is cut to 30 characters; the
    // label of an ordinary row is cut to 25, as the second half of the test shows.
    EXPECT_THAT(BlockOf(Write().Lines, CustomerHeading),
                ElementsAre(CustomerHeading, Row("Kunde.LabelStrasse", 7, "Hauptstr. 1"),
                            "GOF-Typ 2 mit einer sehr lange", BlockEnd, ""));
    // A label that is not visible writes nothing; a long row label is cut to the field.
    main.LabelGofTypVisible = false;
    overrides = {{"Kunde.LabelStrasse", "Strasse und Hausnummer der Anlage"}};
    EXPECT_THAT(BlockOf(Write().Lines, CustomerHeading),
                ElementsAre(CustomerHeading, "Strasse und Hausnummer de : Hauptstr. 1", BlockEnd, ""));
}

TEST_F(ReportBlocks, SelectionRuleOverGofAndBlockSelectionFile) {
    SetText(options.CustomerRecord.City, "Berlin");
    struct Case {
        bool gof;
        std::optional<std::string> selection;
        bool complete;
        bool customer;
    };
    // The selection text counts only for a GOF device: without one, even 0 or "abc" leaves the
    // block in. With one, a missing text or key means shown, 0 means hidden and 2 means shown. A
    // value that is empty or not a number stops the whole report, not just this block.
    const std::vector<Case> cases{
        {false, std::nullopt, true, true},
        {false, "Rep_FrameKunde=0\r\n", true, true},
        {false, "Rep_FrameKunde=abc\r\n", true, true},
        {true, std::nullopt, true, true},
        {true, "Rep_FrameSystem=0\r\n", true, true},
        {true, "Rep_FrameKunde=0\r\n", true, false},
        {true, "Rep_FrameKunde=2\r\n", true, true},
        {true, "Rep_FrameKunde=abc\r\n", false, false},
        {true, "Rep_FrameKunde=\r\n", false, false},
    };
    for (const Case& c : cases) {
        main.GofDeviceType = c.gof;
        selection = c.selection;
        // The cases share one folder, so a selection file from an earlier case must not remain for
        // a case that has none. Removing a file that isn't there is no error.
        std::filesystem::remove(dir / "Korv_Cfg.ini");
        const ReportResult result = Write();
        const std::string name = (c.gof ? "GOF " : "") + c.selection.value_or("absent");
        EXPECT_EQ(result.Complete, c.complete) << name;
        EXPECT_EQ(Count(result.Lines, CustomerHeading), c.customer ? 1U : 0U) << name;
        if (!c.complete) {
            EXPECT_EQ(result.InvalidKey, "Rep_FrameKunde") << name;
            // "Rep_FrameKunde=" has 15 characters and the line end 2, hence 17: for "abc" the text
            // has 20 characters and 3 remain, for the empty value none.
            EXPECT_EQ(result.InvalidValue, c.selection->substr(15, c.selection->size() - 17)) << name;
            EXPECT_THAT(result.Lines, IsEmpty()) << name;
        }
    }
}

// Sets up the smallest state in which the detector block appears: the NSL channel on and at least
// one target. The captions are short because the columns are only 6 characters wide; "TrfErr!" has
// 7 and loses its last one.
class SingleDetectors : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        overrides = {{"Report.StrJa", "Ja"},          {"Report.StrNein", "Nein"},
                     {"EinzelMelder.ChBoxNak", "Nak"}, {"EinzelMelder.ChBoxTrfErr", "TrfErr!"},
                     {"EinzelMelder.ChBoxNslOne", "Eins"}, {"EinzelMelder.LabelZiele", "Ziele"}};
        options.NslChannelOn = 1;
        image->SingleDetectorBlock.Option2 = 1;
        image->SingleDetectorBlock.Destination[8] = 7;
        image->SingleDetectorBlock.Destination[10] = 8;
    }
    // Collects each block that starts with the detector title, because the report can hold it at
    // two places. A block is taken as five lines: title, captions, values, closing line and empty
    // line. A change in the number of lines has to be made here too.
    std::vector<std::string> Blocks() {
        const ReportResult result = Write();
        std::vector<std::string> lines;
        for (auto at = result.Lines.begin(); (at = std::find(at, result.Lines.end(), DetectorTitle)) !=
                                             result.Lines.end();
             ++at) {
            lines.insert(lines.end(), at, at + 5);
        }
        return lines;
    }
};

TEST_F(SingleDetectors, BothPlacesDifferOnlyInTheTargetListForm) {
    // Bit 0x01 switches the second place to a list of six fixed positions, in which the targets at
    // indexes 8 and 10 don't appear. The first place keeps the plain list "7/8/". With 0xFE all
    // other low bits are set and both places agree, so this one bit decides.
    options.FeatureBits = 0x01;
    EXPECT_THAT(Blocks(), ElementsAre(DetectorTitle, "Eins  Ziele ", "Ja    7/8/", BlockEnd, "", DetectorTitle,
                                      "Eins  Ziele ", "Ja    -/-/-/-/-/-/", BlockEnd, ""));
    options.FeatureBits = 0xFE;
    EXPECT_THAT(Blocks(), ElementsAre(DetectorTitle, "Eins  Ziele ", "Ja    7/8/", BlockEnd, "", DetectorTitle,
                                      "Eins  Ziele ", "Ja    7/8/", BlockEnd, ""));
}

TEST_F(SingleDetectors, OptionalColumnsAndConditions) {
    options.NakPort = 2;
    options.ExternalLed = 1;
    image->SingleDetectorBlock.Option1 = 1;
    // A 2 is printed as "Nein"; the option has to be 1 to count as set.
    image->SingleDetectorBlock.Option3 = 2;
    // In alarm box mode the block appears once instead of twice.
    main.AlarmBoxMode = true;
    EXPECT_THAT(Blocks(), ElementsAre(DetectorTitle, "Nak   TrfErrEins  Ziele ", "Ja    Nein  Ja    7/8/",
                                      BlockEnd, ""));
    options.NslChannelOn = 0;
    EXPECT_THAT(Blocks(), IsEmpty());
    // The channel is turned on again so that the empty target list alone accounts for the missing
    // block.
    options.NslChannelOn = 1;
    std::fill(std::begin(image->SingleDetectorBlock.Destination), std::end(image->SingleDetectorBlock.Destination),
              0);
    EXPECT_THAT(Blocks(), IsEmpty());
}

TEST_F(ReportBlocks, ExtensionsBlockHasNineteenLinesAndOneEmptyLine) {
    // The settings are mixed so that rows with yes and no alternate. LineBlocking 5 gives yes for
    // both blocking rows, while NakPort 2 gives no. The nineteen lines are the heading, 17 rows
    // and the closing line.
    options.FeatureBits = 0xA0;
    options.LineBlocking = 5;
    options.NakPort = 2;
    options.TwoWayRoutineOn = 1;
    image->SystemSettings.MeldgartLock = 1;
    leftOut = {"FormErwCfg.ChBoxLiNr"};
    const std::string yes = "Report.StrJa";
    const std::string no = "Report.StrNein";
    const std::vector<std::string> expected{
        ExtensionsHeading,
        Row("FormErwCfg.ChBoxPrimAlter", 20, no),
        Row("FormErwCfg.ChBoxStoerR", 23, yes),
        Row("  (Routine/System)", 27, no),
        Row("FormErwCfg.ChBoxRoVorl", 23, no),
        Row("FormErwCfg.ChWartHlpdsk", 22, no),
        Row("FormErwCfg.ChBoxVirtLi", 23, yes),
        Row("  (Linie)", 36, no),
        Row("FormErwCfg.ChBoxLiVerz", 23, no),
        Row("FormErwCfg.ChBoxNakPort", 22, no),
        Row("FormErwCfg.ChBoxBereich", 22, no),
        Row("FormErwCfg.ChBoxLiFkt", 24, no),
        Row("FormErwCfg.ChBoxLiBlocken", 20, yes),
        Row("FormErwCfg.ChBoxLiBlockenAll", 17, yes),
        Row("FormErwCfg.ChBoxBYD", 26, no),
        Row("FormErwCfg.ChBoxStoerR_KWOD", 18, yes),
        Row("FormErwCfg.ChBoxBlockSts", 21, no),
        Row("FormErwCfg.ChBoxDNSName", 22, yes),
        BlockEnd,
        "",
    };
    EXPECT_THAT(BlockOf(Write().Lines, ExtensionsHeading), ElementsAreArray(expected));
}

// Each block has its own label width, 45 for the extensions and 35 for the passwords. Leaving the
// extensions out, by alarm box mode or by selection, must not shift the password rows.
TEST_F(ReportBlocks, ExtensionsBlockLeftOutLeavesTheLabelWidthAtZero) {
    image->PasswordTable[0].Password[0] = 'x';
    struct Case {
        bool alarmBox;
        std::optional<std::string> selection;
    };
    for (const Case& c : std::vector<Case>{{true, std::nullopt}, {false, "Rep_FormErweiterungen=0\r\n"}}) {
        main.AlarmBoxMode = c.alarmBox;
        // The selection text has an effect only for a GOF device, so the flag is set just in the
        // case that brings one.
        main.GofDeviceType = c.selection.has_value();
        selection = c.selection;
        const ReportResult result = Write();
        EXPECT_EQ(Count(result.Lines, ExtensionsHeading), 0U);
        // The password block follows with its own widths.
        const auto block = BlockOf(result.Lines, PasswordHeading);
        ASSERT_GE(block.size(), 2U);
        // No retries are set, which prints "---" instead of 0.
        EXPECT_EQ(block[1], Row("Passwort.LabelRetry", 16, "---"));
    }
}

// Gives the right columns short captions so that the table's widths can be read off the header.
// The key left out prints as "**" in the column before the panel column.
class Passwords : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        overrides = {{"Report.PassText", "Passwort"}, {"Report.LSp1", "R1"},   {"Report.LSp2", "R2"},
                     {"Report.LSp3", "R3"},           {"Report.LSp5", "R5"},   {"Report.LSp6", "R6"},
                     {"Report.LSp7", "R7"},           {"Report.LSp8", "R8"},   {"Report.LSp9", "R9"},
                     {"Report.LSp10", "R10"},         {"Report.LSp11", "R11"}, {"Report.LSp12", "Zentrale"},
                     {"Report.LSp12a", "GMA-Zentrale"}, {"Report.LSp12b", "Hager"}, {"Report.LSp12c", "Daitem"}};
        leftOut = {"Report.LSp13"};
    }
    static constexpr const char* Header =
        "PassworR1   R2   R3    R5   R6    R7     R8     R9     R10        R11        **      ";
};

TEST_F(Passwords, MasksRightsAndMaintenanceTimes) {
    image->SystemTypeWords.PasswordRetries = 3;
    image->SystemTypeWords.PasswordLockTime = 15;
    image->SystemTypeWords.GmaVariant = 1;
    image->SystemTypeWords.PanelVariant = 1;
    image->SystemFlagsTail.MaintMaxMinutes = 30;
    // The first entry has all rights but no password, so it gets no row. Only the third and the
    // sixth entry are expected.
    std::fill(std::begin(image->PasswordTable[0].Right), std::end(image->PasswordTable[0].Right), 1);
    PasswordEntry& third = image->PasswordTable[2];
    // The fourth right has no column. The eleventh, here 1, is printed last, in the panel column,
    // after the twelfth (7) and the thirteenth, which is cut from nine digits to the eight its
    // column holds.
    const std::int32_t rights[13] = {1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 7, 123456789};
    std::copy(std::begin(rights), std::end(rights), third.Right);
    SetText(third.Password, "Geheim42");
    // Two characters outside ASCII count as a password like any other. Its row shows the same five
    // stars as the one of eight characters, so the length isn't revealed.
    SetText(image->PasswordTable[5].Password, "\x9c\x81");
    EXPECT_THAT(BlockOf(Write().Lines, PasswordHeading),
                ElementsAre(PasswordHeading, Row("Passwort.LabelRetry", 16, "3"),
                            Row("Passwort.LabelLockTime", 13, "15"), Row("WartungsPara.LabelTimeMax", 10, "30"),
                            Row("WartungsPara.LabelTimeLead", 9, "0"), Row("WartungsPara.LabelTimeEnlarge", 6, "0"),
                            std::string(Header) + "GMA-Zent",
                            "*****  1    0    1     0    1     0      0      1      0          7          "
                            "12345678"
                            "1       ",
                            "*****  0    0    0     0    0     0      0      0      0          0          "
                            "0       "
                            "0       ",
                            BlockEnd, ""));
}

TEST_F(Passwords, PanelColumnCaptionAndRetryCases) {
    struct Case {
        int panelInterface;
        int gma;
        int panelVariant;
        std::string caption; // empty: no panel column
    };
    // The panel column appears when one of the three settings isn't zero. The GMA variant takes
    // precedence over the others, as the last case shows; captions fill or are cut to 8
    // characters.
    const std::vector<Case> cases{
        {0, 0, 0, ""}, {1, 0, 0, "Zentrale"}, {0, 0, 1, "Hager   "}, {0, 0, 2, "Daitem  "}, {3, 2, 2, "GMA-Zent"},
    };
    // A lock time without retries has no effect, so both rows show "---" in each case.
    image->SystemTypeWords.PasswordLockTime = 20;
    for (const Case& c : cases) {
        image->SystemFlagsTail.PanelInterface = c.panelInterface;
        image->SystemTypeWords.GmaVariant = c.gma;
        image->SystemTypeWords.PanelVariant = c.panelVariant;
        EXPECT_THAT(BlockOf(Write().Lines, PasswordHeading),
                    ElementsAre(PasswordHeading, Row("Passwort.LabelRetry", 16, "---"),
                                Row("Passwort.LabelLockTime", 13, "---"), std::string(Header) + c.caption,
                                BlockEnd, ""))
            << c.panelInterface << c.gma << c.panelVariant;
    }
    // For a GOF device the selection can leave out the password block like any other.
    main.GofDeviceType = true;
    selection = "Rep_FramePasswort=0\r\n";
    EXPECT_THAT(BlockOf(Write().Lines, PasswordHeading), IsEmpty());
}

TEST_F(ReportBlocks, NoSecretOfAFilledConfigurationReachesTheReport) {
    // Each kind of secret has its own text, none of which is part of a label, so the line printed
    // on failure shows which field was written out.
    const std::vector<std::string> secrets{"Geheim42", "Zugang77", "PIN4711", "PIN0815", "VpnKeyXY", "AuthKeyQ",
                                           "PppPass9"};
    for (PasswordEntry& entry : image->PasswordTable) {
        SetText(entry.Password, secrets[0]);
        entry.InUse = 1;
    }
    SetText(image->PasswordTable[9].Password, secrets[1]);
    SetText(image->GsmPathBlock.Pin, secrets[2]);
    SetText(image->UmtsPathBlock.Path.Pin, secrets[3]);
    for (VpnEntry& vpn : image->VpnTable) {
        SetText(vpn.VpnKey, secrets[4]);
        SetText(vpn.AuthKey, secrets[5]);
    }
    for (PppTargetEntry& ppp : image->PppTargetTable) {
        SetText(ppp.Text2, secrets[6]); // the PPP password
    }
    // The channels, the customer name and the target bring in blocks that an empty configuration
    // leaves out, so that more of the report is searched.
    options.VoiceChannelOn = 1;
    options.NslChannelOn = 1;
    SetText(options.CustomerRecord.CustomerName, "Kunde");
    image->SingleDetectorBlock.Destination[0] = 1;
    const ReportResult result = Write();
    // Without this count the search below would also succeed on a report whose blocks are missing.
    ASSERT_TRUE(result.Complete);
    // General, announcements, customer, single detectors twice, system, extensions, transmission paths, voice
    // targets, passwords, remote access and the line voice block, which stands with the voice channel even
    // without a voice line.
    EXPECT_EQ(Count(result.Lines, BlockEnd), 12U);
    for (const std::string& line : result.Lines) {
        for (const std::string& secret : secrets) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

} // namespace
