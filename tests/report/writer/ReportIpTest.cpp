/*
 * Checks the report blocks written from the IP settings: LAN, second WAN, VPN records, port
 * forwarding, DHCP server and alarm box. A test changes fields of the shared image and the
 * switches in main and selection, has Write build a report, and compares the lines found by their
 * heading with rows built from the same keys. Labels without an override come out as the key
 * itself, so expected rows hold key names. Changes stay in force for the rest of a test, so later
 * checks build on earlier ones, and some must first undo a switch.
 */
#include "tests/report/writer/SystemReportFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string LanHeading = Heading("FrameWegIpIntern.WegCfg");
const std::string Wan2Heading = Heading("FrameWeg.WegCfgIP-Weg2");
const std::string AlarmBoxHeading = Heading("FrameALBox.LabelAllg");
const std::string ForwardingHeading = Heading("PortForWarding.LabelAllg");
const std::string DhcpHeading = Heading("DHCPServer.LabelAllg");

// The second WAN block takes only its LabelTCPActiv row from this key prefix. Its remaining rows
// use FrameWeg keys, so they need a helper of their own.
std::string L(const std::string& key, const std::string& value) {
    return Row("FrameWegIpIntern." + key, 40, value);
}

// Holds one filled LAN record that serves both the LAN block and the second WAN block.
// ConfigSubType decides which of the two shows it, so a test can switch blocks without filling
// other fields.
class IpBlocks : public SystemReportFixture {
protected:
    void SetUp() override {
        SystemReportFixture::SetUp();
        // Type 9 is one of the types that give a second WAN block with subtype 5, so the tests for
        // that block need to set only the subtype.
        image->SystemTypeWords.ConfigType = 9;
        IpLanBlock& lan = image->IpLanBlock;
        SetAddress(lan.LanAddress, 192, 168, 10, 1);
        SetAddress(lan.LanMask, 255, 255, 255, 0);
        // This address appears only as the LabelGateway1 row of the second WAN block; the LAN
        // block expects no row for it.
        SetAddress(lan.LanAddress3, 192, 168, 10, 254);
        // The value 1 reads as WegIPRouter in the LAN block but as WegPPPRouter in the second WAN
        // block.
        lan.TcpActiv = 1;
        lan.LanMode = 2;
        lan.FireWall = 1;
        // The name stays out of the second WAN block until LanNameOn is set; then it replaces the
        // three address rows.
        SetText(lan.LanName, "zweites-wan");
        // The value 255 stands for no PPP target and is shown as "----".
        lan.Mode1Value = 255;
        lan.IntMin = 5;
        lan.Retrys2Trbl = 3;
        lan.RetryDelay = 60;
        SetAddress(lan.LanAddress5, 10, 0, 0, 9);
    }
    // Leaves one block out of the report. Both values stay set afterwards, so a test that goes on
    // with the block shown must reset selection and GofDeviceType itself. A second call replaces
    // the first key.
    void Deselect(const std::string& key) {
        main.GofDeviceType = true;
        selection = key + "=0\r\n";
    }
    // Writes a new report on each call, so changes made to the image or to main between two calls
    // show up in the second result.
    std::vector<std::string> Lan() { return BlockOf(Write().Lines, LanHeading); }

    // What the ping check and the address lines of the LAN fixture write.
    static std::vector<std::string> PingCheck() {
        // The leading empty line belongs to this group and separates it from the rows above. In
        // alarm-box mode the whole group, this line included, is left out. IntMin 5 reads "5:0".
        return {"",
                L("GroupBoxPing", ""),
                L("LabelInt", "5:0"),
                L("LabelVersuche", "3"),
                L("LabelPause", "60"),
                L("LabelCheckAdr", "10.0.0.9")};
    }
};

