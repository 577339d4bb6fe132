// The device's inputs and outputs (HD_KONFIG_IO, HD_STATUS_GER, HD_KONFIG_IO_BER) and the status of
// its second network interface (HD_STATUS_IPDEV).
#include "service/Framehlpdsk.h"

#include "service/ServiceViewHost.h"
#include "service/replies/IoAreaRecord.h"
#include "service/replies/IoConfigRecord.h"
#include "service/replies/IoStatusRecord.h"
#include "service/replies/IpDeviceStatusRecord.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

using namespace ServiceReplies;

// The values of kind that ShowDeviceIo tells apart; each selects a record layout.
constexpr int KindStatus = 3;
constexpr int KindConfig = 4;
constexpr int KindAreas = 8;

// Firmware versions from which a record carries a field.
constexpr int SecondStateFrom = 152;
constexpr int SwitchOffLineFrom = 162;
constexpr int VirtualLinesFrom = 400;
constexpr int BlockingFrom = 450;
constexpr int IpDeviceFrom = 504;
constexpr int HighPortsFrom = 514;
constexpr int InvertedPortsFrom = 535;

// Ports carried by firmware older than HighPortsFrom. For such devices the entries from 128 on are
// left untouched by the copies.
constexpr int LowPorts = 128;
// Marks an area without a switching line in IoLineTable, where real lines are stored counting from
// 1.
constexpr int NoLine = 255;
constexpr int VirtualNodeKind = 34;
constexpr int SwitchOffLeft = 365;
constexpr int LedGrey = 1;
constexpr int LedGreen = 2;
constexpr int LedRed = 3;
constexpr int LedBlue = 4;
constexpr const char* NoAddress = "0.0.0.0";
// LayoutSecondInterface treats a label holding exactly this text as not filled in yet, so the
// spaces must match.
constexpr const char* EmptyLayoutText = "      ";

// Turns bools into 0 or 1 bytes for the given range and leaves the other elements alone. The
// caller must keep first + count within N, as nothing checks it.
template <std::size_t N> void Copy(std::array<std::uint8_t, N>& flags, const std::array<bool, N>& bits,
                                   std::size_t first = 0, std::size_t count = N) {
    std::copy_n(bits.begin() + static_cast<std::ptrdiff_t>(first), count,
                flags.begin() + static_cast<std::ptrdiff_t>(first));
}

// Stores area numbers as decimal text, which ReadSwitchingLines later parses back into numbers.
template <std::size_t N> void CopyAreas(std::array<QString, N>& texts, const std::array<std::uint8_t, N>& areas,
                                        std::size_t first = 0, std::size_t count = N) {
    for (std::size_t i = first; i < first + count; ++i) {
        texts[i] = QString::number(areas[i]);
    }
}

// Bit j of the mask becomes element j, lowest bit first: a mask of 5 sets elements 0 and 2.
std::array<std::uint8_t, 16> MaskFlags(std::uint16_t mask) {
    std::array<std::uint8_t, 16> flags{};
    for (std::size_t j = 0; j < flags.size(); ++j) {
        flags[j] = (mask >> j) & 1;
    }
    return flags;
}

// Pads to two places but does not shorten: 7 becomes \"07\" and 123 stays \"123\".
QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, '0');
}

template <std::size_t N> QString Dotted(const std::array<std::uint8_t, N>& bytes) {
    QStringList parts;
    for (const std::uint8_t b : bytes) {
        parts << QString::number(b);
    }
    return parts.join('.');
}

// Each byte gives two upper-case hex digits, so 10 becomes \"0A\", joined by hyphens.
QString MacText(const std::array<std::uint8_t, 6>& bytes) {
    QStringList parts;
    for (const std::uint8_t b : bytes) {
        parts << QString::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return parts.join('-');
}

// Counts the nodes at all depths, not just the top level.
int NodeCount(QTreeWidget* tree) {
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++count;
    }
    return count;
}

} // namespace

void TFrame_HlpDsk::ShowDeviceIo(std::span<const std::uint8_t> record, int kind) {
    // A tree with no more than its root has no boards to show inputs and outputs for, so the
    // record is dropped without being decoded.
    if (NodeCount(host_.ServiceTree()) <= 1) {
        return;
    }
    if (kind == KindConfig) {
        ShowIoConfig(IoConfigRecord::Decode(record));
    } else if (kind == KindStatus) {
        ShowIoStatus(IoStatusRecord::Decode(record));
    } else if (kind == KindAreas) {
        ShowIoAreas(IoAreaRecord::Decode(record));
    }
}

