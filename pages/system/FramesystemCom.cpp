// The serial ports COM2 to COM4 of the system settings page.
#include "pages/system/Framesystem.h"

#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QGroupBox>
#include <QLabel>

namespace {

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

int ConfigType() {
    return Image().SystemTypeWords.ConfigType;
}

int DeviceFamily() {
    return MainForm->WorkingOptionBlock.DeviceFamily;
}

} // namespace

// Builds the port table anew on each call, but its entries point at the live boxes, use lists and
// settings of the working image, so writing through Function or BaudCode changes the configuration
// at once. The position in the array, 0 to 2 for COM2 to COM4, is also the index into comEntered_.
// COM3 and COM4 share one use list.
std::array<TFrame_System::ComPort, 3> TFrame_System::ComPorts() {
    SystemSettings& settings = Image().SystemSettings;
    return {{{2, CBoxCom2, CBoxbaudR2, &Com2Uses, &settings.Com2Function, &settings.Com2Baud},
             {3, CBoxCom3, CBoxbaudR3, &Com34Uses, &settings.Com3Function, &settings.Com3Baud},
             {4, CBoxCom4, CBoxbaudR4, &Com34Uses, &settings.Com4Function, &settings.Com4Baud}}};
}

// The box item is an index into the port's use list, so both must be replaced together. An empty
// selection (-1) or an item past the end of the list counts as no use.
ComUse TFrame_System::UseOf(const ComPort& port) const {
    const int item = port.Box->ItemIndex();
    return item >= 0 && item < static_cast<int>(port.Uses->size()) ? (*port.Uses)[static_cast<std::size_t>(item)]
                                                                   : ComUse::None;
}

// The search stops at the shorter of the use list and the box, so the result can be selected as it
// is; -1 means that the port does not offer the use.
int TFrame_System::FirstItemWithUse(const ComPort& port, ComUse use) const {
    for (std::size_t item = 0; item < port.Uses->size() && static_cast<int>(item) < port.Box->count(); ++item) {
        if ((*port.Uses)[item] == use) {
            return static_cast<int>(item);
        }
    }
    return -1;
}

QString TFrame_System::ComUseText(ComUse use, bool umts) const {
    switch (use) {
    case ComUse::Modem:
        // The UMTS text wins over the configuration type; without it, types 7 and 8 read GPRS and
        // the others GSM.
        return Text(umts ? "Com_UMTS" : ConfigType() == 7 || ConfigType() == 8 ? "Com_GPRS" : "Com_Gsm");
    case ComUse::Serial:
        return Text("Com_Serial");
    case ComUse::IoBus:
        return Text("Com_IO");
    case ComUse::Panel:
        return Text("Com_GMA");
    default:
        return Text("Com_Keine");
    }
}

void TFrame_System::SetComItems(ComboBox* box, const std::vector<ComUse>& uses) {
    // The modem is called UMTS in the COM2 box alone, for type 11 with a fixed family, and just
    // while the box gets exactly that family's own list.
    const bool umts = box == CBoxCom2 && ConfigType() == 11 && IsFixedComFamily(DeviceFamily()) &&
                      uses == ComListsFor(11, DeviceFamily(), 0).Com2;
    QStringList items;
    for (ComUse use : uses) {
        items << ComUseText(use, umts);
    }
    box->SetItems(items);
}

// The first port whose item has the panel use; 0 for none.
int TFrame_System::PanelPortOfBoxes() {
    // Reads what the boxes show now, while PanelComPort still holds the result of the last
    // evaluation. The change handlers compare the two to see whether a panel has appeared or gone.
    for (const ComPort& port : ComPorts()) {
        if (UseOf(port) == ComUse::Panel) {
            return port.Number;
        }
    }
    return 0;
}

