/*
 * Runs the report writer on a prepared device image and checks two lists it gathers on the way,
 * server names and PPP target names, together with the printed PPP block. Both lists are read from
 * the writer after Write(), so a test that needs them keeps the writer in a variable. ServerNames
 * feeds settings sections and language texts in, while PppTargets fills two slots of the target
 * table and lets its tests alter single fields. Image, overrides, main and input are shared
 * between test and writer, so they are changed before Write() runs.
 */
#include "tests/report/writer/SystemReportFixture.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ServerNames : public SystemReportFixture {};

TEST_F(ServerNames, EntriesInTheirOrderFromTheSectionOfTheConfigurationType) {
    // The GSM entry comes from a language text; the other six entries come from the settings
    // section.
    overrides = {{"MainForm.QXTYP_GSM", "GSM"}};
    const std::vector<std::string> keys{"None",     "ServTxt0", "ServTxt1", "ServTxt2",
                                        "ServTxt3", "ServTxt4", "ServTxt5"};
    std::vector<std::pair<std::string, std::string>> isdn;
    std::vector<std::pair<std::string, std::string>> pstn;
    // The prefix marks the section and the rest marks the key, so a name taken from the wrong
    // section or the wrong key shows up directly: ServTxt2 is "S-ServTxt2" in one section and
    // "P-ServTxt2" in the other.
    for (const std::string& key : keys) {
        isdn.emplace_back(key, "S-" + key);
        pstn.emplace_back(key, "P-" + key);
    }
    SetSettings("Server", isdn);
    SetSettings("ServerPstn", pstn);
    struct Case {
        int type;
        std::string prefix;
    };
    // Types 4, 5 and 6 take their names from ServerPstn, the other listed types from Server.
    for (const Case& c : std::vector<Case>{{0, "S-"},
                                           {1, "S-"},
                                           {3, "S-"},
                                           {4, "P-"},
                                           {5, "P-"},
                                           {6, "P-"},
                                           {7, "S-"},
                                           {11, "S-"},
                                           {12, "S-"}}) {
        image->SystemTypeWords.ConfigType = c.type;
        ReportWriter writer = Writer();
        writer.Write();
        const std::string& p = c.prefix;
        // The expected order is not that of the keys: GSM sits at index 1, and ServTxt2 comes
        // before ServTxt1. Type 4, for example, starts with "P-None", "GSM", "P-ServTxt2",
        // "P-ServTxt1".
        EXPECT_THAT(writer.ReportServerNames(), ElementsAre(p + "None", "GSM", p + "ServTxt2", p + "ServTxt1",
                                                            p + "ServTxt3", p + "ServTxt4", p + "ServTxt5"))
            << c.type;
    }
}

TEST_F(ServerNames, MissingFileKeyOrGsmTextGiveTwoDashes) {
    leftOut = {"MainForm.QXTYP_GSM"};
    {
        // No settings have been set at this point and the GSM text is left out, so both sources
        // fall back to the dashes.
        ReportWriter writer = Writer();
        writer.Write();
        EXPECT_THAT(writer.ReportServerNames(), Each(std::string("--")));
    }
    // Here the names come from Server. ServTxt4 stands only in ServerPstn, so index 5 must stay
    // "--": a gap in one section is not filled from the other.
    SetSettings("Server", {{"ServTxt3", "Zentrale West"}});
    SetSettings("ServerPstn", {{"ServTxt4", "nur analog"}});
    ReportWriter writer = Writer();
    writer.Write();
    EXPECT_THAT(writer.ReportServerNames(), ElementsAre("--", "--", "--", "--", "Zentrale West", "--", "--"));
}

