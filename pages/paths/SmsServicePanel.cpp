/*
 * Edits the SMS service centres of a path: each slot of the configuration holds a centre code and
 * a dial number, and the settings file offers names and default numbers per code.
 * FillServiceCentres merges both sources into the slots and shows as many rows as it filled.
 * LoadRows and StoreRows then move the numbers between slots and edits, row r always standing for
 * slot r. The names shown come from the last read of the settings file, so a fill has to precede
 * LoadRows. The two buttons replace the numbers by the defaults, or write the edited numbers back
 * as new defaults.
 */
#include "pages/paths/SmsServicePanel.h"

#include "common/Cp1252.h"
#include "common/ini/IniFile.h"
#include "model/OptionBlock.h"
#include "pages/paths/EditColours.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace {

// The settings-file keys of each centre code; the name keys are numbered apart from the codes.
struct CentreKeys {
    const char* Name;
    const char* Number;
};

// The position in this table is the centre code stored in SmsServ, so reordering the lines would
// attach stored slots to other keys. Code 2 takes its name from ServTxt2, but code 3 takes it from
// ServTxt1.
constexpr std::array<CentreKeys, SmsServicePanel::CodeCount> CentreKeyTable{{
    {"None", "None"},
    {"ServTxt0", "Serv_GSM"},
    {"ServTxt2", "Serv_TCOM"},
    {"ServTxt1", "Serv_VODAFONE"},
    {"ServTxt3", "Serv_SWISSCOM"},
    {"ServTxt4", "Serv_EPLUS"},
    {"ServTxt5", "Serv_AnyWay"},
}};

constexpr int RowTops[SmsServicePanel::RowCount] = {87, 111, 136, 161};
constexpr int ButtonGap = 25;
constexpr int NameLeft = 8;
constexpr int NameWidth = 110;
constexpr int NumberLeft = 124;
constexpr int NumberWidth = 150;
constexpr int EditHeight = 21;
constexpr int ButtonHeight = 25;
constexpr const char* DialAllowed = "#*";

// Codes come from configuration data and index both the name list and the key table, so they are
// checked before such a use.
bool ValidCode(std::int32_t code) {
    return code >= 0 && code < SmsServicePanel::CodeCount;
}

// The number decides whether a slot is in use. The code cannot, because 0 is a valid code and also
// what a cleared slot contains.
bool HoldsCentre(const SmsServerEntry& slot) {
    return slot.SmsServZiel[0] != '\0';
}

void ClearSlot(SmsServerEntry& slot) {
    ClearText(slot.SmsServZiel);
    slot.SmsServ = 0;
}

} // namespace

// The panel keeps a view of the caller's entries and not a copy, so every store and fill changes
// them directly, and they must outlive the panel.
SmsServicePanel::SmsServicePanel(PageFrame* page, const Site& site,
                                 std::span<SmsServerEntry, SmsServerCount> entries, const TextSource& text)
    : QFrame(page), page_(page), site_(site), slots_(entries) {
    setObjectName("PanelSMSServer");
    resize(300, 220);
    LabelSMSServer = NewControl<QLabel>(this, "LabelSMSServer");
    QFont title = LabelSMSServer->font();
    title.setBold(true);
    LabelSMSServer->setFont(title);
    LabelSMSServer->setGeometry(NameLeft, 6, 280, 18);
    LabelSMSServAbs = NewControl<QLabel>(this, "LabelSMSServAbs");
    LabelSMSServAbs->setGeometry(NameLeft, 36, NumberLeft - NameLeft - 4, 16);
    EditSMSServAbs1 = NewControl<Edit>(this, "EditSMSServAbs1");
    EditSMSServAbs1->setGeometry(NumberLeft, 33, NumberWidth, EditHeight);
    EditSMSServAbs1->setMaxLength(16);
    Global_Fkt::InstallKeyFilter(EditSMSServAbs1, Global_Fkt::KeyFilter::Digits);
    EditSMSServAbs1->OnChange = [this](QWidget*) {
        MainForm->GlobalFkt->MarkConfigurationModified();
        MainForm->GlobalFkt->CheckDigitsOnly(EditSMSServAbs1);
    };
    LabelSMSServZiel = NewControl<QLabel>(this, "LabelSMSServZiel");
    LabelSMSServZiel->setGeometry(NumberLeft, 68, NumberWidth, 16);
    // The rows and both buttons are created here, so this has to run before the button texts are
    // set below.
    BuildRows();

    LabelSMSServer->setText(text("LabelSMSServer"));
    LabelSMSServAbs->setText(text("LabelSMSServAbs"));
    LabelSMSServZiel->setText(text("LabelSMSServZiel"));
    BServDefault->setText(text("BServDefault"));
    BServSave->setText(text("BServSave"));
    serverError_ = text("ServerError");
}

