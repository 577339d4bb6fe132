/*
 * Edits the ISDN part of the working image: protocol, numbers, fault delay and the SMS entries.
 * The constructor builds the controls, fills captions and lists, loads the image and shows the
 * path panel just for configuration types that have this path. One table ties label, edit and
 * image field together, and building, loading, storing and enabling all walk it.
 * CBoxProtokollChange derives caption and enabling from the protocol shown, so it has to run after
 * values are loaded, as the constructor and ReloadAfterBack do.
 */
#include "pages/paths/Frame_WegISDN.h"

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "pages/paths/PathPageParts.h"
#include "pages/paths/SmsServicePanel.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>

namespace {

// Index of the off entry in the protocol list, so the item order in ReadTexts must keep it first.
constexpr int ProtocolOff = 0;

// The number edits of the path panel in load and store order, with their image fields.
struct NumberRow {
    // Pointers to members let one static table serve every instance of the page; BuildPathPanel
    // fills the members through them.
    QLabel* TFrame_WegISDN::*Label;
    Edit* TFrame_WegISDN::*Control;
    const char* LabelName;
    const char* EditName;
    // The array size is part of the type, so just image fields of exactly 21 characters fit in
    // this table.
    char (IsdnPathBlock::*Field)[21];
    int MaxLength;
    // Top of the edit in the panel; its label sits 3 pixels lower, so 42 puts the label at 45.
    int Top;
};

// A new number field needs a row here plus its members and image field; loading, storing and
// enabling then include it.
constexpr NumberRow NumberRows[] = {
    {&TFrame_WegISDN::LabelWegNr, &TFrame_WegISDN::EditWegNr, "LabelWegNr", "EditWegNr",
     &IsdnPathBlock::WegNr, 20, 42},
    {&TFrame_WegISDN::LabelFreischalt1, &TFrame_WegISDN::EditFreischalt1, "LabelFreischalt1",
     "EditFreischalt1", &IsdnPathBlock::Freischalt1, 20, 72},
    {&TFrame_WegISDN::LabelFreischalt2, &TFrame_WegISDN::EditFreischalt2, "LabelFreischalt2",
     "EditFreischalt2", &IsdnPathBlock::Freischalt2, 20, 102},
    {&TFrame_WegISDN::LabelFreischalt3, &TFrame_WegISDN::EditFreischalt3, "LabelFreischalt3",
     "EditFreischalt3", &IsdnPathBlock::Freischalt3, 20, 132},
    {&TFrame_WegISDN::LabelAmthol, &TFrame_WegISDN::EditAmtshol, "LabelAmthol", "EditAmtshol",
     &IsdnPathBlock::Amtshol, 6, 192},
};

// Fills the gap the table leaves between the rows at 132 and 192.
constexpr int FaultDelayTop = 162;

// Returns a reference into the working image, so what StoreData assigns lands there directly.
IsdnPathBlock& Block() {
    return MainForm->WorkingImage.IsdnPathBlock;
}

bool SpecialMode() {
    return MainForm->Settings.SpecialMode != 0;
}

// Type 3, for example, has no ISDN path: the page is still built and loaded, but its path panel
// stays hidden.
bool HasIsdnPath(int configType) {
    return configType == 0 || configType == 1 || configType == 2 || configType == 8;
}

} // namespace

// The order matters: controls must exist before texts are set, and the protocol list must be
// filled before LoadPage can select an item in it.
TFrame_WegISDN::TFrame_WegISDN(QWidget* owner) : PageFrame(owner, "FrameWeg") {
    setObjectName("Frame_WegISDN");
    resize(PathPageWidth, PathPageHeight);
    MainForm->HelpContext = HelpContextPath;
    LabelWeg = NewPathCaption(this);
    BuildPathPanel();
    PanelSMSServer = new SmsServicePanel(this, {"Server", true}, Block().SmsServer,
                                         [this](const std::string& key) { return Text(key); });
    PanelSMSServer->move(SmsPanelLeft, PathPanelTop);
    // SetPageEnabled reaches into both panels, so this cannot move above their creation.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    PanelSMSServer->setVisible(MainForm->WorkingOptionBlock.SmsChannelOn != 0);
    LabelTrblDelay->setVisible(SpecialMode());
    EditTrblDelay->setVisible(SpecialMode());
    PanelSMSServer->FillServiceCentres(0);
    LoadPage();
    if (HasIsdnPath(MainForm->WorkingImage.SystemTypeWords.ConfigType)) {
        // CBoxProtokollChange marks the page as modified; the pause lasts to the end of this
        // block, so that merely opening the page does not count as an edit.
        const ChangeTrackingPause pause;
        LabelWeg->setText(MainForm->GlobalFkt->PathNames[Global_Fkt::PathIsdn]);
        LabelWeg->adjustSize();
        PanelISDN->show();
        CBoxProtokollChange();
    }
}

TFrame_WegISDN::~TFrame_WegISDN() {
    // The shared pointer is cleared just when it still names this page, so a page registered later
    // keeps its entry.
    if (MainForm->IsdnPage == this) {
        MainForm->IsdnPage = nullptr;
    }
}