// Runs the grid of 12 types, 3 subtypes, alarm box on or off and block selected or not, which
// makes 144 reports. The expected LAN rows are built up from the conditions, so a change to one
// rule shows as the exact combinations named in the failure text.
TEST_F(IpBlocks, LanAndSecondWanByTypeIpTypeAlarmBoxModeAndSelection) {
    // The connection type and the LAN mode share one value, four spaces apart. Alarm-box mode
    // keeps this row.
    const std::string mode = L("LabelTCPActiv", "FrameWegIpIntern.WegIPRouter    FrameWeg.LanMode10FD");
    for (int type = 0; type < 12; ++type) {
        for (const int subType : {0, 4, 5}) {
            for (const bool alarmBox : {false, true}) {
                for (const bool selected : {true, false}) {
                    // Each of the five values is set again in every round, since the image and the
                    // switches are shared by the whole grid.
                    image->SystemTypeWords.ConfigType = type;
                    image->SystemTypeWords.ConfigSubType = subType;
                    main.AlarmBoxMode = alarmBox;
                    main.GofDeviceType = !selected;
                    selection = selected
                                    ? std::nullopt
                                    : std::optional<std::string>("Rep_FrameIPInt=0\r\nRep_FrameIP2Ext=0\r\n");
                    const std::string name = std::to_string(type) + "/" + std::to_string(subType) +
                                             (alarmBox ? " alarm box" : "") + (selected ? "" : " deselected");
                    // Decides on the firewall and ping rows, and on the block itself unless the
                    // subtype is 4. For 10/4 the block stands with address, mask and PPP target
                    // but without those two rows; for 10/0 and 9/5 there is no LAN block.
                    const bool lanFlag = subType != 5 && type != 10 && type != 11;
                    // Stays empty when the block must be missing, which then matches the empty
                    // result of BlockOf.
                    std::vector<std::string> lan;
                    if (selected && (subType == 4 || lanFlag)) {
                        lan = {LanHeading, mode};
                        if (!alarmBox) {
                            lan.push_back(L("LabelTCPAdr", "192.168.10.1"));
                            lan.push_back(L("LabelSubNetMask", "255.255.255.0"));
                            if (lanFlag) {
                                lan.push_back(L("ChBoxFireWall", "ja"));
                                lan.push_back(L("ChBoxPing", "nein"));
                            }
                            if (subType == 4) {
                                lan.push_back(L("LabelPPPZiel", "----"));
                            }
                            const auto ping = PingCheck();
                            lan.insert(lan.end(), ping.begin(), ping.end());
                        }
                        lan.push_back(BlockEnd);
                        lan.push_back("");
                    }
                    const ReportResult result = Write();
                    EXPECT_THAT(BlockOf(result.Lines, LanHeading), ElementsAreArray(lan)) << name;
                    // Needs subtype 5, which rules out the LAN block, so the two blocks never
                    // stand together. Alarm-box mode plays no part here. Only the heading is
                    // counted; the next test covers the rows.
                    const bool wan2 = selected && subType == 5 &&
                                      (type == 2 || type == 3 || type == 5 || type == 7 || type == 9);
                    EXPECT_EQ(Count(result.Lines, Wan2Heading), wan2 ? 1U : 0U) << name;
                }
            }
        }
    }
}

TEST_F(IpBlocks, SecondWanInterfaceFromTheLanRecord) {
    image->SystemTypeWords.ConfigSubType = 5;
    const auto wan = [](const std::string& key, const std::string& value) {
        return Row("FrameWeg." + key, 40, value);
    };
    // With LanNameOn unset the DHCP row reads "nein" and the fixed address, mask and gateway
    // follow.
    EXPECT_THAT(BlockOf(Write().Lines, Wan2Heading),
                ElementsAre(Wan2Heading,
                            L("LabelTCPActiv", "FrameWegIpIntern.WegPPPRouter    FrameWeg.LanMode10FD"),
                            wan("ChBoxDhcpIP", "nein"), wan("LabelTCPAdr", "192.168.10.1"),
                            wan("LabelSubNetMask", "255.255.255.0"), wan("LabelGateway1", "192.168.10.254"),
                            wan("ChBoxFireWall", "ja"), wan("ChBoxPing", "nein"), BlockEnd, ""));
    IpLanBlock& lan = image->IpLanBlock;
    // A disabled connection shows no LAN mode after its name, although LanMode is still 2.
    // LanNameOn then swaps the address rows for the DHCP name.
    lan.TcpActiv = 0;
    lan.LanNameOn = 1;
    EXPECT_THAT(BlockOf(Write().Lines, Wan2Heading),
                ElementsAre(Wan2Heading, L("LabelTCPActiv", "FrameWegIpIntern.WegDisabled"),
                            wan("ChBoxDhcpIP", "ja"), wan("LabelDHCPName", "zweites-wan"),
                            wan("ChBoxFireWall", "ja"), wan("ChBoxPing", "nein"), BlockEnd, ""));
    // Both values lie outside their lists, 5 above and -1 below, and each gives its own "**" while
    // the four spaces between them stay.
    lan.TcpActiv = 5;
    lan.LanMode = -1;
    EXPECT_EQ(BlockOf(Write().Lines, Wan2Heading)[1], L("LabelTCPActiv", "**    **"));
}

