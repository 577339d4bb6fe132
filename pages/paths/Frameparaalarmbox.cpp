/*
 * Builds the alarm box page and moves its port, connection time and network list between the
 * controls and the working image. Each network is a pair of address controls bound directly to the
 * bytes of its entry, so the page itself only decides which pairs may be stored. Loading fills the
 * controls and then sets which of them can be used. Storing goes through port, time and networks
 * in that order, and a bad port ends it before anything is written.
 */
#include "pages/paths/Frameparaalarmbox.h"

#include "model/ConfigImage.h"
#include "pages/paths/AddressTexts.h"
#include "pages/paths/Frameipadr.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace {

// The list holds 2 to 8, so an item's index is its time minus FirstTime: index 0 is 2 and index 6
// is 8.
constexpr int FirstTime = 2;
constexpr int LastTime = 8;
constexpr int NetworkTop = 120;
constexpr int NetworkStep = 25;
constexpr int AddressLeft = 12;
constexpr int MaskLeft = 290;
constexpr int LargestPort = 65535;
// The address controls keep pointers to these two arrays, so the arrays must live as long as the
// page.
constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t DefaultMask[4] = {255, 255, 255, 0};

// A port number 1..65535 (an empty text is none).
bool IsPortText(const QString& text) {
    // Each character is checked because toInt would also accept a sign or surrounding blanks.
    bool number = !text.isEmpty() &&
                  std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // toInt sets number to false on overflow, so a very long row of digits is refused as well; 0
    // and 65536 fail the range test.
    const int value = number ? text.toInt(&number) : 0;
    return number && value > 0 && value <= LargestPort;
}

QString Joined(const Global_Fkt::OctetTexts& texts) {
    return texts[0] + texts[1] + texts[2] + texts[3];
}

// "1.    " .. "9.    ", "10.  ": the entry number in front of the address label.
QString EntryPrefix(int k) {
    return QString::number(k) + (k < 10 ? ".    " : ".  ");
}

} // namespace

TFrameAlBox::TFrameAlBox(QWidget* Owner) : PageFrame(Owner, "FrameALBox") {
    setObjectName("FrameALBox");
    resize(540, 400);
    CreateControls();
    CreateNetworks();
    LabelAllg->setText(Text("LabelAllg"));
    LabelPort->setText(Text("LabelPort"));
    LabelMaxVbDauer->setText(Text("LabelMaxVbDauer"));
    MsgPortError = Text("MsgPortError");
    MsgIpNoNetAdr = Text("MsgIpNoNetAdr");
    EditALBoxPort->setToolTip(Text("HintEditALBoxPort"));
    CoBALBoxMaxVbDauer->setToolTip(Text("HintEditALBoxMaxVbDauer"));
    GroupBox->setTitle(Text("LabelGroupBox"));
    setTabOrder(EditALBoxPort, CoBALBoxMaxVbDauer);
    setTabOrder(CoBALBoxMaxVbDauer, FrameNetzAdr[0]->EditAdr[0]);
    CoBALBoxMaxVbDauer->SetItemIndex(0);
    // Comes last, because loading writes to the controls and networks made above.
    LoadPage();
}

void TFrameAlBox::CreateControls() {
    PanelTCP = NewControl<QFrame>(this, "PanelTCP");
    PanelTCP->setGeometry(0, 0, 540, 400);
    LabelAllg = NewControl<QLabel>(PanelTCP, "LabelAllg");
    LabelAllg->setGeometry(12, 8, 300, 16);
    LabelAllg->hide();
    LabelPort = NewControl<QLabel>(PanelTCP, "LabelPort");
    LabelPort->setGeometry(16, 32, 260, 16);
    EditALBoxPort = NewControl<Edit>(PanelTCP, "EditALBoxPort");
    EditALBoxPort->setGeometry(290, 29, 60, 21);
    EditALBoxPort->setMaxLength(5);
    LabelMaxVbDauer = NewControl<QLabel>(PanelTCP, "LabelMaxVbDauer");
    LabelMaxVbDauer->setGeometry(16, 62, 260, 16);
    CoBALBoxMaxVbDauer = NewControl<ComboBox>(PanelTCP, "CoBALBoxMaxVbDauer");
    CoBALBoxMaxVbDauer->setGeometry(290, 59, 60, 21);
    QStringList times;
    for (int time = FirstTime; time <= LastTime; ++time) {
        times << QString::number(time);
    }
    CoBALBoxMaxVbDauer->SetItems(times);
    GroupBox = NewControl<QGroupBox>(PanelTCP, "GroupBox");
    // The height spans all the rows: 120 + 25 * 10 - 96 + 8 = 282.
    GroupBox->setGeometry(4, 96, 530, NetworkTop + NetworkStep * NetworkCount - 96 + 8);
    // The box is a sibling of the entries it surrounds, not their parent, so it has to lie beneath
    // them.
    GroupBox->lower();
    Events(EditALBoxPort).OnKeyPress = [this](QWidget*, QChar& key) { EditALBoxPortKeyPress(key); };
    EditALBoxPort->OnChange = [this](QWidget*) { EditALBoxPortChange(); };
    CoBALBoxMaxVbDauer->OnChange = [this](QWidget*) { CoBALBoxMaxVbDauerChange(); };
}

