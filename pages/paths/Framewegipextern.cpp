/*
 * Edits one WAN interface in one of two variants fixed by Index: 0 works on IpPathBlock with
 * ports, DNS, NTP and PPPoE, 1 on IpLanBlock with fewer rows. The constructor creates the controls
 * for both variants, then hides the rows that do not apply and stacks the rest. Loading and
 * changes of function meet in CBoxTcpFctChange, which picks a layout, reapplies the DHCP switches
 * and tells the enclosing page. Storing tidies the entries and runs its checks before it writes to
 * the image; a refusal raises StoreError, which also stops the address transfers that follow.
 */
#include "pages/paths/Framewegipextern.h"

#include "model/ConfigImage.h"
#include "pages/paths/AddressTexts.h"
#include "pages/paths/Frameipadr.h"
#include "pages/paths/Framewegip.h"
#include "pages/paths/PathPageParts.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/ControlLists.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int FrameWidth = 400;
constexpr int PanelHeight = 517;
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 105;
constexpr int NtpLabelWidth = 190;
constexpr int FieldLeft = 117;
constexpr int ListWidth = 170;
constexpr int NumberWidth = 60;
constexpr int WidgetLeft = 4;
constexpr int FirstRowTop = 6;
constexpr int RowStep = 22;
// Closes the gap left by the nine rows hidden for PPPoE, 9 * 22 = 198 pixels. The NTP interval
// row, at 6 + 12 * 22 = 270, moves up to 70, about where the first hidden row stood at 72. A
// change to RowStep or to the row order calls for a new value here.
constexpr int PppoeRowShift = -200;
constexpr int PortLimit = 65535;
// The value of TcpActiv that means the second interface is on; LoadSecond and StoreSecond must
// agree on it.
constexpr int SecondInterfaceOn = 4;
// List positions, not stored codes. They hold because FillLists adds PPPoE last, so leaving it out
// does not shift the Ethernet item.
constexpr int PppoeItem = 2;
constexpr int EthernetItem = 1;
constexpr int DefaultNtpInterval = 1440;
constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t DefaultMask[4] = {255, 255, 255, 0};

