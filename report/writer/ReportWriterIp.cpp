/*
 * Writes the report blocks for the alarm box, the second WAN interface, the LAN with its VPN
 * entries, port forwarding and the DHCP server. Each block checks its own conditions first and
 * adds no lines when they fail. The second WAN, LAN and DHCP blocks read the same LAN record,
 * whose fields change meaning with the configuration sub type. The LAN block also takes names from
 * pppTargetNames_ and wayTypeNames_, so both must be filled before it runs.
 */
#include "report/writer/ReportWriter.h"

#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr const char* LanSection = "FrameWegIpIntern";
constexpr const char* AlarmBoxSection = "FrameALBox";
constexpr const char* ForwardingSection = "PortForWarding";
constexpr const char* DhcpSection = "DHCPServer";
// The key lists are indexed by the stored value, so their order is fixed by the configuration
// data. The two mode lists differ: value 2 is WegIPRouter for the second WAN but WegVPN for the
// LAN.
constexpr std::array<const char*, 5> SecondWanModeKeys{"WegDisabled", "WegPPPRouter", "WegIPRouter", "WegVPN",
                                                       "WegWAN"};
constexpr std::array<const char*, 4> LanModeKeys{"WegDisabled", "WegIPRouter", "WegVPN", "WegSwitch"};
constexpr std::array<const char*, 4> VpnTypeKeys{"VPNTYP_OFF", "VPNTYP_STATIC", "VPNTYP_DYNAMIC",
                                                 "VPNTYP_REDUNDANZ"};
constexpr std::array<const char*, 2> KeyLengthKeys{"VPNKEYLEN_128", "VPNKEYLEN_256"};
constexpr std::array<const char*, 2> VpnHeadingKeys{"TabSheetVPN1", "TabSheetVPN2"};
constexpr std::array<const char*, 2> ProtocolKeys{"TxtPrtk1", "TxtPrtk2"};
constexpr int AlarmBoxExtraLabelWidth = 10;
constexpr int LanExtraLabelWidth = 15;
// Has to stay equal to the position of WegVPN in LanModeKeys.
constexpr std::int32_t VpnLanMode = 2;
constexpr std::int32_t NoPppTarget = 255;
// The mask has a fixed length, so the report shows that a key is set but not how long it is. An
// empty key prints as an empty value.
constexpr const char* KeyMask = "*****";
// Compared with the text from DottedAddress; a VPN target or forwarding address of this value
// marks an unused entry.
constexpr const char* UnsetAddress = "0.0.0.0";

bool IsUnsetNetwork(const std::uint8_t (&address)[4]) {
    return std::all_of(std::begin(address), std::end(address), [](std::uint8_t byte) { return byte == 255; });
}

std::string Masked(std::string_view secret) {
    return secret.empty() ? std::string() : KeyMask;
}

} // namespace

void ReportWriter::ReportAlarmBox() {
    if (!main_.AlarmBoxMode) {
        return;
    }
    const ::AlarmBoxBlock& box = image_->AlarmBoxBlock;
    extraLabelWidth_ = AlarmBoxExtraLabelWidth;
    // Port 0 means there is no alarm box to report. The label width is set and reset outside this
    // condition, so it returns to 0 either way.
    if (selected_ && box.AlarmBoxPort != 0) {
        BeginBlock(Text(AlarmBoxSection, "LabelAllg"));
        ReportAddLine(Text(AlarmBoxSection, "LabelPort"), std::to_string(box.AlarmBoxPort), 1);
        ReportAddLine(Text(AlarmBoxSection, "LabelMaxVbDauer"), std::to_string(box.AlarmBoxWord), 1);
        ReportAddBlankLines(1);
        ReportAddLine(Text(AlarmBoxSection, "LabelNetzAdr"), DottedAddress(box.Pair[0].Address), 1);
        ReportAddLine(Text(AlarmBoxSection, "LabelSubNetMask"), DottedAddress(box.Pair[0].Mask), 1);
        EndBlock();
    }
    extraLabelWidth_ = 0;
}

void ReportWriter::ReportIpWan2() {
    // The second WAN interface lives in the LAN record: TcpActiv is its mode, LanMode its link mode,
    // LanNameOn its DHCP address switch, LanName its host name, LanAddress3 its gateway.
    if (!selected_ || !HasIpPath() || image_->SystemTypeWords.ConfigSubType != 5) {
        return;
    }
    const ::IpLanBlock& wan = image_->IpLanBlock;
    extraLabelWidth_ = LanExtraLabelWidth;
    ReportAddLine(Text("FrameWeg", "WegCfg"), main_.ConfigTypeNames[9] + "2", 0);
    std::string mode = KeyText(LanSection, SecondWanModeKeys, wan.TcpActiv);
    // With mode 0 the link mode is left out, but the address, firewall and ping lines below are
    // still written.
    if (wan.TcpActiv != 0) {
        mode += "    " + LinkModeText(wan.LanMode);
    }
    ReportAddLine(Text(LanSection, "LabelTCPActiv"), mode, 1);
    ReportWanAddresses(wan.LanNameOn, TextOf(wan.LanName), wan.LanAddress, wan.LanMask, wan.LanAddress3);
    ReportAddLine(Text("FrameWeg", "ChBoxFireWall"), ReportYesNo(wan.FireWall), 1);
    ReportAddLine(Text("FrameWeg", "ChBoxPing"), ReportYesNo(wan.Ping), 1);
    EndBlock();
    extraLabelWidth_ = 0;
}