void TFrame_System::FillComLists() {
    // The offered uses depend on PanelComPort, so it has to be up to date before this call.
    const ComItemLists lists = ComListsFor(ConfigType(), DeviceFamily(), PanelComPort);
    Com2Uses = lists.Com2;
    Com34Uses = lists.Com4;
    const std::vector<ComUse>* const uses[3] = {&lists.Com2, &lists.Com3, &lists.Com4};
    int i = 0;
    for (const ComPort& port : ComPorts()) {
        // The selection is carried over by its text, because the same use can sit at another item
        // in the new list: a text that moves from item 3 to item 2 stays selected. A text that is
        // no longer offered falls back to item 0.
        const QString chosen = port.Box->Text();
        SetComItems(port.Box, *uses[i++]);
        const int item = port.Box->findText(chosen);
        port.Box->SetItemIndex(item >= 0 ? item : 0);
    }
}

void TFrame_System::SetComLabels(int family) {
    const bool fixed = IsFixedComFamily(family);
    const char* const keys[4] = {fixed ? "LabelErw1" : "LabelCom1", fixed ? "LabelErw2" : "LabelCom2",
                                 fixed ? "LabelErw3" : "LabelCom3", fixed ? "LabelErw" : "LabelS1"};
    QLabel* const labels[4] = {LabelCom2, LabelCom3, LabelCom4, LabelS1};
    for (int i = 0; i < 4; ++i) {
        labels[i]->setText(Text(keys[i]));
    }
    // Has to follow the loop, since it copies the text that the loop has just given to the COM3
    // label.
    if (family == 2 && ConfigType() == 11) {
        LabelCom2->setText(LabelCom3->text());
    }
}

void TFrame_System::ApplyFamilyComRules(int family) {
    if (!IsFixedComFamily(family)) {
        FillComLists();
        CBoxCom3->setEnabled(true);
        CBoxCom4->setEnabled(true);
        return;
    }
    const int type = ConfigType();
    // Family 0 gives the general COM2 list. When the family's list equals it, the COM2 box keeps
    // its items and selection.
    const std::vector<ComUse> general = ComListsFor(type, 0, PanelComPort).Com2;
    const std::vector<ComUse> fixed = ComListsFor(type, family, PanelComPort).Com2;
    if (fixed != general) {
        const ConfigImage& image = Image();
        if (type != 9 && (image.UmtsPathBlock.Path.Activ != 0 || image.GsmPathBlock.Activ != 0)) {
            CBoxCom3->SetItemIndex(1);
        }
        // The use list and the box items change together, before an item is selected, so that
        // UseOf translates the new selection with the right list.
        Com2Uses = fixed;
        SetComItems(CBoxCom2, fixed);
        CBoxCom2->SetItemIndex(type == 11 ? 1 : 0);
    }
    // COM3 is locked with whatever it shows, while COM4 is also set back to item 0.
    CBoxCom3->setEnabled(false);
    CBoxCom4->SetItemIndex(0);
    CBoxCom4->setEnabled(false);
}

// The first port with the panel use is the panel port.
void TFrame_System::UpdateBaudRateBoxes() {
    // Besides showing the baud rate boxes, this determines PanelComPort again from the current
    // selections.
    PanelComPort = 0;
    bool anyShown = false;
    for (const ComPort& port : ComPorts()) {
        const ComUse use = UseOf(port);
        const bool withBaud = use == ComUse::Serial || use == ComUse::Panel;
        // A hidden baud box is about to appear, so it may hold a stale rate. It is kept if the
        // stored function code already fits the use (4 for serial, 6 or 7 for panel); otherwise
        // item 2 is preset. A port with stored code 4 that is switched to panel therefore gets
        // item 2.
        if (withBaud && port.Baud->isHidden()) {
            const bool keeps = use == ComUse::Serial ? *port.Function == 4
                                                     : *port.Function == 6 || *port.Function == 7;
            if (!keeps) {
                port.Baud->SetItemIndex(2);
            }
        }
        port.Baud->setVisible(withBaud);
        anyShown = anyShown || withBaud;
        if (use == ComUse::Panel && PanelComPort == 0) {
            PanelComPort = port.Number;
        }
    }
    LabelBaudRate->setVisible(anyShown);
    // The width is derived from ComGroupWidth and not from the current width, so repeated calls do
    // not widen the group further.
    GroupBoxCom->resize(anyShown ? ComGroupWidth + 63 : ComGroupWidth, GroupBoxCom->height());
}

