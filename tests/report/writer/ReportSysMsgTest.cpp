/*
 * Checks the system-message blocks that the report prints for the NSL, SMS and voice channels. A
 * test fills message sets in the image, calls Write(), cuts one channel's block out of the lines
 * by its heading and compares it with literal rows. Image, options, overrides and selection are
 * shared state: a value has to be set before the Write() it should affect, and it stays in force
 * for later calls in the same test.
 */
#include "tests/report/writer/TargetReportFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::size_t LabelField = 28; // 25 + the blocks' extra width of 3

class SysMessages : public TargetReportFixture {
protected:
    void SetUp() override {
        TargetReportFixture::SetUp();
        options.NslChannelOn = 1;
        options.SmsChannelOn = 1;
        options.VoiceChannelOn = 2; // no announcement list
        image->SystemTypeWords.ConfigType = 2;
    }
    // Without an entry in overrides a label prints as its own key, so Event("Weg1", "ja") expects
    // "SysMeld.Weg1" filled up to 28 characters, then " : ja".
    static std::string Event(const std::string& key, const std::string& value) {
        return Row("SysMeld." + key, LabelField, value);
    }
    // An empty result means that the channel printed no block; the tests on left-out blocks rely
    // on this.
    std::vector<std::string> BlockOfChannel(const std::vector<std::string>& lines,
                                            const std::string& channel) {
        return Block(lines, "SysMeld.LabelSystemMeld Report." + channel);
    }
    // Whether a block holds a row labelled with the event's text.
    static bool HasRow(const std::vector<std::string>& block, const std::string& label) {
        // The label is filled to the whole field before the separator is added, so a longer label
        // that merely begins the same does not match. The value behind it is not compared.
        return !LineStartingWith(block, Pad(label, LabelField) + " : ").empty();
    }
};

// Each slot holds its own code, so the rows reveal where a code comes from. The first six events
// take the slot with their own number, Sabotage takes slot 9 (A9), Reset slot 6 (A6) and Revision
// slot 8 (A8); slot 7 is not printed. Codes appear in hexadecimal.
TEST_F(SysMessages, NslRowsTakeTheMessageTypeOfTheirSlot) {
    SysMsgNsl& set = image->SysMsgNslTable[0];
    for (std::size_t event = 0; event < SysEventCount; ++event) {
        // A word of 2 prints "nein", so treating any non-zero word as "ja" would fail here.
        set.EventEnabled[event] = event % 2 == 0 ? 1 : 2;
        set.LineNo[event] = static_cast<std::int32_t>(100 + event);
    }
    // Seven delays belong to the first seven events. Reset and Revision have none, and their rows
    // keep 15 blanks so that the code column stays aligned.
    for (std::size_t event = 0; event < 7; ++event) {
        set.EventDelay[event] = static_cast<std::int32_t>(10 + event);
    }
    for (std::size_t slot = 0; slot < 10; ++slot) {
        set.MessageCode[slot] = static_cast<std::int32_t>(0xA0 + slot);
    }
    set.ResetKind = 1;
    set.AllTargets = 1;
    set.TargetNo[0] = 3;
    set.TargetNo[4] = 5;
    EXPECT_THAT(BlockOfChannel(Write().Lines, "NslCfg"),
                ElementsAre(Heading("SysMeld.LabelSystemMeld Report.NslCfg"),
                            Pad("SysMeld.LabelAuslNsl", 37) + "SysMeld.LabelZeitN" + "SysMeld.LabelM" +
                                "SysMeld.LabelLine",
                            "", "1", Event("Weg1", Pad("ja", 10) + Pad("10", 15) + Pad("A0", 15) + "100"),
                            Event("Weg2", Pad("nein", 10) + Pad("11", 15) + Pad("A1", 15) + "101"),
                            Event("Lan2", Pad("ja", 10) + Pad("12", 15) + Pad("A2", 15) + "102"),
                            Event("NetzStoeAL", Pad("nein", 10) + Pad("13", 15) + Pad("A3", 15) + "103"),
                            Event("AkkuStoeAL", Pad("ja", 10) + Pad("14", 15) + Pad("A4", 15) + "104"),
                            Event("S1Stoer", Pad("nein", 10) + Pad("15", 15) + Pad("A5", 15) + "105"),
                            Event("Sabotage", Pad("ja", 10) + Pad("16", 15) + Pad("A9", 15) + "106"),
                            Event("Reset", Pad("nein", 10) + Spaces(15) + Pad("A6", 15) + "107"),
                            Event("Revision", Pad("ja", 10) + Spaces(15) + Pad("A8", 15) + "108"),
                            Event("RReset", "ja"), "", Event("LabelAnEineNsl", "ja"), "",
                            Event("LabelZieleNsl", "3/5/"), BlockEnd, ""));
}

