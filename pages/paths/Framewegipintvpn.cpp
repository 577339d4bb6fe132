/*
 * Edits one tunnel record of the working configuration image. The constructor builds the controls
 * and address widgets, fills in texts and list items, connects the handlers and then loads the
 * record. Loading copies the record into the controls and falls back to a blank tunnel when the
 * server address reads 0.0.0.0. Storing first checks a tunnel that is switched on, then writes the
 * addresses and after them the remaining fields. The checks report through the shared
 * MainForm->StoreError, which later steps read to decide whether to go on. A change of the network
 * tab stores the addresses early and is refused if that fails.
 */
#include "pages/paths/Framewegipintvpn.h"

#include "common/IpAddressEntry.h"
#include "model/ConfigImage.h"
#include "pages/paths/AddressTexts.h"
#include "pages/paths/Frameipadr.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QLabel>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t NoNetwork[4] = {255, 255, 255, 255};
constexpr std::int32_t DefaultServerPort = 4500;
constexpr std::int32_t LargestPort = 65535;
constexpr int GprsConfigType = 7;
constexpr std::int32_t NoPppTarget = 255;
constexpr int LabelLeft = 4;
constexpr int EditLeft = 113;
constexpr int SecondColumn = 290;
constexpr int SecondEditLeft = 420;

const char* const MsgNetwork1AllNets =
    "Die Netz Adresse 1 -> '0.0.0.0' bedeutet, dass alle Netze zugelassen sind, eine andere konfigurierte "
    "Regel Netz 2 greift in diesem Fall nicht mehr! Bitte anpassen";
const char* const MsgNetwork2AllNets =
    "Die Netz Adresse 2 -> '0.0.0.0' bedeutet, dass alle Netze zugelassen sind, eine andere konfigurierte "
    "Regel  Netz 1 greift in diesem Fall nicht mehr! Bitte anpassen";

// The position in Items is what record.VpnWeg stores, so reordering a row changes the meaning of
// saved data. For type 3, word 0 is PathIp and word 1 is PathGsm.
struct PathChoice {
    int ConfigType;
    std::vector<Global_Fkt::PathName> Items;
};

const PathChoice PathChoices[] = {
    {2, {Global_Fkt::PathIp}}, {3, {Global_Fkt::PathIp, Global_Fkt::PathGsm}},
    {5, {Global_Fkt::PathIp}}, {GprsConfigType, {Global_Fkt::PathIp, Global_Fkt::PathGprs}},
    {9, {Global_Fkt::PathIp}},
};

// A list with no item selected keeps the stored word.
void StoreItem(const ComboBox* list, std::int32_t& word) {
    // The index is -1 when nothing is selected, for example because the list has no items for this
    // configuration type; writing that would damage the record.
    if (list->ItemIndex() >= 0) {
        word = list->ItemIndex();
    }
}

} // namespace

TFrameWegIPInt_Vpn::TFrameWegIPInt_Vpn(QWidget* Owner, int Index)
    : PageFrame(Owner, "FrameWegIpIntern"), index_(Index),
      prefix_("VPN" + QString::number(Index + 1) + " --> ") {
    setObjectName("VPN" + QString::number(Index + 1));
    resize(830, 112);
    // The order matters: CreateAddresses puts widgets on the tab sheets made here, and the lists
    // need their items before a stored index can be selected. The first tab is chosen before
    // OnChanging is connected, so that choice does not run the store and check of a tab change.
    CreateControls();
    CreateAddresses();
    PageControlVPN->SetActivePage(0);
    ReadTexts();
    FillPathItems();
    WireHandlers();
    SetTabOrder();
    LoadPage();
}

// Looks the record up in the working image on each call, so writes through the reference change
// the image directly. The index given to the constructor must lie within VpnTable; it is not
// checked here.
VpnEntry& TFrameWegIPInt_Vpn::Record() const {
    return MainForm->WorkingImage.VpnTable[index_];
}

