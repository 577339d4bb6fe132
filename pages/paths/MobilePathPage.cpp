/*
 * Edits the settings of a mobile path in a block of the configuration image that the derived page
 * supplies. The constructor builds, labels and connects the controls; the derived page then loads
 * the data and calls ShowPath to reveal them. Two states steer which controls can be used: whether
 * the path is on, and whether the operator mode is automatic or manual. The operator code and the
 * provider list follow each other, and a provider taken from the received table enters through the
 * code field. Storing also claims or frees the serial port of the modem.
 */
#include "pages/paths/MobilePathPage.h"

#include "model/ConfigImage.h"
#include "pages/paths/Frame_PPP.h"
#include "pages/system/ComItemLists.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int PageWidth = 890;
constexpr int PageHeight = 615;
constexpr int PanelTop = 45;
constexpr int PanelWidth = 880;
constexpr int PanelHeight = 290;
constexpr int PanelHeightWithPpp = 500;
constexpr int LabelLeft = 12;
constexpr int FieldLeft = 190;
constexpr int FieldWidth = 170;
constexpr int RowStep = 28;
constexpr int ApnPanelTop = 200;
constexpr int PppGap = 50;
constexpr int PppHeight = 150;
constexpr int CurrentLineHeight = 18;
constexpr int FurtherLineHeight = 16;
constexpr int ListMaxHeight = 80;
constexpr int ButtonGap = 10;
constexpr int AutomaticModem = 3;
constexpr int DialogCancelled = 5;
constexpr const char* Missing = "**";

// Providers with these states go into the selectable list and can be taken over. States 0 and 3 go
// into the second list, which is for information; other states are not listed.
bool IsCurrentProvider(std::uint8_t status) {
    return status == 1 || status == 2;
}

bool IsFurtherProvider(std::uint8_t status) {
    return status == 0 || status == 3;
}

// Skips null entries, because LabelAmth does not exist on pages that give no name for it.
void SetEnabled(std::initializer_list<QWidget*> controls, bool enable) {
    for (QWidget* control : controls) {
        if (control != nullptr) {
            control->setEnabled(enable);
        }
    }
}

QFrame* NewPanel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* panel = NewControl<QFrame>(parent, name);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* NewLabel(QWidget* parent, const char* name, int left, int top,
                 int width = FieldLeft - LabelLeft - 4) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

} // namespace

// The provider choices are read first, as ReadTexts fills the list from them. modemCodes_ is
// indexed by the item of CBoxModemTyp: item 0 stands for code 3, item 1 for the code from the
// rules.
MobilePathPage::MobilePathPage(QWidget* owner, const Names& names, const Rules& rules)
    : PageFrame(owner, "FrameWeg"), rules_(rules), modemCodes_{AutomaticModem, rules.SecondModemCode} {
    choices_ = ReadProviderChoices(MainForm->SettingsFilePath());
    setObjectName(names.Page);
    resize(PageWidth, PageHeight);
    MainForm->HelpContext = HelpContextPath;
    BuildControls(names);
    // Needs PanelPath, so it has to follow BuildControls.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    WireHandlers();
}

MobilePathPage::~MobilePathPage() {
    // Removes the PPP frame while its parent panel still exists. Qt takes a deleted child off its
    // parent, so it is not deleted twice; a null pointer is harmless.
    delete PppFrame;
}

int MobilePathPage::ConfigType() {
    return MainForm->WorkingImage.SystemTypeWords.ConfigType;
}