// In these cases a type line needs an event word of 1 and a code that the event has a name for:
// 0x3A names event 0 but gives no line for event 1, where 0x3B takes its place. The panel fault,
// event 5, prints one name for 0x30 and another for 0x55.
TEST_F(SysMessages, NamedMessageTypesOfTheFirstPathsAndThePanelFault) {
    overrides.insert({{"SysMeld.LabelMeld", "Art"}});
    image->SystemTypeWords.ConfigType = 9; // the row of the second path is left out, its type line is not
    image->SysMsgNslTable[0].TargetNo[0] = 1;
    struct Case {
        std::size_t event;
        std::int32_t on;
        std::int32_t code;
        std::string line; // empty: no line
    };
    const std::vector<Case> table{
        {0, 1, 0x3A, Row("Art SysMeld.Weg1", LabelField, "SysMeld.Wegespez")},
        {0, 1, 0x34, Row("Art SysMeld.Weg1", LabelField, "SysMeld.Allgemein")},
        {0, 1, 0x3B, ""},
        {0, 0, 0x3A, ""},
        {1, 1, 0x3B, Row("Art SysMeld.Weg2", LabelField, "SysMeld.Wegespez")},
        {1, 1, 0x34, Row("Art SysMeld.Weg2", LabelField, "SysMeld.Allgemein")},
        {1, 1, 0x3A, ""},
        {5, 1, 0x30, Row("Art SysMeld.S1Stoer", LabelField, "SysMeld.MldgArt_System_Allg")},
        {5, 1, 0x55, Row("Art SysMeld.S1Stoer", LabelField, "SysMeld.MldgArt_System_Def")},
        {5, 2, 0x55, ""},
        {3, 1, 0x34, ""},
    };
    SysMsgNsl& set = image->SysMsgNslTable[0];
    for (const Case& c : table) {
        // Words and codes are cleared first, since the set outlives the case: a leftover event 0
        // would print its own "Art " line and could be found instead of the expected one.
        std::fill(std::begin(set.EventEnabled), std::end(set.EventEnabled), 0);
        std::fill(std::begin(set.MessageCode), std::end(set.MessageCode), 0);
        set.EventEnabled[c.event] = c.on;
        set.MessageCode[c.event] = c.code;
        const auto block = BlockOfChannel(Write().Lines, "NslCfg");
        EXPECT_EQ(LineStartingWith(block, "Art "), c.line) << c.event << " " << c.code;
        EXPECT_FALSE(HasRow(block, "SysMeld.Weg2"));
    }
}