void TFrameWegIPInt_Vpn::CreateControls() {
    // Shifts the 16 pixel label down by 3, which roughly centres it beside a 21 pixel field. The
    // width comes to 113 - 4 - 4 = 105, so the label ends short of the field.
    const auto label = [this](const QString& name, int left, int top) {
        QLabel* control = NewControl<QLabel>(this, name);
        control->setGeometry(left, top + 3, EditLeft - LabelLeft - 4, 16);
        return control;
    };
    // The length limits the characters that can be typed. Five digits for the client port still
    // allow 99999, which is why CheckTunnel tests the range as well.
    const auto edit = [this](const QString& name, int left, int top, int width, int length) {
        Edit* control = NewControl<Edit>(this, name);
        control->setGeometry(left, top, width, 21);
        control->setMaxLength(length);
        return control;
    };
    LabelVPNTyp = label("LabelVPNTyp", LabelLeft, 0);
    CBoxVPNWeg = NewControl<ComboBox>(this, "CBoxVPNWeg");
    CBoxVPNWeg->setGeometry(EditLeft, 0, 80, 21);
    CBoxVPNFKT = NewControl<ComboBox>(this, "CBoxVPNFKT");
    CBoxVPNFKT->setGeometry(EditLeft + 85, 0, 80, 21);
    LabelServerName = label("LabelServerName", LabelLeft, 54);
    EditServerName = edit("EditServerName", EditLeft, 54, 160, 32);
    LabelClientPort = label("LabelClientPort", LabelLeft, 80);
    EditClientPort = edit("EditClientPort", EditLeft, 80, 60, 5);
    LabelVPNIndent = label("LabelVPNIndent", SecondColumn, 0);
    EditIdent = edit("EditIdent", SecondEditLeft, 0, 150, 32);
    LabelVPNAuthKey = label("LabelVPNAuthKey", SecondColumn, 27);
    // The second column has more room before its fields: 420 - 290 - 4 = 126 pixels instead of the
    // usual 105.
    SetWidth(LabelVPNAuthKey, SecondEditLeft - SecondColumn - 4);
    EditAuthKey = edit("EditAuthKey", SecondEditLeft, 27, 150, 32);
    LabelVPNKey = label("LabelVPNKey", SecondColumn, 54);
    EditVPNKey = edit("EditVPNKey", SecondEditLeft, 54, 150, 64);
    LabelKeyLen = label("LabelKeyLen", SecondColumn, 80);
    CBoxKeyLen = NewControl<ComboBox>(this, "CBoxKeyLen");
    CBoxKeyLen->setGeometry(SecondEditLeft, 80, 90, 21);
    // The keys are secrets: never shown in clear.
    EditAuthKey->setEchoMode(QLineEdit::Password);
    EditVPNKey->setEchoMode(QLineEdit::Password);
    PageControlVPN = NewControl<PageControl>(this, "PageControlVPN");
    PageControlVPN->setGeometry(585, 0, 242, 110);
    TabSheetVPN1 = NewControl<QWidget>(PageControlVPN, "TabSheetVPN1");
    TabSheetVPN2 = NewControl<QWidget>(PageControlVPN, "TabSheetVPN2");
    PageControlVPN->addTab(TabSheetVPN1, QString());
    PageControlVPN->addTab(TabSheetVPN2, QString());
    LabelServerName1 = NewControl<QLabel>(TabSheetVPN1, "LabelServerName1");
    LabelServerName2 = NewControl<QLabel>(TabSheetVPN2, "LabelServerName2");
    EditNetName1 = NewControl<Edit>(TabSheetVPN1, "EditNetName1");
    EditNetName2 = NewControl<Edit>(TabSheetVPN2, "EditNetName2");
    for (QLabel* caption : {LabelServerName1, LabelServerName2}) {
        caption->setGeometry(LabelLeft, 5, EditLeft - LabelLeft - 4, 16);
    }
    for (Edit* name : {EditNetName1, EditNetName2}) {
        name->setGeometry(EditLeft, 2, 115, 21);
        name->setMaxLength(20);
    }
}

