// Panel interfaces of the system settings page, and the line reset their changes share with the boards.
#include "pages/system/Framesystem.h"

#include "model/LineTables.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/PageControl.h"

#include <QLabel>

namespace {

constexpr int MainsEvent = 3;
constexpr int BatteryEvent = 4;

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

// A line sends a message or has a function; a port lies on an extension board.
bool PanelLinesOrPortsInUse(const ConfigImage& image, bool nslTargetsOnly) {
    for (std::size_t i = 0; i < LineCount; ++i) {
        const bool nsl = image.LineNslTable[i].Mode != NoNslMessage;
        const bool other = image.LineSmsTable[i].Mode != 0 || image.LineVoiceTable[i].Mode != 0 ||
                           image.LineTable[i].Kind != 0;
        // With nslTargetsOnly a line's SMS, voice message or function does not count, while an NSL
        // message counts in both modes. Ports on a board slot count in both modes too.
        if (nsl || (!nslTargetsOnly && other)) {
            return true;
        }
    }
    for (const PortEntry& port : image.PortTable) {
        if (port.BoardSlot != 0) {
            return true;
        }
    }
    return false;
}

// Some set of a channel reports mains or battery faults.
template <typename Record> bool ReportsPowerFaults(const Record (&table)[SysMsgCount]) {
    for (const Record& record : table) {
        if (record.EventEnabled[MainsEvent] != 0 || record.EventEnabled[BatteryEvent] != 0) {
            return true;
        }
    }
    return false;
}

bool SystemMessagesUsed(const ConfigImage& image) {
    return ReportsPowerFaults(image.SysMsgNslTable) || ReportsPowerFaults(image.SysMsgSmsTable) ||
           ReportsPowerFaults(image.SysMsgVoiceTable);
}

} // namespace

// The lists are filled before an item is selected, since an index needs its item to exist.
// PanelInterface and GmaVariant serve directly as item indexes, so the order of those texts is
// tied to the stored values. UpdatePanelTypeEnabling comes last because it reads the selected
// items.
void TFrame_System::LoadPanelInterfaceLists() {
    const ConfigImage& image = Image();
    CBoxABIGMAIdx->SetItems({Text("ABIErweiterung", "ABI_NONE"), Text("ABIErweiterung", "ABI_Prot"),
                             Text("ABIErweiterung", "ABI_Prot1"), Text("ABIErweiterung", "ABI_Prot2")});
    CBoxDaitem->SetItems({Text("DaitemErweiterung", "Daitem_NONE"), Text("DaitemErweiterung", "Daitem1")});
    CBoxHager->SetItems({Text("hagerErweiterung", "Hager_NONE"), Text("hagerErweiterung", "Hager1")});
    CBoxVds2465->SetItems({Text("VdS2465Erweiterung", "VdS2465_NONE"), Text("VdS2465Erweiterung", "VdS2465_1"),
                           Text("VdS2465Erweiterung", "VdS2465_2")});
    CBoxABIGMAIdx->SetItemIndex(image.SystemFlagsTail.PanelInterface);
    CBoxDaitem->SetItemIndex(image.SystemTypeWords.PanelVariant == 2 ? 1 : 0);
    CBoxHager->SetItemIndex(image.SystemTypeWords.PanelVariant == 1 ? 1 : 0);
    CBoxVds2465->SetItemIndex(image.SystemTypeWords.GmaVariant);
    ChBoxDaitemStoe->setText(Text("ChBoxDaitemStoe"));
    ChBoxHagerStoe->setText(Text("ChBoxHagerStoe"));
    ChBoxVds2465Stoe->setText(Text("ChBoxVdS2465Stoe"));
    UpdatePanelTypeEnabling();
}

void TFrame_System::ShowPanelTabs() {
    const bool onPort = PanelComPort != 0;
    PageControlGMA->setTabVisible(PageControlGMA->indexOf(TabSheetABI), !onPort);
    for (QWidget* tab : {TabSheetDaitem, TabSheetHager, TabSheetVdS2465}) {
        PageControlGMA->setTabVisible(PageControlGMA->indexOf(tab), onPort);
    }
}

// A chosen panel type disables the other two; the fault boxes are never shown.
void TFrame_System::UpdatePanelTypeEnabling() {
    const bool onPort = PanelComPort != 0;
    CBoxABIGMAIdx->setEnabled(!onPort);
    ComboBox* const types[3] = {CBoxHager, CBoxDaitem, CBoxVds2465};
    for (ComboBox* box : types) {
        bool enabled = onPort;
        for (ComboBox* other : types) {
            // Item 0 is the "none" entry and a negative index means no selection, so neither
            // blocks the others. With Hager on item 1, Daitem and VdS2465 are disabled; Hager
            // skips itself in the test and can so be set back to none.
            enabled = enabled && (other == box || other->ItemIndex() <= 0);
        }
        box->setEnabled(enabled);
    }
    for (CheckBox* fault : {ChBoxDaitemStoe, ChBoxHagerStoe, ChBoxVds2465Stoe}) {
        fault->setEnabled(onPort);
        fault->setVisible(false);
    }
}

