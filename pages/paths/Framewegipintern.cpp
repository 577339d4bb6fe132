/*
 * Edits the LAN block of the working image: interface function, link mode, own address and mask,
 * flags and a periodic link check. The constructor builds the controls, fills in texts, connects
 * handlers and only then loads, because the handler of the function list sets what is enabled and
 * shown for the loaded values. CBoxTCPActivChange is that central handler; loading, a user's
 * choice and alarm box mode all end in it. Storing goes the other way: checks first, then the
 * address widgets, then the plain fields, stopping at the first refusal.
 */
#include "pages/paths/Framewegipintern.h"

#include "model/ConfigImage.h"
#include "pages/paths/AddressTexts.h"
#include "pages/paths/Frameipadr.h"
#include "pages/paths/Framewegip.h"
#include "pages/paths/PathPageParts.h"
#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/ControlLists.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int FrameWidth = 400;
constexpr int PanelHeight = 517;
constexpr int LabelLeft = 11;
constexpr int LabelWidth = 105;
constexpr int FieldLeft = 120;
constexpr int ListWidth = 170;
constexpr int WidgetLeft = 7;
constexpr int GroupTop = 210;
constexpr int GroupHeight = 120;
constexpr int CheckAddressLeft = 4;
constexpr int CheckAddressTop = 90;
// These three are results of FunctionCode(), not list positions; the list has only positions 0 to
// 3.
constexpr int SwitchCode = 5;
constexpr int RouterCode = 2;
constexpr int VpnCode = 3;
// Highest seconds value of the check interval; the minutes field has no such limit.
constexpr int SecondsLimit = 59;
// Position of the LAN fault in the EventEnabled arrays of the message tables.
constexpr int LanFaultEvent = 2;
constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t DefaultMask[4] = {255, 255, 255, 0};

// The 3 pixels centre the 16 pixel label on a 21 pixel field given the same top: for top 6 the
// label spans 9 to 25, the field 6 to 27.
QLabel* NewLabel(QWidget* parent, const QString& name, int left, int top, int width = LabelWidth) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

// The width follows the digit count: 3 digits give 32 pixels, 2 digits give 24.
Edit* NewNumberEdit(QWidget* parent, const QString& name, int left, int top, int maxLength) {
    auto* edit = NewControl<Edit>(parent, name);
    edit->setGeometry(left, top, 8 + 8 * maxLength, 21);
    edit->setMaxLength(maxLength);
    return edit;
}

// An empty interval field counts as zero, just as IntervalEditExit turns an empty field into "0".
bool ZeroOrEmpty(const QString& text) {
    return text.isEmpty() || text == "0";
}

} // namespace

// MainForm must already hold the working image, texts and settings, since building the page reads
// all three.
TFrameIpIntern::TFrameIpIntern(QWidget* owner) : PageFrame(owner, "FrameWegIpIntern") {
    resize(FrameWidth, PanelHeight + 3);
    CreateControls();
    CreateAddressWidgets();
    ShowControls({ChBoxFireWall, ChBoxPing, ChBoxPassThrough, LabelPPPpasThrough}, true);
    ShowControls({ChBoxDhcp, LabelDHCP}, false);
    ReadTexts();
    const ConfigImage& image = MainForm->WorkingImage;
    // ReadTexts has left the list disabled; it opens only when the IP path block has an active
    // function or the configuration subtype is 4.
    CBoxTCPActiv->setEnabled(image.IpPathBlock.TcpFctActive != 0 || image.SystemTypeWords.ConfigSubType == 4);
    WireHandlers();
    LoadPage();
    // Alarm box mode overrules the loaded function: the last list item is set and locked, and the
    // handler is called so that the controls follow.
    if (MainForm->Settings.AlarmBoxMode != 0) {
        CBoxTCPActiv->SetItemIndex(3);
        CBoxTCPActiv->setEnabled(false);
        CBoxTCPActivChange();
    }
    SetTabOrder();
    // Comes last because loading runs the function handler, which would enable controls again.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
}

// Deleting the widgets here, before the QWidget base removes its remaining children, takes them
// off their parents' child lists, so they are not deleted twice.
TFrameIpIntern::~TFrameIpIntern() {
    delete FrameOwnAdr;
    delete FrameSubAdr;
    delete FrameCheckAdr;
}