TEST_F(IpBlocks, PppTargetOfTheLan) {
    image->SystemTypeWords.ConfigSubType = 4;
    SetText(image->PppTargetTable[2].Name, "Dritter");
    struct Case {
        std::int32_t index;
        std::string shown;
    };
    for (const Case& c :
         std::vector<Case>{{255, "----"}, {2, "Dritter"}, {0, ""}, {8, "**"}, {254, "**"}, {-1, "**"}}) {
        image->IpLanBlock.Mode1Value = c.index;
        EXPECT_EQ(Count(Lan(), L("LabelPPPZiel", c.shown)), 1U) << c.index;
    }
    // A deselected PPP block names no target.
    image->IpLanBlock.Mode1Value = 2;
    Deselect("Rep_FramePPP");
    // The row itself stays, and only its value is empty, although index 2 still has a name.
    EXPECT_EQ(Count(Lan(), L("LabelPPPZiel", "")), 1U);
}

TEST_F(IpBlocks, VpnRecordsWithMaskedKeys) {
    image->SystemTypeWords.ConfigType = 3;
    IpLanBlock& lan = image->IpLanBlock;
    lan.TcpActiv = 2;
    lan.LanMode = 0;
    // This record has a server name, a key and a port but no address. The expected lists hold one
    // record only, so it is the address that decides whether a record is written.
    VpnEntry& unset = image->VpnTable[0];
    SetText(unset.ServerName, "ohne-ziel");
    SetText(unset.VpnKey, "NichtGezeigt");
    unset.VpnValue = 4500;
    VpnEntry& vpn = image->VpnTable[1];
    vpn.VpnWeg = 1;
    vpn.VpnFkt = 1;
    SetAddress(vpn.OwnIpAddress, 10, 0, 0, 1);
    vpn.VpnValue = 1194;
    SetText(vpn.ServerName, "vpn.example.org");
    vpn.ClientPort = 500;
    SetText(vpn.Ident, "geraet-7");
    SetText(vpn.VpnKey, "VpnSchluessel");
    vpn.KeyLen = 1;
    SetText(vpn.NetName1, "Zentrale");
    SetAddress(vpn.Net1Address, 10, 1, 0, 0);
    SetAddress(vpn.Net1Mask, 255, 255, 0, 0);
    SetAddress(vpn.Net2Address, 10, 2, 0, 0);
    // No row for this mask is expected: the record ends at LabelVPNSub2Adr.
    SetAddress(vpn.Net2Mask, 255, 255, 255, 255);
    const auto expectedVpn = [](const std::string& path, const std::string& authKey) {
        return std::vector<std::string>{
            "",
            L("TabSheetVPN2", ""),
            L("LabelVPNTyp", path + " / FrameWegIpIntern.VPNTYP_STATIC"),
            L("LabelVPNZielAdr", "10.0.0.1:1194"),
            L("LabelServerName", "vpn.example.org"),
            L("LabelClientPort", "500"),
            L("LabelVPNIndent", "geraet-7"),
            L("LabelVPNAuthKey", authKey),
            L("LabelVPNKey", "*****"),
            L("LabelKeyLen", "FrameWegIpIntern.VPNKEYLEN_256"),
            L("LabelNetzName", "Zentrale"),
            L("LabelVPNSub1Adr", "10.1.0.0"),
            L("LabelVPNSub1Mask", "255.255.0.0"),
            L("LabelVPNSub2Adr", "10.2.0.0"),
        };
    };
    std::vector<std::string> expected{LanHeading,
                                      L("LabelTCPActiv", "FrameWegIpIntern.WegVPN    FrameWeg.LanModeAuto"),
                                      L("LabelTCPAdr", "192.168.10.1"),
                                      L("LabelSubNetMask", "255.255.255.0"),
                                      L("ChBoxFireWall", "ja"),
                                      L("ChBoxPing", "nein")};
    const auto ping = PingCheck();
    expected.insert(expected.end(), ping.begin(), ping.end());
    // AuthKey is still empty here, and an empty key is shown as an empty value, not as asterisks.
    auto record = expectedVpn("MainForm.QXTYP_GSM", "");
    expected.insert(expected.end(), record.begin(), record.end());
    expected.insert(expected.end(), {BlockEnd, ""});
    EXPECT_THAT(Lan(), ElementsAreArray(expected));

    // In alarm-box mode the VPN records stay; a type without way-type names starts the type with " / ".
    SetText(vpn.AuthKey, "x");
    main.AlarmBoxMode = true;
    image->SystemTypeWords.ConfigType = 2;
    expected = {LanHeading, L("LabelTCPActiv", "FrameWegIpIntern.WegVPN    FrameWeg.LanModeAuto")};
    record = expectedVpn("", "*****");
    expected.insert(expected.end(), record.begin(), record.end());
    expected.insert(expected.end(), {BlockEnd, ""});
    EXPECT_THAT(Lan(), ElementsAreArray(expected));

    // Both records unset: the ping check is followed by the close.
    main.AlarmBoxMode = false;
    SetAddress(vpn.OwnIpAddress, 0, 0, 0, 0);
    const auto lines = Lan();
    // Keeps the unsigned subtraction below from wrapping around. The last two lines are the end
    // line and an empty one, so the third from the end is the last row of content.
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[lines.size() - 3], L("LabelCheckAdr", "10.0.0.9"));
    // Values outside the lists.
    SetAddress(vpn.OwnIpAddress, 10, 0, 0, 1);
    // Type 2 is still set. Way 1 gave an empty name there, as it lies within the list; way 2 lies
    // beyond it and gives "**".
    vpn.VpnWeg = 2;
    vpn.VpnFkt = 4;
    vpn.KeyLen = 2;
    const auto odd = Lan();
    EXPECT_EQ(Count(odd, L("LabelVPNTyp", "** / **")), 1U);
    EXPECT_EQ(Count(odd, L("LabelKeyLen", "**")), 1U);
}