// Four dotted numbers 0..255; any other text gives 0.0.0.0.
void ParseDottedAddress(const char* text, std::uint8_t (&address)[4]) {
    const QStringList parts = QString::fromLatin1(text).split('.');
    std::array<std::uint8_t, 4> octets{};
    for (int i = 0; i < 4 && parts.size() == 4; ++i) {
        bool number = false;
        const uint value = parts[i].toUInt(&number);
        if (!number || value > 255) {
            octets.fill(0);
            break;
        }
        octets[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    std::copy(octets.begin(), octets.end(), address);
}

// The inverse of ParseDottedAddress, used to put the NTP server back into the image as text.
QString DottedText(const std::uint8_t (&address)[4]) {
    return QString("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

QLabel* NewLabel(QWidget* parent, const QString& name) {
    auto* label = NewControl<QLabel>(parent, name);
    // The top of 0 is provisional here and in the helpers below; StackRows sets the real one.
    label->setGeometry(LabelLeft, 0, LabelWidth, 16);
    return label;
}

Edit* NewNumberEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = NewControl<Edit>(parent, name);
    edit->setGeometry(FieldLeft, 0, NumberWidth, 21);
    edit->setMaxLength(maxLength);
    return edit;
}

CheckBox* NewSwitch(QWidget* parent, const QString& name, int left, int width) {
    auto* box = NewControl<CheckBox>(parent, name);
    box->setGeometry(left, 0, width, 21);
    return box;
}

int SubType() {
    return MainForm->WorkingImage.SystemTypeWords.ConfigSubType;
}

} // namespace

// The order of the steps matters. ReadTexts decides which port rows are shown, and StackRows uses
// that. Handlers are attached before the page loads, and the alarm box settings come after it so
// that they override loaded values. The customer lock is last, since the handlers enable controls
// and would otherwise undo it.
TFrameIpExtern::TFrameIpExtern(QWidget* Owner, int Index)
    : PageFrame(Owner, "FrameWeg"), Index(Index), alarmBoxMode_(MainForm->Settings.AlarmBoxMode != 0) {
    resize(FrameWidth, PanelHeight + 3);
    CreateControls();
    CreateAddressWidgets();
    ReadTexts();
    FillLists();
    StackRows();
    WireHandlers();
    LoadPage();
    if (Index == 0 && alarmBoxMode_) {
        ForceAlarmBox();
    }
    SetTabOrder();
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
}

TFrameIpExtern::~TFrameIpExtern() {
    // Deleted here while NtpServerAddress, the member array given to the NTP widget, still exists.
    // Left to Qt, the widgets would go in the base class destructor, after this frame's members.
    for (TFrameIP_Adr* widget : AddressWidgets()) {
        delete widget;
    }
}

void TFrameIpExtern::CreateControls() {
    PanelTCP = NewControl<QFrame>(this, "PanelTCP");
    PanelTCP->setGeometry(0, 0, FrameWidth, PanelHeight);
    LabelTcpFct = NewLabel(PanelTCP, "LabelTcpFct");
    CBoxTcpFct = NewControl<ComboBox>(PanelTCP, "CBoxTcpFct");
    LabelLanMode = NewLabel(PanelTCP, "LabelLanMode");
    CBoxLanMode = NewControl<ComboBox>(PanelTCP, "CBoxLanMode");
    for (ComboBox* box : {CBoxTcpFct, CBoxLanMode}) {
        box->setGeometry(FieldLeft, 0, ListWidth, 21);
    }
    LabelPPP = NewControl<QLabel>(PanelTCP, "LabelPPP");
    LabelPPP->setGeometry(LabelLeft, 0, FrameWidth - 2 * LabelLeft, 16);
    LabelPPP->hide();
    ChBoxDhcpIP = NewSwitch(PanelTCP, "ChBoxDhcpIP", LabelLeft, FrameWidth - 2 * LabelLeft);
    LabelDHCPName = NewLabel(PanelTCP, "LabelDHCPName");
    EditDHCPName = NewControl<Edit>(PanelTCP, "EditDHCPName");
    EditDHCPName->setGeometry(FieldLeft, 0, ListWidth, 21);
    EditDHCPName->setMaxLength(Index == 0 ? 63 : 62);
    ChBoxDhcpDNS = NewSwitch(PanelTCP, "ChBoxDhcpDNS", LabelLeft, FrameWidth - 2 * LabelLeft);
    ChBoxDhcpNTP = NewSwitch(PanelTCP, "ChBoxDhcpNTP", LabelLeft, FrameWidth - 2 * LabelLeft);
    // The interval's label is longer than the others: its edit stands right of it.
    LabelNtpInterv = NewLabel(PanelTCP, "LabelNtpInterv");
    SetWidth(LabelNtpInterv, NtpLabelWidth);
    EditNtp = NewNumberEdit(PanelTCP, "EditNtp", 4);
    SetLeft(EditNtp, LabelLeft + NtpLabelWidth + 4);
    LabelSourcePort = NewLabel(PanelTCP, "LabelSourcePort");
    EditSourcePort = NewNumberEdit(PanelTCP, "EditSourcePort", 5);
    LabelRemotePort = NewLabel(PanelTCP, "LabelRemotePort");
    EditTcpRPort = NewNumberEdit(PanelTCP, "EditTcpRPort", 5);
    LabelRemotePGMA = NewLabel(PanelTCP, "LabelRemotePGMA");
    EditTcpGMARPort = NewNumberEdit(PanelTCP, "EditTcpGMARPort", 5);
    LabelRemotePSerial = NewLabel(PanelTCP, "LabelRemotePSerial");
    EditTcpSerialRPort = NewNumberEdit(PanelTCP, "EditTcpSerialRPort", 5);
    LabelFireWall = NewLabel(PanelTCP, "LabelFireWall");
    ChBoxFireWall = NewSwitch(PanelTCP, "ChBoxFireWall", FieldLeft, 40);
    LabelPing = NewLabel(PanelTCP, "LabelPing");
    ChBoxPing = NewSwitch(PanelTCP, "ChBoxPing", FieldLeft, 40);
    for (CheckBox* box : {ChBoxFireWall, ChBoxPing}) {
        box->setText("   ");
    }
    LabelALBox = NewLabel(PanelTCP, "LabelALBox");
    ButtonAlBox = NewControl<QPushButton>(PanelTCP, "ButtonAlBox");
    ButtonAlBox->setGeometry(FieldLeft, 0, 120, 23);
    ChBoxALBox = NewSwitch(PanelTCP, "ChBoxALBox", FieldLeft + 130, 20);
    // Hidden, but its state still counts: loading and its click handler use it to enable
    // ButtonAlBox.
    ChBoxALBox->hide();
    ButtonPortForW = NewControl<QPushButton>(PanelTCP, "ButtonPortForW");
    ButtonPortForW->setGeometry(LabelLeft, 0, 180, 23);
    ButtonPortForW->hide();
}

void TFrameIpExtern::CreateAddressWidgets() {
    const auto make = [this](const char* name, const char* key, std::uint8_t* address,
                             const std::int32_t* defaults, const char* error) {
        auto* widget = new TFrameIP_Adr(PanelTCP, "FrameWeg", key, address, defaults,
                                        MainForm->Texts.AllgText(error), nullptr, 0, false, false);
        widget->setObjectName(name);
        widget->move(WidgetLeft, 0);
        return widget;
    };
    // The second interface has no DNS or NTP widgets. Code that touches those must first test
    // Index or go through AddressWidgets, which leaves out null pointers.
    if (Index == 1) {
        IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
        FrameOwnAdr = make("FrameOwnAdr", "LabelTCPAdr", lan.LanAddress, NoAddress, "MsgIPAdrError");
        FrameSubAdr = make("FrameSubAdr", "LabelSubNetMask", lan.LanMask, DefaultMask, "MsgIPSubNError");
        FrameGate1Adr = make("FrameGate1Adr", "LabelGateway1", lan.LanAddress3, NoAddress, "MsgIPGatewError");
        return;
    }
    IpPathBlock& wan = MainForm->WorkingImage.IpPathBlock;
    FrameOwnAdr = make("FrameOwnAdr", "LabelTCPAdr", wan.WanAddress1, NoAddress, "MsgIPAdrError");
    FrameSubAdr = make("FrameSubAdr", "LabelSubNetMask", wan.WanAddress2, DefaultMask, "MsgIPSubNError");
    FrameGate1Adr = make("FrameGate1Adr", "LabelGateway1", wan.WanAddress3, NoAddress, "MsgIPGatewError");
    FrameDns1Adr = make("FrameDns1Adr", "LabelDns1", wan.WanAddress5, NoAddress, "MsgIPAdrError");
    FrameDns2Adr = make("FrameDns2Adr", "LabelDns2", wan.WanAddress6, NoAddress, "MsgIPAdrError");
    // The image keeps the NTP server as text while the widget works on four octets, so a member
    // array stands between them. It is filled before the widget is built on it.
    ParseDottedAddress(wan.NtpServer, NtpServerAddress);
    FrameNtpAdr = make("FrameNtpAdr", "LabelNtpServ", NtpServerAddress, NoAddress, "MsgIPGatewError");
}

std::vector<TFrameIP_Adr*> TFrameIpExtern::AddressWidgets() const {
    std::vector<TFrameIP_Adr*> widgets;
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameGate1Adr, FrameNtpAdr, FrameDns1Adr, FrameDns2Adr}) {
        if (widget != nullptr) {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

void TFrameIpExtern::ReadTexts() {
    // These labels use their object name as the text key, so renaming a control also changes which
    // text it looks up.
    for (QLabel* label : {LabelDHCPName, LabelRemotePort, LabelRemotePSerial, LabelNtpInterv, LabelPPP,
                          LabelSourcePort, LabelLanMode}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    LabelTcpFct->setText(Text("LabelTCPActiv"));
    for (CheckBox* box : {ChBoxDhcpIP, ChBoxDhcpDNS, ChBoxDhcpNTP}) {
        box->setText(Text(box->objectName().toStdString()));
    }
    LabelFireWall->setText(Text("ChBoxFireWall"));
    LabelPing->setText(Text("ChBoxPing"));
    ButtonPortForW->setText(Text("ButtonPortForW"));
    LabelALBox->setText(Text("LabelAlarmbox"));
    ButtonAlBox->setText(Text("ButtonAlarmbox"));
    ApplyPanelRemotePortRule();
    const SystemSettings& settings = MainForm->WorkingImage.SystemSettings;
    // One serial interface with function 4 among the three is enough to show the serial port row,
    // and then on the first WAN interface alone.
    serialPortShown_ = Index == 0 && (settings.Com2Function == 4 || settings.Com3Function == 4 ||
                                      settings.Com4Function == 4);
    const bool alarmBoxRow = Index == 0 && alarmBoxMode_;
    ShowControls({ButtonAlBox, LabelALBox}, alarmBoxRow);
}

void TFrameIpExtern::ApplyPanelRemotePortRule() {
    const ConfigImage& image = MainForm->WorkingImage;
    const int abi = image.SystemFlagsTail.PanelInterface;
    const int vds = image.SystemTypeWords.GmaVariant;
    const int panel = image.SystemTypeWords.PanelVariant;
    // The first match wins: with both PanelInterface and GmaVariant set, the label is the one for
    // PanelInterface. With none of the four cases the label gets no text.
    const char* key = abi != 0 ? "LabelRemotePAbi"
                      : vds != 0 ? "LabelRemotePGMA"
                      : panel == 2 ? "LabelRemotePGMADaitem"
                      : panel == 1 ? "LabelRemotePGMAHager"
                                   : nullptr;
    if (key != nullptr) {
        LabelRemotePGMA->setText(Text(key));
    }
    // Not the same condition as the label choice: panel variant 1 picks a label, yet does not by
    // itself show the row.
    panelPortShown_ = Index == 0 && (abi != 0 || vds != 0 || panel == 2);
}

void TFrameIpExtern::FillLists() {
    QStringList functions{Text("FrameWegIpIntern", "WegDisabled"), Text("FctEth")};
    // PPPoE is offered neither with two WAN interfaces nor in alarm box mode, which forces
    // Ethernet.
    if (SubType() != 5 && !alarmBoxMode_) {
        functions << Text("FctPPPoE");
    }
    CBoxTcpFct->SetItems(functions);
    CBoxTcpFct->SetItemIndex(Index == 1 ? 0 : EthernetItem);
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    if (Index == 0 && (type == 3 || type == 7 || type == 9)) {
        // Type 7 takes its name from the second entry of the target table, types 3 and 9 from the
        // first. An empty name shows as dashes.
        const QString name = FieldText(MainForm->WorkingImage.PppTargetTable[type == 7 ? 1 : 0].Name);
        LabelPPP->setText(LabelPPP->text() + (name.isEmpty() ? " ----" : " " + name));
    }
    CBoxLanMode->SetItems({Text("LanModeAuto"), Text("LanMode10HD"), Text("LanMode10FD"), Text("LanMode100HD"),
                           Text("LanMode100FD")});
    CBoxLanMode->SetItemIndex(0);
}

void TFrameIpExtern::StackRows() {
    const bool first = Index == 0;
    const auto widget = [](TFrameIP_Adr* w) { return std::vector<QWidget*>{w}; };
    // Each entry pairs a row with whether it is shown; a true inside the row marks it as one that
    // moves up for PPPoE. For the second interface the DNS and NTP rows get an empty control list,
    // because those widgets do not exist and the loop that hides a row calls each control in it.
    const std::vector<std::pair<Row, bool>> stack{
        {{{LabelTcpFct, CBoxTcpFct}}, true},
        {{{LabelLanMode, CBoxLanMode}}, true},
        {{{LabelPPP}}, first},
        {{{ChBoxDhcpIP}}, true},
        {{{LabelDHCPName, EditDHCPName}}, true},
        {{widget(FrameOwnAdr)}, true},
        {{widget(FrameSubAdr)}, true},
        {{widget(FrameGate1Adr)}, true},
        {{{ChBoxDhcpDNS}}, first},
        {{first ? widget(FrameDns1Adr) : std::vector<QWidget*>{}}, first},
        {{first ? widget(FrameDns2Adr) : std::vector<QWidget*>{}}, first},
        {{{ChBoxDhcpNTP}}, first},
        {{{LabelNtpInterv, EditNtp}, true}, first},
        {{first ? widget(FrameNtpAdr) : std::vector<QWidget*>{}, true}, first},
        {{{LabelSourcePort, EditSourcePort}, true}, first},
        {{{LabelRemotePort, EditTcpRPort}, true}, first},
        {{{LabelRemotePGMA, EditTcpGMARPort}, true}, panelPortShown_},
        {{{LabelRemotePSerial, EditTcpSerialRPort}, true}, serialPortShown_},
        {{{LabelFireWall, ChBoxFireWall}, true}, true},
        {{{LabelPing, ChBoxPing}, true}, true},
        {{{LabelALBox, ButtonAlBox, ChBoxALBox}, true}, first && alarmBoxMode_},
        {{{ButtonPortForW}, true}, first},
    };
    int top = FirstRowTop;
    for (const auto& [row, shown] : stack) {
        // A hidden row takes up no height, so the next shown row closes up. With the first three
        // rows shown, their tops are 6, 28 and 50.
        if (!shown) {
            for (QWidget* control : row.Controls) {
                control->hide();
            }
            continue;
        }
        for (QWidget* control : row.Controls) {
            // Labels sit 3 pixels lower to line up with the text of the field beside them.
            // LabelPPP has a row to itself and needs no shift.
            SetTop(control, qobject_cast<QLabel*>(control) != nullptr && control != LabelPPP ? top + 3 : top);
            if (row.Moves) {
                // One position per control, in the same order as rows_ and its controls. MoveRows
                // walks both lists in step, so nothing may be added to one without the other.
                movedHome_.push_back(control->pos());
            }
        }
        if (row.Moves) {
            rows_.push_back(row);
        }
        top += RowStep;
    }
}

void TFrameIpExtern::WireHandlers() {
    // Attached after FillLists, so choosing the initial items there runs no handler. The LAN mode
    // list shares the function list's handler and thus causes a full new layout too.
    CBoxTcpFct->OnChange = CBoxLanMode->OnChange = [this](QWidget*) { CBoxTcpFctChange(); };
    ChBoxDhcpIP->OnClick = [this](QWidget*) { ChBoxDhcpIPClick(); };
    ChBoxDhcpNTP->OnClick = [this](QWidget*) { ChBoxDhcpNTPClick(); };
    ChBoxDhcpDNS->OnClick = [this](QWidget*) { ChBoxDhcpDNSClick(); };
    ChBoxALBox->OnClick = [this](QWidget*) { ChBoxALBoxClick(); };
    // Serves text edits and switches alike: all of them mark the page as changed, while the number
    // check applies to the number edits alone.
    const auto normalize = [this](QWidget* sender) { NormalizeNumberEdit(sender); };
    EditDHCPName->OnChange = normalize;
    ChBoxFireWall->OnClick = ChBoxPing->OnClick = normalize;
    for (Edit* edit : NumberEdits()) {
        edit->OnChange = normalize;
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    Global_Fkt::InstallKeyFilter(EditDHCPName, Global_Fkt::KeyFilter::HostName);
    Events(EditDHCPName).OnExit = [this](QWidget*) { RunExitValidators(); };
    QObject::connect(ButtonAlBox, &QPushButton::clicked, this, [this] { ButtonAlBoxClick(); });
    QObject::connect(ButtonPortForW, &QPushButton::clicked, this, [this] { ButtonPortForWClick(); });
}

void TFrameIpExtern::SetTabOrder() {
    std::vector<QWidget*> order{CBoxTcpFct, CBoxLanMode, ChBoxDhcpIP, EditDHCPName, FrameOwnAdr, FrameSubAdr,
                                FrameGate1Adr};
    if (Index == 0) {
        order.insert(order.end(), {ChBoxDhcpDNS, FrameDns1Adr, FrameDns2Adr});
    }
    order.insert(order.end(), {EditSourcePort, EditTcpRPort, EditTcpGMARPort, EditTcpSerialRPort, ChBoxFireWall,
                               ChBoxPing});
    if (Index == 0) {
        order.insert(order.end(), {ChBoxDhcpNTP, EditNtp, FrameNtpAdr});
    }
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        auto* widget = dynamic_cast<TFrameIP_Adr*>(control);
        // An address widget is entered at its first octet and left from its fourth, so that Tab
        // passes through all four.
        QWidget* entry = widget != nullptr ? widget->EditAdr[0] : control;
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, entry);
        }
        previous = widget != nullptr ? widget->EditAdr[3] : control;
    }
}

// Fixes the first interface to Ethernet for alarm box mode, in the controls and in the image, and
// locks the function list. TcpFctActive 1 with TcpFct 0 is the pair that LoadFirst shows as item
// 1.
void TFrameIpExtern::ForceAlarmBox() {
    CBoxTcpFct->SetItemIndex(EthernetItem);
    IpPathBlock& wan = MainForm->WorkingImage.IpPathBlock;
    wan.TcpFctActive = 1;
    wan.TcpFct = 0;
    CBoxTcpFct->setEnabled(false);
    CBoxTcpFctChange();
    AlarmBoxBlock& box = MainForm->WorkingImage.AlarmBoxBlock;
    // A port already configured is kept; the one from the settings fills in for 0.
    if (box.AlarmBoxPort == 0) {
        box.AlarmBoxPort = MainForm->Settings.AlarmBoxPort;
    }
    ChBoxALBox->SetChecked(true);
    ChBoxALBox->setEnabled(false);
    // The row is hidden, so its port is set to 0, a value that CheckPorts leaves out of its
    // comparison for duplicates.
    EditTcpRPort->setText("0");
    ShowControls({LabelRemotePort, EditTcpRPort}, false);
    // Needed because the layout call above ran before the alarm box port was filled in, and it
    // disables the button while that port is 0.
    ButtonAlBox->setEnabled(true);
    // Stores the forced state now, so that the image matches the locked controls even if the user
    // changes nothing.
    TransferData(1);
}

void TFrameIpExtern::SetPageEnabled(bool flag) {
    // The containers must stay enabled, as a disabled Qt parent disables everything inside it. The
    // two buttons stay usable on a locked page so that their dialogs can still be opened.
    EnableControls({this, PanelTCP, ButtonPortForW, ButtonAlBox}, true);
    EnableControls({ChBoxFireWall, ChBoxPing, ChBoxDhcpIP, ChBoxDhcpNTP, ChBoxDhcpDNS, EditDHCPName, EditNtp,
                CBoxTcpFct, CBoxLanMode},
               flag);
    for (Edit* edit : PortEdits()) {
        edit->setEnabled(flag);
    }
    for (TFrameIP_Adr* widget : AddressWidgets()) {
        widget->setEnabled(flag);
    }
}

void TFrameIpExtern::RunExitValidators() {
    // An empty name is allowed and skips the check of its first character.
    if (!EditDHCPName->text().isEmpty()) {
        MainForm->GlobalFkt->CheckFirstCharLetter(EditDHCPName);
    }
}

bool TFrameIpExtern::FunctionOn() const {
    return CBoxTcpFct->ItemIndex() != 0;
}

bool TFrameIpExtern::PppoeChosen() const {
    return Index == 0 && CBoxTcpFct->ItemIndex() == PppoeItem;
}

std::array<Edit*, 4> TFrameIpExtern::PortEdits() const {
    return {EditSourcePort, EditTcpRPort, EditTcpGMARPort, EditTcpSerialRPort};
}

std::array<Edit*, 5> TFrameIpExtern::NumberEdits() const {
    return {EditTcpRPort, EditTcpGMARPort, EditTcpSerialRPort, EditNtp, EditSourcePort};
}

void TFrameIpExtern::LoadData() {
    if (Index == 0) {
        LoadFirst();
    } else {
        LoadSecond();
    }
    // Which controls are enabled or shown depends on the values just loaded, so the change handler
    // is run once they are all in place.
    CBoxTcpFctChange();
    // Comes after the handler on purpose: the Ethernet layout sets this button too, and after a
    // load the hidden box has the final say.
    ButtonAlBox->setEnabled(ChBoxALBox->Checked());
}

void TFrameIpExtern::LoadFirst() {
    const IpPathBlock& wan = MainForm->WorkingImage.IpPathBlock;
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameGate1Adr, FrameDns1Adr, FrameDns2Adr}) {
        widget->TransferData(0);
    }
    // The NTP widget reads the member array and not the image, so the text has to be parsed again
    // before the transfer.
    ParseDottedAddress(wan.NtpServer, NtpServerAddress);
    FrameNtpAdr->TransferData(0);
    // Inactive is item 0; otherwise the code is moved up by one, so TcpFct 0 selects Ethernet
    // (item 1) and 1 selects PPPoE (item 2).
    CBoxTcpFct->SetItemIndex(wan.TcpFctActive == 0 ? 0 : 1 + wan.TcpFct);
    CBoxLanMode->SetItemIndex(wan.LanModeWan);
    ChBoxDhcpIP->SetChecked(wan.DhcpIp != 0);
    ChBoxDhcpNTP->SetChecked(wan.DhcpNtp != 0);
    ChBoxDhcpDNS->SetChecked(wan.DhcpDns != 0);
    ChBoxFireWall->SetChecked(wan.FireWall != 0);
    ChBoxPing->SetChecked(wan.Ping != 0);
    EditTcpRPort->setText(QString::number(wan.TcpRPort));
    EditTcpGMARPort->setText(QString::number(wan.TcpGmaRPort));
    EditTcpSerialRPort->setText(QString::number(wan.TcpSerialRPort));
    EditNtp->setText(QString::number(wan.NtpInterval));
    EditSourcePort->setText(QString::number(wan.SourcePort));
    EditDHCPName->setText(FieldText(wan.DhcpName));
}

