// The node panel of the service tree, command enabling and the alarm-box layout.
#include "service/Framehlpdsk.h"

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <optional>

namespace {

// Components by the bits of the three visibility masks.
constexpr const char* PanelMaskBits[] = {"PanelPortLed5_8",  "PanelPortLed4",   "PanelPortLed3",
                                         "PanelLineLed9_15", "PanelLineLed2_8", "PanelLineBu9_15",
                                         "PanelLineBu3_8",   "PanelLineBu1_2"};
// Bit 0 belongs to the first name, so a mask of 7 shows ports 1 to 3 and hides ButtonPort4.
constexpr const char* PortButtonMaskBits[] = {"ButtonPort1", "ButtonPort2", "ButtonPort3", "ButtonPort4"};
constexpr const char* PortLedMaskBits[] = {"ImageLEDPort1", "ImageLEDPort2"};

// All bits set: a node without a row of its own keeps the four port buttons and both port LEDs,
// but gets no panels.
constexpr int DefaultPortButtons = 15;
constexpr int DefaultPortLeds = 3;
constexpr int ZajBoardCode = 16;
constexpr int ZajNodeKind = 39;

// What a node kind shows; a mask of -1 leaves it as it is.
struct NodeRow {
    // Index of the node's name in the host's NodeNames list, so the rows depend on the order of
    // that list.
    int kind;
    int panels;
    int portButtons;
    int portLeds;
};

// Kind 24 names board code 13 in the service tree: two lines and four ports, as the ZAJ board.
constexpr NodeRow NodeRows[] = {
    {24, 6, 15, 3},   {25, 214, 3, 3},  {26, 255, 15, 3}, {27, 4, 7, 3},   {28, 208, 3, 3},
    {29, 208, 3, 3},  {30, 208, 0, 1},  {31, 252, 0, 3},  {33, 208, 0, 0}, {34, 24, 0, 0},
    {35, -1, 15, 3},  {37, 255, 15, 3}, {38, 255, 15, 3}, {39, 6, 15, 3},
};

constexpr int UnchangedKind = 36; // the row of this kind changes nothing

// Switched together by EnableCommands. Buttons with a further condition, such as ButtonSaboRueck
// and ButtonTerminal, are corrected there afterwards.
constexpr const char* CommandButtons[] = {
    "ButtonWarteSDel",  "ButtonHistorie",    "ButtonTerminal",  "ButtonNetzSpgStoer", "ButtonBattSpgStoer",
    "ButtonClockSet",   "ButtonIsdnStoer",   "Button2WegStoer", "ButtonWart",         "ButtonWarteschl",
    "ButtonAsInBTest",  "ButtonASKeyChange", "ButtonSim",       "ButtonSysCheck",     "ButtonErstAuslDel",
    "ButtonSaboRueck",  "ButtonSigTest",     "ButtonDebug",     "ButtonWartTest",     "ButtonDetailsSystem",
    "ButtonModemInfos",
};

constexpr const char* CommissioningOptions[] = {"ChBoxRoutine", "ChBoxWeg1", "ChBoxWeg2",
                                                "ChBoxNetz",    "ChBoxBatt", "ChBoxZum"};

// Several of these still serve as position marks in ApplyAlarmBoxLayout, for example
// ImageLedNetzSpg and ButtonEreignisSp. Hiding a widget keeps its coordinates, so they can be read
// afterwards.
constexpr const char* AlarmBoxHidden[] = {
    "Label1",
    "ButtonBL1",
    "Label2",
    "ButtonBL2",
    "ImageLEDLine2",
    "PanelLineLed2_8",
    "PanelPortLed3",
    "PanelPortLed4",
    "ButtonWartTest",
    "ButtonWarteSDel",
    "ImageLedSmsWartes",
    "ImageLedNetzSpg",
    "ImageLedBattSpg",
    "ImageLedKey",
    "ImageLedVoiceWartes",
    "LabelNetzSpg",
    "LabelBattSpg",
    "LabelSmsWartes",
    "LabelVoiceWartes",
    "Button2WegStoer",
    "LabelKey",
    "ButtonSaboRueck",
    "LabelSaboaktiv",
    "ImageSaboAktiv",
    "ImageLedState",
    "LabelVbStoer",
    "ImageLedHw",
    "LabelHw",
    "ButtonErstAuslDel",
    "ButtonIPIntPara",
    "ButtonWarteschl",
    "ButtonDetailsSystem",
    "ButtonModemInfos",
    "ButtonDetails1Weg",
    "ButtonDetails2Weg",
    "ButtonIsdnStoer",
    "ButtonEreignisSp",
    "ButtonHistErstaus",
    "ButtonAsKey",
    "Labelgeblockt",
    "LabelLedLineTrouble",
    "ImageLedLineTrouble",
    "ButtonDebug",
    "ImageLedISDN",
    "ImageLedWeg1",
    "LabelISDN",
    "LabelWeg1",
    "ImageLedAlWartes",
    "LabelALWarte",
};

// A control's top moves to another's top plus an offset.
struct TopMove {
    const char* name;
    const char* to;
    int offset;
};

// No control named as a target is moved by this table itself, so the order of the rows does not
// matter and applying the layout again gives the same positions.
constexpr TopMove AlarmBoxMoves[] = {
    {"ButtonClockSet", "ButtonNetzSpgStoer", 0},
    {"ImageLedClock", "ImageLedNetzSpg", 0},
    {"LabelClock", "LabelNetzSpg", 0},
    {"ImageLedCfg", "ImageLedNetzSpg", 20},
    {"LabelCfg", "LabelNetzSpg", 20},
    {"ButtonWart", "ButtonNetzSpgStoer", 40},
    {"ImageLedWartung", "ImageLedNetzSpg", 40},
    {"LabelWartung", "LabelNetzSpg", 40},
    {"ButtonHistorie", "ButtonAsInBTest", 0},
    {"ButtonTerminal", "ButtonAsInBTest", 26},
    {"ButtonTrennen", "ButtonAsInBTest", 52},
    {"ButtonAbbruch", "ButtonAsInBTest", 78},
};

// The access-right words of a remote-access table.
template <typename Entry> bool AnyAccessRight(const Entry (&table)[RemoteAccessEntryCount]) {
    for (const Entry& entry : table) {
        // One non-zero word in one entry is enough to count as an access right.
        if (entry.FlagA != 0 || entry.FlagB != 0 || entry.FlagC != 0) {
            return true;
        }
    }
    return false;
}

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// Reads the number between the first pair of brackets in the caption: "Board (3)" gives 3. No
// selected node, no brackets, no number or a value outside 0 to 15 gives -1, which callers must
// check before using it as an index.
int TFrame_HlpDsk::BoardNumberOfSelectedNode() const {
    const QTreeWidgetItem* node = host_.ServiceTree()->currentItem();
    const QString caption = node ? node->text(0) : QString();
    const qsizetype open = caption.indexOf('(');
    const qsizetype close = caption.indexOf(')');
    bool ok = false;
    const int board = open >= 0 && close > open ? caption.mid(open + 1, close - open - 1).toInt(&ok) : -1;
    return ok && board >= 0 && board < 16 ? board : -1;
}

QString TFrame_HlpDsk::ZajUploadVersion(int board) const {
    if (board < 0 || BoardTypeCodes[static_cast<std::size_t>(board)] != ZajBoardCode) {
        return "---";
    }
    const auto& versions = BoardVersions[static_cast<std::size_t>(board)];
    // The third version element is padded to two digits: 2 and 5 give "2.05", 2 and 12 give
    // "2.12".
    return QString::number(versions[0]) + (versions[2] < 10 ? ".0" : ".") + QString::number(versions[2]);
}

void TFrame_HlpDsk::ShowMasks(int panelMask, int portButtonMask, int portLedMask) {
    const auto apply = [this](std::span<const char* const> names, int mask) {
        for (std::size_t bit = 0; bit < names.size(); ++bit) {
            // A clear bit hides its component, so each call settles all the listed names. A mask
            // of -1 would show everything; ShowNodePanel replaces that table value before it gets
            // here.
            Component(names[bit])->setVisible((mask >> bit) & 1);
        }
    };
    apply(PanelMaskBits, panelMask);
    apply(PortButtonMaskBits, portButtonMask);
    apply(PortLedMaskBits, portLedMask);
}

// Works in three stages: undo what the previous node left, look up the kind by its name and
// collect masks and extras, then apply the masks and let ShowLinePanel fill the rows. The loop
// does not stop at a match, so if two kinds share a name, the later one decides.
void TFrame_HlpDsk::ShowNodePanel(const QString& nodeName, int nodeIndex) {
    int panels = 0;
    int portButtons = DefaultPortButtons;
    int portLeds = DefaultPortLeds;
    const int board = BoardNumberOfSelectedNode();
    for (const char* name :
         {"PanelLineLed16", "PanelPort9_10", "ButtonSim", "ButtonZAJUpload", "ButtonVirt1", "ButtonVirt2"}) {
        // Hidden first so that only the matching kind brings them back. ButtonVirt1 matters most,
        // as its hidden state decides whether ShowLineRow shows real or virtual lines.
        Component(name)->hide();
    }
    if (MaintenancePage) {
        MaintenancePage->SelectedNumberText = "0";
        MaintenancePage->SelectedRowText.clear();
    }
    QWidget* lines2to8 = Component("PanelLineLed2_8");
    // Restores the full height after kind 30, which cuts this panel down to 20; LabelPortTxt2
    // below is shown again for the same reason.
    lines2to8->resize(lines2to8->width(), 122);
    // Lines 10 to 15 come back after a node that showed line 9 alone.
    QWidget* lines9to15 = Component("PanelLineLed9_15");
    lines9to15->resize(lines9to15->width(), 143);
    Component("LabelPortTxt2")->show();

    const auto showSim = [this](std::optional<int> top) {
        ButtonSim->show();
        // Starts disabled; ShowLinePanel enables it later if a configured line among the first
        // NodeBoardCode rows allows it. Without a top value the button keeps its height on the
        // form.
        ButtonSim->setEnabled(false);
        if (top) {
            ButtonSim->move(ButtonSim->x(), *top);
        }
    };
    const QStringList names = host_.NodeNames();
    for (int kind = 0; kind < names.size() && kind < NodeKindCount; ++kind) {
        if (names[kind] != nodeName || kind == UnchangedKind) {
            continue;
        }
        SelectedNodeKind = kind;
        const auto row = std::find_if(std::begin(NodeRows), std::end(NodeRows),
                                      [kind](const NodeRow& r) { return r.kind == kind; });
        if (row == std::end(NodeRows)) {
            panels = 0;
            continue;
        }
        // A table value of -1 keeps the panels found so far, normally the initial 0. Kind 35 then
        // sets its own masks for PanelVariant 1 and 2.
        panels = row->panels < 0 ? panels : row->panels;
        portButtons = row->portButtons;
        portLeds = row->portLeds;
        switch (kind) {
        case 26:
            // The board number can be -1, so it is checked before it indexes the slot table. If
            // the option bit is 0, both panels stay hidden from the reset above.
            if (board >= 0 && host_.WorkingConfiguration().BoardSlotTable[board].OptionBit != 0) {
                for (const char* name : {"PanelLineLed16", "PanelPort9_10"}) {
                    Component(name)->setVisible(SixteenLineOption != 0);
                }
            }
            break;
        case 27:
            // Has to be set before ShowLinePanel runs, because ShowLineRow compares its row number
            // with it.
            NodeBoardCode = 2;
            showSim(std::nullopt);
            break;
        case 30:
            NodeBoardCode = 3;
            lines2to8->resize(lines2to8->width(), 20);
            Component("LabelPortTxt2")->hide();
            showSim(120);
            break;
        case 31:
            NodeBoardCode = 9;
            lines9to15->resize(lines9to15->width(), 20);
            showSim(230);
            break;
        case 33:
            // Unless PanelVariant is 1, the mask 248 widens the display from 8 to 15 lines, and
            // PanelLineLed16 adds the last one.
            if (PanelVariant != 1) {
                panels = 248;
                Component("PanelLineLed16")->show();
            }
            break;
        case 34:
            Component("LabelBlocken")->hide();
            // Showing ButtonVirt1 switches the line LEDs to the virtual line state and, through
            // isVisibleTo, decides the offset passed to ShowLinePanel.
            for (const char* name : {"PanelLineLed16", "ButtonVirt1", "ButtonVirt2"}) {
                Component(name)->show();
            }
            break;
        case 35:
            if (PanelVariant == 1) {
                panels = 22;
            } else if (PanelVariant == 2) {
                panels = 254;
                Component("PanelLineLed16")->show();
            }
            break;
        case 38:
            Component("PanelLineLed16")->show();
            break;
        case ZajNodeKind:
            NodeBoardCode = 2;
            showSim(std::nullopt);
            ButtonZAJUpload->show();
            ButtonZAJUpload->setText(
                host_.ReplacePlaceholder(Texts.ButtonZAJUpload, "%1", ZajUploadVersion(board)));
            break;
        default:
            break;
        }
    }
    ShowMasks(panels, portButtons, portLeds);
    // isVisibleTo answers for the time when the frame is shown, so it also works before that. A
    // VirtualHalf other than 1 selects offset 16, which in the virtual view numbers the rows 17 to
    // 32.
    const bool upperHalf = Component("ButtonVirt1")->isVisibleTo(this) && VirtualHalf != 1;
    ShowLinePanel(nodeIndex, upperHalf ? 16 : 0);
    host_.ServiceTree()->expandAll();
    if (MaintenancePage) {
        MaintenancePage->ShowForNode(SelectedNodeKind, nodeIndex - 1, MaintenancePage->MessageChannel);
    }
    if (host_.AlarmBoxMode()) {
        // Must come last: ShowMasks can show panels that the alarm box hides, and ShowLinePanel
        // writes LabelLineTxt1, which the layout replaces with the alarm-box text.
        ApplyAlarmBoxLayout();
    }
}

// Switches the whole set first and then applies the exceptions, so the special cases have to stay
// below the loops or they would be overwritten.
void TFrame_HlpDsk::EnableCommands(bool enable) {
    for (const char* name : CommandButtons) {
        Component(name)->setEnabled(enable);
    }
    for (QPushButton* button : PortButtons) {
        button->setEnabled(enable);
    }
    for (QPushButton* button : LineButtons) {
        button->setEnabled(enable);
    }
    const ConfigImage& image = host_.WorkingConfiguration();
    // In the other configurations ButtonBL16 is not touched and keeps its state.
    if (image.SystemTypeWords.PanelVariant == 2 || image.SystemTypeWords.GmaVariant != 0 ||
        IsOneOf(image.SystemFlagsTail.PanelInterface, {1, 2})) {
        ButtonBL16->setEnabled(enable);
    }
    for (QPushButton* button : UnblockButtons) {
        button->setEnabled(enable);
    }
    if (IsOneOf(Path1Kind, {3, 7})) {
        Component("ButtonDetails1Weg")->setEnabled(enable);
    }
    if (IsOneOf(Path2Kind, {3, 7})) {
        Component("ButtonDetails2Weg")->setEnabled(enable);
    }
    // Overrides the value from the loop: resetting needs a local link as well.
    Component("ButtonSaboRueck")->setEnabled(enable && LocalLink);
    LayoutTestButtons(enable);
    ButtonZAJUpload->setEnabled(enable);
    if (host_.ServiceCentreMode()) {
        // In service-centre mode disconnecting is not offered and ButtonAbbruch is always usable.
        // Otherwise ButtonAbbruch is the opposite of the commands: usable while they are disabled.
        ButtonTrennen->setEnabled(false);
        if (host_.GofDeviceFlag()) {
            Component("ButtonTerminal")->setEnabled(false);
        }
        ButtonAbbruch->setEnabled(true);
    } else {
        ButtonTrennen->setEnabled(true);
        ButtonAbbruch->setEnabled(!enable);
    }
    Component("PanelHistButton")->hide();
    if (MaintenancePage) {
        ShowMaintenancePanel(false);
    }
}

void TFrame_HlpDsk::SetControlsEnabled(bool enable) {
    for (QPushButton* button : LineButtons) {
        button->setEnabled(enable);
    }
    ButtonBL16->setEnabled(enable);
    // Disabling the group box disables the port controls in it. Enabling it again does not release
    // a button that ShowPortRow disabled individually.
    Component("GroupBoxPorts")->setEnabled(enable);
    ButtonSim->setEnabled(enable);
    if (!enable) {
        ResetLeds(24);
    }
    if (MaintenancePage) {
        MaintenancePage->RefreshStartButton(enable);
    }
}

void TFrame_HlpDsk::EnableCommissioningOptions() {
    for (const char* name : CommissioningOptions) {
        Component(name)->setEnabled(true);
    }
    const int selected = Get<QComboBox>("CBoxInbZiel1")->currentIndex();
    // currentIndex is -1 without a selection, and the list may be shorter than the box, so both
    // ends are checked before the name is read.
    const bool named = selected >= 0 && selected < static_cast<int>(DestinationList.size()) &&
                       !DestinationList[static_cast<std::size_t>(selected)].Texts[0].isEmpty();
    Component("ChBoxInBAlleZiele")->setEnabled(named);
    Component("ChBoxInBZiele")->setEnabled(named);

    int pathState = 0;
    int pathKind = 0;
    int namedKind = 0;
    if (IsOneOf(DeviceConfigType, {2, 5})) {
        pathState = Path1State;
        pathKind = Path1Kind;
        namedKind = 1;
    } else if (DeviceConfigType == 3) {
        pathState = Path2State;
        pathKind = Path2Kind;
        namedKind = 3;
    } else {
        // With other device types the key check box and KeyTestAllowed stay as they were.
        return;
    }
    auto* key = Get<QCheckBox>("ChBoxKey");
    // With type 2, path state 0 and path kind 1 the key test is refused. Path state 1 permits it,
    // provided DeviceVariant is above 1.
    KeyTestAllowed = !((IsOneOf(pathState, {0, 2}) && pathKind == namedKind) || DeviceVariant <= 1);
    if (!KeyTestAllowed) {
        // Cleared as well as disabled, so that a tick made earlier does not remain in a box the
        // user can no longer change.
        key->setChecked(false);
    }
    key->setEnabled(KeyTestAllowed);
}

void TFrame_HlpDsk::ShowAreaRows(bool show) {
    // One index runs over all three arrays, so the buttons and device labels must be at least as
    // many as the line labels.
    for (std::size_t area = 0; area < AreaLineLabels.size(); ++area) {
        AreaLineLabels[area]->setVisible(show);
        UnblockButtons[area]->setVisible(show);
        AreaDeviceLabels[area]->setVisible(show);
    }
}

void TFrame_HlpDsk::ShowRemoteCfgLed() {
    const ConfigImage& image = host_.WorkingConfiguration();
    const int type = image.SystemTypeWords.ConfigType;
    // The configuration type decides which tables count, and some types use two: type 2 looks at
    // the ISDN and the IP table, and a right in either is enough.
    const bool rights = (IsOneOf(type, {4, 5, 6}) && AnyAccessRight(image.PstnRemoteTable)) ||
                        (IsOneOf(type, {0, 1, 2, 8}) && AnyAccessRight(image.IsdnRemoteTable)) ||
                        (IsOneOf(type, {2, 3, 5, 7, 9}) && AnyAccessRight(image.IpRemoteTable)) ||
                        (IsOneOf(type, {1, 3, 4, 10, 11}) && AnyAccessRight(image.GsmRemoteTable));
    // Picture 2 is the green LED, 1 the grey one. With RemoteAccessMode 0 the LED stays grey even
    // if rights are entered.
    SetLed(ImageRemoteCfg, host_.WorkingOptions().RemoteAccessMode != 0 && rights ? 2 : 1);
}

void TFrame_HlpDsk::ApplyAlarmBoxLayout() {
    for (const char* name : AlarmBoxHidden) {
        Component(name)->hide();
    }
    Component("ImageLedAusgeloest")
        ->move(Component("ImageLedLineTrouble")->x(), Component("ImageLedAusgeloest")->y());
    Component("Labelausgel")->move(Component("LabelLedLineTrouble")->x(), Component("Labelausgel")->y());
    QWidget* wayStatus = Component("ButtonHistWaySts");
    // Takes the place of ButtonEreignisSp, which the loop above has hidden.
    wayStatus->move(Component("ButtonEreignisSp")->pos());
    QWidget* history = Component("PanelHistButton");
    history->resize(history->width(), 100);
    Get<QLabel>("LabelLineTxt1")->setText(Get<QLabel>("LabelAlarmBox")->text());
    for (const TopMove& move : AlarmBoxMoves) {
        QWidget* widget = Component(move.name);
        widget->move(widget->x(), Component(move.to)->y() + move.offset);
    }
}

// Unchecking the box passes the keyboard focus to the text field; checking it keeps the focus on
// the box.
void TFrame_HlpDsk::CheckBox1Click() {
    auto* box = Get<QCheckBox>("CheckBox1");
    if (box->isChecked()) {
        box->setFocus();
    } else {
        RichEditHlpDsk->setFocus();
    }
}
