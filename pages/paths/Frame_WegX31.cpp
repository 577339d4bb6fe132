/*
 * Edits the X.31 path of the working image in two nested panels: the switch and TEI, and an inner
 * panel shown with the X.31 option. Changes cascade from the switch to the internal protocol and
 * on to the channel boxes, and these handlers overwrite selections as well as enabling controls.
 * UpdateEnabling derives the same enabling without touching values, which is why the constructor
 * uses it after loading. StoreData checks the channel numbers before it writes anything, so a
 * refused page leaves the image as it was.
 */
#include "pages/paths/Frame_WegX31.h"

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "pages/paths/PathPageParts.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QFrame>
#include <QLabel>

namespace {

// TEIs run from 1 to 63, so a list index is the TEI minus one.
constexpr int TeiCount = 63;
constexpr int ProtocolShared = 1;
constexpr int TypeIsdnX31 = 0;
// The larger size makes room for the option panel, which begins at 250 and is 350 wide.
constexpr QSize PanelWithOption{600, 150};
constexpr QSize PanelWithoutOption{250, 70};

// Label and combo of one setting: the label's name, the combo's name, the top and the combo width.
struct ComboRow {
    QLabel* TFrame_WegX31::*Label;
    ComboBox* TFrame_WegX31::*Box;
    const char* LabelName;
    const char* BoxName;
    // Selects the parent panel and with it the left edge of the box: 140 inside the option panel,
    // 110 outside.
    bool InOptionPanel;
    // Counted from the top of the row's own panel, which is why 9 and 39 each occur twice in the
    // table.
    int Top;
    int Width;
};

constexpr ComboRow ComboRows[] = {
    {&TFrame_WegX31::LabelX31Activ, &TFrame_WegX31::CBoxX31Activ, "LabelX31Activ", "CBoxX31Activ", false, 9,
     130},
    {&TFrame_WegX31::LabelX31Tei, &TFrame_WegX31::CBoxX31Tei, "LabelX31Tei", "CBoxX31Tei", false, 39, 130},
    {&TFrame_WegX31::LabelChanExt, &TFrame_WegX31::CBoxChanExt, "LabelChanExt", "CBoxChanExt", true, 9, 60},
    {&TFrame_WegX31::LabelPrtkInt, &TFrame_WegX31::CBoxPrtkInt, "LabelPrtkInt", "CBoxPrtkInt", true, 39, 130},
    {&TFrame_WegX31::LabelX31TeiInt, &TFrame_WegX31::CBoxX31TeiInt, "LabelX31TeiInt", "CBoxX31TeiInt", true,
     69, 60},
    {&TFrame_WegX31::LabelChanInt, &TFrame_WegX31::CBoxChanInt, "LabelChanInt", "CBoxChanInt", true, 99, 60},
};

constexpr int BoxLeft = 110;
constexpr int OptionPanelLeft = 250;
constexpr int OptionBoxLeft = 140;

X31PathBlock& Block() {
    return MainForm->WorkingImage.X31PathBlock;
}

bool X31Option() {
    return MainForm->WorkingOptionBlock.X31Options != 0;
}

QStringList TeiItems() {
    QStringList items;
    for (int tei = 1; tei <= TeiCount; ++tei) {
        items << QString::number(tei);
    }
    return items;
}

} // namespace

// Lists are filled before LoadPage selects in them, and the option is applied after loading; for
// types other than 0 the panel stays hidden.
TFrame_WegX31::TFrame_WegX31(QWidget* owner) : PageFrame(owner, "FrameWeg") {
    setObjectName("Frame_WegX31");
    resize(PathPageWidth, PathPageHeight);
    MainForm->HelpContext = HelpContextPath;
    BuildControls();
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    CBoxChanExt->SetItemIndex(0);
    CBoxChanInt->SetItemIndex(0);
    LoadPage();
    if (MainForm->WorkingImage.SystemTypeWords.ConfigType == TypeIsdnX31) {
        // Keeps the set-up of the page from being tracked as a user's change while this block
        // runs.
        const ChangeTrackingPause pause;
        LabelWeg->setText(MainForm->GlobalFkt->PathNames[Global_Fkt::PathX31]);
        LabelWeg->adjustSize();
        PanelX31->show();
        ApplyX31Option();
        // Construction shows the loaded values as they are; only the switch's handler resets them.
        UpdateEnabling();
    }
}