void TFrameIpExtern::LoadSecond() {
    const IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameGate1Adr}) {
        widget->TransferData(0);
    }
    // Any other value of TcpActiv leaves the selection in the list as it was.
    if (lan.TcpActiv == 0 || lan.TcpActiv == SecondInterfaceOn) {
        CBoxTcpFct->SetItemIndex(lan.TcpActiv == 0 ? 0 : EthernetItem);
    }
    CBoxLanMode->SetItemIndex(lan.LanMode);
    ChBoxDhcpIP->SetChecked(lan.LanNameOn != 0);
    ChBoxFireWall->SetChecked(lan.FireWall != 0);
    ChBoxPing->SetChecked(lan.Ping != 0);
    EditDHCPName->setText(FieldText(lan.LanName));
}

void TFrameIpExtern::StoreData() {
    if (Index == 0) {
        StoreFirst();
    } else {
        StoreSecond();
    }
}

void TFrameIpExtern::StoreFirst() {
    const bool on = FunctionOn();
    // Four empty octets would not count as "0" in CheckNtpInterval and would pass for a server
    // that is set. Writing zeros makes an empty server equal to 0.0.0.0.
    if (on && !FrameNtpAdr->isHidden() && AllOctetsAre(*FrameNtpAdr, "")) {
        for (Edit* edit : FrameNtpAdr->EditAdr) {
            edit->setText("0");
        }
    }
    // The three checks return before anything is written to the image, so a refusal by them leaves
    // the stored interface as it was.
    if (!CheckNtpInterval()) {
        return;
    }
    for (Edit* edit : PortEdits()) {
        // Empty edits become "0", so the checks and the user see the same number that will be
        // stored.
        edit->setText(QString::number(NumberOrZero(edit->text())));
    }
    if (on && !CheckPorts()) {
        return;
    }
    if (!CheckMaskAndGateway(on)) {
        return;
    }
    IpPathBlock& wan = MainForm->WorkingImage.IpPathBlock;
    StoreWidget(FrameOwnAdr);
    StoreWidget(FrameSubAdr);
    StoreWidget(FrameGate1Adr);
    if (!FrameNtpAdr->isHidden() && !MainForm->StoreError) {
        FrameNtpAdr->TransferData(1);
        // The transfer fills the member array; it goes into the image as text if the widget
        // accepted the entry. Otherwise the former server text stays.
        if (!MainForm->StoreError) {
            SetFieldText(wan.NtpServer, DottedText(NtpServerAddress));
        }
    }
    StoreWidget(FrameDns1Adr);
    StoreWidget(FrameDns2Adr);

    const int item = CBoxTcpFct->ItemIndex();
    wan.TcpFctActive = on ? 1 : 0;
    // The list position is translated through FunctionCodes. Item 0 and positions outside the
    // table give code 0, which does no harm when the function is off because TcpFctActive records
    // that.
    wan.TcpFct = item > 0 && item < static_cast<int>(FunctionCodes.size()) ? FunctionCodes[item] : 0;
    // Must follow the assignment, since it passes on the function code just stored.
    MainForm->GlobalFkt->UpdateTargetAvailability(wan.TcpFct);
    wan.LanModeWan = CBoxLanMode->ItemIndex();
    wan.DhcpIp = ChBoxDhcpIP->Checked() ? 1 : 0;
    wan.DhcpNtp = ChBoxDhcpNTP->Checked() ? 1 : 0;
    wan.DhcpDns = ChBoxDhcpDNS->Checked() ? 1 : 0;
    wan.FireWall = ChBoxFireWall->Checked() ? 1 : 0;
    wan.Ping = ChBoxPing->Checked() ? 1 : 0;
    wan.TcpRPort = NumberOrZero(EditTcpRPort->text());
    wan.SourcePort = NumberOrZero(EditSourcePort->text());
    wan.TcpGmaRPort = NumberOrZero(EditTcpGMARPort->text());
    wan.TcpSerialRPort = NumberOrZero(EditTcpSerialRPort->text());
    wan.NtpInterval = NumberOrZero(EditNtp->text());
    SetFieldText(wan.DhcpName, EditDHCPName->text());
}