void MobilePathPage::BuildControls(const Names& names) {
    LabelWeg = NewControl<QLabel>(this, "LabelWeg");
    QFont title = LabelWeg->font();
    title.setBold(true);
    title.setPixelSize(20);
    LabelWeg->setFont(title);
    LabelWeg->setGeometry(16, 12, 600, 26);

    PanelPath = NewPanel(this, names.Panel, {0, PanelTop, PanelWidth, PanelHeight});
    // Stays hidden until ShowPath, so a page opened for another configuration type shows its title
    // alone.
    PanelPath->hide();
    // Row 6 starts at 8 + 6 * 28 = 176 and its field ends at 197, just above the access point
    // panel at 200. A further row would overlap that panel.
    const auto row = [](int index) { return 8 + index * RowStep; };
    LabelActiv = NewLabel(PanelPath, names.LabelActiv, LabelLeft, row(0));
    CBoxActiv = NewControl<ComboBox>(PanelPath, names.Activ);
    LabelPin = NewLabel(PanelPath, names.LabelPin, LabelLeft, row(1));
    EditPin = NewControl<Edit>(PanelPath, names.Pin);
    EditPin->setMaxLength(12);
    EditPin->setEchoMode(QLineEdit::Password);
    LabelModemTyp = NewLabel(PanelPath, "LabelModemTyp", LabelLeft, row(2));
    CBoxModemTyp = NewControl<ComboBox>(PanelPath, "CBoxModemTyp");
    LabelOpMode = NewLabel(PanelPath, "LabelOpMode", LabelLeft, row(3));
    CBoxOpMode = NewControl<ComboBox>(PanelPath, "CBoxOpMode");
    LabelProvIni = NewLabel(PanelPath, "LabelProvIni", LabelLeft, row(4));
    CBoxPovIni = NewControl<ComboBox>(PanelPath, "CBoxPovIni");
    LabelOpCode = NewLabel(PanelPath, "LabelOpCode", LabelLeft, row(5));
    EditOpCode = NewControl<Edit>(PanelPath, "EditOpCode");
    EditOpCode->setMaxLength(9);
    if (names.LabelAmth != nullptr) {
        LabelAmth = NewLabel(PanelPath, names.LabelAmth, LabelLeft, row(6));
        LabelAmth->hide();
    }
    EditAmth = NewControl<Edit>(PanelPath, names.Amth);
    EditAmth->setMaxLength(6);
    // Created hidden, yet LoadData and StoreData still carry its text, so the stored value is kept
    // when the page is saved.
    EditAmth->hide();
    const std::pair<QWidget*, int> fields[] = {{CBoxActiv, 0},  {EditPin, 1},    {CBoxModemTyp, 2},
                                               {CBoxOpMode, 3}, {CBoxPovIni, 4}, {EditOpCode, 5},
                                               {EditAmth, 6}};
    for (const auto& [field, index] : fields) {
        field->setGeometry(FieldLeft, row(index), FieldWidth, 21);
    }

    PanelFixProv = NewPanel(PanelPath, "PanelFixProv", {FieldLeft + FieldWidth + 20, 4, 470, 190});
    ButtonFixProv = NewControl<QPushButton>(PanelFixProv, "ButtonFixProv");
    ButtonFixProv->setGeometry(8, 4, 220, 25);
    LabelAktuellProv = NewLabel(PanelFixProv, "LabelAktuellProv", 8, 38, 220);
    ListBoxProv = NewControl<QListWidget>(PanelFixProv, "ListBoxProv");
    ListBoxProv->setGeometry(8, 58, 220, CurrentLineHeight);
    LabelWeitereProv = NewLabel(PanelFixProv, "LabelWeitereProv", 240, 38, 220);
    ListBoxProv1 = NewControl<QListWidget>(PanelFixProv, "ListBoxProv1");
    ListBoxProv1->setGeometry(240, 58, 220, FurtherLineHeight);
    ListBoxProv1->setEnabled(false);
    ButtonUeberneh = NewControl<QPushButton>(PanelFixProv, "ButtonUeberneh");
    ButtonUeberneh->setGeometry(8, Bottom(ListBoxProv) + ButtonGap, 140, 25);
    ButtonUeberneh->setEnabled(false);

    PanelApn = NewPanel(PanelPath, names.ApnPanel, {0, ApnPanelTop, PanelWidth - 10, 70});
    PanelApn->hide();
    LabelTxtApn = NewLabel(PanelApn, "LabelTxtApn", LabelLeft, 4);
    EditTxtApn = NewControl<Edit>(PanelApn, "EditTxtApn");
    EditTxtApn->setMaxLength(20);
    EditTxtApn->setGeometry(FieldLeft, 4, FieldWidth, 21);
    LabelPPP = NewLabel(PanelApn, "LabelPPP", LabelLeft, 36, 300);
}