TEST_F(ServerNames, BuiltAlsoWhenEveryBlockIsDeselected) {
    main.GofDeviceType = true;
    std::string all;
    for (const char* key : {"Rep_FrameSystem", "Rep_FormErweiterungen", "Rep_FramePPP", "Rep_FrameWeg"}) {
        all += std::string(key) + "=0\r\n";
    }
    selection = all;
    SetSettings("Server", {{"None", "keiner"}});
    WriteLanguage();
    TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\n" + all);
    const IniFile blockSelection(dir / "Korv_Cfg.ini");
    ReportWriter writer = Writer();
    // The input holds just a pointer, so blockSelection has to outlive Write(), and the pointer
    // must be set before that call.
    input.BlockSelection = &blockSelection;
    writer.Write();
    EXPECT_EQ(writer.ReportServerNames()[0], "keiner");
    // Without an override the text of a key is the key itself, so seeing the key proves that the
    // lookup took place.
    EXPECT_EQ(writer.ReportServerNames()[1], "MainForm.QXTYP_GSM");
}

class PppTargets : public SystemReportFixture {
protected:
    void SetUp() override {
        SystemReportFixture::SetUp();
        // Keys that are not listed here, such as PPP.LabelEinwKnt, print as their own name, and
        // the expected rows rely on that.
        overrides = {{"Report.StrJa", "ja"},
                     {"Report.StrNein", "nein"},
                     {"PPP.LabelZielName", "Ziel"},
                     {"PPP.LabelVbDir", "Richtung"},
                     {"PPP.LabelProtok", "Protokoll"},
                     {"PPP.LabelAuth", "Benutzer"},
                     {"PPP.LabelVbTimeReport", "Zeit"},
                     {"PPP.VbGehend", "gehend"},
                     {"PPP.VbKommend", "kommend"},
                     {"PPP.PrtkNone", "keins"},
                     {"PPP.PrtkPAP", "PAP"},
                     {"PPP.ChBoxPermanet", "dauernd"},
                     {"PPP.LabelMax", "Max"},
                     {"PPP.LabeloDat", "oD"},
                     {"PPP.ChBoxFirewall", "Firewall"},
                     {"PPP.ChBoxPing", "Ping"}};
        PppTargetEntry& office = image->PppTargetTable[0];
        SetText(office.Name, "Office");
        // Mode picks the protocol and PairSelect the direction. Mode 1 prints "PAP", and
        // PairSelect, left at 0, prints "gehend".
        office.Mode = 1;
        SetText(office.Text1, "user1");
        SetText(office.Text2, "Secret99");
        office.Value1 = 30;
        office.Value2 = 120;
        office.Option2 = 1;
        SetText(office.Login1, "*99#");
        office.Nibble = 2;
        SetAddress(office.Address3, 0, 0, 0, 9);
        SetAddress(office.Address1, 10, 0, 0, 1);

        PppTargetEntry& mobile = image->PppTargetTable[2];
        SetText(mobile.Name, "Mobil-Einwahl-Zentrale");
        mobile.PairSelect = 1;
        SetText(mobile.Text1, "verborgen");
        SetText(mobile.Text2, "Geheim77");
        // This replaces the time column by "dauernd", so the 5 in Value1 must not appear in the
        // report.
        mobile.LowNibble = 1;
        mobile.Value1 = 5;
        mobile.Option3 = 1;
        // A value outside the list, printed as "**" in the first DNS row.
        mobile.Nibble = 5;
        SetAddress(mobile.Address1, 192, 168, 1, 10);
        SetAddress(mobile.Address2, 192, 168, 1, 1);
        SetAddress(mobile.Address3, 8, 8, 8, 8);
        SetAddress(mobile.Address4, 8, 8, 4, 4);
    }
};