// Each channel gets one set with a target, because a channel without a used set prints no block
// and the assertion on the block would end the test.
TEST_F(SysMessages, RowsLeftOutByConfigurationTypeAndSubType) {
    overrides.insert({{"SysMeld.LabelSmsTxt", "T"}});
    image->SysMsgNslTable[0].TargetNo[0] = 1;
    image->SysMsgSmsTable[0].TargetNo[0] = 1;
    image->SysMsgVoiceTable[1].TargetNo[0] = 1;
    struct Case {
        int type;
        int subType;
        // Rows of the second path and of LAN 2 in the NSL, SMS and voice blocks.
        std::array<bool, 3> path2;
        std::array<bool, 3> lan2;
    };
    // Types 9 and 10 drop the second path and types 10 and 11 drop LAN 2 in all three channels.
    // The SMS block is stricter: type 6 and subtype 4 also drop its second path, and its LAN 2 row
    // appears in the 3/4 case alone. For 11/4 that leaves the second path in the NSL and voice
    // blocks and no LAN 2.
    const std::vector<Case> cases{
        {2, 0, {true, true, true}, {true, false, true}},
        {6, 0, {true, false, true}, {true, false, true}},
        {9, 0, {false, false, false}, {true, false, true}},
        {10, 0, {false, false, false}, {false, false, false}},
        {11, 0, {true, true, true}, {false, false, false}},
        {3, 4, {true, false, true}, {true, true, true}},
        {11, 4, {true, false, true}, {false, false, false}},
        {10, 4, {false, false, false}, {false, false, false}},
    };
    const std::array<std::string, 3> channels{"NslCfg", "SmsCfg", "VoiceCfg"};
    for (const Case& c : cases) {
        image->SystemTypeWords.ConfigType = c.type;
        image->SystemTypeWords.ConfigSubType = c.subType;
        const std::vector<std::string> lines = Write().Lines;
        for (std::size_t k = 0; k < channels.size(); ++k) {
            const auto block = BlockOfChannel(lines, channels[k]);
            const std::string name =
                std::to_string(c.type) + "/" + std::to_string(c.subType) + " " + channels[k];
            ASSERT_FALSE(block.empty()) << name;
            EXPECT_EQ(HasRow(block, "SysMeld.Weg2"), c.path2[k]) << name;
            EXPECT_EQ(HasRow(block, "SysMeld.Lan2"), c.lan2[k]) << name;
            // The SMS block has a text row besides the event row, and both have to come and go
            // together.
            if (k == 1) {
                EXPECT_EQ(HasRow(block, "T(SysMeld.Weg2)"), c.path2[k]) << name;
                EXPECT_EQ(HasRow(block, "T(SysMeld.Lan2)"), c.lan2[k]) << name;
            }
        }
    }
}

// The texts are not stored in event order. LAN 2, event 2 in the other arrays, has text 8, and the
// events after it move down by one, so NetzStoeAL as event 3 has text 2. Text 1 is not printed, as
// subtype 4 removes the second-path rows.
TEST_F(SysMessages, SmsTextsInTheirStoredOrderWithLanTwoLast) {
    overrides.insert({{"SysMeld.LabelSmsTxt", "T"}});
    image->SystemTypeWords.ConfigSubType = 4;
    options.FeatureBits = 0x01; // the SMS target list keeps the list form
    SysMsgSms& set = image->SysMsgSmsTable[1];
    for (std::size_t k = 0; k < SysEventCount; ++k) {
        SetText(set.EventText[k], "Text " + std::to_string(k));
        set.EventEnabled[k] = k == 3 || k == 8 ? 1 : 0;
    }
    for (std::size_t k = 0; k < 7; ++k) {
        set.EventDelay[k] = static_cast<std::int32_t>(90 * k);
    }
    set.TargetNo[9] = 4;
    set.TargetNo[10] = 2;
    EXPECT_THAT(
        BlockOfChannel(Write().Lines, "SmsCfg"),
        ElementsAre(
            Heading("SysMeld.LabelSystemMeld Report.SmsCfg"),
            Pad("SysMeld.LabelAuslNsl", 37) + "SysMeld.LabelZeit", "", "2",
            Event("Weg1", Pad("nein", 10) + "0"), Event("Lan2", Pad("nein", 10) + "180"),
            Event("NetzStoeAL", Pad("ja", 10) + "270"), Event("AkkuStoeAL", Pad("nein", 10) + "360"),
            Event("S1Stoer", Pad("nein", 10) + "450"), Event("Sabotage", Pad("nein", 10) + "540"),
            Event("Reset", Pad("nein", 10)), Event("Revision", Pad("ja", 10)), "",
            Row("T(SysMeld.Weg1)", LabelField, "Text 0"), Row("T(SysMeld.Lan2)", LabelField, "Text 8"),
            Row("T(SysMeld.NetzStoeAL)", LabelField, "Text 2"),
            Row("T(SysMeld.AkkuStoeAL)", LabelField, "Text 3"),
            Row("T(SysMeld.S1Stoer)", LabelField, "Text 4"), Row("T(SysMeld.Sabotage)", LabelField, "Text 5"),
            Row("T(SysMeld.Reset)", LabelField, "Text 6"), Row("T(SysMeld.Revision)", LabelField, "Text 7"),
            "", Event("LabelAnEineNsl", "nein"), "", Event("LabelZieleNsl", "4/2/"), BlockEnd, ""));
}