// A rule is listed only if it has an address and both ports. Six slots are filled, of which three
// fail one of these conditions each.
TEST_F(IpBlocks, PortForwardingListsRulesWithAddressAndBothPorts) {
    const auto rule = [this](std::size_t slot, std::int32_t protocol, std::int32_t external,
                             std::int32_t internal, std::uint8_t last) {
        PortForwardRow& row = image->PortForwardTable[slot];
        row.Protocol = protocol;
        row.Port1 = external;
        row.Port2 = internal;
        SetAddress(row.Address, 192, 168, 1, last);
    };
    // Slot 0 has no internal port, slot 1 no external port, and slot 2 loses its address in the
    // line after it.
    rule(0, 0, 80, 0, 10);
    rule(1, 0, 0, 80, 10);
    rule(2, 1, 80, 80, 0);
    SetAddress(image->PortForwardTable[2].Address, 0, 0, 0, 0);
    rule(3, 1, 8080, 80, 10);
    rule(7, 0, 2323, 23, 200);
    // Protocol 5 is in neither name entry, so the rule is listed with "**" instead of being
    // dropped.
    rule(8, 5, 1, 2, 3);
    // Slot 7 is still expected in the list, so this field does not decide whether a rule is shown.
    image->PortForwardTable[7].Used = 0;
    // The columns are 10, 10, 17 and 10 wide. The address column carries two labels, of 5 and 12
    // characters.
    const std::string header = "Prot.     Port ext. IP   Ziel        Port int. ";
    overrides.insert({{"PortForWarding.LabelPrtkl", "Prot."},
                      {"PortForWarding.LabelPort1", "Port ext."},
                      {"PortForWarding.LabelIpAdr", "IP"},
                      {"PortForWarding.LabelTxt1", "Ziel"},
                      {"PortForWarding.LabelPort2", "Port int."},
                      {"PortForWarding.TxtPrtk1", "TCP"},
                      {"PortForWarding.TxtPrtk2", "UDP"}});
    for (const int type : {6, 9}) {
        image->SystemTypeWords.ConfigType = type;
        EXPECT_THAT(BlockOf(Write().Lines, ForwardingHeading),
                    ElementsAre(ForwardingHeading, header, "UDP       8080      192.168.1.10     80        ",
                                "TCP       2323      192.168.1.200    23        ",
                                "**        1         192.168.1.3      2         ", BlockEnd, ""))
            << type;
    }
    Deselect("Rep_FramePortForWarding");
    EXPECT_THAT(BlockOf(Write().Lines, ForwardingHeading), IsEmpty());
    // No listed rule: no line at all.
    selection.reset();
    main.GofDeviceType = false;
    // Taking the internal port from the three listed rules leaves none, and then the column header
    // must go as well as the heading.
    for (const std::size_t slot : {3, 7, 8}) {
        image->PortForwardTable[slot].Port2 = 0;
    }
    const auto lines = Write().Lines;
    EXPECT_EQ(Count(lines, ForwardingHeading), 0U);
    EXPECT_EQ(Count(lines, header), 0U);
}