void TFrame_System::ApplyPanelComPort() {
    if (PanelComPort != 0) {
        CBoxABIGMAIdx->setEnabled(true);
        LabelS1->setEnabled(false);
        if (PanelComPort == 2) {
            CBoxS1->setEnabled(false);
        } else if (CBoxCom2->ItemIndex() > 0 && UseOf(ComPorts()[0]) == ComUse::IoBus) {
            // COM2 gives up the I/O bus when the panel sits on a port other than 2. PanelComState
            // is set before the handler of COM2 is called, so the handler runs with the new state.
            PanelComState = 1;
            CBoxCom2->SetItemIndex(0);
            CBoxCom2Change(nullptr);
        }
    } else {
        // True means that the lines were reset or that a revert is running; on false the selected
        // ABI item stays.
        if (ConfirmPanelReset()) {
            CBoxABIGMAIdx->SetItemIndex(0);
        }
        LabelS1->setEnabled(true);
    }
    ShowPanelTabs();
}

// The callers pass 0 for no panel, 1 for ABI, 2 for VdS2465, 3 for Hager and 4 for Daitem, so
// S1Captions needs an entry for each. With an AlarmBoxMode other than 0 the text is left alone.
void TFrame_System::SetS1Caption(int index) {
    if (MainForm->Settings.AlarmBoxMode == 0) {
        ChBoxS1->setText(S1Captions[static_cast<std::size_t>(index)]);
    }
}

// Without used system messages the power-fault reporting follows the panel: none with a panel, else
// the C-Tec mode.
void TFrame_System::ApplyPowerFaultDefault(bool panelChosen) {
    if (!MainForm->ChangeTracking) {
        return;
    }
    // A message set that reports mains or battery faults keeps the present choice in
    // ComboBoxSpgStoer; a message is shown only when a panel was chosen.
    if (SystemMessagesUsed(Image())) {
        if (panelChosen) {
            Dialogs::ShowMessage(MsgSysMldgAktivKontr);
        }
        return;
    }
    ComboBoxSpgStoer->SetItemIndex(panelChosen ? 0 : 3);
    ComboBoxSpgStoerChange(nullptr);
}

void TFrame_System::CBoxABIGMAIdxChange(QWidget*) {
    MarkModified();
    // On a COM port the change ends here: ConfirmPanelReset does the asking, the transfer and the
    // tree update, and its result is not needed.
    if (PanelComPort != 0) {
        ConfirmPanelReset();
        CBoxCom2->setEnabled(true);
        return;
    }
    ConfigImage& image = Image();
    const bool tracking = MainForm->ChangeTracking;
    const int item = CBoxABIGMAIdx->ItemIndex();
    const int stored = image.SystemFlagsTail.PanelInterface;
    SetS1Caption(item != 0 ? 1 : 0);
    // Choosing the stored item again must not ask or reset lines. During loading the run goes on,
    // as the controls below still have to be set.
    if (tracking && item == stored) {
        return;
    }
    // The question comes before the first change to the image, so a refusal puts the stored item
    // back and leaves the image as it was. Without lines or ports in use nothing is asked, yet the
    // reset still runs.
    if (tracking && !MainForm->Reverting) {
        if (PanelLinesOrPortsInUse(image, false) && !AskLineDel(MainForm->Texts.AllgText("MsgLineDel"))) {
            CBoxABIGMAIdx->SetItemIndex(stored);
            return;
        }
        ResetLines(0, 0);
        image.SystemFlagsTail.PanelOption = 0;
    }
    ApplyPowerFaultDefault(item != 0);
    if (image.SystemTypeWords.ConfigType != 11) {
        ApplyFamilyComRules(2);
    }
    if (item == 0) {
        ChBoxAbiStoe->setVisible(false);
        ChBoxAbiStoe->SetChecked(true);
        CBoxCom2->setEnabled(true);
    } else {
        CBoxCom2->SetItemIndex(0);
        CBoxCom2->setEnabled(false);
        ChBoxAbiStoe->setVisible(true);
        UpdateBaudRateBoxes();
    }
    // Loading ends here, because the steps below write to the image. A revert goes on, since just
    // the question and the line reset are skipped for it.
    if (!tracking) {
        return;
    }
    image.SingleDetectorBlock.Word1 = 1;
    for (std::size_t i = 0; i < RoutineCallCount; ++i) {
        image.RoutineNslTable[i].SwitchOff = 0;
        image.RoutineSmsTable[i].SwitchOff = 0;
        image.RoutineVoiceTable[i].SwitchOff = 0;
    }
    LayoutBoardRows();
    TransferData(1);
    RebuildTree();
}