void TFrame_System::LoadComPorts() {
    int i = 0;
    for (const ComPort& port : ComPorts()) {
        // A function code without a matching use, or a use that the box does not offer, leaves the
        // selection as it was. The resulting item is recorded as the one to return to.
        const std::optional<ComUse> use = ComUseOfFunction(*port.Function);
        const int item = use ? FirstItemWithUse(port, *use) : -1;
        if (item >= 0) {
            port.Box->SetItemIndex(item);
        }
        comEntered_[static_cast<std::size_t>(i++)] = port.Box->ItemIndex();
        port.Baud->SetItemIndex(*port.BaudCode);
    }
    const int com2 = Image().SystemSettings.Com2Function;
    // COM2 codes 1 and 2 also carry the S1 choice, as items 0 and 1.
    if (com2 == 1 || com2 == 2) {
        CBoxS1->SetItemIndex(com2 - 1);
    }
}

void TFrame_System::StoreComPorts() {
    const SystemTypeWords& words = Image().SystemTypeWords;
    // PanelVariant takes precedence: if both variants are set, the panel function is 6 and not 7.
    const int panelFunction = words.PanelVariant != 0 ? 6 : words.GmaVariant != 0 ? 7 : 0;
    for (const ComPort& port : ComPorts()) {
        const std::optional<ComCodes> codes = ComCodesOfUse(UseOf(port), port.Number, ConfigType(),
                                                            CBoxS1->ItemIndex(), port.Baud->ItemIndex(),
                                                            panelFunction);
        // Without codes for the use, the stored function and baud rate stay untouched.
        if (codes) {
            *port.Function = codes->Function;
            *port.BaudCode = codes->Baud;
        }
    }
}

void TFrame_System::CBoxCom2Change(QWidget* sender) {
    // At this point the boxes hold the new selection, while PanelComPort and comEntered_[0] still
    // hold the old one.
    const int panelPort = PanelPortOfBoxes();
    const int entered = comEntered_[0];
    const bool busWas = entered >= 0 && entered < static_cast<int>(Com2Uses.size()) &&
                        Com2Uses[static_cast<std::size_t>(entered)] == ComUse::IoBus;
    const bool busLost = busWas && UseOf(ComPorts()[0]) != ComUse::IoBus;
    // The question comes when a panel appears or disappears altogether, or when COM2 gives up the
    // IO bus. With the panel on COM3 and COM2 now set to panel, both port numbers are nonzero, so
    // the move itself needs no confirmation.
    if ((panelPort != 0) != (PanelComPort != 0) || busLost) {
        if (!ConfirmLineReset()) {
            // A refusal returns before the configuration is marked as modified.
            CBoxCom2->SetItemIndex(entered);
            return;
        }
    }
    const int rememberedPort = PanelComPort;
    MarkModified();
    const auto ports = ComPorts();
    // The port just changed keeps its use, and another port with the same use goes back to item 0.
    // Type 11 is exempt, and item 0 may be shared.
    if (ConfigType() != 11 && CBoxCom2->ItemIndex() > 0) {
        for (std::size_t other = 1; other < ports.size(); ++other) {
            if (UseOf(ports[other]) == UseOf(ports[0])) {
                ports[other].Box->SetItemIndex(0);
            }
        }
    }
    // Follows the removal of duplicates, because the first port with the panel use would otherwise
    // win even if it has just lost it.
    FindPanelComPort(false);
    if ((entered > 0 || PanelComState == 1) && UseOf(ports[0]) != ComUse::IoBus && MainForm->ChangeTracking) {
        ClearBoardRows();
        CBoxS1->SetItemIndex(0);
        CBoxS1->setEnabled(false);
        // The flag is set for this one transfer, and only if the COM2 box itself sent the change.
        MainForm->SuppressPanelMessage = sender == CBoxCom2;
        TransferData(1);
        MainForm->SuppressPanelMessage = false;
        RebuildTree();
    } else {
        if (CBoxS1->ItemIndex() < 0) {
            CBoxS1->SetItemIndex(0);
        }
        CBoxS1->setEnabled(true);
    }
    LayoutBoardRows();
    // Evaluated again after the steps above, so that the comparison with rememberedPort uses the
    // boxes as they now stand.
    FindPanelComPort(false);
    if (PanelComPort != rememberedPort) {
        ApplyPanelComPort();
        UpdatePanelTypeEnabling();
        if (!IsFixedComFamily(DeviceFamily())) {
            FillComLists();
        }
    }
    UpdateBaudRateBoxes();
    // Recorded last, so a second change without leaving the box is compared with this one.
    comEntered_[0] = CBoxCom2->ItemIndex();
}