TEST_F(IpBlocks, DhcpServerHasTenRowsAndNoEndLine) {
    // The block depends on this switch; the end of the test clears it and expects no block.
    image->IpLanBlock.LanNameOn = 1;
    DhcpServerBlock& dhcp = image->DhcpServerBlock;
    SetAddress(dhcp.RangeStart, 192, 168, 10, 100);
    SetAddress(dhcp.RangeEnd, 192, 168, 10, 150);
    SetAddress(dhcp.Entry[1].Address, 192, 168, 10, 20);
    SetText(dhcp.Entry[1].Mac, "00-11-22-33-44-55");
    // With 20 characters this name leaves two blanks in its 22-wide column.
    SetText(dhcp.Entry[1].Name, "Kamera Eingang Nord!");
    const auto d = [](const std::string& key, const std::string& value) {
        return Row("DHCPServer." + key, 25, value);
    };
    std::vector<std::string> expected{DhcpHeading,
                                      d("LabelOwnIp", "192.168.10.1"),
                                      d("LabelSubAdr", "255.255.255.0"),
                                      d("LabelBerVonAdr", "192.168.10.100"),
                                      d("LabelBerBisAdr", "192.168.10.150"),
                                      "",
                                      "DHCPServer.LabelIpAdr " + std::string("DHCPServer.LabelMacA") +
                                          "DHCPServer.LabelName  DHCPS"};
    // Empty entries get a row too, so the number of rows is fixed and only entry 1 differs.
    for (std::size_t i = 0; i < DhcpEntryCount; ++i) {
        expected.push_back(i == 1 ? "192.168.10.20" + Spaces(9) + "00-11-22-33-44-55   Kamera Eingang Nord!  "
                                  : "0.0.0.0" + Spaces(15) + Spaces(20) + Spaces(22));
    }
    // Written for every configuration and IP type, and followed directly by the next block.
    for (int type = 0; type < 12; ++type) {
        for (const int subType : {0, 4, 5}) {
            image->SystemTypeWords.ConfigType = type;
            image->SystemTypeWords.ConfigSubType = subType;
            const auto lines = Write().Lines;
            const auto at = std::find(lines.begin(), lines.end(), DhcpHeading);
            ASSERT_LT(std::distance(at, lines.end()), static_cast<std::ptrdiff_t>(lines.size()));
            // A missing heading gives a distance of 0 and fails here. The check also ensures that
            // one more line follows the block, which the last check reads.
            ASSERT_GT(std::distance(at, lines.end()), static_cast<std::ptrdiff_t>(expected.size()));
            // The slice is cut by its expected length, because the block has no end line to stop
            // at.
            EXPECT_THAT(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())),
                        ElementsAreArray(expected))
                << type << "/" << subType;
            EXPECT_TRUE(at[static_cast<std::ptrdiff_t>(expected.size())].starts_with(Dashes(40)))
                << at[static_cast<std::ptrdiff_t>(expected.size())];
        }
    }
    Deselect("Rep_FrameDHCPServ");
    EXPECT_EQ(Count(Write().Lines, DhcpHeading), 0U);
    // With the selection undone, LanNameOn is the only reason left for the block to be missing.
    selection.reset();
    main.GofDeviceType = false;
    image->IpLanBlock.LanNameOn = 0;
    EXPECT_EQ(Count(Write().Lines, DhcpHeading), 0U);
}