void TFrame_System::CBoxDaitemChange(QWidget*) {
    PanelTypeChange(CBoxDaitem, Image().SystemTypeWords.PanelVariant == 2 ? 1 : 0, 4);
}

void TFrame_System::CBoxHagerChange(QWidget*) {
    PanelTypeChange(CBoxHager, Image().SystemTypeWords.PanelVariant == 1 ? 1 : 0, 3);
}

void TFrame_System::CBoxVds2465Change(QWidget*) {
    PanelTypeChange(CBoxVds2465, Image().SystemTypeWords.GmaVariant, 2);
}

// A panel type box changed; `imageItem` is the item the image stands for, `s1Caption` the caption of
// ChBoxS1 for a chosen type.
void TFrame_System::PanelTypeChange(ComboBox* box, int imageItem, int s1Caption) {
    // ConfirmLineReset is reached only for a real change with a port selected, because it resets
    // lines when it agrees. Example: the image stands for Hager item 1, the user picks item 0 and
    // answers No; the box returns to 1 and this run ends before MarkModified.
    if (PanelPortOfBoxes() != 0 && box->ItemIndex() != imageItem && !ConfirmLineReset()) {
        box->SetItemIndex(imageItem);
        return;
    }
    MarkModified();
    const bool chosen = box->ItemIndex() > 0;
    ApplyPowerFaultDefault(chosen);
    UpdatePanelTypeEnabling();
    SetS1Caption(chosen ? s1Caption : 0);
    StorePanelTypeChange();
}

bool TFrame_System::StorePanelTypeChange() {
    if (MainForm->Reverting) {
        return true;
    }
    if (MainForm->ChangeTracking) {
        TransferData(1);
        RebuildTree();
    }
    return false;
}

// Asked when the panel appears, disappears or changes its type; nothing is asked or reset while the
// page loads or Back runs.
bool TFrame_System::ConfirmLineReset() {
    // True lets the caller go on, so loading and reverting are not held up; false is returned only
    // for a refused question, with the image unchanged.
    if (!MainForm->ChangeTracking || MainForm->Reverting) {
        return true;
    }
    if (PanelLinesOrPortsInUse(Image(), false) && !AskLineDel(MainForm->Texts.AllgText("MsgLineDel"))) {
        return false;
    }
    ResetLines(0, 0);
    Image().SystemTypeWords.PanelVariantOption = 0;
    return true;
}

// The uses shown for COM2 to COM4 are those of their stored function codes.
bool TFrame_System::ComUsesMatchStoredCodes() {
    for (const ComPort& port : ComPorts()) {
        // A stored code that maps to no use counts as None, so it matches a port shown without a
        // use.
        if (ComUseOfFunction(*port.Function).value_or(ComUse::None) != UseOf(port)) {
            return false;
        }
    }
    return true;
}

// True is returned for a revert or after a reset, false when no reset was made, be it not needed
// or refused; callers cannot tell those two apart.
bool TFrame_System::ConfirmPanelReset() {
    if (MainForm->Reverting) {
        return true;
    }
    const bool tracking = MainForm->ChangeTracking;
    ApplyPowerFaultDefault(CBoxABIGMAIdx->ItemIndex() != 0);
    if (ComUsesMatchStoredCodes() || !tracking) {
        if (tracking) {
            TransferData(1);
            RebuildTree();
        }
        return false;
    }
    // Narrower than in ConfirmLineReset: SMS, voice messages and line functions do not lead to the
    // question. After a refusal TransferData runs with 0 instead of 1, and the lines stay.
    if (PanelLinesOrPortsInUse(Image(), true) && !AskLineDel(MainForm->Texts.AllgText("MsgLineDel"))) {
        TransferData(0);
        return false;
    }
    ResetLines(0, 0);
    TransferData(1);
    // Without a port no panel type may stay stored. The words are cleared after TransferData(1),
    // so that the zeros are what remains, and before the tree is rebuilt.
    if (PanelComPort == 0) {
        Image().SystemTypeWords.PanelVariant = 0;
        Image().SystemTypeWords.GmaVariant = 0;
    }
    RebuildTree();
    return true;
}

bool TFrame_System::AskLineDel(const QString& text) const {
    return Dialogs::Message(MainForm->HostWindow(), text, MainForm->CaptionBase, MsgButtons::YesNo,
                            MsgIcon::Question) == MsgResult::Yes;
}

// This resets without a question, so callers ask through AskLineDel first when lines are in use.
// The callers on this page pass 0 for both start values.
void TFrame_System::ResetLines(int firstLine, int firstPort) {
    ResetLinesFrom(Image(), MainForm->WorkingOptionBlock, MainForm->GlobalFkt->DefaultSettings(), firstLine,
                   firstPort);
}

void TFrame_System::RebuildTree() {
    MainForm->GlobalFkt->BuildNavigationTree();
}
