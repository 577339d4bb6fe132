/*
 * Edits one entry of the port-forward table in the working image through a single row of controls.
 * Loading copies the entry into the controls; storing gathers them into a rule, checks it, and
 * replaces the entry if it passes, or else raises the shared StoreError flag. Deleting takes a
 * shorter path: it clears the entry's Used mark in the image straight away and queues a rebuild of
 * the list in the enclosing dialog. The index given at construction ties the row to its entry for
 * life, so a list that moves entries has to build its rows again.
 */
#include "pages/paths/Frameportforwardingrecord.h"

#include "common/IpAddressEntry.h"
#include "model/ConfigImage.h"
#include "pages/paths/Frameipadr.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr std::int32_t NoAddress[4] = {0, 0, 0, 0};
constexpr std::int32_t LargestPort = 65535;
constexpr int RowWidth = 470;
constexpr int RowHeight = 29;

// Copies the four fields as typed, empty ones included, so that the address check judges the raw
// text and not numbers already converted.
Ipv4Texts OctetStrings(const TFrameIP_Adr& widget) {
    Ipv4Texts texts;
    for (int i = 0; i < 4; ++i) {
        texts[i] = widget.EditAdr[i]->text().toStdString();
    }
    return texts;
}

// Walks up the parent chain, since panels may lie between the row and the dialog. The result is
// null when the row has no such ancestor, so callers must test it.
TFormNeutral* HostDialog(QWidget* control) {
    for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* dialog = qobject_cast<TFormNeutral*>(parent)) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

TFramePortFwdRec::TFramePortFwdRec(QWidget* Owner, int Index)
    : PageFrame(Owner, "PortForWarding"), index_(Index) {
    resize(RowWidth, RowHeight);
    TxtZeile = Text("TxtZeile");
    CreateControls();
    // The items must exist before LoadPage, because LoadData selects one of them by index.
    CoBoxProtokoll->SetItems({Text("TxtPrtk1"), Text("TxtPrtk2")});
    CoBoxProtokoll->SetItemIndex(0);
    LabelTxt1->setText(Text("LabelTxt1"));
    ButtonDel->setText(Text("ButtonDel"));
    setTabOrder(ChBoxAktiv, CoBoxProtokoll);
    setTabOrder(CoBoxProtokoll, EditPort1);
    // The address widget holds four edits, so the tab chain enters at the first and leaves from
    // the last.
    setTabOrder(EditPort1, FOwnAdr->EditAdr[0]);
    setTabOrder(FOwnAdr->EditAdr[3], EditPort2);
    LoadPage();
}

void TFramePortFwdRec::CreateControls() {
    PanelGround = NewControl<QFrame>(this, "PanelGround");
    PanelGround->setGeometry(0, 0, RowWidth, RowHeight);
    ChBoxAktiv = NewControl<CheckBox>(PanelGround, "ChBoxAktiv");
    ChBoxAktiv->setGeometry(0, 6, 16, 16);
    // The box stays out of sight but still carries the Used mark: LoadData sets it and Rule reads
    // it back.
    ChBoxAktiv->hide();
    CoBoxProtokoll = NewControl<ComboBox>(PanelGround, "CoBoxProtokoll");
    CoBoxProtokoll->setGeometry(4, 4, 70, 21);
    EditPort1 = NewControl<Edit>(PanelGround, "EditPort1");
    EditPort1->setGeometry(80, 4, 50, 21);
    EditPort1->setMaxLength(5);
    LabelTxt1 = NewControl<QLabel>(PanelGround, "LabelTxt1");
    LabelTxt1->setGeometry(Right(EditPort1) + 4, 7, 22, 16);
    // The widget is given the entry's own address array, which is why LoadData needs no address of
    // its own for the transfer.
    FOwnAdr = new TFrameIP_Adr(PanelGround, "PortForWarding", "", Entry().Address, NoAddress,
                               MainForm->Texts.AllgText("MsgIPAdrError"), nullptr, 0, false, false);
    FOwnAdr->setObjectName("FOwnAdr");
    FOwnAdr->move(Right(EditPort1) + 27, 4);
    EditPort2 = NewControl<Edit>(PanelGround, "EditPort2");
    EditPort2->setGeometry(Right(FOwnAdr) + 6, 4, 50, 21);
    EditPort2->setMaxLength(5);
    ButtonDel = NewControl<QPushButton>(PanelGround, "ButtonDel");
    ButtonDel->setGeometry(Right(EditPort2) + 10, 3, 90, 23);
    CoBoxProtokoll->OnChange = [this](QWidget*) { CoBoxProtokollChange(); };
    for (Edit* port : {EditPort1, EditPort2}) {
        Events(port).OnKeyPress = [this](QWidget*, QChar& key) { EditPort1KeyPress(key); };
    }
    EditPort1->OnChange = [this](QWidget*) { EditPort1Change(); };
    EditPort2->OnChange = [this](QWidget*) { EditPort2Change(); };
    Events(EditPort1).OnExit = [this](QWidget*) { EditPort1Exit(); };
    ChBoxAktiv->OnClick = [this](QWidget*) { ChBoxAktivClick(); };
    QObject::connect(ButtonDel, &QPushButton::clicked, this, [this] { ButtonDelClick(); });
}