void TFrame_System::CBoxCom3Change(QWidget*) {
    ComPortChange(1);
}

void TFrame_System::CBoxCom4Change(QWidget*) {
    ComPortChange(2);
}

// A change of COM3 (index 1) or COM4 (index 2).
void TFrame_System::ComPortChange(int index) {
    const auto ports = ComPorts();
    // The reference points into the local array, which must therefore outlive its use here.
    const ComPort& port = ports[static_cast<std::size_t>(index)];
    const int panelPort = PanelPortOfBoxes();
    if ((panelPort != 0) != (PanelComPort != 0) && !ConfirmLineReset()) {
        port.Box->SetItemIndex(comEntered_[static_cast<std::size_t>(index)]);
        return;
    }
    const int rememberedPort = PanelComPort;
    MarkModified();
    // Unlike the COM2 handler, this frees duplicates for every configuration type, and COM2 can be
    // the port that is reset.
    if (port.Box->ItemIndex() > 0) {
        for (std::size_t other = 0; other < ports.size(); ++other) {
            if (static_cast<int>(other) != index && UseOf(ports[other]) == UseOf(port)) {
                ports[other].Box->SetItemIndex(0);
            }
        }
    }
    FindPanelComPort(false);
    if (PanelComPort != rememberedPort) {
        ApplyPanelComPort();
        UpdatePanelTypeEnabling();
        FillComLists();
    }
    UpdateBaudRateBoxes();
    comEntered_[static_cast<std::size_t>(index)] = port.Box->ItemIndex();
}

// Keeps the item that the change handler restores if its question is declined.
void TFrame_System::CBoxCom2Enter(QWidget*) {
    comEntered_[0] = CBoxCom2->ItemIndex();
}

void TFrame_System::CBoxCom3Enter(QWidget*) {
    comEntered_[1] = CBoxCom3->ItemIndex();
}

void TFrame_System::CBoxCom4Enter(QWidget*) {
    comEntered_[2] = CBoxCom4->ItemIndex();
}

void TFrame_System::CBoxbaudR2Change(QWidget*) {
    MarkModified();
}

// The panel port from the stored function codes or from the combo boxes; a panel port that has gone
// takes the panel type with it.
void TFrame_System::FindPanelComPort(bool fromImage) {
    const int before = PanelComPort;
    if (fromImage) {
        PanelComPort = 0;
        for (const ComPort& port : ComPorts()) {
            // The first matching port is kept, so COM2 goes before COM3 and COM3 before COM4.
            if (PanelComPort == 0 && (*port.Function == 6 || *port.Function == 7)) {
                PanelComPort = port.Number;
            }
        }
    } else {
        PanelComPort = PanelPortOfBoxes();
    }
    // Applies just to the step from a panel port to none. A move from port 3 to port 2 keeps the
    // panel type and the S1 caption.
    if (PanelComPort == 0 && before != 0) {
        for (ComboBox* box : {CBoxDaitem, CBoxHager, CBoxVds2465}) {
            box->SetItemIndex(0);
        }
        ChBoxS1->setText(S1Captions[0]);
    }
}