TFrame_WegX31::~TFrame_WegX31() {
    // Resets the shared pointer just if it still refers to this page.
    if (MainForm->X31Page == this) {
        MainForm->X31Page = nullptr;
    }
}

void TFrame_WegX31::BuildControls() {
    LabelWeg = NewPathCaption(this);
    PanelX31 = NewControl<QFrame>(this, "PanelX31");
    PanelX31->setGeometry(QRect(QPoint(PathPanelLeft, PathPanelTop), PanelWithoutOption));
    PanelX31->hide();
    PanelX31Op = NewControl<QFrame>(PanelX31, "PanelX31Op");
    PanelX31Op->setGeometry(OptionPanelLeft, 0, PanelWithOption.width() - OptionPanelLeft,
                            PanelWithOption.height());
    PanelX31Op->hide();
    for (const ComboRow& row : ComboRows) {
        QWidget* panel = row.InOptionPanel ? PanelX31Op : PanelX31;
        QLabel* label = NewPathLabel(panel, row.LabelName, row.Top + 3);
        const int left = row.InOptionPanel ? OptionBoxLeft : BoxLeft;
        // Ends the label 4 pixels before its box.
        SetWidth(label, left - PathLabelLeft - 4);
        auto* box = NewControl<ComboBox>(panel, row.BoxName);
        box->setGeometry(left, row.Top, row.Width, 22);
        this->*row.Label = label;
        this->*row.Box = box;
    }
    // Connected after the loop because a handler touches several boxes, and all of them exist by
    // then.
    CBoxX31Activ->OnChange = [this](QWidget*) { CBoxX31ActivChange(); };
    CBoxPrtkInt->OnChange = [this](QWidget*) { CBoxPrtkIntChange(); };
    CBoxChanInt->OnChange = [this](QWidget*) { CBoxChanIntChange(); };
    for (ComboBox* box : {CBoxX31Tei, CBoxX31TeiInt, CBoxChanExt}) {
        box->OnChange = [this](QWidget*) { CBoxX31TeiChange(); };
    }
}

void TFrame_WegX31::ReadTexts() {
    LabelWeg->setText(Text("WegCfg"));
    LabelWeg->adjustSize();
    for (const ComboRow& row : ComboRows) {
        (this->*row.Label)->setText(Text(row.LabelName));
    }
    // The automatic entry comes after the 63 numbers and so has index 63; the internal list offers
    // numbers only.
    CBoxX31Tei->SetItems(TeiItems() << Text("Auto"));
    CBoxX31TeiInt->SetItems(TeiItems());
    CBoxX31Activ->SetItems({Text("2WegDisabled"), Text("2WegEnabled")});
    CBoxPrtkInt->SetItems({Text("X31_Prtk_None"), Text("X31_Prtk_Share")});
    // The two channel lists start differently: index 0 means 1 external channel but 0 internal
    // ones. StoreData's comparison depends on this.
    CBoxChanExt->SetItems({"1", "2"});
    CBoxChanInt->SetItems({"0", "1"});
}

bool TFrame_WegX31::X31On() const {
    return CBoxX31Activ->ItemIndex() != 0;
}

bool TFrame_WegX31::SharedProtocol() const {
    return CBoxPrtkInt->ItemIndex() == ProtocolShared;
}

void TFrame_WegX31::UpdateEnabling() {
    EnableSwitchedControls(X31On());
    // The internal boxes need both the switch on and a protocol other than the first entry.
    EnableInternalControls(X31On() && CBoxPrtkInt->ItemIndex() != 0);
}

void TFrame_WegX31::EnableSwitchedControls(bool on) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{CBoxX31Tei, CBoxChanExt, CBoxPrtkInt, LabelX31Tei}) {
        control->setEnabled(on);
    }
}

void TFrame_WegX31::EnableInternalControls(bool enable) {
    CBoxChanInt->setEnabled(enable);
    CBoxX31TeiInt->setEnabled(enable);
}