void TFrame_WegISDN::BuildPathPanel() {
    PanelISDN = NewControl<QFrame>(this, "PanelISDN");
    PanelISDN->setGeometry(PathPanelLeft, PathPanelTop, PathPanelWidth, 225);
    PanelISDN->hide();
    LabelProtok = NewPathLabel(PanelISDN, "LabelProtok", 12);
    CBoxProtokoll = NewControl<ComboBox>(PanelISDN, "CBoxProtokoll");
    CBoxProtokoll->setGeometry(PathFieldLeft, 9, PathFieldWidth, 22);
    CBoxProtokoll->OnChange = [this](QWidget*) { CBoxProtokollChange(); };
    for (const NumberRow& row : NumberRows) {
        this->*row.Label = NewPathLabel(PanelISDN, row.LabelName, row.Top + 3);
        Edit* edit = NewPathEdit(PanelISDN, row.EditName, row.Top, row.MaxLength);
        // The edit pointer is captured by value because the local variable is gone when the
        // handler runs.
        edit->OnChange = [this, edit](QWidget*) { EditWegNrChange(edit); };
        this->*row.Control = edit;
    }
    // Hidden but still a row of the table, so the stored prefix is loaded and written back with
    // the other numbers.
    LabelAmthol->hide();
    EditAmtshol->hide();
    LabelTrblDelay = NewPathLabel(PanelISDN, "LabelTrblDelay", FaultDelayTop + 3);
    LabelTrblDelay->setText("Störverzögerung");
    EditTrblDelay = NewPathEdit(PanelISDN, "EditTrblDelay", FaultDelayTop, 4);
    EditTrblDelay->OnChange = [this](QWidget*) { EditWegNrChange(EditTrblDelay); };
}

void TFrame_WegISDN::ReadTexts() {
    LabelWeg->setText(Text("WegCfg"));
    LabelWeg->adjustSize();
    for (QLabel* label : {LabelFreischalt1, LabelFreischalt2, LabelFreischalt3, LabelProtok, LabelAmthol}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    // Both captions are kept because CBoxProtokollChange swaps them with each protocol choice.
    captionWegNr_ = Text("LabelWegNr");
    captionWegNrDuWa_ = Text("LabelWegNrDuWa");
    LabelWegNr->setText(captionWegNr_);
    CBoxProtokoll->SetItems({Text("Proto_Diabled"), Text("Proto_PTP"), Text("Proto_BUS")});
    CBoxProtokoll->SetItemIndex(0);
}

void TFrame_WegISDN::EditWegNrChange(Edit* sender) {
    MarkModified();
    // The digit check covers the number edits of the table; the fault delay just marks the page as
    // modified.
    if (sender != EditTrblDelay) {
        MainForm->GlobalFkt->CheckDigitsOnly(sender);
    }
}

// Index 0 or 1 shows captionWegNrDuWa_, index 2 shows captionWegNr_; index 0 also disables
// everything but the protocol box itself.
void TFrame_WegISDN::CBoxProtokollChange() {
    MarkModified();
    const int protocol = CBoxProtokoll->ItemIndex();
    LabelWegNr->setText(protocol == ProtocolOff || protocol == 1 ? captionWegNrDuWa_ : captionWegNr_);
    // Off greys out the whole path, its SMS part included; the values stay in the image.
    const bool enable = protocol != ProtocolOff;
    for (const NumberRow& row : NumberRows) {
        (this->*row.Label)->setEnabled(enable);
        (this->*row.Control)->setEnabled(enable);
    }
    LabelTrblDelay->setEnabled(enable);
    EditTrblDelay->setEnabled(enable);
    PanelSMSServer->SetEntryEnabled(enable);
}

// Qt keeps the children of a disabled panel disabled, so a later CBoxProtokollChange cannot reopen
// the path fields of a locked page.
void TFrame_WegISDN::SetPageEnabled(bool enable) {
    PageFrame::SetPageEnabled(enable);
    PanelISDN->setEnabled(enable);
    PanelSMSServer->setEnabled(enable);
}

void TFrame_WegISDN::ReloadAfterBack() {
    TransferData(0);
    CBoxProtokollChange();
}

void TFrame_WegISDN::LoadData() {
    const IsdnPathBlock& block = Block();
    SelectStoredItem(CBoxProtokoll, block.Protokoll);
    for (const NumberRow& row : NumberRows) {
        (this->*row.Control)->setText(FieldText(block.*row.Field));
    }
    // This text belongs to the path block and not to the panel's rows, so the page transfers it
    // itself, here and in StoreData.
    PanelSMSServer->EditSMSServAbs1->setText(FieldText(block.SmsServAbs));
    PanelSMSServer->LoadRows();
    if (SpecialMode()) {
        EditTrblDelay->setText(QString::number(block.TrblDelay));
    }
}

void TFrame_WegISDN::StoreData() {
    IsdnPathBlock& block = Block();
    StoreSelectedItem(CBoxProtokoll, block.Protokoll);
    for (const NumberRow& row : NumberRows) {
        SetFieldText(block.*row.Field, (this->*row.Control)->text());
    }
    SetFieldText(block.SmsServAbs, PanelSMSServer->EditSMSServAbs1->text());
    PanelSMSServer->StoreRows();
    // Outside special mode the edit was never loaded, so storing it would replace the delay in the
    // image.
    if (SpecialMode()) {
        block.TrblDelay = NumberOrZero(EditTrblDelay->text());
    }
    CheckData();
}