void SmsServicePanel::BuildRows() {
    for (int r = 0; r < RowCount; ++r) {
        Edit* name = NewControl<Edit>(this, QString("EditSMSServ%1").arg(r + 1));
        name->setGeometry(NameLeft, RowTops[r], NameWidth, EditHeight);
        // The name only displays the slot's code. It takes no input and no focus, and StoreRows
        // never reads it.
        name->setReadOnly(true);
        name->setFrame(false);
        name->setFocusPolicy(Qt::NoFocus);
        SetGreyBackground(name, true);
        name->hide();
        EditSMSServ[static_cast<std::size_t>(r)] = name;

        Edit* number = NewControl<Edit>(this, QString("EditSMSServZiel%1").arg(r + 1));
        number->setGeometry(NumberLeft, RowTops[r], NumberWidth, EditHeight);
        number->setMaxLength(NumberLimit);
        number->hide();
        Global_Fkt::InstallKeyFilter(number, Global_Fkt::KeyFilter::DialDigits);
        // The pointer is captured by value because the local variable is gone after this pass of
        // the loop, while the handler lives on with the edit.
        number->OnChange = [number](QWidget*) {
            MainForm->GlobalFkt->MarkConfigurationModified();
            MainForm->GlobalFkt->CheckDigitsOrAllowed(false, number, nullptr, DialAllowed);
        };
        EditSMSServZiel[static_cast<std::size_t>(r)] = number;
    }
    const int buttonTop = RowTops[RowCount - 1] + ButtonGap;
    BServDefault = NewControl<QPushButton>(this, "BServDefault");
    BServDefault->setGeometry(NameLeft, buttonTop, NameWidth, ButtonHeight);
    BServSave = NewControl<QPushButton>(this, "BServSave");
    BServSave->setGeometry(NumberLeft, buttonTop, NumberWidth, ButtonHeight);
    connect(BServDefault, &QPushButton::clicked, this, [this] { BServDefaultClick(); });
    connect(BServSave, &QPushButton::clicked, this, [this] { BServSaveClick(); });
}

void SmsServicePanel::ReadOffers() {
    const IniFile ini(MainForm->SettingsFilePath());
    for (std::size_t c = 0; c < CentreKeyTable.size(); ++c) {
        Names[c] = QString::fromStdString(ini.ReadString(site_.Section, CentreKeyTable[c].Name, NotOffered));
        // The length is measured after conversion to the single-byte code page, since a UTF-8
        // string can have more bytes than characters.
        const std::string number = ini.ReadString(site_.Section, CentreKeyTable[c].Number, "");
        // A number the slot cannot hold counts as missing.
        Numbers[c] = Utf8ToCp1252(number).size() > NumberLimit ? QString() : QString::fromStdString(number);
    }
}

// Mode 0 keeps the centres already in the slots with their numbers and adds the offered ones. Any
// other mode takes numbers from the settings file alone. The numbers to keep are copied to Numbers
// before the first slot is written, because the compacting below may overwrite a slot that is
// still a source.
void SmsServicePanel::FillServiceCentres(int mode) {
    ReadOffers();
    // The slot each centre is kept from (mode 0), -1 for none.
    std::array<int, CodeCount> source{};
    source.fill(-1);
    if (mode == 0) {
        for (std::size_t c = 0; c < source.size(); ++c) {
            for (std::size_t s = 0; s < slots_.size(); ++s) {
                if (HoldsCentre(slots_[s]) && slots_[s].SmsServ == static_cast<std::int32_t>(c)) {
                    Numbers[c] = FieldText(slots_[s].SmsServZiel);
                    source[c] = static_cast<int>(s);
                    // If two slots carry the same code, the first one supplies the number.
                    break;
                }
            }
        }
    }
    // Kept and offered centres go to slots 1..count in code order.
    int count = 0;
    for (std::size_t c = 0; c < source.size(); ++c) {
        if (source[c] >= 0 || Names[c] != NotOffered) {
            SmsServerEntry& slot = slots_[static_cast<std::size_t>(count)];
            SetFieldText(slot.SmsServZiel, Numbers[c]);
            slot.SmsServ = static_cast<std::int32_t>(c);
            ++count;
        }
    }
    // A kept centre now written further up leaves its old slot.
    for (const int s : source) {
        // Slots below count have just been rewritten and must stay. If the only centre came from
        // slot 3, it now sits in slot 0 and slot 3 is cleared. The -1 of a centre without a source
        // never passes this test.
        if (s >= count) {
            ClearSlot(slots_[static_cast<std::size_t>(s)]);
        }
    }
    if (!site_.RowsOnlyWithSmsChannel || MainForm->WorkingOptionBlock.SmsChannelOn != 0) {
        ShowRows(count);
    }
    // With both images equal again, the fill itself does not appear as a difference between them.
    // A caller that wants it treated as a change has to mark that itself, as BServDefaultClick
    // does.
    MainForm->ReferenceImage = MainForm->WorkingImage;
}