// Hands each address widget a pointer into the image record, so loading and storing need no more
// than TransferData with a direction, 0 to show and 1 to store. The tab sheets must already exist.
void TFrameWegIPInt_Vpn::CreateAddresses() {
    VpnEntry& record = Record();
    const auto& texts = MainForm->Texts;
    FrameServer =
        new TFrameIP_Adr(this, "FrameWegIpIntern", "LabelVPNZielAdr", record.OwnIpAddress, NoAddress,
                         texts.AllgText("MsgIpErrorDatF"), &record.VpnValue, DefaultServerPort, true, false);
    FrameServer->setObjectName("FrameWegIPInt_Vpn");
    FrameServer->move(LabelLeft, 28);
    // Moves the left edge out by 10 and widens by the same 10, so the right edge stays where it
    // was.
    FrameServer->Edit1->setGeometry(FrameServer->Edit1->x() - 10, FrameServer->Edit1->y(),
                                    FrameServer->Edit1->width() + 10, FrameServer->Edit1->height());
    struct Network {
        const char* Name;
        const char* Key;
        std::uint8_t* Address;
        const char* Error;
        QWidget* Tab;
        int Top;
    };
    // The row order fixes the indexes of FrameVPNSubAdr: 0 and 2 are addresses, 1 and 3 their
    // masks. The checks and the tab order pick widgets by these numbers, and the loop needs one
    // row for each array element.
    const Network networks[] = {
        {"FrameVPNSub1Adr", "LabelVPNSub1Adr", record.Net1Address, "MsgIPAdrError", TabSheetVPN1, 27},
        {"FrameVPNSub2Adr", "LabelVPNSub1Mask", record.Net1Mask, "MsgIpSubError", TabSheetVPN1, 51},
        {"FrameVPNSub3Adr", "LabelVPNSub1Adr", record.Net2Address, "MsgIPAdrError", TabSheetVPN2, 27},
        {"FrameVPNSub4Adr", "LabelVPNSub1Mask", record.Net2Mask, "MsgIpSubError", TabSheetVPN2, 51},
    };
    for (std::size_t i = 0; i < FrameVPNSubAdr.size(); ++i) {
        const Network& network = networks[i];
        auto* widget = new TFrameIP_Adr(network.Tab, "FrameWegIpIntern", network.Key, network.Address,
                                        NoNetwork, texts.AllgText(network.Error), nullptr, 0, false, true);
        widget->setObjectName(network.Name);
        widget->move(0, network.Top);
        FrameVPNSubAdr[i] = widget;
    }
}