void ReportWriter::ReportIpLan() {
    // TcpActiv is the LAN mode, LanMode the link mode, Mode1Value the PPP target index, IntMin to
    // RetryDelay and LanAddress5 the ping check.
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    // The flag allows the firewall and ping lines, while sub type 4 alone is enough for the block
    // itself. Type 10 with sub type 4 gives a block with a PPP target but no firewall line; type
    // 11 with sub type 0 gives no block.
    const bool lanFlag = types.ConfigSubType != 5 && !IsOneOf(types.ConfigType, {10, 11});
    if (!selected_ || !(types.ConfigSubType == 4 || lanFlag)) {
        return;
    }
    const ::IpLanBlock& lan = image_->IpLanBlock;
    const bool on = lan.TcpActiv != 0;
    extraLabelWidth_ = LanExtraLabelWidth;
    BeginBlock(Text(LanSection, "WegCfg"));
    std::string mode = KeyText(LanSection, LanModeKeys, lan.TcpActiv);
    if (on) {
        mode += "    " + LinkModeText(lan.LanMode);
    }
    ReportAddLine(Text(LanSection, "LabelTCPActiv"), mode, 1);
    // When the LAN is off, or in alarm-box mode, the block shows the mode line without addresses
    // and ping check.
    if (!main_.AlarmBoxMode && on) {
        ReportAddLine(Text(LanSection, "LabelTCPAdr"), DottedAddress(lan.LanAddress), 1);
        ReportAddLine(Text(LanSection, "LabelSubNetMask"), DottedAddress(lan.LanMask), 1);
        if (lanFlag) {
            ReportAddLine(Text(LanSection, "ChBoxFireWall"), ReportYesNo(lan.FireWall), 1);
            ReportAddLine(Text(LanSection, "ChBoxPing"), ReportYesNo(lan.Ping), 1);
        }
        if (types.ConfigSubType == 4) {
            // The value for "no target" is caught before the lookup, which would treat it as an
            // index. The names come from the PPP block; a target that block did not write has an
            // empty name here.
            const std::string target =
                lan.Mode1Value == NoPppTarget ? std::string("----") : Lookup(pppTargetNames_, lan.Mode1Value);
            ReportAddLine(Text(LanSection, "LabelPPPZiel"), target, 1);
        }
        ReportAddBlankLines(1);
        ReportAddLine(Text(LanSection, "GroupBoxPing"), "", 1);
        ReportAddLine(Text(LanSection, "LabelInt"),
                      std::to_string(lan.IntMin) + ":" + std::to_string(lan.IntSek), 1);
        ReportAddLine(Text(LanSection, "LabelVersuche"), std::to_string(lan.Retrys2Trbl), 1);
        ReportAddLine(Text(LanSection, "LabelPause"), std::to_string(lan.RetryDelay), 1);
        ReportAddLine(Text(LanSection, "LabelCheckAdr"), DottedAddress(lan.LanAddress5), 1);
    }
    // Outside the condition above, so VPN entries are listed in alarm-box mode as well.
    if (lan.TcpActiv == VpnLanMode) {
        for (std::size_t i = 0; i < VpnEntryCount; ++i) {
            ReportVpn(i);
        }
    }
    EndBlock();
    extraLabelWidth_ = 0;
}