void TFrameAlBox::CreateNetworks() {
    AlarmBoxBlock& block = MainForm->WorkingImage.AlarmBoxBlock;
    const QString addressError = MainForm->Texts.AllgText("MsgIPAdrError");
    const QString maskError = MainForm->Texts.AllgText("MsgIPSubNError");
    for (int k = 1; k <= NetworkCount; ++k) {
        AlarmBoxPair& pair = block.Pair[k - 1];
        const int top = NetworkTop + NetworkStep * (k - 1);
        auto* address = new TFrameIP_Adr(PanelTCP, "FrameALBox", "LabelNetzAdr", pair.Address, NoAddress,
                                         addressError, nullptr, 0, false, false);
        address->setObjectName("FrameNetzAdr" + QString::number(k));
        address->move(AddressLeft, top);
        address->LabelAdr->setText(EntryPrefix(k) + address->LabelAdr->text());
        auto* mask = new TFrameIP_Adr(PanelTCP, "FrameALBox", "LabelSubNetMask", pair.Mask, DefaultMask,
                                      maskError, nullptr, 0, false, false);
        mask->setObjectName("FrameSubAdr" + QString::number(k));
        mask->move(MaskLeft, top);
        FrameNetzAdr[k - 1] = address;
        FrameSubAdr[k - 1] = mask;
    }
}

QWidget* TFrameAlBox::StoreButtonAnchor() {
    return GroupBox;
}

void TFrameAlBox::EnableSettings(bool flag) {
    CoBALBoxMaxVbDauer->setEnabled(flag);
    FrameNetzAdr[0]->SetEditsEnabled(flag);
    if (!MainForm->StoreError) {
        FrameSubAdr[0]->SetEditable(flag);
    }
}

void TFrameAlBox::LoadData() {
    for (int k = 0; k < NetworkCount; ++k) {
        FrameNetzAdr[k]->TransferData(0);
        FrameSubAdr[k]->TransferData(0);
    }
    const AlarmBoxBlock& block = MainForm->WorkingImage.AlarmBoxBlock;
    // A stored port of 0 counts as not set and gives way to the one in the settings.
    const int port = block.AlarmBoxPort != 0 ? block.AlarmBoxPort : MainForm->Settings.AlarmBoxPort;
    EditALBoxPort->setText(QString::number(port));
    CoBALBoxMaxVbDauer->SetItemIndex(block.AlarmBoxWord - FirstTime);
    // The text is 0 only when the stored port and the one in the settings are both 0; the time
    // list and the first network are then switched off.
    EnableSettings(EditALBoxPort->text() != "0");
}

void TFrameAlBox::StoreData() {
    const QString port = EditALBoxPort->text();
    if (!IsPortText(port)) {
        Refuse(MsgPortError);
        return;
    }
    AlarmBoxBlock& block = MainForm->WorkingImage.AlarmBoxBlock;
    MainForm->WorkingOptionBlock.ConfigVariant = 8;
    block.AlarmBoxPort = port.toInt();
    // A stored time outside the list selects no item; it is kept.
    if (CoBALBoxMaxVbDauer->ItemIndex() >= 0) {
        block.AlarmBoxWord = CoBALBoxMaxVbDauer->ItemIndex() + FirstTime;
    }
    for (int k = 0; k < NetworkCount; ++k) {
        if (!StoreNetwork(k)) {
            return;
        }
    }
}

bool TFrameAlBox::StoreNetwork(int k) {
    TFrameIP_Adr& address = *FrameNetzAdr[k];
    TFrameIP_Adr& mask = *FrameSubAdr[k];
    const QString a = Joined(OctetTextsOf(address));
    // An entry without an address is cleared together with its mask, whatever the mask boxes hold.
    // This stands before the StoreError test, so it happens even after an earlier refusal.
    if (a.isEmpty() || a == "0000") {
        AlarmBoxPair& pair = MainForm->WorkingImage.AlarmBoxBlock.Pair[k];
        std::fill(std::begin(pair.Address), std::end(pair.Address), 0);
        std::fill(std::begin(pair.Mask), std::end(pair.Mask), 0);
        return true;
    }
    // After an earlier refusal a filled entry is passed over unwritten; true only lets the loop go
    // on.
    if (MainForm->StoreError) {
        return true;
    }
    const QString m = Joined(OctetTextsOf(mask));
    const bool noMask = m.isEmpty() || m == "0000";
    // The mask is tested before the address is written. A missing mask and an invalid one have
    // separate messages.
    if (noMask || !Global_Fkt::IsValidNetmask(OctetTextsOf(mask))) {
        Refuse(MainForm->Texts.AllgText(noMask ? "MsgVPNNetzSubNError" : "MsgIpSubError"));
        FocusFirstOctet(mask);
        return false;
    }
    address.TransferData(1);
    // TransferData reports a refusal only through StoreError. The mask is written only if the
    // address was accepted.
    if (MainForm->StoreError) {
        FocusFirstOctet(address);
    } else {
        mask.TransferData(1);
    }
    const QString network = Global_Fkt::FormatNetworkAddress(OctetTextsOf(address), OctetTextsOf(mask));
    // A non-empty result means the address is refused as a network address for this mask; the text
    // is added to the message.
    if (!network.isEmpty()) {
        Refuse(MsgIpNoNetAdr + " " + network);
        FocusFirstOctet(address);
        return false;
    }
    return true;
}

void TFrameAlBox::EditALBoxPortKeyPress(QChar& key) {
    Global_Fkt::FilterKeyDigits(key);
}

void TFrameAlBox::EditALBoxPortChange() {
    MarkModified();
    // With tracking on, even clearing the box brings up the message; texts set while it is off do
    // not.
    if (MainForm->ChangeTracking && !IsPortText(EditALBoxPort->text())) {
        Dialogs::ShowMessage(MsgPortError);
    }
}

void TFrameAlBox::CoBALBoxMaxVbDauerChange() {
    MarkModified();
}