// Leaves the rows at 54 and 78 free for the two address widgets, which CreateAddressWidgets adds
// afterwards.
void TFrameIpIntern::CreateControls() {
    PanelTCP = NewControl<QFrame>(this, "PanelTCP");
    PanelTCP->setGeometry(0, 0, FrameWidth, PanelHeight);
    LabelTCPActiv = NewLabel(PanelTCP, "LabelTCPActiv", LabelLeft, 6);
    CBoxTCPActiv = NewControl<ComboBox>(PanelTCP, "CBoxTCPActiv");
    CBoxTCPActiv->setGeometry(FieldLeft, 6, ListWidth, 21);
    LabelLanMode = NewLabel(PanelTCP, "LabelLanMode", LabelLeft, 30);
    CBoxLanMode = NewControl<ComboBox>(PanelTCP, "CBoxLanMode");
    CBoxLanMode->setGeometry(FieldLeft, 30, ListWidth, 21);
    // Creates one label and check box row and hands both back through the reference parameters.
    // The box carries no caption; the label beside it shows the text.
    const auto flag = [this](CheckBox*& box, QLabel*& label, const char* boxName, const char* labelName, int top) {
        label = NewLabel(PanelTCP, labelName, LabelLeft, top, 200);
        box = NewControl<CheckBox>(PanelTCP, boxName);
        box->setGeometry(LabelLeft + 210, top, 20, 21);
    };
    flag(ChBoxFireWall, LabelFireWall, "ChBoxFireWall", "LabelFireWall", 106);
    flag(ChBoxPing, LabelPing, "ChBoxPing", "LabelPing", 130);
    // Shares row 154 with the pass-through flag below. That works because the DHCP box and label
    // are kept hidden.
    flag(ChBoxDhcp, LabelDHCP, "ChBoxDhcp", "LabelDHCP", 154);
    flag(ChBoxPassThrough, LabelPPPpasThrough, "ChBoxPassThrough", "LabelPPPpasThrough", 154);
    ButtonDHCP = NewControl<QPushButton>(PanelTCP, "ButtonDHCP");
    ButtonDHCP->setGeometry(LabelLeft + 250, 152, 120, 25);
    ButtonDHCP->hide();

    GroupBoxPing = NewControl<QGroupBox>(PanelTCP, "GroupBoxPing");
    GroupBoxPing->setGeometry(LabelLeft - 4, GroupTop, FrameWidth - 2 * LabelLeft, GroupHeight);
    LabelInt = NewLabel(GroupBoxPing, "LabelInt", 8, 20, 190);
    EditIntMin = NewNumberEdit(GroupBoxPing, "EditIntMin", 205, 20, 3);
    LabelIntColon = NewControl<QLabel>(GroupBoxPing, "LabelIntColon");
    QFont bold = LabelIntColon->font();
    bold.setBold(true);
    LabelIntColon->setFont(bold);
    LabelIntColon->setText(" : ");
    // Colon and seconds field are placed from the right edge of their left neighbour, so a wider
    // minutes field pushes both along.
    LabelIntColon->setGeometry(Right(EditIntMin) + 2, 23, 14, 16);
    EditIntSek = NewNumberEdit(GroupBoxPing, "EditIntSek", Right(LabelIntColon) + 2, 20, 2);
    LabelVersuche = NewLabel(GroupBoxPing, "LabelVersuche", 8, 44, 190);
    EditRetrys2Trbl = NewNumberEdit(GroupBoxPing, "EditRetrys2Trbl", 205, 44, 2);
    LabelPause = NewLabel(GroupBoxPing, "LabelPause", 8, 68, 190);
    EditRetryDelay = NewNumberEdit(GroupBoxPing, "EditRetryDelay", 205, 68, 2);

    ButtonVPNManu = NewControl<QPushButton>(PanelTCP, "ButtonVPNManu");
    ButtonVPNManu->setGeometry(LabelLeft, GroupTop + GroupHeight + 10, 150, 25);
}