// Adds nothing for an entry without a target address. The index also picks one of the two heading
// keys with no range check, so VpnEntryCount must not exceed 2.
void ReportWriter::ReportVpn(std::size_t index) {
    // VpnWeg is the path index, VpnFkt the VPN type, OwnIpAddress and VpnValue the target address and port.
    const VpnEntry& vpn = image_->VpnTable[index];
    const std::string target = DottedAddress(vpn.OwnIpAddress);
    if (target == UnsetAddress) {
        return;
    }
    ReportAddBlankLines(1);
    ReportAddLine(Text(LanSection, VpnHeadingKeys[index]), "", 1);
    // Path index 0 or 1 picks a way name; any other value prints "**", as does a VPN type outside
    // its four keys.
    ReportAddLine(Text(LanSection, "LabelVPNTyp"),
                  Lookup(wayTypeNames_, vpn.VpnWeg) + " / " + KeyText(LanSection, VpnTypeKeys, vpn.VpnFkt),
                  1);
    ReportAddLine(Text(LanSection, "LabelVPNZielAdr"), target + ":" + std::to_string(vpn.VpnValue), 1);
    ReportAddLine(Text(LanSection, "LabelServerName"), TextOf(vpn.ServerName), 1);
    ReportAddLine(Text(LanSection, "LabelClientPort"), std::to_string(vpn.ClientPort), 1);
    ReportAddLine(Text(LanSection, "LabelVPNIndent"), TextOf(vpn.Ident), 1);
    ReportAddLine(Text(LanSection, "LabelVPNAuthKey"), Masked(TextOf(vpn.AuthKey)), 1);
    ReportAddLine(Text(LanSection, "LabelVPNKey"), Masked(TextOf(vpn.VpnKey)), 1);
    ReportAddLine(Text(LanSection, "LabelKeyLen"), KeyText(LanSection, KeyLengthKeys, vpn.KeyLen), 1);
    const struct {
        std::string_view Name;
        const std::uint8_t (&Address)[4];
        const std::uint8_t (&Mask)[4];
        const char* AddressKey;
        const char* MaskKey;
    } networks[] = {
        {TextOf(vpn.NetName1), vpn.Net1Address, vpn.Net1Mask, "LabelVPNSub1Adr", "LabelVPNSub1Mask"},
        {TextOf(vpn.NetName2), vpn.Net2Address, vpn.Net2Mask, "LabelVPNSub2Adr", "LabelVPNSub2Mask"},
    };
    // Name, address and mask are tested one by one, so a network with only a name gives a single
    // line.
    for (const auto& network : networks) {
        if (!network.Name.empty()) {
            ReportAddLine(Text(LanSection, "LabelNetzName"), network.Name, 1);
        }
        if (!IsUnsetNetwork(network.Address)) {
            ReportAddLine(Text(LanSection, network.AddressKey), DottedAddress(network.Address), 1);
        }
        if (!IsUnsetNetwork(network.Mask)) {
            ReportAddLine(Text(LanSection, network.MaskKey), DottedAddress(network.Mask), 1);
        }
    }
}

void ReportWriter::ReportPortForwarding() {
    // Port1 is the external, Port2 the internal port.
    if (!selected_) {
        return;
    }
    // Turns true at the first usable rule, which also writes the heading and column header. A
    // table without usable rules thus leaves no empty block, and the end line is written only for
    // a block that was begun.
    bool listed = false;
    for (const PortForwardRow& rule : image_->PortForwardTable) {
        const std::string address = DottedAddress(rule.Address);
        // A rule needs an address and both ports; if one of them is zero, the row counts as
        // unused.
        if (address == UnsetAddress || rule.Port1 == 0 || rule.Port2 == 0) {
            continue;
        }
        if (!listed) {
            BeginBlock(Text(ForwardingSection, "LabelAllg"));
            AddPlainLine(
                Cell(Text(ForwardingSection, "LabelPrtkl"), 10) +
                Cell(Text(ForwardingSection, "LabelPort1"), 10) +
                Cell(Text(ForwardingSection, "LabelIpAdr") + "   " + Text(ForwardingSection, "LabelTxt1"),
                     17) +
                Cell(Text(ForwardingSection, "LabelPort2"), 10));
            listed = true;
        }
        // The widths 10, 17, 10 and 10 repeat those of the header and must change together with
        // them. A dotted address has at most 15 characters, so 17 leaves at least two blanks
        // before the next column.
        AddPlainLine(Cell(KeyText(ForwardingSection, ProtocolKeys, rule.Protocol), 10) +
                     Cell(std::to_string(rule.Port1), 10) + Cell(address, 17) +
                     Cell(std::to_string(rule.Port2), 10));
    }
    if (listed) {
        EndBlock();
    }
}

void ReportWriter::ReportDhcpServer() {
    // The server's own address and mask are those of the LAN interface.
    const ::IpLanBlock& lan = image_->IpLanBlock;
    // Here LanNameOn switches the DHCP server, whereas ReportIpWan2 prints the same field as the
    // interface's own DHCP setting.
    if (!selected_ || lan.LanNameOn == 0) {
        return;
    }
    const ::DhcpServerBlock& dhcp = image_->DhcpServerBlock;
    BeginBlock(Text(DhcpSection, "LabelAllg"));
    ReportAddLine(Text(DhcpSection, "LabelOwnIp"), DottedAddress(lan.LanAddress), 1);
    ReportAddLine(Text(DhcpSection, "LabelSubAdr"), DottedAddress(lan.LanMask), 1);
    ReportAddLine(Text(DhcpSection, "LabelBerVonAdr"), DottedAddress(dhcp.RangeStart), 1);
    ReportAddLine(Text(DhcpSection, "LabelBerBisAdr"), DottedAddress(dhcp.RangeEnd), 1);
    ReportAddBlankLines(1);
    AddPlainLine(Cell(Text(DhcpSection, "LabelIpAdr"), 22) + Cell(Text(DhcpSection, "LabelMacAdr"), 20) +
                 Cell(Text(DhcpSection, "LabelName"), 22) + Cell(Text(DhcpSection, "LabelAdrFix"), 5));
    // Entries are not filtered, so an unused one still takes a row. The widths 22, 20 and 22 match
    // the first three header cells.
    for (const DhcpEntry& entry : dhcp.Entry) {
        AddPlainLine(Cell(DottedAddress(entry.Address), 22) + Cell(TextOf(entry.Mac), 20) +
                     Cell(TextOf(entry.Name), 22));
    }
}
