/*
 * One table row with an IP address, a MAC address and a read-only name, all tied to one DHCP entry
 * of the working image. Loading copies the entry into the three controls. Storing first checks
 * that address and MAC are given together, then writes MAC and name itself and leaves the octets
 * to the address control, which runs its own check. Edits mark the configuration as modified, and
 * a MAC text with a wrong character goes back to the stored value.
 */
#include "pages/paths/Framedhcpserverrecord.h"

#include "model/ConfigImage.h"
#include "pages/paths/AddressTexts.h"
#include "pages/paths/EditColours.h"
#include "pages/paths/Frameipadr.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/MaskEdit.h"

#include <QFontDatabase>
#include <QFrame>

#include <algorithm>

namespace {

constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
const QString MacMask = "cc-cc-cc-cc-cc-cc;1;0";
// These two texts count as no MAC: all zeros, and the blank mask with only its dashes. Both must
// keep the dash layout of MacMask, since StoreData compares whole strings.
const QString NoMacZeros = "00-00-00-00-00-00";
const QString NoMacBlanks = "  -  -  -  -  -  ";
const char* const MsgMacWithAddress =
    "Es muß immer eine Mac-Adresse in Verbindung mit einer IP Adresse angegeben werden";

bool IsHexDigit(QChar c) {
    return Global_Fkt::FilterKeyHex(c);
}

} // namespace

TFrameDhcpServRec::TFrameDhcpServRec(QWidget* Owner, int Index)
    : PageFrame(Owner, "DHCPServer"), index_(Index) {
    resize(440, RowHeight);
    MsgMacAdrError = Text("MsgMacAdrError");
    PanelGround = NewControl<QFrame>(this, "PanelGround");
    PanelGround->setGeometry(0, 0, 440, RowHeight);
    // The control keeps pointers to the entry's bytes and to NoAddress, so both must outlive it.
    DHCPOwnAdr = new TFrameIP_Adr(PanelGround, "DHCPServer", "", Entry().Address, NoAddress,
                                  MainForm->Texts.AllgText("MsgIPAdrError"), nullptr, 0, false, false);
    DHCPOwnAdr->setObjectName("DHCPOwnAdr");
    DHCPOwnAdr->move(0, 4);
    EditMacAdr = NewControl<MaskEdit>(PanelGround, "EditMacAdr");
    EditMacAdr->SetEditMask(MacMask);
    EditMacAdr->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EditMacAdr->setGeometry(Right(DHCPOwnAdr) + 8, 4, 140, 21);
    EditName = NewControl<Edit>(PanelGround, "EditName");
    EditName->setReadOnly(true);
    EditName->setFocusPolicy(Qt::NoFocus);
    EditName->setMaxLength(20);
    SetGreyBackground(EditName, true);
    EditName->setGeometry(Right(EditMacAdr) + 8, 4, 150, 21);
    setTabOrder(DHCPOwnAdr->EditAdr[3], EditMacAdr);
    Events(EditMacAdr).OnKeyPress = [this](QWidget*, QChar& key) { EditMacAdrKeyPress(key); };
    EditMacAdr->OnChange = [this](QWidget*) { EditMacAdrChange(); };
    EditName->OnChange = [](QWidget*) { MarkModified(); };
    Events(EditName).OnClick = [this](QWidget*) { EditNameClick(); };
    LoadPage();
}

DhcpEntry& TFrameDhcpServRec::Entry() const {
    return MainForm->WorkingImage.DhcpServerBlock.Entry[index_];
}

void TFrameDhcpServRec::LoadData() {
    EditMacAdr->SetText(FieldText(Entry().Mac));
    EditName->setText(FieldText(Entry().Name));
    DHCPOwnAdr->TransferData(0);
}

void TFrameDhcpServRec::StoreData() {
    const bool address = !AllOctetsAre(*DHCPOwnAdr, "0");
    const QString mac = EditMacAdr->Text();
    const bool macGiven = mac != NoMacZeros && mac != NoMacBlanks;
    if (address != macGiven) {
        Refuse(QString::fromUtf8(MsgMacWithAddress));
        return;
    }
    // A row without address and MAC must not keep a name.
    if (!macGiven) {
        EditName->clear();
        DHCPOwnAdr->ShowDwordAddress();
    }
    SetFieldText(Entry().Mac, mac);
    SetFieldText(Entry().Name, EditName->text());
    DHCPOwnAdr->TransferData(1);
}

void TFrameDhcpServRec::EditMacAdrKeyPress(QChar& key) {
    Global_Fkt::FilterKeyHex(key);
}

void TFrameDhcpServRec::EditMacAdrChange() {
    MarkModified();
    // Texts set while tracking is off are not checked.
    if (!MainForm->ChangeTracking) {
        return;
    }
    const QString text = EditMacAdr->Text();
    const bool hex = std::all_of(text.begin(), text.end(),
                                 [](QChar c) { return c == u'-' || c == u' ' || IsHexDigit(c); });
    if (!hex) {
        Dialogs::ShowMessage(MsgMacAdrError);
        // Tracking is paused so that putting the stored text back does not run the check again.
        const ChangeTrackingPause pause;
        EditMacAdr->SetText(FieldText(Entry().Mac));
    }
}

void TFrameDhcpServRec::EditNameClick() {
    FocusFirstOctet(*DHCPOwnAdr);
}