void MobilePathPage::ReadTexts() {
    for (QLabel* label : {LabelModemTyp, LabelOpMode, LabelOpCode, LabelAktuellProv, LabelWeitereProv,
                          LabelProvIni, LabelTxtApn, LabelPPP}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    // These labels have page-specific object names, such as LabelUmtsPin, so their texts come from
    // fixed keys rather than from the names.
    LabelPin->setText(Text("LabelGSMPin"));
    LabelActiv->setText(Text("LabelGSMActiv"));
    if (LabelAmth != nullptr) {
        LabelAmth->setText(Text("LabelAmthol"));
    }
    ListBoxProv->setToolTip(Text("HintListBoxProv"));
    ButtonFixProv->setToolTip(Text("HintButtonProv"));
    ButtonFixProv->setText(Text("BFixProv"));
    ButtonUeberneh->setText(Text("BProvUebern"));

    // The items keep the order of choices_, so a list index can be used directly to find the code
    // and access point name.
    QStringList providers;
    for (const ProviderChoice& choice : choices_) {
        providers.append(choice.Name);
    }
    CBoxPovIni->SetItems(providers);
    CBoxPovIni->SetItemIndex(0);
    CBoxModemTyp->SetItems({Text("MTypAuto"), Text(rules_.SecondModemKey)});
    CBoxModemTyp->SetItemIndex(0);
    CBoxModemTyp->setEnabled(false);
    CBoxActiv->SetItems({Text("2WegDisabled"), Text("2WegEnabled")});
    // Item 0 is automatic. Both other items count as manual wherever the code tests for an index
    // other than 0.
    CBoxOpMode->SetItems({Text("OpModeAuto"), Text("OpModeManu"), Text("OpModeManuAuto")});
    CBoxOpMode->SetItemIndex(0);
}

void MobilePathPage::WireHandlers() {
    CBoxActiv->OnChange = [this](QWidget*) { CBoxActivChange(); };
    CBoxOpMode->OnChange = [this](QWidget*) { CBoxOpModeChange(); };
    CBoxPovIni->OnChange = [this](QWidget*) { CBoxPovIniChange(); };
    CBoxModemTyp->OnChange = EditTxtApn->OnChange = [](QWidget*) { MarkModified(); };
    EditPin->OnChange = [this](QWidget*) { DigitEditChanged(EditPin); };
    EditAmth->OnChange = [this](QWidget*) { DigitEditChanged(EditAmth); };
    EditOpCode->OnChange = [this](QWidget*) { EditOpCodeChange(); };
    Events(EditOpCode).OnExit = [this](QWidget*) { EditOpCodeExit(); };
    // The filter works on keys as they are typed; the change handlers check the digits again for
    // text that arrives another way, such as by pasting.
    for (Edit* edit : {EditPin, EditOpCode, EditAmth}) {
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    QObject::connect(ButtonFixProv, &QPushButton::clicked, this, [this] { ButtonFixProvClick(); });
    QObject::connect(ButtonUeberneh, &QPushButton::clicked, this, [this] { ButtonUebernehClick(); });
    QObject::connect(ListBoxProv, &QListWidget::itemDoubleClicked, this, [this] { ButtonUebernehClick(); });
    Events(ListBoxProv1).OnExit = [this](QWidget*) { ListBoxProv1Exit(); };
}

void MobilePathPage::SetPageEnabled(bool enable) {
    // Locks the panel and not the page, so the title keeps its normal look. Qt keeps the children
    // of a disabled panel disabled even if a handler enables one of them.
    setEnabled(true);
    PanelPath->setEnabled(enable);
}

void MobilePathPage::ShowPath(const QString& title, int pppLayoutKind) {
    LabelWeg->setText(title);
    PanelPath->show();
    // With an access point the mode is fixed to manual. The PPP frame is made before
    // CBoxActivChange runs, so that its rows also take on the on or off state.
    if (ApnShown()) {
        PanelApn->show();
        CBoxOpMode->SetItemIndex(1);
        CBoxOpMode->setEnabled(false);
        CreatePppFrame(pppLayoutKind);
    }
    CBoxActivChange();
    // CBoxOpModeChange looks at the mode alone. Calling it for a path that is off would enable the
    // operator code and provider controls again in manual mode.
    if (CBoxActiv->ItemIndex() != 0) {
        CBoxOpModeChange();
    }
}

void MobilePathPage::CreatePppFrame(int layoutKind) {
    // A second call keeps the existing frame and its entries.
    if (PppFrame != nullptr) {
        return;
    }
    LabelPPP->hide();
    SetHeight(PanelPath, PanelHeightWithPpp);
    PppFrame = new TFrame_PPP(PanelPath, 1);
    PlacePppFrame();
    PppFrame->ApplyCompactLayout(layoutKind);
}

void MobilePathPage::PlacePppFrame() {
    // The hidden LabelPPP still serves as the anchor. The top is 200 + 39 + 50 = 289 and the
    // bottom 289 + 150 = 439, so the panel must first grow from 290 to 500 or the frame would be
    // cut off.
    PppFrame->setGeometry(0, PanelApn->y() + LabelPPP->y() + PppGap, PanelPath->width() - 5, PppHeight);
    PppFrame->show();
}

void MobilePathPage::LoadData() {
    const GsmPathBlock& block = Block();
    EditPin->setText(FieldText(block.Pin));
    EditAmth->setText(FieldText(block.AmtholGsm));
    CBoxOpMode->SetItemIndex(block.OpMode);
    // Code 0 means no operator and is shown as an empty field; StoreData turns the empty field
    // back into 0.
    EditOpCode->setText(block.OpCode == 0 ? QString() : QString::number(block.OpCode));
    CBoxActiv->SetItemIndex(block.Activ);
    // A code other than the second modem's shows as automatic, and the next store then writes 3.
    CBoxModemTyp->SetItemIndex(block.ModemType == modemCodes_[1] ? 1 : 0);
    // Comes after the operator code, because a change of the code can select a provider and
    // replace the access point name. The stored name must win.
    if (ApnShown()) {
        EditTxtApn->setText(FieldText(ApnText()));
    }
    if (PppFrame != nullptr) {
        PppFrame->TransferData(0);
    }
    // Runs last, as it reads both the on or off item and the operator mode set above.
    CBoxActivChange();
}

void MobilePathPage::StoreData() {
    const bool on = CBoxActiv->ItemIndex() != 0;
    // An active path with a PIN needs an access point name. The refusal comes before the first
    // write, so the block keeps its old content.
    if (on && ApnShown() && EditTxtApn->text().isEmpty() && !EditPin->text().isEmpty()) {
        Refuse(MainForm->Texts.AllgText("MsgGPRS_APNError"));
        return;
    }
    GsmPathBlock& block = Block();
    SetFieldText(block.Pin, EditPin->text());
    SetFieldText(block.AmtholGsm, EditAmth->text());
    block.OpMode = CBoxOpMode->ItemIndex();
    bool number = false;
    // An empty field fails the conversion and is stored as 0. The nine digits the field accepts
    // stay below the 32-bit limit, so a number cannot overflow.
    const std::uint32_t code = EditOpCode->text().toUInt(&number);
    block.OpCode = number ? code : 0;
    block.Activ = CBoxActiv->ItemIndex();
    block.ModemType = modemCodes_[CBoxModemTyp->ItemIndex() == 1 ? 1 : 0];
    WriteModemPort(block.Activ != 0);
    if (ApnShown()) {
        SetFieldText(ApnText(), EditTxtApn->text());
        if (PppFrame != nullptr) {
            PppFrame->TransferData(1);
        }
    }
}

void MobilePathPage::WriteModemPort(bool on) const {
    SystemSettings& settings = MainForm->WorkingImage.SystemSettings;
    const bool com2 = rules_.ModemPort == 2;
    std::int32_t& function = com2 ? settings.Com2Function : settings.Com3Function;
    std::int32_t& baud = com2 ? settings.Com2Baud : settings.Com3Baud;
    // There must be modem codes for this port and configuration type, since value() throws when
    // the result is empty.
    const ComCodes modem = ComCodesOfUse(ComUse::Modem, rules_.ModemPort, ConfigType(), 0, 0, 0).value();
    const bool holdsModem = function == modem.Function;
    // Switching on takes the port if it is free or already the modem's, and in that case renews
    // the baud rate. A port in other use is left alone, and switching off clears it only if the
    // modem holds it.
    if (on && (holdsModem || ComUseOfFunction(function) == ComUse::None)) {
        function = modem.Function;
        baud = modem.Baud;
    } else if (!on && holdsModem) {
        function = 0;
        baud = 0;
    }
}

void MobilePathPage::ReloadAfterBack() {
    TransferData(0);
    // A provider list from an earlier request has no use once the reloaded block says the path is
    // off.
    if (Block().Activ == 0) {
        ClearProviderLists();
    }
}

void MobilePathPage::CBoxActivChange() {
    MarkModified();
    const bool on = CBoxActiv->ItemIndex() != 0;
    const bool manual = CBoxOpMode->ItemIndex() != 0;
    SetEnabled({EditPin, LabelPin, LabelModemTyp, CBoxModemTyp}, on);
    // When the path is on in automatic mode these controls are left as they are, since
    // CBoxOpModeChange governs them. Switching off disables them in either mode.
    if (manual || !on) {
        SetEnabled({ButtonFixProv, LabelAktuellProv, LabelWeitereProv}, on);
    }
    LabelOpMode->setEnabled(on);
    // A page with a fixed mode must not get the list unlocked again when the path is switched on.
    CBoxOpMode->setEnabled(on && !OpModeFixed());
    SetEnabled({LabelProvIni, CBoxPovIni, LabelOpCode, EditOpCode}, manual && on);
    SetEnabled({LabelPPP, LabelAmth, EditAmth, LabelTxtApn, EditTxtApn}, on);
    if (PppFrame != nullptr) {
        PppFrame->SetRowsEnabled(on);
    }
}

void MobilePathPage::CBoxOpModeChange() {
    MarkModified();
    const bool manual = CBoxOpMode->ItemIndex() != 0;
    SetEnabled({LabelOpCode, EditOpCode}, manual);
    // In automatic mode a fixed code would contradict the setting, so the code and the received
    // providers are dropped, not just disabled.
    if (!manual) {
        EditOpCode->clear();
    }
    SetEnabled({ButtonFixProv, ListBoxProv, ListBoxProv1}, manual);
    if (!manual) {
        ClearProviderLists();
    }
    SetEnabled({LabelAktuellProv, LabelWeitereProv, LabelProvIni}, manual);
    if (CBoxPovIni->ItemIndex() >= 0) {
        CBoxPovIni->setEnabled(manual);
    }
}

// "----" empties the access point name: its placeholder is no name for the device.
void MobilePathPage::CBoxPovIniChange() {
    MarkModified();
    // Kept before the code is set, because that change can move the list to the first provider
    // with the same code. If items 3 and 5 share a code and the user picks 5, the list may land on
    // 3; ApnFromChosenItem then decides whether the access point name comes from 5 or from 3.
    const int chosen = CBoxPovIni->ItemIndex();
    if (chosen < 0) {
        return;
    }
    EditOpCode->setText(choices_[static_cast<std::size_t>(chosen)].Code);
    const int named = rules_.ApnFromChosenItem ? chosen : CBoxPovIni->ItemIndex();
    if (named <= 0) {
        EditTxtApn->clear();
        return;
    }
    const QString apn = choices_[static_cast<std::size_t>(named)].Apn;
    // A provider without a known access point name leaves the present entry untouched, so a name
    // typed by hand is not lost.
    if (!apn.isEmpty() && apn != Missing) {
        EditTxtApn->setText(apn);
    }
}

void MobilePathPage::DigitEditChanged(Edit* edit) {
    MarkModified();
    MainForm->GlobalFkt->CheckDigitsOnly(edit);
}

void MobilePathPage::EditOpCodeChange() {
    DigitEditChanged(EditOpCode);
    SelectProviderByCode();
}

void MobilePathPage::EditOpCodeExit() {
    if (EditOpCode->text() == "0") {
        EditOpCode->clear();
    }
}

void MobilePathPage::SelectProviderByCode() {
    const QString code = EditOpCode->text();
    // The search skips the placeholder at position 0, so choices_ must hold at least that entry.
    // With duplicate codes the first match wins.
    const auto match = std::find_if(choices_.begin() + 1, choices_.end(),
                                    [&code](const ProviderChoice& choice) { return choice.Code == code; });
    // An unknown code falls back to the placeholder and also empties the access point name, which
    // belonged to the previous provider.
    if (code.isEmpty() || code == "0" || match == choices_.end()) {
        CBoxPovIni->SetItemIndex(0);
        EditTxtApn->clear();
        return;
    }
    CBoxPovIni->SetItemIndex(static_cast<int>(match - choices_.begin()));
    if (ApnShown()) {
        EditTxtApn->setText(match->Apn);
    }
}

void MobilePathPage::ButtonFixProvClick() {
    // The transfer form is skipped only when service centre mode and a special mode other than 0
    // apply together.
    if (!(MainForm->ServiceCenterMode && MainForm->Settings.SpecialMode != 0)) {
        MainForm->OpenTransferFormForCall();
    }
    // After a cancelled dialog the result is reset so that it is not taken for a later one, and
    // the providers already listed stay visible.
    if (rules_.CancelEndsRequest && MainForm->LastResult == DialogCancelled) {
        MainForm->LastResult = 0;
        return;
    }
    ClearProviderLists();
}

void MobilePathPage::ClearProviderLists() {
    ListBoxProv->clear();
    ListBoxProv1->clear();
    ButtonUeberneh->setEnabled(false);
}

// Sorts the provider table of the block into the two lists. Entries without a name are skipped and
// do not end the search, so gaps in the table do no harm.
void MobilePathPage::ShowProviderList() {
    ClearProviderLists();
    int current = 0;
    int further = 0;
    const GsmPathBlock& block = Block();
    for (std::size_t index = 0; index < ProviderEntryCount; ++index) {
        const ProviderEntry& entry = block.ProviderTable[index];
        const QString name = FieldText(entry.ProviderName);
        if (name.isEmpty()) {
            continue;
        }
        if (IsCurrentProvider(entry.ProviderStatus)) {
            ButtonUeberneh->setEnabled(true);
            // The list grows by 18 pixels a line up to 80: four lines give 72, five would give 90
            // and are held at 80.
            SetHeight(ListBoxProv, std::min(CurrentLineHeight * ++current, ListMaxHeight));
            auto* line = new QListWidgetItem(name, ListBoxProv);
            // Remembers the table index, because the row can differ from it. If entry 0 is a
            // further provider and entry 1 has no name, entry 2 sits in row 0 but carries 2.
            line->setData(Qt::UserRole, static_cast<int>(index));
            // The list has just changed its height, so the button moves along to stay below it.
            SetTop(ButtonUeberneh, Bottom(ListBoxProv) + ButtonGap);
        } else if (IsFurtherProvider(entry.ProviderStatus)) {
            SetHeight(ListBoxProv1, std::min(FurtherLineHeight * ++further, ListMaxHeight));
            ListBoxProv1->addItem(name);
        }
    }
}

void MobilePathPage::ButtonUebernehClick() {
    const QList<QListWidgetItem*> selected = ListBoxProv->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const ProviderEntry& entry = Block().ProviderTable[selected.front()->data(Qt::UserRole).toInt()];
    // The entry is read from the table anew, so its state is tested again before the code is used.
    // The code field's change handler then selects the matching provider.
    if (IsCurrentProvider(entry.ProviderStatus)) {
        EditOpCode->setText(QString::number(entry.ProviderCode));
    }
}

void MobilePathPage::ListBoxProv1Exit() {
    ListBoxProv1->clearSelection();
}