bool TFrameIpExtern::CheckNtpInterval() {
    // A server counts as set when an address is entered or when it is to come from DHCP; in both
    // cases an interval of 0 calls for a question.
    const bool serverSet = !AllOctetsAre(*FrameNtpAdr, "0") || ChBoxDhcpNTP->Checked();
    if (!serverSet || NumberOrZero(EditNtp->text()) != 0 || !FunctionOn()) {
        return true;
    }
    const MsgResult answer = Dialogs::Message(this, MainForm->Texts.AllgText("MsgNtpIntvError"), QString(),
                                              MsgButtons::YesNo, MsgIcon::Question);
    // Yes puts 1440 into the edit and lets the store go on; any other answer raises StoreError, so
    // the user can enter an interval.
    if (answer != MsgResult::Yes) {
        MainForm->StoreError = true;
        return false;
    }
    EditNtp->setText(QString::number(DefaultNtpInterval));
    return true;
}

bool TFrameIpExtern::CheckPorts() {
    const auto& texts = MainForm->Texts;
    // The source port is tested first to give it a message of its own; the loop below covers it
    // again along with the other ports.
    if (NumberOrZero(EditSourcePort->text()) > PortLimit) {
        return Refuse(texts.AllgText("MsgIPSourceError"));
    }
    const std::array<Edit*, 4> ports = PortEdits();
    if (std::any_of(ports.begin(), ports.end(),
                    [](const Edit* edit) { return NumberOrZero(edit->text()) > PortLimit; })) {
        return Refuse(texts.AllgText("MsgIPPortError"));
    }
    for (std::size_t a = 0; a < ports.size(); ++a) {
        for (std::size_t b = a + 1; b < ports.size(); ++b) {
            const int port = NumberOrZero(ports[a]->text());
            // Compares each pair once. Two shown edits that both hold 10001 are refused, while two
            // zeros pass because 0 means no port. isHidden looks at the control's own state, so
            // the result does not depend on whether the page is on screen.
            if (!ports[a]->isHidden() && !ports[b]->isHidden() && port > 0 &&
                port == NumberOrZero(ports[b]->text())) {
                return Refuse(texts.AllgText("MsgPortError"));
            }
        }
    }
    return true;
}

