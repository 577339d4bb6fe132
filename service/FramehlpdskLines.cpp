// The board line display: the lines, ports and areas of the selected board node.
#include "service/Framehlpdsk.h"

#include "model/ConfigImage.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Fills the board display for one selected node: line rows, port rows, area rows and the row
// numbers beside them. ShowLinePanel turns the node index into a board index, ComputeFirstLine and
// ComputeFirstPort store where that board's lines and ports begin, and the row methods read their
// state from those starts, so each start has to be computed before its rows are drawn. The line
// rows also report through SimulationPossible whether the simulation button may be used, which is
// evaluated after the last of them. With the virtual buttons showing, line LEDs come from the
// virtual line state instead.
constexpr int Add = -1; // the rule adds the lines (or ports) of the boards before
// Marks an area without a switching line in IoLineTable; ShowAreaRow then prints dashes, and
// LineBlockEnabled lets a named line of that area be blocked.
constexpr int NoLine = 255;
constexpr int LineRows = 16;
constexpr int PortRows = 10;
constexpr int SecondStateColoursFrom = 450;
constexpr int AreaLinesFrom = 400;
constexpr int BoardWithoutAreaButton = 6;

// The values are the picture numbers handed to SetLed. ShowRemoteCfgLed passes 2 and 1 as plain
// numbers, so renumbering Green or Grey has to include it.
enum Led : int {
    Grey = 1,
    Green = 2,
    Red = 3,
    Yellow = 5,
    GreenOnBlack = 6,
    RedOnBlack = 7,
    YellowGreen = 9,
    YellowRed = 10,
};

// The first line of board n behind a panel interface, panel or GMA: by n (0 to 4), for n = 0 by V.
struct FirstLineRule {
    std::array<int, 4> board0; // V = 0 to 3
    std::array<int, 4> board1to4;
};
constexpr FirstLineRule PanelInterfaceLines{{Add, 8, 16, 64}, {0, 16, 32, 48}};
constexpr FirstLineRule PanelVariantLines{{Add, 8, 32, Add}, {0, 16, Add, Add}};
constexpr FirstLineRule GmaVariantLines{{Add, 16, 32, Add}, {0, 16, Add, Add}};

// Falls back to Add for a V or n outside the tables. n must not be negative, because n - 1 becomes
// an array index; ShowLinePanel clamps it to 0 beforehand.
int RuleValue(const FirstLineRule& rule, int n, int v) {
    if (n == 0) {
        return v >= 0 && v < 4 ? rule.board0[static_cast<std::size_t>(v)] : Add;
    }
    return v >= 1 && n <= 4 ? rule.board1to4[static_cast<std::size_t>(n - 1)] : Add;
}

// The sum of the first n board counts (element 0 is 0).
int CountBefore(const TFrame_HlpDsk::SlotCounts& counts, int n) {
    int sum = 0;
    // Counting starts at element 1, so counts of 0, 8, 4 give 12 for n = 2. The size check ends
    // the sum at the last slot when n is larger than the table.
    for (int j = 1; j <= n && j < static_cast<int>(counts.size()); ++j) {
        sum += counts[static_cast<std::size_t>(j)];
    }
    return sum;
}

// Builds component names such as "Label1". Rows count from 0 but the names from 1, hence the + 1
// at the callers.
QString Numbered(const char* prefix, int number) {
    return QString("%1%2").arg(prefix).arg(number);
}

} // namespace

bool TFrame_HlpDsk::VirtualViewOn() const {
    // isHidden asks whether the button itself was hidden, so the answer does not depend on the
    // frame already being on screen. ShowNodePanel must have set the button for the new node
    // first.
    return VirtualLinesConfigured && VirtualNodeShown && !Component("ButtonVirt1")->isHidden();
}

void TFrame_HlpDsk::ShowLinePanel(int nodeIndex, int virtualOffset) {
    // Node 1 is the main board, n = 0. With virtual lines configured the boards sit one node
    // further down, so node 2 gives n = 0, and node 1 is clamped from -1 to 0.
    int n = nodeIndex - 1 - (VirtualLinesConfigured ? 1 : 0);
    n = std::max(n, 0);
    // Reset before the rows run, since ShowLineRow can only set it; a value left from the previous
    // node would keep the simulation button usable.
    SimulationPossible = false;
    ComputeFirstLine(n);
    for (int e = 0; e < LineRows; ++e) {
        ShowLineRow(e, virtualOffset);
    }
    if (!SimulationPossible) {
        ButtonSim->setEnabled(false);
    } else if (LineSimulationNode()) {
        // The bit of the board's slot, the number its node caption shows.
        const int slot = BoardNumberOfSelectedNode();
        // A set bit means the slot has already been triggered and disables the button. Without a
        // readable number in the caption, the board index n picks the bit.
        ButtonSim->setEnabled(((SlotTriggeredMask >> (slot < 0 ? n : slot)) & 1) == 0);
    }
    ComputeFirstPort(n);
    for (int o = 0; o < PortRows; ++o) {
        ShowPortRow(o, n == 0);
    }
    for (int i = 0; i < AreaCount; ++i) {
        ShowAreaRow(i);
    }
    const bool virtualView = VirtualViewOn();
    for (int j = 0; j < LineRows; ++j) {
        Get<QLabel>(Numbered("Label", j + 1))
            ->setText(QString::number((virtualView ? virtualOffset : FirstLine) + j + 1));
    }
    ShowRemoteCfgLed();
}