// Stores which lines and ports are configured. Fields the firmware does not carry yet are skipped,
// so their members keep their values rather than taking on meaningless data.
void TFrame_HlpDsk::ShowIoConfig(const ServiceReplies::IoConfigRecord& r) {
    const int version = FirmwareVersion();
    Copy(LineConfigured, r.LineConfigured);
    if (version >= VirtualLinesFrom) {
        Copy(VirtualLineConfigured, r.VirtualLineConfigured);
    }
    // Must follow the copy of VirtualLineConfigured, from which it decides whether the node is
    // needed.
    ShowVirtualNode();
    if (version >= BlockingFrom) {
        Copy(LineBlockingAllowed, r.LineBlockingAllowed);
    }
    auto* switchOff = Get<QLabel>("LabelAbschaltete");
    auto* switchOffDevice = Get<QLabel>("LabelAbschalteteGer");
    switchOff->hide();
    switchOffDevice->hide();
    if (version >= SwitchOffLineFrom) {
        // Either field on its own can mark the switch-off as unused.
        if (r.SwitchOffDevice == IoConfigRecord::NoSwitchOff || r.SwitchOffAddress == IoConfigRecord::NoSwitchOff) {
            switchOff->setText(Texts.LabelAbSchaltL);
            switchOffDevice->setText(Texts.NichtAktiv);
            switchOffDevice->move(SwitchOffLeft, switchOffDevice->y());
        } else {
            switchOff->setText(Texts.LabelAbSchaltL + " " + Texts.LabelGerAdr);
            // The address counts from 0 in the record and from 1 on screen: device 3 with address
            // 4 reads \"03/05\".
            switchOffDevice->setText(TwoDigits(r.SwitchOffDevice) + "/" + TwoDigits(r.SwitchOffAddress + 1));
        }
    }
    const std::size_t ports = version >= HighPortsFrom ? PortCount : LowPorts;
    Copy(PortConfigured, r.PortConfigured, 0, ports);
    Copy(PortSwitchable, r.PortSwitchable, 0, ports);
}

// Adds the virtual lines node once, when at least one virtual line is configured. The
// configuration, area and status replies all call it, so whichever arrives with the tree ready can
// add it.
void TFrame_HlpDsk::ShowVirtualNode() {
    if (FirmwareVersion() < VirtualLinesFrom) {
        return;
    }
    VirtualLinesConfigured = std::ranges::any_of(VirtualLineConfigured, [](std::uint8_t f) { return f != 0; });
    QTreeWidget* tree = host_.ServiceTree();
    // Without the VirtualNodeShown test each further reply would insert another node.
    // ShowSystemInfo clears the flag when it rebuilds the tree.
    if (!VirtualLinesConfigured || VirtualNodeShown || tree->topLevelItemCount() == 0) {
        return;
    }
    // Inserted as the first child, which moves the board nodes down by one position.
    tree->topLevelItem(0)->insertChild(0, new QTreeWidgetItem({host_.NodeNames().value(VirtualNodeKind)}));
    VirtualNodeShown = true;
}

void TFrame_HlpDsk::ShowIoAreas(const ServiceReplies::IoAreaRecord& r) {
    const int version = FirmwareVersion();
    CopyAreas(LineAreaTexts, r.LineAreas);
    if (version >= VirtualLinesFrom) {
        CopyAreas(VirtualLineAreaTexts, r.VirtualLineAreas);
    }
    CopyAreas(PortAreaTexts, r.PortAreas, 0, version >= HighPortsFrom ? PortCount : LowPorts);
    // Marks the areas that have at least one line. Marks are only added here, so areas from
    // earlier replies stay marked.
    for (const std::uint8_t area : r.LineAreas) {
        AreaInUse[area] = 1;
    }
    ShowVirtualNode();
}