// The first interface checks only while it is on; the second always.
bool TFrameIpExtern::CheckMaskAndGateway(bool on) {
    if (!on) {
        return true;
    }
    const Global_Fkt::OctetTexts mask = OctetTextsOf(*FrameSubAdr);
    // The mask is checked before the gateway because the network comparison relies on it. A hidden
    // mask or gateway row, as with PPPoE, is not checked.
    if (!FrameSubAdr->isHidden() && !Global_Fkt::IsValidNetmask(mask)) {
        return Refuse(MainForm->Texts.AllgText("MsgIpSubError"));
    }
    const Global_Fkt::OctetTexts gateway = OctetTextsOf(*FrameGate1Adr);
    const bool gatewaySet = std::any_of(gateway.begin(), gateway.end(),
                                        [](const QString& octet) { return NumberOrZero(octet) != 0; });
    if (!FrameGate1Adr->isHidden() && gatewaySet &&
        !Global_Fkt::IsSameNetwork(OctetTextsOf(*FrameOwnAdr), mask, gateway)) {
        return Refuse(MainForm->Texts.AllgText("MsgIpCfgError"));
    }
    return true;
}

// Hidden widgets are skipped, so their addresses in the image survive a store made while PPPoE
// hides the rows. After a failure no further address is transferred, which keeps it to the first
// refusal.
void TFrameIpExtern::StoreWidget(TFrameIP_Adr* widget) {
    if (!widget->isHidden() && !MainForm->StoreError) {
        widget->TransferData(1);
    }
}