// Each widget is given the octets inside the working image, and TransferData later moves data
// without naming an address. The LAN block therefore has to stay in place while the widgets live.
void TFrameIpIntern::CreateAddressWidgets() {
    IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
    const auto make = [](const char* name, const char* key, std::uint8_t* address,
                         const std::int32_t* defaults, const char* error, QWidget* parent) {
        auto* widget = new TFrameIP_Adr(parent, "FrameWegIpIntern", key, address, defaults,
                                        MainForm->Texts.AllgText(error), nullptr, 0, false, false);
        widget->setObjectName(name);
        return widget;
    };
    FrameOwnAdr = make("FrameOwnAdr", "LabelTCPAdr", lan.LanAddress, NoAddress, "MsgIPAdrError", PanelTCP);
    FrameOwnAdr->move(WidgetLeft, 54);
    FrameSubAdr =
        make("FrameSubAdr", "LabelSubNetMask", lan.LanMask, DefaultMask, "MsgIPSubNError", PanelTCP);
    FrameSubAdr->move(WidgetLeft, 78);
    // As a child of the group box it takes coordinates relative to that box, and is hidden or
    // disabled together with it.
    FrameCheckAdr =
        make("FrameCheckAdr", "LabelCheckAdr", lan.LanAddress5, NoAddress, "MsgIPAdrError", GroupBoxPing);
    FrameCheckAdr->move(CheckAddressLeft, CheckAddressTop);
}