TEST_F(IpBlocks, AlarmBoxOnlyInAlarmBoxModeWithAPort) {
    AlarmBoxBlock& box = image->AlarmBoxBlock;
    box.AlarmBoxPort = 53240;
    box.AlarmBoxWord = 4;
    SetAddress(box.Pair[0].Address, 192, 168, 0, 0);
    SetAddress(box.Pair[0].Mask, 255, 255, 0, 0);
    // Pair 1 has an address but no mask, and the expected block has no rows for it.
    SetAddress(box.Pair[1].Address, 10, 0, 0, 0);
    // The port is set, so only the missing alarm-box mode keeps the block out.
    EXPECT_EQ(Count(Write().Lines, AlarmBoxHeading), 0U);
    main.AlarmBoxMode = true;
    const auto a = [](const std::string& key, const std::string& value) {
        return Row("FrameALBox." + key, 35, value);
    };
    for (const int type : {10, 9, 0}) {
        image->SystemTypeWords.ConfigType = type;
        const auto lines = Write().Lines;
        EXPECT_THAT(BlockOf(lines, AlarmBoxHeading),
                    ElementsAre(AlarmBoxHeading, a("LabelPort", "53240"), a("LabelMaxVbDauer", "4"), "",
                                a("LabelNetzAdr", "192.168.0.0"), a("LabelSubNetMask", "255.255.0.0"),
                                BlockEnd, ""))
            << type;
        // It stands after the path blocks and before the LAN block.
        const auto at = std::find(lines.begin(), lines.end(), AlarmBoxHeading);
        // Type 10 writes no LAN block with the default subtype; the search then yields the end of
        // the lines, and the check only proves that the alarm box was found. Types 9 and 0 test
        // the real order.
        EXPECT_LT(at, std::find(lines.begin(), lines.end(), LanHeading));
        if (type == 9) {
            EXPECT_GT(at, std::find(lines.begin(), lines.end(), Heading("FrameWeg.WegCfgIP-Weg")));
        }
    }
    box.AlarmBoxPort = 0;
    EXPECT_EQ(Count(Write().Lines, AlarmBoxHeading), 0U);
    // The port must be set again, so that the selection alone removes the block.
    box.AlarmBoxPort = 1;
    Deselect("Rep_FrameAlBox");
    EXPECT_EQ(Count(Write().Lines, AlarmBoxHeading), 0U);
}

// Fills every VPN and PPP record with known texts, checks that the masked rows are there, and then
// searches the whole report for the plain texts. Without the counts, a report that left the
// records out would also pass.
TEST_F(IpBlocks, NoVpnKeyAuthenticationKeyOrPppPasswordReachesTheReport) {
    const std::vector<std::string> secrets{"VpnKeyEins", "VpnKeyZwei", "AuthEins", "AuthZwei", "PppGeheim"};
    image->SystemTypeWords.ConfigSubType = 4;
    image->IpLanBlock.TcpActiv = 2;
    for (std::size_t i = 0; i < VpnEntryCount; ++i) {
        VpnEntry& vpn = image->VpnTable[i];
        // A record without an address would not be written, so i + 1 keeps the last byte above
        // zero.
        SetAddress(vpn.OwnIpAddress, 10, 0, 0, static_cast<std::uint8_t>(i + 1));
        SetText(vpn.VpnKey, secrets[i]);
        // The list holds the two VPN keys first, then the two authentication keys, then the PPP
        // password at index 4.
        SetText(vpn.AuthKey, secrets[2 + i]);
    }
    for (PppTargetEntry& ppp : image->PppTargetTable) {
        SetText(ppp.Name, "Ziel");
        ppp.Mode = 2;
        SetText(ppp.Text1, "benutzer");
        SetText(ppp.Text2, secrets[4]);
    }
    const ReportResult result = Write();
    EXPECT_EQ(Count(result.Lines, L("LabelVPNKey", "*****")), 2U);
    EXPECT_EQ(Count(result.Lines, L("LabelVPNAuthKey", "*****")), 2U);
    // The user name stays readable beside the masked password, once for each of the eight targets.
    EXPECT_EQ(std::count_if(
                  result.Lines.begin(), result.Lines.end(),
                  [](const std::string& line) { return line.find("benutzer / *****") != std::string::npos; }),
              8);
    for (const std::string& line : result.Lines) {
        for (const std::string& secret : secrets) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

} // namespace