void SmsServicePanel::ShowRows(int count) {
    if (count > RowCount) {
        count = RowCount;
        Dialogs::ShowMessage(serverError_);
    }
    // Leaves the rows and buttons as they are, and keeps the index count - 1 below from becoming
    // negative.
    if (count == 0) {
        return;
    }
    for (int r = 0; r < RowCount; ++r) {
        EditSMSServ[static_cast<std::size_t>(r)]->setVisible(r < count);
        EditSMSServZiel[static_cast<std::size_t>(r)]->setVisible(r < count);
    }
    // The buttons follow the last visible row: with two rows they move to 111 + 25 = 136.
    const int top = RowTops[count - 1] + ButtonGap;
    SetTop(BServDefault, top);
    SetTop(BServSave, top);
}

QString SmsServicePanel::NameOf(const SmsServerEntry& slot) const {
    return ValidCode(slot.SmsServ) ? Names[static_cast<std::size_t>(slot.SmsServ)] : QString(NotOffered);
}

void SmsServicePanel::LoadRows() {
    for (std::size_t r = 0; r < RowCount; ++r) {
        EditSMSServZiel[r]->setText(FieldText(slots_[r].SmsServZiel));
        EditSMSServ[r]->setText(NameOf(slots_[r]));
    }
}

void SmsServicePanel::StoreRows() {
    for (std::size_t r = 0; r < RowCount; ++r) {
        // Only the number is written and the code stays. A row the user emptied therefore counts
        // as unused at the next fill, which then takes that centre's number from the settings file
        // if it is offered.
        SetFieldText(slots_[r].SmsServZiel, EditSMSServZiel[r]->text());
    }
}

void SmsServicePanel::SaveServiceCentreDefaults() {
    IniFile ini(MainForm->SettingsFilePath());
    for (std::size_t r = 0; r < RowCount; ++r) {
        const QString number = EditSMSServZiel[r]->text();
        const std::int32_t code = slots_[r].SmsServ;
        // A skipped row leaves the default already in the file untouched, so clearing a field does
        // not erase it.
        if (number.isEmpty() || number == "0" || !ValidCode(code)) {
            continue;
        }
        ini.WriteString(site_.Section, CentreKeyTable[static_cast<std::size_t>(code)].Number,
                        number.toStdString());
    }
}

// The order matters: the page is stored first so that its other edits survive the reload, then the
// numbers are noted, the slots refilled and the page loaded from them.
void SmsServicePanel::BServDefaultClick() {
    page_->TransferData(1);
    const std::array<QString, RowCount> before = RowNumbers();
    FillServiceCentres(1);
    page_->TransferData(0);
    // The reload runs without change tracking; a number it changed is an edit of the user's.
    if (RowNumbers() != before) {
        MainForm->GlobalFkt->MarkConfigurationModified();
    }
}

std::array<QString, SmsServicePanel::RowCount> SmsServicePanel::RowNumbers() const {
    std::array<QString, RowCount> numbers;
    for (std::size_t r = 0; r < RowCount; ++r) {
        numbers[r] = EditSMSServZiel[r]->text();
    }
    return numbers;
}

void SmsServicePanel::BServSaveClick() {
    const MsgResult answer = Dialogs::Message(this, MainForm->Texts.AllgText("MsgServerChange"),
                                              MainForm->CaptionBase, MsgButtons::YesNo, MsgIcon::Question);
    // Any answer but Yes leaves the settings file alone. The slots are not changed in either case.
    if (answer == MsgResult::Yes) {
        SaveServiceCentreDefaults();
    }
}

void SmsServicePanel::SetEntryEnabled(bool enable) {
    QWidget* const controls[] = {LabelSMSServAbs, LabelSMSServZiel, EditSMSServAbs1, BServDefault, BServSave};
    for (QWidget* control : controls) {
        control->setEnabled(enable);
    }
    // Hidden rows are switched too, so a row shown later already has the right state.
    for (std::size_t r = 0; r < RowCount; ++r) {
        EditSMSServ[r]->setEnabled(enable);
        EditSMSServZiel[r]->setEnabled(enable);
    }
}