void TFrameIpIntern::ReadTexts() {
    // The item position is stored unchanged as TcpActiv, and item 0 means off throughout this
    // page. Reordering the items would change the meaning of stored configurations and the item
    // that alarm box mode picks.
    CBoxTCPActiv->SetItems(
        {Text("WegDisabled"), Text("WegIPRouter"), Text("WegVPN"), Text("WegSwitch")});
    CBoxTCPActiv->setEnabled(false);
    // For these labels the object name doubles as the text key, so renaming a label also changes
    // which text it looks up.
    for (QLabel* label : {LabelTCPActiv, LabelInt, LabelVersuche, LabelPause}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    ButtonVPNManu->setText(Text("ButtonVPNManu"));
    ButtonDHCP->setText(Text("ButtonDHCP"));
    LabelFireWall->setText(Text("ChBoxFireWall"));
    LabelPing->setText(Text("ChBoxPing"));
    LabelDHCP->setText(Text("ChBoxDhcp"));
    LabelPPPpasThrough->setText(Text("ChBoxPPPpasThrough"));
    GroupBoxPing->setTitle(Text("GroupBoxPing"));
    // Kept for CBoxTCPActivChange, which shows it at the own address for the router function only.
    adrHint_ = Text("AdrHint");
    LabelLanMode->setText(Text("FrameWeg", "LabelLanMode"));
    // The position is stored as LanMode, so this order is part of the stored data too.
    CBoxLanMode->SetItems({Text("FrameWeg", "LanModeAuto"), Text("FrameWeg", "LanMode10HD"),
                           Text("FrameWeg", "LanMode10FD"), Text("FrameWeg", "LanMode100HD"),
                           Text("FrameWeg", "LanMode100FD")});
}

void TFrameIpIntern::WireHandlers() {
    CBoxTCPActiv->OnChange = [this](QWidget*) { CBoxTCPActivChange(); };
    CBoxLanMode->OnChange = [](QWidget*) { MarkModified(); };
    ChBoxFireWall->OnClick = ChBoxPing->OnClick = [](QWidget*) { MarkModified(); };
    // Both flags share one handler; the button's visibility depends on the DHCP box alone, so a
    // click on pass-through leaves it as it was.
    ChBoxDhcp->OnClick = ChBoxPassThrough->OnClick = [this](QWidget*) {
        MarkModified();
        ButtonDHCP->setVisible(ChBoxDhcp->Checked());
    };
    // The filter works on keys; the change handlers below still check the whole text and clear it
    // if it is no number.
    for (Edit* edit : {EditIntMin, EditIntSek, EditRetrys2Trbl, EditRetryDelay}) {
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    for (Edit* edit : {EditIntMin, EditIntSek}) {
        edit->OnChange = [this, edit](QWidget*) { IntervalEditChanged(edit); };
    }
    // Limit 0 means no upper limit, so the minutes may use all three digits.
    Events(EditIntMin).OnExit = [this](QWidget*) { IntervalEditExit(EditIntMin, 0); };
    Events(EditIntSek).OnExit = [this](QWidget*) { IntervalEditExit(EditIntSek, SecondsLimit); };
    for (Edit* edit : {EditRetrys2Trbl, EditRetryDelay}) {
        edit->OnChange = [this, edit](QWidget*) { RetryEditChanged(edit); };
    }
    // The same defaults, 3 and 60, are set by StoreData when the link check is off; change them in
    // both places.
    Events(EditRetrys2Trbl).OnExit = [this](QWidget*) { EmptyBecomes(EditRetrys2Trbl, "3"); };
    Events(EditRetryDelay).OnExit = [this](QWidget*) { EmptyBecomes(EditRetryDelay, "60"); };
    QObject::connect(ButtonDHCP, &QPushButton::clicked, this, [this] { ButtonDHCPClick(); });
    QObject::connect(ButtonVPNManu, &QPushButton::clicked, this, [this] { ButtonVPNManuClick(); });
}

// Links neighbours pairwise from first to last, as Qt needs for a chain. Of each address widget
// only the first octet is named here.
void TFrameIpIntern::SetTabOrder() {
    const std::array<QWidget*, 16> order{CBoxTCPActiv,     CBoxLanMode,       FrameOwnAdr->EditAdr[0],
                                         FrameSubAdr->EditAdr[0], ChBoxFireWall, ChBoxPing,
                                         ChBoxDhcp,        ButtonDHCP,        ChBoxPassThrough,
                                         GroupBoxPing,     EditIntMin,        EditIntSek,
                                         EditRetrys2Trbl,  EditRetryDelay,    FrameCheckAdr->EditAdr[0],
                                         ButtonVPNManu};
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// Translates the list position through FunctionCodes. A position outside the table, such as -1 for
// no selection, gives 0, which matches none of the special functions.
int TFrameIpIntern::FunctionCode() const {
    const int item = CBoxTCPActiv->ItemIndex();
    return item >= 0 && item < static_cast<int>(FunctionCodes.size()) ? FunctionCodes[item] : 0;
}

// The page itself stays enabled, because Qt disables all children of a disabled widget and the two
// buttons must still work on a locked page. Disabling the group box covers the link check fields
// inside it.
void TFrameIpIntern::SetPageEnabled(bool flag) {
    setEnabled(true);
    EnableControls({CBoxTCPActiv, CBoxLanMode, ChBoxFireWall, ChBoxPing, ChBoxDhcp, ChBoxPassThrough, GroupBoxPing,
                FrameOwnAdr, FrameSubAdr},
               flag);
    EnableControls({ButtonDHCP, ButtonVPNManu}, true);
}

// TransferData(0) fills the address widgets from the image, TransferData(1) writes them back.
void TFrameIpIntern::LoadData() {
    const IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameCheckAdr}) {
        widget->TransferData(0);
    }
    CBoxTCPActiv->SetItemIndex(lan.TcpActiv);
    ChBoxFireWall->SetChecked(lan.FireWall != 0);
    ChBoxPing->SetChecked(lan.Ping != 0);
    ChBoxDhcp->SetChecked(lan.LanNameOn != 0);
    ChBoxPassThrough->SetChecked(lan.Mode2Flag != 0);
    ButtonDHCP->setVisible(ChBoxDhcp->Checked());
    CBoxLanMode->SetItemIndex(lan.LanMode);
    EditIntMin->setText(QString::number(lan.IntMin));
    EditIntSek->setText(QString::number(lan.IntSek));
    EditRetrys2Trbl->setText(QString::number(lan.Retrys2Trbl));
    EditRetryDelay->setText(QString::number(lan.RetryDelay));
    // Has to follow the flags, since it may uncheck them again: with TcpActiv 0 and FireWall 1 the
    // box ends up unchecked.
    CBoxTCPActivChange();
}

void TFrameIpIntern::StoreData() {
    // Interval 0:00 turns the link check off, so retries and pause go back to their defaults
    // before they are stored.
    if (ZeroOrEmpty(EditIntSek->text()) && ZeroOrEmpty(EditIntMin->text())) {
        EditRetrys2Trbl->setText("3");
        EditRetryDelay->setText("60");
        FrameCheckAdr->SetEditable(false);
    }
    const bool on = CBoxTCPActiv->ItemIndex() != 0;
    const int code = FunctionCode();
    if (on && code != SwitchCode && AllOctetsAre(*FrameOwnAdr, "0")) {
        Refuse(MainForm->Texts.AllgText("MsgIpFktError"));
        return;
    }
    // Unlike the address check, the mask check also applies to the switch function.
    if (on && !Global_Fkt::IsValidNetmask(OctetTextsOf(*FrameSubAdr))) {
        Refuse(MainForm->Texts.AllgText("MsgIpSubError"));
        return;
    }
    if (!StoreAddresses()) {
        return;
    }
    StoreFields();
}

// False when the VPN function has no tunnel server yet; the addresses are stored by then.
bool TFrameIpIntern::StoreAddresses() {
    // A failing widget sets StoreError, which keeps the ones after it from being stored; those
    // before it have already been written to the image.
    for (TFrameIP_Adr* widget : {FrameOwnAdr, FrameSubAdr, FrameCheckAdr}) {
        if (!MainForm->StoreError) {
            widget->TransferData(1);
        }
    }
    const auto& vpn = MainForm->WorkingImage.VpnTable;
    // One table entry with a single nonzero octet in its own address is enough to count as a
    // server.
    const bool noServer = std::all_of(std::begin(vpn), std::end(vpn), [](const VpnEntry& entry) {
        return std::all_of(std::begin(entry.OwnIpAddress), std::end(entry.OwnIpAddress),
                           [](std::uint8_t octet) { return octet == 0; });
    });
    // An address error skips the VPN check, so the user does not get a second message on top of
    // the first.
    if (FunctionCode() == VpnCode && !MainForm->StoreError && noServer) {
        return Refuse(MainForm->Texts.AllgText("MsgVPNError"));
    }
    return true;
}

// Counterpart of LoadData; a new field needs a line in both. Addresses are absent here because the
// widgets have written them already.
void TFrameIpIntern::StoreFields() {
    IpLanBlock& lan = MainForm->WorkingImage.IpLanBlock;
    lan.LanMode = CBoxLanMode->ItemIndex();
    lan.TcpActiv = CBoxTCPActiv->ItemIndex();
    lan.FireWall = ChBoxFireWall->Checked() ? 1 : 0;
    lan.Ping = ChBoxPing->Checked() ? 1 : 0;
    lan.LanNameOn = ChBoxDhcp->Checked() ? 1 : 0;
    lan.Mode2Flag = ChBoxPassThrough->Checked() ? 1 : 0;
    lan.IntMin = NumberOrZero(EditIntMin->text());
    lan.IntSek = NumberOrZero(EditIntSek->text());
    lan.Retrys2Trbl = NumberOrZero(EditRetrys2Trbl->text());
    lan.RetryDelay = NumberOrZero(EditRetryDelay->text());
}

// Loading runs this handler too; the fault reports of other pages change only on a user's choice.
void TFrameIpIntern::ClearLanFaultReports() {
    if (!MainForm->ChangeTracking) {
        return;
    }
    ConfigImage& image = MainForm->WorkingImage;
    image.SystemSettings.Lan2 = 0;
    // Switches the LAN fault off in every message set, for all three message kinds.
    for (std::size_t set = 0; set < SysMsgCount; ++set) {
        image.SysMsgNslTable[set].EventEnabled[LanFaultEvent] = 0;
        image.SysMsgSmsTable[set].EventEnabled[LanFaultEvent] = 0;
        image.SysMsgVoiceTable[set].EventEnabled[LanFaultEvent] = 0;
    }
}

// The steps build on each other: first the enabling for on or off, then the stricter rules for
// switch and alarm box mode, last the visibility. Moving the switch block up would let the general
// enabling undo it.
void TFrameIpIntern::CBoxTCPActivChange() {
    MarkModified();
    const bool on = CBoxTCPActiv->ItemIndex() != 0;
    const int code = FunctionCode();
    const auto uncheckFlags = [this] {
        for (CheckBox* box : {ChBoxFireWall, ChBoxPing, ChBoxDhcp, ChBoxPassThrough}) {
            box->SetChecked(false);
        }
        ClearLanFaultReports();
    };
    if (!on) {
        uncheckFlags();
    }
    EnableControls({ChBoxFireWall, LabelFireWall, ChBoxPing, LabelPing, ChBoxDhcp, LabelDHCP, CBoxLanMode, LabelLanMode,
                ChBoxPassThrough, ButtonVPNManu, FrameOwnAdr->LabelAdr, FrameSubAdr->LabelAdr,
                FrameCheckAdr->LabelAdr, LabelInt, LabelVersuche, LabelPause},
               on);
    FrameOwnAdr->SetEditsEnabled(on);
    FrameSubAdr->SetEditsEnabled(on);
    UpdateLinkCheckEnabling();
    // Alarm box mode is treated as a switch whatever the list says.
    const bool switchLike = MainForm->Settings.AlarmBoxMode != 0 || code == SwitchCode;
    if (switchLike) {
        // With the function on, the flags have not been cleared above, and the boxes are about to
        // be hidden; clearing them stops hidden flags from being stored as set.
        uncheckFlags();
        FrameOwnAdr->SetEditsEnabled(false);
        FrameSubAdr->SetEditsEnabled(false);
    }
    ShowControls({ChBoxFireWall, LabelFireWall, ChBoxPing, LabelPing}, !switchLike);
    ShowControls({ChBoxDhcp, LabelDHCP}, false);
    ShowControls({CBoxLanMode, LabelLanMode}, true);
    ShowControls({FrameOwnAdr, FrameSubAdr, GroupBoxPing, FrameCheckAdr}, !switchLike);
    ButtonVPNManu->setVisible(code == VpnCode);
    const bool router = code == RouterCode;
    FrameOwnAdr->SetHint(router ? adrHint_ : QString(), router);
    ShowControls({ChBoxPassThrough, LabelPPPpasThrough}, router);
    // The handler also runs while this page is being constructed, when the IP path page may not be
    // there yet.
    if (MainForm->IpPage != nullptr) {
        MainForm->IpPage->UpdatePortForwardButton();
    }
}

// The interval fields need only an active function; retries, pause and check address also need a
// nonzero interval. 0:30 enables them, 0:00 disables them.
void TFrameIpIntern::UpdateLinkCheckEnabling() {
    // While BackButtonHover is set, the enabling stays as it is.
    if (MainForm->BackButtonHover) {
        return;
    }
    const bool on = CBoxTCPActiv->ItemIndex() != 0;
    EnableControls({EditIntMin, EditIntSek}, on);
    const bool interval = NumberOrZero(EditIntMin->text()) != 0 || NumberOrZero(EditIntSek->text()) != 0;
    EnableControls({EditRetrys2Trbl, EditRetryDelay}, on && interval);
    FrameCheckAdr->SetEditsEnabled(on && interval);
}

void TFrameIpIntern::IntervalEditChanged(Edit* edit) {
    MarkModified();
    UpdateLinkCheckEnabling();
    // Text that is no number is dropped as a whole; leaving the field then turns the empty text
    // into "0".
    if (!IsNumberText(edit->text())) {
        edit->clear();
    }
}

void TFrameIpIntern::IntervalEditExit(Edit* edit, int limit) {
    // With limit 59 an entry of 75 becomes 59.
    if (limit > 0 && NumberOrZero(edit->text()) > limit) {
        edit->setText(QString::number(limit));
    }
    EmptyBecomes(edit, "0");
    // Needed again here because the text may just have been changed.
    UpdateLinkCheckEnabling();
}

// Needs no update of the enabling, which depends on the interval and the function but not on these
// two fields.
void TFrameIpIntern::RetryEditChanged(Edit* edit) {
    MarkModified();
    if (!IsNumberText(edit->text())) {
        edit->clear();
    }
}

void TFrameIpIntern::EmptyBecomes(Edit* edit, const QString& text) {
    if (edit->text().isEmpty()) {
        edit->setText(text);
    }
}

// Stores address and mask first, so the working image holds the values on screen when the dialog
// opens. The error flag is reset so that an earlier failure cannot block the button; a new failure
// skips the remaining steps and the dialog.
void TFrameIpIntern::ButtonDHCPClick() {
    MainForm->StoreError = false;
    FrameOwnAdr->TransferData(1);
    if (!MainForm->StoreError) {
        FrameSubAdr->TransferData(1);
    }
    if (MainForm->StoreError) {
        return;
    }
    TFormNeutral dialog(this, "0");
    dialog.exec();
}

// Opens its dialog without storing the address fields first; the text argument selects a different
// dialog from the DHCP button's. Execution continues here only after the dialog is closed.
void TFrameIpIntern::ButtonVPNManuClick() {
    MainForm->StoreError = false;
    TFormNeutral dialog(this, "2");
    dialog.exec();
}