// Announcements, unlike the SMS texts, follow the event order, so LAN 2 reads announcement 2. The
// delay column stays blank for Reset and Revision.
TEST_F(SysMessages, VoiceRowsWithTheirAnnouncements) {
    image->SystemTypeWords.ConfigType = 0;
    SysMsgVoice& set = image->SysMsgVoiceTable[0];
    for (std::size_t k = 0; k < SysEventCount; ++k) {
        SetText(set.Announcement[k], "Ansage " + std::to_string(k));
        set.EventEnabled[k] = k == 6 || k == 7 ? 1 : 0;
    }
    // Has to follow the loop, which writes the same entry. The name column holds 17 characters, so
    // the 22 characters of this text are cut to "Eine sehr lange A".
    SetText(set.Announcement[8], "Eine sehr lange Ansage");
    set.EventDelay[6] = 1440;
    set.TargetNo[11] = 32;
    set.AllTargets = 1;
    const auto value = [](const std::string& on, const std::string& delay, const std::string& name) {
        return Pad(on, 12) + Pad(delay, 12) + Pad(name, 17);
    };
    EXPECT_THAT(
        BlockOfChannel(Write().Lines, "VoiceCfg"),
        ElementsAre(
            Heading("SysMeld.LabelSystemMeld Report.VoiceCfg"),
            Pad("SysMeld.LabelAuslNsl", 37) + Pad("SysMeld.LabelZeitNsl", 17) + "SysMeld.LabelVoic", "", "1",
            Event("Weg1", value("nein", "0", "Ansage 0")), Event("Weg2", value("nein", "0", "Ansage 1")),
            Event("Lan2", value("nein", "0", "Ansage 2")),
            Event("NetzStoeAL", value("nein", "0", "Ansage 3")),
            Event("AkkuStoeAL", value("nein", "0", "Ansage 4")),
            Event("S1Stoer", value("nein", "0", "Ansage 5")),
            Event("Sabotage", value("ja", "1440", "Ansage 6")), Event("Reset", value("ja", "", "Ansage 7")),
            Event("Revision", value("nein", "", "Eine sehr lange A")), "", Event("LabelAnEineNsl", "ja"), "",
            Event("LabelZieleNsl", "32/"), BlockEnd, ""));
}

// A set counts as used when it holds a target, and its number is then printed as a line of its
// own. The NSL block looks at the first two sets, so the target in the third does not show.
TEST_F(SysMessages, SetsInUseAndTheTargetListForms) {
    image->SysMsgNslTable[0].TargetNo[0] = 3;
    image->SysMsgNslTable[0].TargetNo[4] = 5;
    image->SysMsgNslTable[1].TargetNo[7] = 8;
    image->SysMsgNslTable[2].TargetNo[0] = 1;
    // Bit 0x01 switches the NSL list from the used targets to six fixed places, with "-" for an
    // unused one. Entry 7 lies beyond these places: its set still counts as used, yet its line
    // shows six dashes.
    options.FeatureBits = 0x01;
    auto block = BlockOfChannel(Write().Lines, "NslCfg");
    EXPECT_EQ(std::count(block.begin(), block.end(), "1"), 1);
    EXPECT_EQ(std::count(block.begin(), block.end(), "2"), 1);
    EXPECT_EQ(std::count(block.begin(), block.end(), "3"), 0);
    EXPECT_TRUE(Contains(block, Event("LabelZieleNsl", "3/-/-/-/5/-/")));
    EXPECT_TRUE(Contains(block, Event("LabelZieleNsl", "-/-/-/-/-/-/")));

    options.FeatureBits = 0;
    image->SysMsgNslTable[0].TargetNo[0] = 0;
    image->SysMsgNslTable[0].TargetNo[4] = 0;
    block = BlockOfChannel(Write().Lines, "NslCfg");
    EXPECT_EQ(std::count(block.begin(), block.end(), "1"), 0);
    EXPECT_TRUE(Contains(block, Event("LabelZieleNsl", "8/")));

    // Only set 3 holds a target: no block.
    image->SysMsgNslTable[1].TargetNo[7] = 0;
    EXPECT_THAT(BlockOfChannel(Write().Lines, "NslCfg"), IsEmpty());
}

