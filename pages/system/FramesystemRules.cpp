// Panel interfaces, extension board rows and option panels of the system settings page.
#include "pages/system/Framesystem.h"

#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "widgets/ComboBox.h"
#include "widgets/CheckBox.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QPushButton>

// One stored word serves two boxes: PanelVariant 2 puts Daitem on item 1 and Hager on 0, 1 does
// the reverse, and 0 leaves both on the "none" entry. The other two stored values are used as item
// indexes as they are.
void TFrame_System::LoadPanelInterfaceLists() {
    const ConfigImage& image = MainForm->WorkingImage;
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

void TFrame_System::ApplyPanelComPort() {
    ShowPanelTabs();
}

// PanelComPort 0 shows the ABI tab and hides the other three, and a port does the opposite, so
// this has to run again when the port changes.
void TFrame_System::ShowPanelTabs() {
    const bool onPort = PanelComPort != 0;
    PageControlGMA->setTabVisible(PageControlGMA->indexOf(TabSheetABI), !onPort);
    for (QWidget* tab : {TabSheetDaitem, TabSheetHager, TabSheetVdS2465}) {
        PageControlGMA->setTabVisible(PageControlGMA->indexOf(tab), onPort);
    }
}

// Filled by the rules of the panel interfaces, the board rows and the option panels.
void TFrame_System::UpdatePanelTypeEnabling() {}
void TFrame_System::CBoxABIGMAIdxChange(QWidget*) {}
// True means consent to a caller, so a type change goes ahead without a question.
bool TFrame_System::ConfirmLineReset() {
    return true;
}
void TFrame_System::LayoutBoardRows() {}
void TFrame_System::UpdateFirstRows() {}
void TFrame_System::UpdateMultilockColumn() {}
void TFrame_System::UpdateRowDeactivation(int) {}
void TFrame_System::CBoxS1Change(QWidget*) {}
void TFrame_System::UpdateOptionControls() {}
void TFrame_System::CBoxMeldungNSLClick(QWidget*) {}
void TFrame_System::ComboBoxSpgStoerChange(QWidget*) {}

void TFrame_System::ClearBoardRows() {
    // Board rows count from 1; entry 0 of the two arrays is not touched, and both need
    // BoardRowCount + 1 entries.
    for (int row = 1; row <= BoardRowCount; ++row) {
        TypeBoxes[row]->SetItemIndex(0);
        MultilockBoxes[row]->SetChecked(false);
    }
}

// Each panel button closes the other two panels and opens or closes its own.
void TFrame_System::TogglePanel(QFrame* panel) {
    for (QFrame* other : {PanelSysOptionen, PanelVoiceOptionen, PanelSoFkt}) {
        if (other != panel) {
            other->setVisible(false);
        }
    }
    // isHidden() tells whether the panel itself was closed, while isVisible() would also be false
    // for an open panel on a page not yet shown. Closing a panel also closes PVoiceRec and stops
    // the playback; opening one leaves them alone.
    panel->setVisible(panel->isHidden());
    if (panel->isHidden() && MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->setVisible(false);
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

void TFrame_System::ButtonOptionenClick(QWidget*) {
    TogglePanel(PanelSysOptionen);
    UpdateOptionControls();
}

void TFrame_System::ButtonOptionenVoClick(QWidget*) {
    TogglePanel(PanelVoiceOptionen);
    // Set on each click, whether the panel opens or closes: with item 0 of the retry count there
    // is no delay to enter.
    MaskEditDelayRetry->setEnabled(CBoxRetryCnt->ItemIndex() != 0);
}

void TFrame_System::ButtonSoClick(QWidget*) {
    TogglePanel(PanelSoFkt);
}