// Each set flag applies its rule to the result so far: a fixed value replaces it, Add adds the
// lines of the boards before. The order of the table therefore matters when more than one flag is
// set.
void TFrame_HlpDsk::ComputeFirstLine(int n) {
    const ConfigImage& image = host_.WorkingConfiguration();
    const std::pair<bool, const FirstLineRule*> rules[] = {
        {image.SystemFlagsTail.PanelInterface != 0, &PanelInterfaceLines},
        {image.SystemTypeWords.PanelVariant != 0, &PanelVariantLines},
        {image.SystemTypeWords.GmaVariant != 0, &GmaVariantLines},
    };
    const int before = CountBefore(SlotLineCounts, n);
    FirstLine = 0;
    bool anySet = false;
    for (const auto& [set, rule] : rules) {
        if (!set) {
            continue;
        }
        anySet = true;
        const int value = RuleValue(*rule, n, PanelVariant);
        FirstLine = value == Add ? FirstLine + before : value;
    }
    if (!anySet) {
        FirstLine = before;
    }
}

void TFrame_HlpDsk::ComputeFirstPort(int n) {
    const ConfigImage& image = host_.WorkingConfiguration();
    const int before = CountBefore(SlotPortCounts, n);
    const int v = PanelVariant;
    // Panel and GMA variants: their own ports on the main board, none on the boards behind.
    const auto variantRule = [&](int mainBoardPorts) {
        // For the panel variant with V = 1, the main board starts at port 4 and board 1 at port 0;
        // the GMA variant starts its main board at 8. With V below 1 the ports of the boards
        // before are added instead.
        if ((v == 1 || v == 2) && n == 0) {
            FirstPort = mainBoardPorts;
        } else if (v < 1 || n == 0) {
            FirstPort += before;
        } else {
            FirstPort = 0;
        }
    };
    FirstPort = 0;
    const bool panelInterface = image.SystemFlagsTail.PanelInterface != 0;
    const bool panelVariant = image.SystemTypeWords.PanelVariant != 0;
    const bool gmaVariant = image.SystemTypeWords.GmaVariant != 0;
    if (panelInterface) {
        FirstPort = v >= 1 && n >= 1 ? 2 : FirstPort + before;
    }
    if (panelVariant) {
        variantRule(4);
    }
    if (gmaVariant) {
        variantRule(8);
    }
    if (!panelInterface && !panelVariant && !gmaVariant) {
        FirstPort = before;
    }
}

// Later checks override earlier ones: plain state, then area switching or second state, then
// blocking. With the second state set, version 449 gives Yellow, while version 450 gives
// YellowGreen or YellowRed by line state. From 450 on, a blocked line is Yellow whatever else
// applies.
int TFrame_HlpDsk::LineLedPicture(int line) const {
    const auto l = static_cast<std::size_t>(line);
    const int version = FirmwareVersion();
    int picture = LineState[l] ? Green : Red;
    if (AreaSwitchingLineFlags[l]) {
        picture = LineState[l] ? GreenOnBlack : RedOnBlack;
    } else if (LineState2[l]) {
        picture = version < SecondStateColoursFrom ? Yellow : (LineState[l] ? YellowGreen : YellowRed);
    }
    if (version >= SecondStateColoursFrom && LineBlocked[l]) {
        picture = Yellow;
    }
    return picture;
}

bool TFrame_HlpDsk::LineBlockEnabled(int line) const {
    const auto l = static_cast<std::size_t>(line);
    const bool named = !LineTexts[l].isEmpty();
    const bool older = FirmwareVersion() < VersionThreshold;
    if (!older && !AreaSwitchingLines) {
        return named && LineBlockingAllowed[l];
    }
    bool known = false;
    const int area = LineAreaTexts[l].toInt(&known);
    // A line whose area is not known yet has no switching-line entry.
    const int entry = known && area >= 0 && area < AreaCount ? IoLineTable[static_cast<std::size_t>(area)] : NoLine;
    // A line in an area that has a switching line gets no block button of its own unless it is a
    // switching line itself. Older firmware skips the LineBlockingAllowed check.
    return (LineBlockingAllowed[l] || older) && ((entry == NoLine && named) || AreaSwitchingLineFlags[l]);
}