// A block needs its channel word, must not be deselected and must not be written in alarm-box
// mode. Each condition is broken while the others hold.
TEST_F(SysMessages, ChannelWordAlarmBoxAndSelectionLeaveABlockOut) {
    image->SysMsgNslTable[0].TargetNo[0] = 1;
    image->SysMsgSmsTable[1].TargetNo[0] = 1;
    image->SysMsgVoiceTable[0].TargetNo[0] = 1;
    const std::array<std::string, 3> channels{"NslCfg", "SmsCfg", "VoiceCfg"};
    const auto shown = [&](const std::vector<std::string>& lines) {
        std::array<bool, 3> result{};
        for (std::size_t k = 0; k < channels.size(); ++k) {
            result[k] = !BlockOfChannel(lines, channels[k]).empty();
        }
        return result;
    };
    EXPECT_THAT(shown(Write().Lines), ElementsAre(true, true, true));
    options.SmsChannelOn = 0;
    EXPECT_THAT(shown(Write().Lines), ElementsAre(true, false, true));
    options.SmsChannelOn = 1;
    main.GofDeviceType = true;
    // An entry of 0 leaves the block out, another number such as 7 keeps it, and SMS, which has no
    // entry, stays too.
    selection = "Rep_FrameSysMeldNsl=0\r\nRep_FrameSysMeldVoice=7\r\n";
    EXPECT_THAT(shown(Write().Lines), ElementsAre(false, true, true));
    selection.reset();
    main.GofDeviceType = false;
    main.AlarmBoxMode = true;
    EXPECT_THAT(shown(Write().Lines), ElementsAre(false, false, false));
}

TEST_F(SysMessages, EventTextsOfThePathsAndThePanelFault) {
    // One placeholder is replaced per text: with type 1 "Weg %2 gestoert %2" becomes "Weg GSM
    // gestoert %2".
    overrides.insert({{"SysMeld.Weg1", "Weg %1 gestoert"},
                      {"SysMeld.Weg2", "Weg %2 gestoert %2"},
                      {"MainForm.QXTYP_ISDN", "ISDN"},
                      {"MainForm.QXTYP_GSM", "GSM"},
                      {"MainForm.QXTYP_PSTN", "Analog"}});
    image->SysMsgNslTable[0].TargetNo[0] = 1;
    struct PathCase {
        int type;
        std::string first;
        std::string second;
    };
    // Type 6 has no name for a second path and prints "----". Type 12 has no path names, so its
    // placeholders stay as they are.
    for (const PathCase& c : std::vector<PathCase>{{1, "Weg ISDN gestoert", "Weg GSM gestoert %2"},
                                                   {6, "Weg Analog gestoert", "Weg ---- gestoert %2"},
                                                   {12, "Weg %1 gestoert", "Weg %2 gestoert %2"}}) {
        image->SystemTypeWords.ConfigType = c.type;
        const auto block = BlockOfChannel(Write().Lines, "NslCfg");
        EXPECT_TRUE(HasRow(block, c.first)) << c.type;
        EXPECT_TRUE(HasRow(block, c.second)) << c.type;
    }
    struct PanelCase {
        int panelVariant;
        int gmaVariant;
        int panelInterface;
        std::string key;
    };
    image->SystemTypeWords.ConfigType = 2;
    // A panel variant of 1 or 2 beats the GMA word, which beats the panel interface; the first
    // three rows set the lower words too and still get the higher text. Variant 3 has no text of
    // its own and, with the other words at 0, ends at the plain key.
    for (const PanelCase& c : std::vector<PanelCase>{{1, 1, 1, "Hager/S1Stoer"},
                                                     {2, 1, 1, "Daitem/S1Stoer"},
                                                     {0, 2, 1, "GMA/S1Stoer"},
                                                     {0, 0, 3, "Abi/S1Stoer"},
                                                     {3, 0, 0, "S1Stoer"}}) {
        image->SystemTypeWords.PanelVariant = c.panelVariant;
        image->SystemTypeWords.GmaVariant = c.gmaVariant;
        image->SystemFlagsTail.PanelInterface = c.panelInterface;
        EXPECT_TRUE(HasRow(BlockOfChannel(Write().Lines, "NslCfg"), "SysMeld." + c.key)) << c.key;
    }
}

} // namespace