// Gives a reference into the working image, so a write through it takes effect at once. The index
// is not checked here and must lie within the table.
PortForwardRow& TFramePortFwdRec::Entry() const {
    return MainForm->WorkingImage.PortForwardTable[index_];
}

void TFramePortFwdRec::LoadData() {
    const PortForwardRow& rule = Entry();
    CoBoxProtokoll->SetItemIndex(rule.Protocol);
    EditPort1->setText(QString::number(rule.Port1));
    EditPort2->setText(QString::number(rule.Port2));
    ChBoxAktiv->SetChecked(rule.Used != 0);
    FOwnAdr->TransferData(0);
}

// On refusal the entry keeps its former values. The flag is raised but not cleared here, so one
// bad row is enough to mark the whole store as failed.
void TFramePortFwdRec::StoreData() {
    if (CheckInput(index_)) {
        Entry() = Rule();
    } else {
        MainForm->StoreError = true;
    }
}

PortForwardRow TFramePortFwdRec::Rule() const {
    PortForwardRow rule{};
    rule.Used = ChBoxAktiv->Checked() ? 1 : 0;
    // With nothing selected the list index is negative; the rule then gets protocol 0.
    rule.Protocol = std::max(CoBoxProtokoll->ItemIndex(), 0);
    rule.Port1 = EntryNumber(EditPort1->text().toStdString());
    rule.Port2 = EntryNumber(EditPort2->text().toStdString());
    const auto address = EntryOctets(OctetStrings(*FOwnAdr));
    std::copy(address.begin(), address.end(), rule.Address);
    return rule;
}

bool TFramePortFwdRec::CheckInput(int position) const {
    const bool addressValid =
        CheckIpAddressEntry(OctetStrings(*FOwnAdr), {}, false, false) != IpEntryCheck::Refused;
    if (!addressValid) {
        Dialogs::ShowMessage(MainForm->Texts.AllgText("MsgIPAdrError"));
    }
    // Evaluated before the return so that a bad address does not cut it short: the user may see
    // both messages in one pass.
    const bool ruleRefused = CheckRule(Rule(), position);
    return addressValid && !ruleRefused;
}

bool TFramePortFwdRec::CheckRule(const PortForwardRow& rule, int position) const {
    const bool address = std::any_of(std::begin(rule.Address), std::end(rule.Address),
                                     [](std::uint8_t octet) { return octet != 0; });
    const bool complete = rule.Port1 != 0 && rule.Port2 != 0 && address;
    const bool empty = rule.Port1 == 0 && rule.Port2 == 0 && !address;
    if (rule.Used != 0 && (complete || empty)) {
        return false;
    }
    // Positions count from 0 but rows are shown from 1, so position 2 is reported as row 3.
    Dialogs::ShowMessage(TxtZeile + ": " + QString::number(position + 1) + " --> " +
                         MainForm->Texts.AllgText("MsgKonfigError"));
    return true;
}

void TFramePortFwdRec::CoBoxProtokollChange() {
    MarkModified();
}

void TFramePortFwdRec::EditPort1KeyPress(QChar& key) {
    Global_Fkt::FilterKeyDigits(key);
}

// The edit shows the number it holds: 0 for no number, at most 65535, no leading zeros.
void TFramePortFwdRec::NormalisePort(Edit* edit) {
    MarkModified();
    const QString number = QString::number(std::min(EntryNumber(edit->text().toStdString()), LargestPort));
    // Writing only a differing text ends the cycle of change events: "70000" becomes "65535", and
    // a further pass finds nothing to change.
    if (edit->text() != number) {
        edit->setText(number);
    }
}

void TFramePortFwdRec::EditPort1Change() {
    NormalisePort(EditPort1);
}

void TFramePortFwdRec::EditPort2Change() {
    NormalisePort(EditPort2);
}

// Offers the forwarded port as the target port: leaving the first edit with 8080 fills a second
// edit that is empty or 0, while a target port already entered is kept.
void TFramePortFwdRec::EditPort1Exit() {
    if (EditPort2->text() == "0" || EditPort2->text().isEmpty()) {
        EditPort2->setText(EditPort1->text());
    }
}

// The dialog that holds the row builds the list again once this click has been handled, since that
// deletes the row.
void TFramePortFwdRec::ButtonDelClick() {
    MarkModified();
    // Goes directly into the image without a store; the rebuild then finds the entry no longer in
    // use. Outside such a dialog the row simply stays on screen.
    Entry().Used = 0;
    if (TFormNeutral* dialog = HostDialog(this)) {
        QMetaObject::invokeMethod(dialog, &TFormNeutral::ReloadPortForwarding, Qt::QueuedConnection);
    }
}