TEST_F(PppTargets, RowsLinesAndNamesOfTheNamedTargets) {
    ReportWriter writer = Writer();
    const ReportResult result = writer.Write();
    // Slot numbers count from 1 and unnamed slots are skipped, so index 2 prints as "3:". Number
    // and name share 21 characters, which cuts the long name to "Mobil-Einwahl-Zentr" with no gap
    // before "kommend". The password shows as a fixed "*****", and the incoming target without a
    // protocol leaves its user column blank.
    EXPECT_THAT(Block(result.Lines, "PPP.LabelPPP"),
                ElementsAre(Heading("PPP.LabelPPP"),
                            "Ziel" + Spaces(17) + "Richtung  Protokoll" + Spaces(7) + "Benutzer" +
                                Spaces(12) + "Zeit(Min/Sek)" + Spaces(9),
                            "1:Office" + Spaces(13) + "gehend    PAP" + Spaces(13) + "user1 / *****" +
                                Spaces(7) + "Max:30   /oD:120    ",
                            "Firewall: ja    Ping: nein", Row("PPP.LabelEinwKnt", 20, "*99#"),
                            Row("PPP.LabelDns", 20, "PPP.DNS_Set"), Row("PPP.LabelDns", 20, "0.0.0.9"),
                            Row("PPP.LabelIPLoc", 20, "10.0.0.1"),
                            "3:Mobil-Einwahl-Zentrkommend   keins" + Spaces(11) + Spaces(20) + "dauernd",
                            "Firewall: nein    Ping: ja", Row("PPP.LabelEinwKnt", 20, ""),
                            Row("PPP.LabelDns", 20, "**"), Row("PPP.LabelDns", 20, "8.8.8.8"),
                            Row("PPP.LabelDns", 20, "8.8.4.4"), Row("PPP.LabelIPLoc", 20, "192.168.1.10"),
                            Row("PPP.LabelIPRem", 20, "192.168.1.1"), BlockEnd, ""));
    // The list keeps the slot positions, with empty strings for unnamed slots, because other
    // blocks look a target up by index. Names here run to 20 characters, one more than in the row,
    // which loses two to "3:".
    EXPECT_THAT(writer.PppTargetNames(),
                ElementsAre("Office", "", "Mobil-Einwahl-Zentra", "", "", "", "", ""));
    // Searches the whole report and not just the PPP block, so a password, or the user name of the
    // incoming target, would be found in any other block too.
    for (const std::string& line : result.Lines) {
        EXPECT_EQ(line.find("Secret99"), std::string::npos) << line;
        EXPECT_EQ(line.find("Geheim77"), std::string::npos) << line;
        EXPECT_EQ(line.find("verborgen"), std::string::npos) << line;
    }
}

TEST_F(PppTargets, ProtocolsOutsideTheListAndLongUserNames) {
    PppTargetEntry& office = image->PppTargetTable[0];
    // Mode 7 and PairSelect 2 both lie outside their lists, so each column prints "**" and keeps
    // its width.
    office.Mode = 7;
    office.PairSelect = 2;
    SetText(office.Text1, "ein-sehr-langer-benutzername");
    image->PppTargetTable[2] = PppTargetEntry{};
    const auto block = Block(Writer().Write().Lines, "PPP.LabelPPP");
    // Index 0 is the heading and index 1 the column titles, so the first target row is index 2.
    ASSERT_GE(block.size(), 3U);
    // The user column holds 20 characters. The 28-character name fills it completely, which leaves
    // no room for the masked password, and the time column follows without a gap.
    EXPECT_EQ(block[2], "1:Office" + Spaces(13) + "**" + Spaces(8) + "**" + Spaces(14) +
                            "ein-sehr-langer-benu" + "Max:30   /oD:120    ");
}

TEST_F(PppTargets, NoLinesAndNoNamesWhenDeselectedOrAllUnnamed) {
    for (const bool deselect : {true, false}) {
        if (deselect) {
            // The targets still carry their names from SetUp in this pass, so the empty list
            // follows from the deselection. Server names behave differently: they are filled even
            // when the blocks are deselected.
            main.GofDeviceType = true;
            TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\nRep_FramePPP=0\r\n");
        } else {
            for (PppTargetEntry& target : image->PppTargetTable) {
                SetText(target.Name, "");
            }
        }
        const IniFile blockSelection(dir / "Korv_Cfg.ini");
        ReportWriter writer = Writer();
        input.BlockSelection = main.GofDeviceType ? &blockSelection : nullptr;
        const ReportResult result = writer.Write();
        EXPECT_TRUE(Block(result.Lines, "PPP.LabelPPP").empty()) << deselect;
        EXPECT_THAT(writer.PppTargetNames(), Each(IsEmpty())) << deselect;
    }
}

} // namespace
