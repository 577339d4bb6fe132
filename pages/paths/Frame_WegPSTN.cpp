/*
 * Edits the analogue line settings, which live in two places of the working image: the PSTN path
 * block and two words of the line parameters. The constructor builds the controls, reads texts,
 * loads the values and then reveals the path panel if the configuration type has one.
 * CBoxPSTNActivChange enables the dependent controls from the on/off list, so it follows each load
 * made here. Opening the line parameter dialog first stores the page, which keeps the image in
 * step with the entries.
 */
#include "pages/paths/Frame_WegPSTN.h"

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "pages/paths/PathPageParts.h"
#include "pages/paths/SmsServicePanel.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Words of PstnLineParams that this page edits.
constexpr std::size_t DialToneWord = 3;
constexpr std::size_t RingCountWord = 4;
// Types 0 to 8 show the path panel; a negative or higher type leaves it hidden.
constexpr int LastTypeWithPath = 8;
// This type has the path panel but never the SMS panel, even with the SMS channel switched on.
constexpr int TypeIpGsm = 3;
// Characters the prefix check accepts besides digits.
constexpr const char* PrefixAllowed = "*#";

PstnPathBlock& Block() {
    return MainForm->WorkingImage.PstnPathBlock;
}

// The reference serves reading and writing alike; the index is not checked, so callers must stay
// within the word array.
std::int32_t& LineWord(std::size_t word) {
    return MainForm->WorkingImage.PstnLineParams.Word[word];
}

} // namespace

// Texts come before loading because the on/off list needs its items before a stored one can be
// selected.
TFrame_WegPSTN::TFrame_WegPSTN(QWidget* owner) : PageFrame(owner, "FrameWeg") {
    setObjectName("Frame_WegPSTN");
    resize(PathPageWidth, PathPageHeight);
    MainForm->HelpContext = HelpContextPath;
    LabelWeg = NewPathCaption(this);
    BuildPathPanel();
    PanelSMSServer = new SmsServicePanel(this, {"ServerPstn", false}, Block().SmsServer,
                                         [this](const std::string& key) { return Text(key); });
    PanelSMSServer->move(SmsPanelLeft, PathPanelTop);
    // Both panels must exist by now, since SetPageEnabled uses them.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    PanelSMSServer->setVisible(MainForm->WorkingOptionBlock.SmsChannelOn != 0 && type != TypeIpGsm);
    PanelSMSServer->FillServiceCentres(0);
    LoadPage();
    if (type >= 0 && type <= LastTypeWithPath) {
        // CBoxPSTNActivChange below marks the page as modified; the pause keeps the opening of the
        // page from counting as a change.
        const ChangeTrackingPause pause;
        LabelWeg->setText(Text("MainForm", "QXTYP_PSTN"));
        LabelWeg->adjustSize();
        PanelPSTN->show();
        // The switch was created disabled and is released just for types with this path; on a
        // locked page the disabled panel still holds it back.
        CBoxPSTNActiv->setEnabled(true);
        LabelPstnActiv->setEnabled(true);
        CBoxPSTNActivChange();
    }
}

TFrame_WegPSTN::~TFrame_WegPSTN() {
    // Leaves the pointer alone if another page has taken its place meanwhile.
    if (MainForm->PstnPage == this) {
        MainForm->PstnPage = nullptr;
    }
}