void TFrame_HlpDsk::ShowLineRow(int e, int virtualOffset) {
    const int line = FirstLine + e;
    const bool exists = line < LineCount;
    // Index into the virtual line arrays, which have to cover offset + 15; ShowNodePanel passes 0
    // or 16, so up to 31.
    const auto v = static_cast<std::size_t>(virtualOffset + e);
    auto* name = Get<QLabel>(Numbered("LabelLineTxt", e + 1));
    QLabel* area = LineAreaLabels[static_cast<std::size_t>(e)];
    if (VirtualViewOn()) {
        name->setText(VirtualLineTexts[v]);
        area->setText(VirtualLineAreaTexts[v]);
    } else {
        name->setText(exists ? LineTexts[static_cast<std::size_t>(line)] : QString());
        area->setText(exists ? LineAreaTexts[static_cast<std::size_t>(line)] : QString());
    }
    // Rows beyond LineButtons use the separate ButtonBL16 when it is in use; otherwise the pointer
    // is null and the row has no button to update.
    QPushButton* block = e < static_cast<int>(LineButtons.size()) ? LineButtons[static_cast<std::size_t>(e)]
                                                                  : (Line16ButtonInUse() ? ButtonBL16 : nullptr);
    if (block) {
        block->setEnabled(exists && LineBlockEnabled(line));
    }

    const bool virtualButtons = !Component("ButtonVirt1")->isHidden();
    int picture = Grey;
    if (virtualButtons) {
        if (VirtualLineConfigured[v]) {
            picture = VirtualLineState[v] ? Green : Red;
        }
    } else if (exists && LineConfigured[static_cast<std::size_t>(line)]) {
        // Only the first NodeBoardCode rows count for simulation: with 2, a configured line in row
        // 0 or 1 is needed.
        if (e < NodeBoardCode) {
            SimulationPossible = true;
            if (!ButtonSim->isHidden() && DisconnectCaptionShown()) {
                ButtonSim->setEnabled(true);
            }
        }
        picture = LineLedPicture(line);
    }
    if (!host_.AlarmBoxMode()) {
        SetLed(LineLedImages[static_cast<std::size_t>(e)], picture);
    }
    if (MaintenancePage) {
        // The page takes its picture from a label, so a temporary one carries it. This also works
        // in alarm-box mode, where the row's own LED is left alone.
        QLabel shown;
        SetLed(&shown, picture);
        MaintenancePage->SetLineRowLed(e, shown);
    }
}

void TFrame_HlpDsk::ShowPortRow(int o, bool mainBoard) {
    const int port = FirstPort + o;
    const bool exists = port < PortCount;
    // Index 0 stands in for a port past the end; the exists checks keep that port's data from
    // being shown.
    const auto p = static_cast<std::size_t>(exists ? port : 0);
    auto* name = Get<QLabel>(Numbered("LabelPortTxt", o + 1));
    auto* led = Get<QLabel>(Numbered("ImageLEDPort", o + 1));
    QLabel* inverted = PortInvertLabels[static_cast<std::size_t>(o)];
    // On the main board, rows 2 and 3 show ports 3 and 4 from their own state fields. Their texts
    // are stored the other way round: port 3 uses PspecTexts[1], port 4 PspecTexts[0].
    const bool summary = mainBoard && (o == 2 || o == 3);
    if (summary) {
        const bool third = o == 2;
        name->setText(PspecTexts[third ? 1 : 0]);
        SetLed(led, (third ? MainBoardPort3State : MainBoardPort4State) ? Green : Red);
        inverted->setVisible(third ? MainBoardPort3Inverted : MainBoardPort4Inverted);
    } else {
        name->setText(exists ? PortTexts[p] : QString());
        const bool configured = exists && PortConfigured[p];
        // Inversion swaps the colour: a port that is on and inverted shows Red, one that is off
        // and inverted shows Green.
        SetLed(led, !configured ? Grey : (PortState[p] != PortInverted[p] ? Green : Red));
        inverted->setVisible(exists && PortInverted[p]);
    }
    if (DisconnectCaptionShown()) {
        PortButtons[static_cast<std::size_t>(o)]->setEnabled(exists && PortSwitchable[p]);
    }
}

// AreaMask2 wins over AreaMask3, and that over the in-use check. The area button is usable only
// for Yellow and Red, and for Yellow only if the slot's board kind is not 6.
void TFrame_HlpDsk::ShowAreaRow(int i) {
    const auto a = static_cast<std::size_t>(i);
    int picture = Grey;
    bool button = false;
    if (AreaMask2[a]) {
        picture = Green;
    } else if (AreaMask3[a]) {
        if (AreaMask1[a]) {
            picture = Yellow;
            button = SlotBoardKinds[a] != BoardWithoutAreaButton;
        }
    } else if (AreaInUse[a] && AreaMask1[a]) {
        picture = Red;
        button = true;
    }
    SetLed(AreaLedImages[a], picture);
    AreaButtons[a]->setEnabled(button);

    const int version = FirmwareVersion();
    // Such firmware leaves the line and device labels and the unblock button of the area as they
    // were.
    if (version < AreaLinesFrom || (version >= VersionThreshold && !AreaSwitchingLines)) {
        return;
    }
    AreaLineLabels[a]->show();
    AreaDeviceLabels[a]->show();
    const int line = IoLineTable[a];
    if (line == NoLine) {
        AreaLineLabels[a]->setText("---");
        AreaDeviceLabels[a]->setText("---");
        UnblockButtons[a]->setEnabled(false);
        return;
    }
    AreaLineLabels[a]->setText(QString::number(line));
    UnblockButtons[a]->setEnabled(true);
    AreaDeviceLabels[a]->setText(FormatDeviceAddress(line));
}