void TFrameIpExtern::StoreSecond() {
    if (!CheckMaskAndGateway(true)) {
        return;
    }
    StoreWidget(FrameOwnAdr);
    StoreWidget(FrameSubAdr);
    StoreWidget(FrameGate1Adr);
    IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
    // Off is stored as 0 and on as 4, the two values LoadSecond turns back into list items.
    lan.TcpActiv = FunctionOn() ? SecondInterfaceOn : 0;
    lan.LanNameOn = ChBoxDhcpIP->Checked() ? 1 : 0;
    lan.LanMode = CBoxLanMode->ItemIndex();
    lan.FireWall = ChBoxFireWall->Checked() ? 1 : 0;
    lan.Ping = ChBoxPing->Checked() ? 1 : 0;
    SetFieldText(lan.LanName, EditDHCPName->text());
}

// The central step after a load or a change of function or LAN mode: choose the layout, narrow it
// by the DHCP switches, then inform the page.
void TFrameIpExtern::CBoxTcpFctChange() {
    MarkModified();
    const bool on = FunctionOn();
    if (Index == 1) {
        ApplySecondEnabling(on);
    } else if (SubType() == 4 || PppoeChosen()) {
        ApplyPppoeLayout(on, PppoeChosen());
    } else {
        ApplyEthernetLayout(on);
    }
    if (on) {
        // The layouts enable address fields as a block, so the switches are applied again to make
        // the DHCP-supplied ones read-only. The IP switch goes first because it can clear the
        // other two.
        ChBoxDhcpIPClick();
        ChBoxDhcpDNSClick();
        ChBoxDhcpNTPClick();
    }
    // The page may not be registered, for instance while it is being destroyed. With sub-type 5
    // the right side is a second WAN interface, so there is no LAN to couple.
    if (MainForm->IpPage != nullptr) {
        MainForm->IpPage->UpdatePortForwardButton();
        if (SubType() != 5) {
            MainForm->IpPage->CoupleLanToWan();
        }
    }
}