void TFrame_WegPSTN::BuildPathPanel() {
    PanelPSTN = NewControl<QFrame>(this, "PanelPSTN");
    PanelPSTN->setGeometry(PathPanelLeft, PathPanelTop, PathPanelWidth, 190);
    PanelPSTN->hide();
    LabelPstnActiv = NewPathLabel(PanelPSTN, "LabelPstnActiv", 12);
    LabelPstnActiv->setEnabled(false);
    CBoxPSTNActiv = NewControl<ComboBox>(PanelPSTN, "CBoxPSTNActiv");
    CBoxPSTNActiv->setGeometry(PathFieldLeft, 9, PathFieldWidth, 22);
    CBoxPSTNActiv->setEnabled(false);
    CBoxPSTNActiv->OnChange = [this](QWidget*) { CBoxPSTNActivChange(); };

    LabelPstnAmth = NewPathLabel(PanelPSTN, "LabelPstnAmth", 45);
    EditAmtshPSTN = NewControl<Edit>(PanelPSTN, "EditAmtshPSTN");
    EditAmtshPSTN->setGeometry(PathFieldLeft, 42, PathFieldWidth, 21);
    EditAmtshPSTN->setMaxLength(6);
    // The comma of a dial pause would be refused by the change check, so the key filter drops it.
    Global_Fkt::InstallKeyFilter(EditAmtshPSTN, Global_Fkt::KeyFilter::DialDigits);
    EditAmtshPSTN->OnChange = [this](QWidget*) {
        MarkModified();
        MainForm->GlobalFkt->CheckDigitsOrAllowed(false, EditAmtshPSTN, nullptr, PrefixAllowed);
    };

    LabelRingCnt = NewPathLabel(PanelPSTN, "LabelRingCnt", 75);
    EditRingCnt = NewPathEdit(PanelPSTN, "EditRingCnt", 72, 2);
    // The ring count has at most two characters, so the standard path edit is narrowed.
    SetWidth(EditRingCnt, 40);
    EditRingCnt->OnChange = [this](QWidget*) {
        MarkModified();
        MainForm->GlobalFkt->CheckDigitsOnly(EditRingCnt);
    };

    ChBoxHTon = NewControl<CheckBox>(PanelPSTN, "ChBoxHTon");
    ChBoxHTon->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    ChBoxHTon->setGeometry(PathLabelLeft, 104, PathFieldLeft - PathLabelLeft + 18, 20);
    ChBoxHTon->OnClick = [](QWidget*) { MarkModified(); };

    ButtonLtgPara = NewControl<QPushButton>(PanelPSTN, "ButtonLtgPara");
    ButtonLtgPara->setGeometry(PathLabelLeft, 142, 170, 25);
    connect(ButtonLtgPara, &QPushButton::clicked, this, [this] { ButtonLtgParaClick(); });
}

void TFrame_WegPSTN::ReadTexts() {
    LabelWeg->setText(Text("WegCfg"));
    LabelWeg->adjustSize();
    for (QLabel* label : {LabelPstnActiv, LabelPstnAmth, LabelRingCnt}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    ChBoxHTon->setText(Text("ChBoxHTon"));
    ButtonLtgPara->setText(Text("BLtgPara"));
    // Index 0 must stay the disabled entry, because CBoxPSTNActivChange takes any other index as
    // on.
    CBoxPSTNActiv->SetItems({Text("2WegDisabled"), Text("2WegEnabled")});
}

void TFrame_WegPSTN::CBoxPSTNActivChange() {
    MarkModified();
    const bool on = CBoxPSTNActiv->ItemIndex() != 0;
    // The list type is spelled out because the controls have different classes and no common type
    // would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{EditAmtshPSTN, LabelPstnAmth, EditRingCnt,
                                                            LabelRingCnt, ChBoxHTon, ButtonLtgPara}) {
        control->setEnabled(on);
    }
}

void TFrame_WegPSTN::ButtonLtgParaClick() {
    // Edits still on the page have to reach the image before the dialog opens, or the image would
    // hold older line words while it is shown.
    TransferData(1);
    MainForm->ShowLineParameterDialog(this);
}

void TFrame_WegPSTN::SetPageEnabled(bool enable) {
    PageFrame::SetPageEnabled(enable);
    PanelPSTN->setEnabled(enable);
    PanelSMSServer->setEnabled(enable);
}

// Reloading sets the values; the enabling depends on the switch and is worked out again
// afterwards.
void TFrame_WegPSTN::ReloadAfterBack() {
    TransferData(0);
    CBoxPSTNActivChange();
}

void TFrame_WegPSTN::LoadData() {
    const PstnPathBlock& block = Block();
    // The field names do not match the controls: the outside-line prefix is kept in SmsServAbs and
    // the SMS panel's text in WegNr. StoreData uses the same pairing, so changing one side alone
    // would swap the two values on the next load.
    EditAmtshPSTN->setText(FieldText(block.SmsServAbs));
    PanelSMSServer->EditSMSServAbs1->setText(FieldText(block.WegNr));
    PanelSMSServer->LoadRows();
    EditRingCnt->setText(QString::number(LineWord(RingCountWord)));
    // Any non-zero word shows as checked, but StoreData writes back just 0 or 1, so a stored 5
    // becomes 1.
    ChBoxHTon->SetChecked(LineWord(DialToneWord) != 0);
    SelectStoredItem(CBoxPSTNActiv, block.PstnActiv);
}

void TFrame_WegPSTN::StoreData() {
    PstnPathBlock& block = Block();
    SetFieldText(block.SmsServAbs, EditAmtshPSTN->text());
    SetFieldText(block.WegNr, PanelSMSServer->EditSMSServAbs1->text());
    PanelSMSServer->StoreRows();
    // Just these two words are written; the other line parameters keep their values.
    LineWord(RingCountWord) = NumberOrZero(EditRingCnt->text());
    LineWord(DialToneWord) = ChBoxHTon->Checked() ? 1 : 0;
    StoreSelectedItem(CBoxPSTNActiv, block.PstnActiv);
    CheckData();
}