// Takes over the current states of lines, ports and areas by firmware version, then refreshes the
// tree. Members for fields the firmware lacks are left as they were.
void TFrame_HlpDsk::ShowIoStatus(const ServiceReplies::IoStatusRecord& r) {
    const int version = FirmwareVersion();
    IoTreeReady = true;
    Copy(LineState, r.LineState);
    if (version >= SecondStateFrom) {
        Copy(LineState2, r.LineState2);
    }
    if (version >= VirtualLinesFrom) {
        Copy(VirtualLineState, r.VirtualLineState);
    }
    ShowVirtualNode();
    if (version >= BlockingFrom) {
        Copy(LineBlocked, r.LineBlocked);
    }
    Copy(PortState, r.PortState, 0, version >= HighPortsFrom ? PortCount : LowPorts);
    if (version >= InvertedPortsFrom) {
        Copy(PortInverted, r.PortInverted);
    }
    MainBoardPort4State = r.Port4State;
    MainBoardPort3State = r.Port3State;
    if (r.Port4Inverted) {
        Component("LabelPortInv4")->show();
        MainBoardPort4Inverted = true;
    }
    if (r.Port3Inverted) {
        Component("LabelPortInv3")->show();
        MainBoardPort3Inverted = true;
    }
    QPushButton* sabotageReset = Get<QPushButton>("ButtonSaboRueck");
    if (r.Sabotage != 0) {
        SetLed(Get<QLabel>("ImageSaboAktiv"), LedRed);
        // Resetting is offered over a local link only; otherwise an active sabotage turns the LED
        // red and the button is left as it is.
        if (LocalLink) {
            sabotageReset->setEnabled(true);
        }
    } else {
        SetLed(Get<QLabel>("ImageSaboAktiv"), LedGrey);
        sabotageReset->setEnabled(false);
    }
    if (version >= VirtualLinesFrom) {
        AreaMask1 = MaskFlags(r.AreaMask1);
        AreaMask2 = MaskFlags(r.AreaMask2);
        AreaMask3 = MaskFlags(r.AreaMask3);
        ReadSwitchingLines(r);
    }
    // Comes last so that the images are set from the complete new state.
    UpdateTreeImages(3);
    host_.RefreshServiceNode();
}

// Keeps two views of the same assignment: IoLineTable gives the line number of an area,
// AreaSwitchingLineFlags marks the lines in use. Older firmware sends the first and the second is
// derived; newer firmware sends the flags, and the table is worked out from the area texts.
void TFrame_HlpDsk::ReadSwitchingLines(const ServiceReplies::IoStatusRecord& r) {
    if (FirmwareVersion() < VersionThreshold) {
        AreaSwitchingLineFlags.fill(0);
        for (std::size_t j = 0; j < IoLineTable.size(); ++j) {
            const std::uint16_t line = r.AreaSwitchingLine[j];
            IoLineTable[j] = line == IoStatusRecord::NoSwitchingLine ? NoLine : line + 1;
            // A number past the last line names no line of the tables.
            if (line < LineCount) {
                AreaSwitchingLineFlags[line] = 1;
            }
        }
        return;
    }
    Copy(AreaSwitchingLineFlags, r.AreaSwitchingLineFlags);
    // Without area switching lines, the table is not rebuilt from the flags.
    if (!AreaSwitchingLines) {
        return;
    }
    // Areas that no flagged line belongs to must end up as NoLine, so the old entries are cleared
    // before the search.
    IoLineTable.fill(NoLine);
    for (std::size_t i = 0; i < AreaSwitchingLineFlags.size(); ++i) {
        bool known = false;
        // Relies on the texts ShowIoAreas stored; an empty text fails to parse and leaves known
        // false. If two flagged lines share an area, the one with the higher index wins.
        const int area = LineAreaTexts[i].toInt(&known);
        // A line whose area is not known yet gives no entry.
        if (AreaSwitchingLineFlags[i] && known && area >= 0 && area < AreaCount) {
            IoLineTable[static_cast<std::size_t>(area)] = static_cast<int>(i) + 1;
        }
    }
}

void TFrame_HlpDsk::ShowIpDeviceStatus(std::span<const std::uint8_t> record) {
    if (FirmwareVersion() < IpDeviceFrom) {
        return;
    }
    const IpDeviceStatusRecord r = IpDeviceStatusRecord::Decode(record);
    ShowIpPathDetails();
    auto* ip = Get<QLabel>("LIntIp");
    auto* subnet = Get<QLabel>("LIntSub");
    auto* gateway = Get<QLabel>("LIntGate");
    auto* mac = Get<QLabel>("LIntMac");
    // Only a record for the second interface fills the labels, but the layout below runs for a
    // record of any interface, using the texts already there.
    if (r.Interface == IpDeviceStatusRecord::SecondInterface) {
        host_.LogLine("Status 2IP: HD_IPDEV_ETH2");
        Get<QLabel>("LabelIntLink")->setText(r.LinkUp ? Texts.LabelLinkUp : Texts.LabelLinkDown);
        Interface2Fault = r.Fault;
        ip->setText(Dotted(r.IpAddress));
        subnet->setText(Dotted(r.SubnetMask));
        gateway->setText(Dotted(r.Gateway));
        mac->setText(MacText(r.MacAddress));
        host_.LogLine("IP Adr:" + ip->text());
    }
    // Has to follow the label updates, because the layout is chosen from the label texts and not
    // from the record.
    LayoutSecondInterface(r.Dhcp);
    if (DeviceVariant == 4) {
        ShowSecondInterfaceAsPath2();
    }
}