// Switching off selects the first TEI and no internal protocol; the call to CBoxPrtkIntChange then
// sets 1 external and 0 internal channels and disables the internal boxes. Switching on keeps the
// TEIs and the protocol, but the channels are preset again.
void TFrame_WegX31::CBoxX31ActivChange() {
    MarkModified();
    const bool on = X31On();
    EnableSwitchedControls(on);
    if (!on) {
        CBoxX31Tei->SetItemIndex(0);
        CBoxX31TeiInt->SetItemIndex(0);
        CBoxPrtkInt->SetItemIndex(0);
    }
    CBoxPrtkIntChange();
}

void TFrame_WegX31::CBoxPrtkIntChange() {
    MarkModified();
    // The same index suits both lists: shared gives 1, which reads as 2 external and 1 internal
    // channel; otherwise 0 reads as 1 and 0.
    const int preset = SharedProtocol() ? 1 : 0;
    CBoxChanExt->SetItemIndex(preset);
    CBoxChanInt->SetItemIndex(preset);
    EnableInternalControls(CBoxPrtkInt->ItemIndex() != 0);
}

void TFrame_WegX31::CBoxChanIntChange() {
    MarkModified();
    // A shared internal protocol keeps one internal channel.
    if (SharedProtocol()) {
        // Choosing 0 while the protocol is shared therefore jumps straight back to 1.
        CBoxChanInt->SetItemIndex(1);
    }
}

void TFrame_WegX31::CBoxX31TeiChange() {
    MarkModified();
}

// Just visibility and size change here; the boxes of a hidden option panel are still loaded and
// stored.
void TFrame_WegX31::ApplyX31Option() {
    const bool option = X31Option();
    PanelX31Op->setVisible(option);
    PanelX31->resize(option ? PanelWithOption : PanelWithoutOption);
}

void TFrame_WegX31::SetPageEnabled(bool enable) {
    PageFrame::SetPageEnabled(enable);
    PanelX31->setEnabled(enable);
    PanelX31Op->setEnabled(enable);
}

// Runs the full cascade, so channel choices that differ from the protocol's preset are replaced.
void TFrame_WegX31::ReloadAfterBack() {
    CBoxX31ActivChange();
}

void TFrame_WegX31::LoadData() {
    const X31PathBlock& block = Block();
    SelectStoredItem(CBoxX31Tei, block.X31Tei);
    SelectStoredItem(CBoxPrtkInt, block.PrtkInt);
    SelectStoredItem(CBoxX31TeiInt, block.X31TeiInt);
    SelectStoredItem(CBoxX31Activ, block.X31Activ);
    // The external list starts at 1, so channel number and index differ by one; StoreData has to
    // pass the same -1.
    SelectStoredItem(CBoxChanExt, block.ChanExt, -1);
    SelectStoredItem(CBoxChanInt, block.ChanInt);
}

void TFrame_WegX31::StoreData() {
    // The channels are compared just when the path is on, the option present and the protocol
    // shared, for the internal channel then has to leave an external one free.
    if (CBoxX31Activ->ItemIndex() == 1 && X31Option() && SharedProtocol()) {
        const int external = CBoxChanExt->ItemIndex() + 1;
        const int internal = CBoxChanInt->ItemIndex();
        // With 1 external and 1 internal channel, 1 <= 1 is refused; 2 and 1 pass.
        if (external <= internal) {
            Refuse(MainForm->Texts.AllgText("MsgX31ChanError"));
            // Taking the internal count as index selects one channel more than that: internal 1
            // selects index 1, which reads 2.
            CBoxChanExt->SetItemIndex(internal);
            // Leaving here skips every write below, so no half-stored block results.
            return;
        }
    }
    X31PathBlock& block = Block();
    StoreSelectedItem(CBoxX31Tei, block.X31Tei);
    StoreSelectedItem(CBoxPrtkInt, block.PrtkInt);
    StoreSelectedItem(CBoxX31TeiInt, block.X31TeiInt);
    StoreSelectedItem(CBoxChanExt, block.ChanExt, -1);
    StoreSelectedItem(CBoxChanInt, block.ChanInt);
    StoreSelectedItem(CBoxX31Activ, block.X31Activ);
    CheckData();
}
