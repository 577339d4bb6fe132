/*
 * Edits the address range of the DHCP server and a list of entries with address, MAC address and
 * name, and shows the LAN address and mask beside them. The address widgets are created on bytes
 * of the working image, and the page passes load and store on to them and to the rows. Storing
 * stops passing on after the first error, and the range check then works on the image, not on the
 * edits. The page also holds a shared flag that is set while it exists.
 */
#include "pages/paths/Framedhcpserv.h"

#include "model/ConfigImage.h"
#include "pages/paths/Framedhcpserverrecord.h"
#include "pages/paths/Frameipadr.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/MaskEdit.h"

#include <QFrame>
#include <QLabel>

#include <cstdint>

namespace {

constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr int LineStep = 25;

// The address as a number, first octet most significant.
std::uint32_t AddressNumber(const std::uint8_t (&address)[4]) {
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | address[3];
}

} // namespace

// Captions can be aligned just after the rows exist, because their positions are taken from the
// first row; loading comes last.
TFrameDhcpS::TFrameDhcpS(QWidget* Owner) : PageFrame(Owner, "DHCPServer") {
    setObjectName("FrameDhcpS");
    MainForm->SubPageDialogOpen = true;
    resize(740, 440);
    CreateControls();
    LabelAllg->setText(Text("LabelAllg"));
    for (QLabel* label : {LabelAdrBereich, LabelIpAdr, LabelMacAdr, LabelName}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    MsgIpAdrRangeError = Text("MsgIpAdrRangeError");
    AlignCaptions();
    LoadPage();
}

TFrameDhcpS::~TFrameDhcpS() {
    MainForm->SubPageDialogOpen = false;
}

// The pointer decides which four bytes of the image the widget handles, and the key which caption
// of the DHCP section it gets.
TFrameIP_Adr* TFrameDhcpS::CreateAddress(const QString& name, const std::string& key, std::uint8_t* address) {
    auto* widget = new TFrameIP_Adr(PanelDHCP_Serv, "DHCPServer", key, address, NoAddress,
                                    MainForm->Texts.AllgText("MsgIPAdrError"), nullptr, 0, false, false);
    widget->setObjectName(name);
    return widget;
}

void TFrameDhcpS::CreateControls() {
    LabelAllg = NewControl<QLabel>(this, "LabelAllg");
    LabelAllg->setGeometry(8, 0, 300, 16);
    QFont bold = LabelAllg->font();
    bold.setBold(true);
    LabelAllg->setFont(bold);
    PanelDHCP_Serv = NewControl<QFrame>(this, "PanelDHCP_Serv");
    PanelDHCP_Serv->setGeometry(0, 22, 740, 400);
    LabelAdrBereich = NewControl<QLabel>(PanelDHCP_Serv, "LabelAdrBereich");
    LabelAdrBereich->setGeometry(370, 8, 300, 16);
    ConfigImage& image = MainForm->WorkingImage;
    OwnAdr = CreateAddress("OwnAdr", "LabelOwnIp", image.IpLanBlock.LanAddress);
    // The positions chain from here: the heading at 8 puts this widget at 28, the mask at 53, the
    // captions at 103 and the first row at 128, with 25 between rows.
    OwnAdr->move(PanelDHCP_Serv->x() + 5, LabelAdrBereich->y() + 20);
    SubAdr = CreateAddress("SubAdr", "LabelSubAdr", image.IpLanBlock.LanMask);
    SubAdr->move(OwnAdr->x(), OwnAdr->y() + LineStep);
    // The LAN values are there for reference and cannot be changed on this page.
    for (TFrameIP_Adr* lan : {OwnAdr, SubAdr}) {
        lan->setEnabled(false);
        lan->SetInactiveColour(true);
    }
    BerVonAdr = CreateAddress("BerVonAdr", "LabelBerVonAdr", image.DhcpServerBlock.RangeStart);
    // Subtracting the label's offset inside the widget puts that label, not the widget's edge,
    // flush with the heading.
    BerVonAdr->move(LabelAdrBereich->x() - BerVonAdr->LabelAdr->x(), OwnAdr->y());
    BerBisAdr = CreateAddress("BerBisAdr", "LabelBerBisAdr", image.DhcpServerBlock.RangeEnd);
    BerBisAdr->move(BerVonAdr->x(), BerVonAdr->y() + LineStep);
    LabelIpAdr = NewControl<QLabel>(PanelDHCP_Serv, "LabelIpAdr");
    LabelMacAdr = NewControl<QLabel>(PanelDHCP_Serv, "LabelMacAdr");
    LabelName = NewControl<QLabel>(PanelDHCP_Serv, "LabelName");
    for (QLabel* caption : {LabelIpAdr, LabelMacAdr, LabelName}) {
        // The left edge of 0 is provisional; AlignCaptions moves each caption over its column.
        caption->setGeometry(0, SubAdr->y() + 2 * LineStep, 150, 16);
    }
    for (int n = 0; n < RowCount; ++n) {
        AdrRec[n] = new TFrameDhcpServRec(PanelDHCP_Serv, n);
        AdrRec[n]->setObjectName("AdrRec" + QString::number(n));
        AdrRec[n]->move(OwnAdr->x(), LabelIpAdr->y() + LineStep * (n + 1));
    }
    // Each call links just two controls, so the last octet of one address is joined to the first
    // octet of the next.
    setTabOrder(OwnAdr->EditAdr[3], SubAdr->EditAdr[0]);
    setTabOrder(SubAdr->EditAdr[3], BerVonAdr->EditAdr[0]);
    setTabOrder(BerVonAdr->EditAdr[3], BerBisAdr->EditAdr[0]);
    QWidget* previous = BerBisAdr->EditAdr[3];
    for (TFrameDhcpServRec* row : AdrRec) {
        setTabOrder(previous, row->DHCPOwnAdr->EditAdr[0]);
        previous = row->EditMacAdr;
    }
}

void TFrameDhcpS::AlignCaptions() {
    // All rows are created alike and share one left edge, so the first can stand for the rest.
    const TFrameDhcpServRec& row = *AdrRec[0];
    const auto leftOf = [&](const QWidget* control) {
        // The edits are nested in row and address widgets, so their own x would be relative to the
        // wrong parent.
        return control->mapTo(PanelDHCP_Serv, QPoint(0, 0)).x();
    };
    SetLeft(LabelIpAdr, leftOf(row.DHCPOwnAdr->EditAdr[0]));
    SetLeft(LabelMacAdr, leftOf(row.EditMacAdr));
    SetLeft(LabelName, leftOf(row.EditName));
}

void TFrameDhcpS::LoadData() {
    for (TFrameIP_Adr* widget : {OwnAdr, SubAdr, BerVonAdr, BerBisAdr}) {
        widget->TransferData(0);
    }
    for (TFrameDhcpServRec* row : AdrRec) {
        row->TransferData(0);
    }
}

void TFrameDhcpS::StoreData() {
    for (TFrameIP_Adr* widget : {OwnAdr, SubAdr, BerVonAdr, BerBisAdr}) {
        // The first error stops the remaining transfers; those already made stay in the image.
        if (!MainForm->StoreError) {
            widget->TransferData(1);
        }
    }
    for (TFrameDhcpServRec* row : AdrRec) {
        if (!MainForm->StoreError) {
            row->TransferData(1);
        }
    }
    // Has to follow the transfers because CheckRange reads the image; it can raise the error flag
    // but does not clear one set before.
    if (CheckRange()) {
        MainForm->StoreError = true;
    }
}

// Addresses compare as numbers; a free entry (0.0.0.0) is skipped, the later ones are still checked.
bool TFrameDhcpS::CheckRange() {
    const DhcpServerBlock& block = MainForm->WorkingImage.DhcpServerBlock;
    const std::uint32_t from = AddressNumber(block.RangeStart);
    const std::uint32_t to = AddressNumber(block.RangeEnd);
    // With both ends zero no range is set, and entries may have any address.
    if (from == 0 && to == 0) {
        return false;
    }
    for (std::size_t k = 0; k < DhcpEntryCount; ++k) {
        const std::uint32_t address = AddressNumber(block.Entry[k].Address);
        if (address != 0 && (address < from || address > to)) {
            // Entries are numbered from 1 in the message, and the check ends at the first one
            // outside the range.
            Dialogs::ShowMessage(MsgIpAdrRangeError + QString::number(k + 1));
            return true;
        }
    }
    return false;
}