void TFrameIpExtern::ApplySecondEnabling(bool on) {
    LabelPPP->hide();
    // Works on the edits and the label of each widget instead of the widget as a whole, as the
    // Ethernet layout does too.
    for (TFrameIP_Adr* widget : AddressWidgets()) {
        widget->SetEditsEnabled(on);
        widget->LabelAdr->setEnabled(on);
    }
    EnableControls({LabelDHCPName, EditDHCPName, LabelLanMode, CBoxLanMode, ChBoxDhcpIP, LabelFireWall, ChBoxFireWall,
                LabelPing, ChBoxPing},
               on);
}

void TFrameIpExtern::ApplyPppoeLayout(bool on, bool pppoe) {
    LabelPPP->setVisible(on);
    EnableControls({LabelLanMode, CBoxLanMode}, false);
    CBoxLanMode->SetItemIndex(0);
    ShowControls({LabelALBox, ButtonAlBox}, false);
    // These rows go when the function is on and come back when it is off, which can happen here
    // for sub-type 4.
    ShowControls({ChBoxDhcpIP, FrameOwnAdr, FrameSubAdr, FrameGate1Adr, ChBoxDhcpNTP, ChBoxDhcpDNS, LabelDHCPName,
                EditDHCPName},
               !on);
    EnableControls({LabelFireWall, ChBoxFireWall, LabelPing, ChBoxPing, LabelNtpInterv, EditNtp, FrameNtpAdr->LabelAdr,
                FrameDns1Adr->LabelAdr, FrameDns2Adr->LabelAdr},
               on);
    for (Edit* edit : PortEdits()) {
        edit->setEnabled(on);
    }
    EnableControls({LabelSourcePort, LabelRemotePort, LabelRemotePGMA, LabelRemotePSerial}, on);
    // The DNS rows stay visible for sub-type 4 and give way just for PPPoE, when the rows below
    // move up over their place.
    ShowControls({FrameDns1Adr, FrameDns2Adr}, !pppoe);
    MoveRows(pppoe ? PppoeRowShift : 0);
    if (pppoe) {
        // Both switches are hidden now. Clearing them makes the store write 0 and lets the click
        // handlers that follow open the NTP server for manual entry.
        ChBoxDhcpNTP->SetChecked(false);
        ChBoxDhcpDNS->SetChecked(false);
        // Overrides the setVisible above: the label shows for sub-type 4 without PPPoE, while with
        // PPPoE the page has its own PPP frame.
        LabelPPP->hide();
    }
}