// Arranges the panel in one of two forms. With an address, the MAC row sits below the gateway row
// and the DHCP controls are shown; without one, the MAC row moves up to the top and the address
// images are hidden.
void TFrame_HlpDsk::LayoutSecondInterface(bool dhcp) {
    auto* mac = Get<QLabel>("LIntMac");
    QWidget* macLabel = Component("LabelIntMac");
    QWidget* panel = Component("PanelIpIntPara");
    const char* const dhcpControls[] = {"LabelIntLink", "ImageMitDhcp2", "LabelMitDhcp2", "ImageOhneDhcp2",
                                        "LabelOhneDhcp2"};
    const QString ip = Get<QLabel>("LIntIp")->text();
    if (ip != NoAddress && ip != EmptyLayoutText) {
        QWidget* gatewayLabel = Component("LableIntGate");
        macLabel->show();
        macLabel->move(macLabel->x(), gatewayLabel->y() + 15);
        mac->move(100, gatewayLabel->y() + 15);
        for (const char* name : dhcpControls) {
            Component(name)->show();
        }
        // The height is taken from the row just moved: a gateway label at y 60 puts the MAC text
        // at 75 and makes the panel 93 high.
        panel->resize(panel->width(), mac->y() + 18);
        for (const char* name : {"ImageIP2", "ImageSub2", "ImageGate5"}) {
            // Green means the addresses come by DHCP, blue that they are fixed.
            SetLed(Get<QLabel>(name), dhcp ? LedGreen : LedBlue);
        }
        Component("ImageIP2")->show();
        Component("ImageSub2")->show();
        const bool gateway = Get<QLabel>("LIntGate")->text() != NoAddress;
        for (const char* name : {"LableIntGate", "LIntGate", "ImageGate5"}) {
            Component(name)->setVisible(gateway);
        }
        return;
    }
    // The second comparison recognises the notice this branch wrote on an earlier call, so the row
    // label stays hidden on repeated updates. A real MAC address is kept and shown with its label.
    if (mac->text() == EmptyLayoutText || mac->text() == Texts.LabelSchnittstDeaktiv) {
        macLabel->hide();
        mac->setText(Texts.LabelSchnittstDeaktiv);
    } else {
        macLabel->show();
    }
    const int top = Component("LabelWayDetails2")->y() + 15;
    macLabel->move(macLabel->x(), top);
    mac->move(100, top);
    panel->resize(panel->width(), macLabel->y() + 15);
    for (const char* name : dhcpControls) {
        Component(name)->hide();
    }
    for (const char* name : {"ImageIP2", "ImageSub2", "ImageGate5"}) {
        Component(name)->hide();
    }
}

// For device variant 4 the second interface serves as path 2, so its fault state and addresses are
// copied to the path 2 display. It must run after LayoutSecondInterface, since it shows images and
// sets LED colours that the layout may have hidden or set differently.
void TFrame_HlpDsk::ShowSecondInterfaceAsPath2() {
    const int led = Interface2Fault ? LedRed : LedGreen;
    for (const char* name : {"ImageLed2Weg", "ImageLed2Weg1", "ImageLedWeg2"}) {
        SetLed(Get<QLabel>(name), led);
    }
    const std::pair<const char*, const char*> copies[] = {
        {"LabelIpAdr1", "LIntIp"}, {"LabelIpSub1", "LIntSub"}, {"LabelIpGate1a", "LIntGate"}};
    for (const auto& [target, source] : copies) {
        Get<QLabel>(target)->setText(Get<QLabel>(source)->text());
    }
    Component("ImageIP2")->show();
    Component("ImageSub2")->show();
    for (const char* name : {"ImageOhneDhcp2", "ImageIP2", "ImageSub2"}) {
        SetLed(Get<QLabel>(name), LedBlue);
    }
    const QString gateway = Get<QLabel>("LIntGate")->text();
    // The gateway image appears only for a gateway that is really set; an empty text counts as
    // none, like the zero address.
    if (!gateway.isEmpty() && gateway != NoAddress) {
        Component("ImageGate5")->show();
        SetLed(Get<QLabel>("ImageGate5"), LedBlue);
    }
}