void TFrameWegIPInt_Vpn::ReadTexts() {
    // The object names of these labels double as text keys, so renaming a control also changes the
    // text it looks up. The labels on the two tabs share one key and are set by hand below.
    for (QLabel* label : {LabelVPNKey, LabelServerName, LabelClientPort, LabelVPNAuthKey, LabelVPNIndent,
                          LabelVPNTyp, LabelKeyLen}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    LabelServerName1->setText(Text("LabelNetzName"));
    LabelServerName2->setText(Text("LabelNetzName"));
    PageControlVPN->setTabText(0, Text("LabelVPNNetze") + " 1");
    PageControlVPN->setTabText(1, Text("LabelVPNNetze") + " 2");
    EditClientPort->setToolTip(Text("ClientPortHint"));
    // The item index is stored as it is in record.KeyLen: 0 for the 128 text, 1 for the 256 text.
    // The same holds for the tunnel type below, where 0 is off and any other item makes StoreData
    // run the checks.
    CBoxKeyLen->SetItems({Text("VPNKEYLEN_128"), Text("VPNKEYLEN_256")});
    CBoxKeyLen->SetItemIndex(0);
    CBoxVPNFKT->SetItems({Text("VPNTYP_OFF"), Text("VPNTYP_STATIC")});
    CBoxVPNFKT->SetItemIndex(0);
}

// Offers the paths that the configuration type allows. A type without a row in PathChoices gets an
// empty list.
void TFrameWegIPInt_Vpn::FillPathItems() {
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    const auto choice = std::find_if(std::begin(PathChoices), std::end(PathChoices),
                                     [type](const PathChoice& c) { return c.ConfigType == type; });
    QStringList items;
    if (choice != std::end(PathChoices)) {
        for (Global_Fkt::PathName path : choice->Items) {
            items << MainForm->GlobalFkt->PathNames[path];
        }
    }
    CBoxVPNWeg->SetItems(items);
    CBoxVPNWeg->SetItemIndex(0);
    const bool firstPppTarget = MainForm->WorkingImage.PppTargetTable[0].Name[0] != '\0';
    // For the listed types the choice is locked, except for type 7 when the first PPP target has a
    // name. Type 7 without such a name shows both paths but stays on the loaded one.
    CBoxVPNWeg->setEnabled(choice == std::end(PathChoices) || (type == GprsConfigType && firstPppTarget));
}

void TFrameWegIPInt_Vpn::WireHandlers() {
    for (Edit* edit :
         {EditServerName, EditClientPort, EditIdent, EditAuthKey, EditVPNKey, EditNetName1, EditNetName2}) {
        edit->OnChange = [this](QWidget*) { EditServerNameChange(); };
    }
    for (ComboBox* list : {CBoxVPNWeg, CBoxVPNFKT, CBoxKeyLen}) {
        list->OnChange = [this](QWidget*) { EditServerNameChange(); };
    }
    // The key is passed by reference so that the digit filter can alter it before the field takes
    // it.
    Events(EditClientPort).OnKeyPress = [this](QWidget*, QChar& key) { EditClientPortKeyPress(key); };
    // Leaving with the mouse counts like losing the focus, so an emptied port turns into 0 in both
    // cases.
    Events(EditClientPort).OnExit =
        Events(EditClientPort).OnMouseLeave = [this](QWidget*) { EditClientPortExit(); };
    PageControlVPN->OnChanging = [this](QWidget*, bool& allowChange) { PageControlVPNChanging(allowChange); };
}

void TFrameWegIPInt_Vpn::SetTabOrder() {
    std::vector<QWidget*> order{CBoxVPNWeg, CBoxVPNFKT};
    order.insert(order.end(), FrameServer->EditAdr.begin(), FrameServer->EditAdr.end());
    order.insert(order.end(), {FrameServer->EditPort, EditServerName, EditClientPort, EditIdent, EditAuthKey,
                               EditVPNKey, CBoxKeyLen, PageControlVPN, EditNetName1});
    // Network 1 has its name field queued already, so the second pass alone adds one. The result
    // is name, address octets, mask octets for network 1 and then the same for network 2.
    for (int network = 0; network < 2; ++network) {
        if (network == 1) {
            order.push_back(EditNetName2);
        }
        for (const TFrameIP_Adr* widget : {FrameVPNSubAdr[2 * network], FrameVPNSubAdr[2 * network + 1]}) {
            order.insert(order.end(), widget->EditAdr.begin(), widget->EditAdr.end());
        }
    }
    // Qt builds the chain from pairs, so they must be given front to back: first with second, then
    // second with third.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TFrameWegIPInt_Vpn::LoadData() {
    const VpnEntry& record = Record();
    CBoxVPNWeg->SetItemIndex(record.VpnWeg);
    CBoxVPNFKT->SetItemIndex(record.VpnFkt);
    FrameServer->TransferData(0);
    for (TFrameIP_Adr* widget : FrameVPNSubAdr) {
        widget->TransferData(0);
    }
    EditClientPort->setText(QString::number(record.ClientPort));
    EditServerName->setText(FieldText(record.ServerName));
    EditVPNKey->setText(FieldText(record.VpnKey));
    CBoxKeyLen->SetItemIndex(record.KeyLen);
    EditAuthKey->setText(FieldText(record.AuthKey));
    EditIdent->setText(FieldText(record.Ident));
    EditNetName1->setText(FieldText(record.NetName1));
    EditNetName2->setText(FieldText(record.NetName2));
    if (AllOctetsAre(*FrameServer, "0")) {
        ResetControls();
    }
}

void TFrameWegIPInt_Vpn::ResetControls() {
    // Keeps the clearing below from counting as an edit by the user while this object lives.
    const ChangeTrackingPause pause;
    FrameServer->ShowDwordAddress();
    for (TFrameIP_Adr* widget : FrameVPNSubAdr) {
        widget->ShowDwordAddress();
    }
    CBoxVPNWeg->SetItemIndex(0);
    CBoxVPNFKT->SetItemIndex(0);
    EditClientPort->setText("0");
    for (Edit* edit : {EditServerName, EditIdent, EditAuthKey, EditVPNKey, EditNetName1, EditNetName2}) {
        edit->clear();
    }
    CBoxKeyLen->SetItemIndex(0);
}

// For Index 0 the message starts with "VPN1 --> ", which tells the user which tunnel is meant. The
// false result lets a check refuse and leave in one statement.
bool TFrameWegIPInt_Vpn::RefuseWithPrefix(const QString& message) const {
    return Refuse(prefix_ + message);
}

// A tunnel that is off skips the checks but is still stored, so half-finished entries can be kept.
// A failed check of an active tunnel leaves before anything is written.
void TFrameWegIPInt_Vpn::StoreData() {
    if (CBoxVPNFKT->ItemIndex() != 0 && !CheckTunnel()) {
        return;
    }
    // StoreError may be set although CheckTunnel returned true, since a bad mask is reported
    // through the flag alone. The addresses then keep their old values in the image.
    if (!MainForm->StoreError) {
        StoreAddresses();
    }
    StoreFields();
}

bool TFrameWegIPInt_Vpn::CheckTunnel() {
    const QString configError = MainForm->Texts.AllgText("MsgKonfigError");
    // Writes the port back as the number that was read, so the field shows the value the range
    // test uses. At most five characters fit, so toInt cannot overflow.
    EditClientPort->setText(QString::number(EntryNumber(EditClientPort->text().toStdString())));
    if (EditClientPort->text().toInt() > LargestPort) {
        return RefuseWithPrefix(MainForm->Texts.AllgText("MsgIPPortError"));
    }
    if (AllOctetsAre(*FrameServer, "0") || AllOctetsAre(*FrameServer, "")) {
        return RefuseWithPrefix(FrameServer->LabelAdr->text() + ": " + configError);
    }
    CheckNetMasks();
    // Identity and both keys are required. The first empty one ends the check, and its label text
    // opens the message.
    for (const auto& [label, edit] :
         {std::pair{LabelVPNIndent, EditIdent}, std::pair{LabelVPNAuthKey, EditAuthKey},
          std::pair{LabelVPNKey, EditVPNKey}}) {
        if (edit->text().isEmpty()) {
            return RefuseWithPrefix(label->text() + ": " + configError);
        }
    }
    return CheckNetworks();
}

bool TFrameWegIPInt_Vpn::CheckNetworks() {
    std::array<TFrameIP_Adr*, 2> addresses{FrameVPNSubAdr[0], FrameVPNSubAdr[2]};
    std::array<TFrameIP_Adr*, 2> masks{FrameVPNSubAdr[1], FrameVPNSubAdr[3]};
    // A mask without an address has no meaning, so it is cleared on screen before the checks and
    // the later store see it.
    for (int n = 0; n < 2; ++n) {
        if (AllOctetsAre(*addresses[n], "")) {
            for (Edit* octet : masks[n]->EditAdr) {
                octet->clear();
            }
        }
    }
    if (AllOctetsAre(*addresses[0], "") && AllOctetsAre(*addresses[1], "")) {
        return RefuseWithPrefix(MainForm->Texts.AllgText("MsgVPNNetzError"));
    }
    // A network given and not 0.0.0.0, which stands for every network.
    const auto configured = [](const TFrameIP_Adr* address) {
        return OctetsFilled(*address) && !AllOctetsAre(*address, "0");
    };
    for (int n = 0; n < 2; ++n) {
        if (configured(addresses[n]) && AllOctetsAre(*masks[n], "")) {
            return RefuseWithPrefix(MainForm->Texts.AllgText("MsgVPNNetzSubNError"));
        }
    }
    if (AllOctetsAre(*addresses[0], "0") && configured(addresses[1])) {
        return RefuseWithPrefix(QString::fromUtf8(MsgNetwork1AllNets));
    }
    if (AllOctetsAre(*addresses[1], "0") && configured(addresses[0])) {
        return RefuseWithPrefix(QString::fromUtf8(MsgNetwork2AllNets));
    }
    return true;
}

void TFrameWegIPInt_Vpn::CheckNetMasks() {
    // Empty or partly filled masks are passed over. The loop stops at the first bad mask, so the
    // user gets one message even if both are wrong.
    for (const TFrameIP_Adr* mask : {FrameVPNSubAdr[1], FrameVPNSubAdr[3]}) {
        if (OctetsFilled(*mask) && !Global_Fkt::IsValidNetmask(OctetTextsOf(*mask))) {
            RefuseWithPrefix(MainForm->Texts.AllgText("MsgIpSubError"));
            return;
        }
    }
}

void TFrameWegIPInt_Vpn::StoreAddresses() {
    FrameServer->TransferData(1);
    for (TFrameIP_Adr* widget : FrameVPNSubAdr) {
        // Once a transfer has set StoreError, the remaining widgets are skipped, so their part of
        // the record stays as it was.
        if (!MainForm->StoreError) {
            widget->TransferData(1);
        }
    }
}

void TFrameWegIPInt_Vpn::StoreFields() {
    VpnEntry& record = Record();
    StoreItem(CBoxVPNWeg, record.VpnWeg);
    StoreItem(CBoxVPNFKT, record.VpnFkt);
    // Type 7 keeps the path a second time in VpnByte: item 1 stores 0, item 0 stores 255. Other
    // types leave the byte alone.
    if (MainForm->WorkingImage.SystemTypeWords.ConfigType == GprsConfigType) {
        record.VpnByte = CBoxVPNWeg->ItemIndex() > 0 ? 0 : NoPppTarget;
    }
    record.ClientPort = EntryNumber(EditClientPort->text().toStdString());
    SetFieldText(record.ServerName, EditServerName->text());
    SetFieldText(record.VpnKey, EditVPNKey->text());
    StoreItem(CBoxKeyLen, record.KeyLen);
    SetFieldText(record.AuthKey, EditAuthKey->text());
    SetFieldText(record.Ident, EditIdent->text());
    SetFieldText(record.NetName1, EditNetName1->text());
    SetFieldText(record.NetName2, EditNetName2->text());
}

void TFrameWegIPInt_Vpn::EditServerNameChange() {
    MarkModified();
}

void TFrameWegIPInt_Vpn::EditClientPortKeyPress(QChar& key) {
    Global_Fkt::FilterKeyDigits(key);
}

void TFrameWegIPInt_Vpn::EditClientPortExit() {
    if (EditClientPort->text().isEmpty()) {
        EditClientPort->setText("0");
    }
}

void TFrameWegIPInt_Vpn::PageControlVPNChanging(bool& allowChange) {
    // The flag is cleared first, because an old error would make StoreAddresses skip the networks
    // and keep the user locked on this tab. The addresses reach the image here, before the page as
    // a whole is stored.
    MainForm->StoreError = false;
    StoreAddresses();
    CheckNetMasks();
    allowChange = !MainForm->StoreError;
}