void TFrameIpExtern::ApplyEthernetLayout(bool on) {
    // Undoes whatever the PPPoE layout did, moved rows as well as hidden ones, so that switching
    // between the functions in any order ends in the same picture.
    MoveRows(0);
    ShowControls({ChBoxDhcpIP, ChBoxDhcpNTP, ChBoxDhcpDNS, LabelDHCPName, EditDHCPName}, true);
    for (TFrameIP_Adr* widget : AddressWidgets()) {
        widget->show();
        widget->SetEditsEnabled(on);
        widget->LabelAdr->setEnabled(on);
    }
    LabelPPP->hide();
    EnableControls({LabelLanMode, CBoxLanMode}, on);
    if (alarmBoxMode_) {
        ShowControls({LabelALBox, ButtonAlBox}, true);
        LabelALBox->setEnabled(on);
        // The button needs an active interface and a port for the alarm box.
        ButtonAlBox->setEnabled(on && MainForm->WorkingImage.AlarmBoxBlock.AlarmBoxPort != 0);
    }
    EnableControls({ChBoxDhcpIP, ChBoxDhcpNTP, ChBoxDhcpDNS, LabelDHCPName, EditDHCPName, LabelNtpInterv, EditNtp,
                LabelSourcePort, LabelRemotePort, LabelRemotePGMA, LabelRemotePSerial, LabelFireWall, ChBoxFireWall,
                LabelPing, ChBoxPing},
               on);
    for (Edit* edit : PortEdits()) {
        edit->setEnabled(on);
    }
}

void TFrameIpExtern::MoveRows(int offset) {
    std::size_t home = 0;
    for (const Row& row : rows_) {
        for (QWidget* control : row.Controls) {
            // Works from the home position and not from the present one, so repeated calls do not
            // add up: a row at home on 270 stands at 70 after one call with -200 and after two.
            const QPoint at = movedHome_[home++];
            control->move(at.x(), at.y() + offset);
        }
    }
}

void TFrameIpExtern::ChBoxDhcpIPClick() {
    MarkModified();
    const bool checked = ChBoxDhcpIP->Checked();
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameGate1Adr}) {
        // With DHCP on, the address, mask and gateway come from the server and cannot be typed.
        widget->SetEditable(!checked);
    }
    if (Index == 0) {
        if (!checked) {
            // DNS and NTP by DHCP depend on the address coming from DHCP, so both switches are
            // cleared and then disabled along with it.
            ChBoxDhcpNTP->SetChecked(false);
            ChBoxDhcpDNS->SetChecked(false);
        } else {
            // DHCP for the address does not imply DHCP for NTP or DNS: a switch left off keeps its
            // fields open for manual entry.
            if (!ChBoxDhcpNTP->Checked()) {
                FrameNtpAdr->SetEditable(true);
            }
            if (!ChBoxDhcpDNS->Checked()) {
                FrameDns1Adr->SetEditable(true);
                FrameDns2Adr->SetEditable(true);
            }
        }
        EnableControls({ChBoxDhcpNTP, ChBoxDhcpDNS}, checked);
    }
    EnableControls({LabelDHCPName, EditDHCPName}, checked);
}

void TFrameIpExtern::ChBoxDhcpNTPClick() {
    MarkModified();
    // While the function is off the layout has disabled the fields, and a change here must not
    // open them again. The second interface has no NTP widget at all. The DNS handler below
    // follows the same rule.
    if (Index == 0 && FunctionOn()) {
        FrameNtpAdr->SetEditable(!ChBoxDhcpNTP->Checked());
    }
}

void TFrameIpExtern::ChBoxDhcpDNSClick() {
    MarkModified();
    if (Index == 0 && FunctionOn()) {
        FrameDns1Adr->SetEditable(!ChBoxDhcpDNS->Checked());
        FrameDns2Adr->SetEditable(!ChBoxDhcpDNS->Checked());
    }
}

void TFrameIpExtern::ChBoxALBoxClick() {
    ButtonAlBox->setEnabled(ChBoxALBox->Checked());
    MarkModified();
}

void TFrameIpExtern::NormalizeNumberEdit(QWidget* sender) {
    MarkModified();
    const std::array<Edit*, 5> edits = NumberEdits();
    auto* edit = dynamic_cast<Edit*>(sender);
    // Text that is not a number is cleared as a whole, not trimmed. Senders outside the number
    // edits, such as the host name or the switches, just mark the page as changed.
    if (edit != nullptr && std::find(edits.begin(), edits.end(), edit) != edits.end() && !IsNumberText(edit->text())) {
        edit->clear();
    }
}

void TFrameIpExtern::ButtonAlBoxClick() {
    OpenHostDialog("3");
}

void TFrameIpExtern::ButtonPortForWClick() {
    OpenHostDialog("1");
}

void TFrameIpExtern::OpenHostDialog(const QString& kind) {
    HostDialog = new TFormNeutral(this, kind);
    // Runs the dialog modally, so this call returns after it closes. The member points to the
    // dialog just for that time and is reset once it is deleted.
    HostDialog->exec();
    delete HostDialog;
    HostDialog = nullptr;
}
